#pragma once
// Reads the streams of an OLE2 compound file held in memory (a mapped file or
// a buffer): the header, the allocation tables (FAT, its extension sectors
// and the mini FAT), the directory and the mini stream. A stream whose
// sectors follow each other in the file is handed out in place, without a
// copy; only a scattered one is gathered into a buffer of its own.
//
// Every sector number, chain and size is checked against the file: a damaged
// container throws basic::RuntimeError (BookErr::BadFileFormat), never reads
// outside the bytes it was given and never loops.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace platform::book::xls {

// The bytes of one stream: in the file's memory or in a buffer of its own.
class CompoundStream {
public:
    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }
    // True when the bytes are the file's own (no copy was made).
    bool inPlace() const { return m_own.isNull(); }

private:
    friend class CompoundFile;
    const char* m_data = nullptr;
    qint64 m_size = 0;
    QByteArray m_own;
};

class CompoundFile {
public:
    // Reads the container's tables; the bytes must outlive this object and
    // the streams taken from it.
    CompoundFile(const char* data, qint64 size);

    // Finds a stream of the root storage by name (compared without regard
    // to case, as the format does); false when there is none.
    bool stream(const char* name, CompoundStream& out) const;

private:
    struct Entry {
        QString name;
        quint32 start = 0;
        quint64 size = 0;
    };
    // The sectors of a chain through table, `count` of them (all up to its
    // end when count < 0); limit is the number of sectors the table covers.
    std::vector<quint32> chain(const std::vector<quint32>& table, quint32 start, qint64 count, quint32 limit,
                               bool ofStream) const;
    // The bytes of a whole sector of the file.
    const char* data(quint32 sector, bool ofStream) const;
    void readFat();
    void readDirectory();

    const char* m_data;
    qint64 m_size;
    int m_shift = 9;
    quint32 m_sectorSize = 512;
    quint32 m_sectors = 0;          // whole or partial sectors after the header
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = 0;
    bool m_v4 = false;
    std::vector<quint32> m_fat;
    quint32 m_rootStart = 0;        // the mini stream: the root entry's data
    quint64 m_rootSize = 0;
    std::vector<Entry> m_top;          // the streams of the root storage
};

} // namespace platform::book::xls
