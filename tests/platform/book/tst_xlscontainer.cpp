// The compound file around an Excel 5 workbook stream: a container laid out
// another way than the program writes it (the workbook's sectors scattered,
// 4096-byte sectors) reads the same values, and every kind of damage to the
// container gives a clear error instead of a crash, a hang or a read outside
// the file. The container the program writes is, byte for byte, the one a
// general compound-file library builds from the same streams, and reads back.
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/book/xls/Biff.h"
#include "platform/book/xls/CompoundFile.h"
#include "platform/book/xls/CompoundWrite.h"
#include "platform/book/xls/Xls.h"

#include <QTemporaryDir>
#include <QTest>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>

using namespace platform::book;

namespace {

// Stores the low 16 bits with the low byte first, as compound files want it; higher bits are
// dropped. Both bytes must already exist in b.
void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void put32(QByteArray& b, int at, quint32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Ends a sector chain, and is also the start of a stream that has no sectors.
constexpr quint32 kEnd = 0xFFFFFFFEu;
// Marks an unused sector in the FAT and a missing neighbour or child in the directory.
constexpr quint32 kFree = 0xFFFFFFFFu;

// A small compound file built by hand: FAT sectors first, then the
// directory, the mini FAT, the mini stream and the large streams. Streams
// shorter than 4096 bytes go to the mini stream. With `reversed` the
// sectors of each large stream lie in the file in reverse order, so its
// chain runs backwards and no two of its sectors follow each other.
struct Container {
    // The sector size as a power of two: 9 gives 512 bytes, 12 gives 4096.
    int shift = 9;
    bool reversed = false;
    // The order here is the order of the directory entries: stream 0 gets entry 1, after the root.
    std::vector<std::pair<QString, QByteArray>> streams;

    // Where things ended up, for the damage rows.
    int dirAt = 0;                // file offset of the directory sector
    // Parallel to streams, with kEnd for an empty one. Like dirAt it is filled by build and means
    // nothing before that.
    std::vector<quint32> bigStart; // first sector of each stream (mini sector for small ones)

    // Works in passes: it sizes the streams, finds how many FAT sectors are needed, places the
    // data while linking the chains, then writes directory, FAT and header once the start sectors
    // are known. Directory and mini FAT get one sector apiece, so with 512-byte sectors there is
    // room for three streams and 8192 bytes of mini stream.
    QByteArray build()
    {
        const int ss = 1 << shift;
        auto sectorsFor = [&](qint64 n) { return int((n + ss - 1) / ss); };
        QByteArray mini;
        std::vector<quint32> miniFat;
        std::vector<int> bigSectors;
        for (const auto& [name, data] : streams) {
            if (data.size() < 4096) {
                const quint32 first = quint32(mini.size() / 64);
                // Mini sectors have 64 bytes, so 65 bytes take two of them and 63 bytes of padding
                // follow. The padding keeps the next small stream on a mini sector boundary.
                const int n = int((data.size() + 63) / 64);
                for (int i = 0; i < n; ++i)
                    miniFat.push_back(i + 1 < n ? first + quint32(i) + 1 : kEnd);
                mini += data;
                mini += QByteArray(int(n * 64 - data.size()), '\0');
                // Small streams count as zero here because their bytes are already counted through
                // the mini stream.
                bigSectors.push_back(0);
            } else {
                bigSectors.push_back(sectorsFor(data.size()));
            }
        }
        // One sector for the directory, one for the mini FAT if there is one, and those of the
        // mini stream; the large streams are added next.
        int total = 1 + (miniFat.empty() ? 0 : 1) + sectorsFor(mini.size());
        for (int n : bigSectors)
            total += n;
        int fatSectors = 1;
        // The FAT must also describe its own sectors, so its size depends on itself. With 512-byte
        // sectors one FAT sector has 128 entries: for 130 other sectors one is too few, and two,
        // with 256 entries for 132 sectors, are enough.
        while (fatSectors * (ss / 4) < total + fatSectors)
            ++fatSectors;
        total += fatSectors;
        std::vector<quint32> fat(size_t(fatSectors) * (ss / 4), kFree);
        QByteArray body(total * ss, '\0');
        quint32 next = 0;
        // The FAT takes the first sectors of the file, and its own entries carry a special mark
        // instead of a link.
        for (int i = 0; i < fatSectors; ++i)
            fat[next++] = 0xFFFFFFFDu;
        // Reserves the next sectors for the data, links them in the FAT, copies the bytes and
        // returns the first sector of the chain. Backwards, three sectors from 10 on are chained
        // 12, 11, 10 and the result is 12.
        auto place = [&](const QByteArray& data, bool backwards) -> quint32 {
            const int n = sectorsFor(data.size());
            if (n == 0)
                return kEnd;
            const quint32 base = next;
            next += quint32(n);
            auto at = [&](int i) { return backwards ? base + quint32(n - 1 - i) : base + quint32(i); };
            for (int i = 0; i < n; ++i) {
                fat[at(i)] = i + 1 < n ? at(i + 1) : kEnd;
                // The last part may be shorter than a sector; the rest stays zero because body was
                // filled with zeros.
                const QByteArray part = data.mid(i * ss, ss);
                body.replace(int(at(i)) * ss, part.size(), part);
            }
            return at(0);
        };
        const quint32 dirSector = next;
        QByteArray dir(ss, '\0');
        // The entries need start sectors that are not known yet, so an empty directory is placed
        // first to reserve its sector.
        const quint32 dirSelf = place(dir, false); // filled in below
        Q_ASSERT(dirSelf == dirSector);
        QByteArray miniFatBytes;
        for (quint32 v : miniFat)
            miniFatBytes.append(reinterpret_cast<const char*>(&v), 4);
        // The rest of the sector is filled with 0xFF bytes, which read as free entries.
        miniFatBytes += QByteArray(ss - miniFatBytes.size(), char(0xFF));
        const quint32 miniFatStart = miniFat.empty() ? kEnd : place(miniFatBytes, false);
        const quint32 miniStart = place(mini, false);
        bigStart.clear();
        // Advances by the same rounding as the first pass, so the starts noted here agree with the
        // chains in miniFat.
        quint32 miniAt = 0;
        for (const auto& [name, data] : streams) {
            if (data.size() < 4096) {
                bigStart.push_back(data.isEmpty() ? kEnd : miniAt);
                miniAt += quint32((data.size() + 63) / 64);
            } else {
                bigStart.push_back(place(data, reversed));
            }
        }
        // Writes one 128-byte directory entry. The name is stored in UTF-16 and its length counts
        // bytes with the closing zero, so "Book" gives 10. Type 5 is the root and 2 a stream. The
        // left link stays free, because the entries are joined through their right links alone.
        auto entry = [&](int i, const QString& name, int type, quint32 start, quint64 size, quint32 right,
                         quint32 child) {
            const int e = i * 128;
            for (int k = 0; k < name.size(); ++k)
                put16(dir, e + 2 * k, name[k].unicode());
            put16(dir, e + 0x40, quint32(2 * (name.size() + 1)));
            dir[e + 0x42] = char(type);
            dir[e + 0x43] = 1;
            put32(dir, e + 0x44, kFree);
            put32(dir, e + 0x48, right);
            put32(dir, e + 0x4C, child);
            put32(dir, e + 0x74, start);
            put32(dir, e + 0x78, quint32(size));
        };
        // The root entry holds start and size of the mini stream, and its child link leads to
        // entry 1, the first stream.
        entry(0, QStringLiteral("Root Entry"), 5, miniStart, quint64(mini.size()), kFree, 1);
        // Entry 1 leads to 2, 2 to 3 and so on, and the last one to nothing. Breaking one right
        // link therefore hides the streams behind it, which the damage rows make use of.
        for (size_t i = 0; i < streams.size(); ++i)
            entry(int(i) + 1, streams[i].first, 2, bigStart[i], quint64(streams[i].second.size()),
                  i + 1 < streams.size() ? quint32(i) + 2 : kFree, kFree);
        // In an unused entry zero links would point at the root, so they are set to free.
        for (int i = int(streams.size()) + 1; i < ss / 128; ++i) {
            put32(dir, i * 128 + 0x44, kFree);
            put32(dir, i * 128 + 0x48, kFree);
            put32(dir, i * 128 + 0x4C, kFree);
        }
        // Now that the entries are filled in, the finished directory replaces the empty one placed
        // earlier.
        body.replace(int(dirSector) * ss, ss, dir);
        for (int i = 0; i < fatSectors; ++i)
            body.replace(i * ss, ss, QByteArray(reinterpret_cast<const char*>(fat.data()) + i * ss, ss));

        // The header takes up a whole sector, also with 4096-byte sectors. That puts sector n at
        // file offset (n + 1) times the sector size.
        QByteArray head(ss, '\0');
        const char magic[8] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                               char(0xA1), char(0xB1), char(0x1A), char(0xE1)};
        head.replace(0, 8, QByteArray(magic, 8));
        put16(head, 0x18, 0x3E);
        // Major version 4 goes with 4096-byte sectors and 3 with 512-byte ones.
        put16(head, 0x1A, shift == 12 ? 4 : 3);
        put16(head, 0x1C, 0xFFFE);
        put16(head, 0x1E, quint32(shift));
        // The mini sector size as a power of two, 64 bytes, and below the 4096-byte cutoff; both
        // must match what the passes above used.
        put16(head, 0x20, 6);
        put32(head, 0x2C, quint32(fatSectors));
        put32(head, 0x30, dirSector);
        put32(head, 0x38, 4096);
        put32(head, 0x3C, miniFatStart);
        put32(head, 0x40, miniFat.empty() ? 0 : 1);
        // No extension sectors follow, so the FAT must fit the 109 places in the header.
        put32(head, 0x44, kEnd);
        for (int i = 0; i < 109; ++i)
            put32(head, 0x4C + 4 * i, i < fatSectors ? quint32(i) : kFree);
        // One more than the sector number, because the header lies in front of sector 0.
        dirAt = int(dirSector + 1) * ss;
        return head + body;
    }
};

// A workbook with numbers, texts, a second sheet and a column heading; its
// stream spans some dozen sectors.
BookData sampleBook()
{
    // The data is large enough for the workbook stream to pass the 4096-byte cutoff, so it gets
    // sectors of its own, while the single heading makes a tiny stream that goes to the mini
    // stream. The tests need both kinds.
    Workbook b;
    b.SetNumSheets(2);
    b.SetSheetName(1, "Log");
    for (int r = 1; r <= 300; ++r) {
        b.SetNumberRC(r, 1, r * 0.25);
        b.SetTextRC(r, 2, QStringLiteral("pH %1").arg(r % 7));
    }
    b.SetColText(2, "Remark");
    b.SetSheet(2);
    b.SetTextRC(4, 3, "GLP");
    return b.bookData();
}

QByteArray headingsOf(const BookData& book)
{
    // the same lines the writer puts in its headings stream
    QByteArray h;
    // Sheets are numbered from 1 in the text, so the sample book gives one line: 1, tab, 2, tab,
    // Remark.
    for (size_t i = 0; i < book.sheets.size(); ++i)
        for (const auto& [col, text] : book.sheets[i].colTexts)
            h += QStringLiteral("%1\t%2\t%3\n").arg(i + 1).arg(col).arg(text).toUtf8();
    return h;
}

Container containerOf(const BookData& book)
{
    Container c;
    // The workbook comes first, so bigStart[0] and directory entry 1 belong to it; Damage counts
    // on that.
    c.streams = {{QStringLiteral("Book"), xls::encodeBiff5Stream(book)},
                 {QStringLiteral("ColumnHeadings"), headingsOf(book)}};
    return c;
}

// Loads copies of both books into workbooks and compares what callers can read from them: names,
// extents, types, entries and headings. A failed QCOMPARE records the failure and leaves this
// function, not the test that called it.
void compareBooks(const BookData& got, const BookData& want)
{
    Workbook a, b;
    a.setBookData(BookData(got));
    b.setBookData(BookData(want));
    // The counts are compared first, so the loop does not ask b for a sheet it lacks. The extents
    // do the same for the cell loops.
    QCOMPARE(a.NumSheets(), b.NumSheets());
    for (int s = 1; s <= a.NumSheets(); ++s) {
        a.SetSheet(s);
        b.SetSheet(s);
        QCOMPARE(a.SheetName(s), b.SheetName(s));
        QCOMPARE(a.LastRow(), b.LastRow());
        QCOMPARE(a.LastCol(), b.LastCol());
        for (int r = 1; r <= a.LastRow(); ++r)
            for (int c = 1; c <= a.LastCol(); ++c) {
                QCOMPARE(a.TypeRC(r, c), b.TypeRC(r, c));
                QCOMPARE(a.EntryRC(r, c), b.EntryRC(r, c));
            }
        // The sample has its heading in column 2; columns 1 and 3 show that none has slipped to a
        // neighbour.
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(a.ColText(c), b.ColText(c));
    }
}

// The sample workbook in a hand-built container, and where its parts lie,
// for the rows that damage it.
struct Damage {
    QByteArray good;
    quint32 bookStart = 0; // first sector of the "Book" stream
    int bookEntry = 0;     // file offset of its directory entry (the headings' follows)
    // The offsets are filled in by build, so they can be read only after it has run.
    Damage()
    {
        Container c = containerOf(sampleBook());
        good = c.build();
        bookStart = c.bigStart[0];
        // Entries have 128 bytes and the root comes first, so this is entry 1.
        bookEntry = c.dirAt + 128;
    }
    // Damages a copy, so good stays intact for the next row.
    template <class Change>
    QByteArray changed(Change&& change) const
    {
        QByteArray b = good;
        change(b);
        return b;
    }
};

// The same streams put in a container by the general library: "Book" first,
// then the headings stream when there is one.
QByteArray referenceContainer(const QByteArray& book, const QByteArray& headings)
{
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(mem);
    auto put = [&](const char* name, const QByteArray& data) {
        GsfOutput* child = gsf_outfile_new_child(ole, name, FALSE);
        gsf_output_write(child, size_t(data.size()), reinterpret_cast<const guint8*>(data.constData()));
        // The child has to be closed before its container, and closing and releasing it here keeps
        // one stream open at a time.
        gsf_output_close(child);
        g_object_unref(child);
    };
    put("Book", book);
    if (!headings.isEmpty())
        put(xls::kHeadingsStream, headings);
    // The directory and tables are written when the container is closed, so the bytes in mem are
    // complete only after this call.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    // QByteArray copies the bytes here, which it must do before mem, their owner, is released.
    QByteArray bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem))),
                     qsizetype(gsf_output_size(mem)));
    g_object_unref(mem);
    return bytes;
}

// Bytes that differ from sector to sector, so that a misplaced or
// misaligned sector shows.
QByteArray patterned(qint64 size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    // The product i * 31 repeats after 256 bytes, so alone it would make all 512-byte sectors
    // alike. Adding i >> 9 raises the values by one from sector to sector: sector 0 starts with
    // seed, sector 1 with seed + 1.
    for (qint64 i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed + (i >> 9)) & 0xFF);
    return b;
}

} // namespace

// Three questions are put to the reader and writer: whether a valid but unusual layout gives the
// same book, whether the written container equals the reference library's, and whether damage is
// reported or passed over. Containers for the first and last come from Container, whose offsets
// tell Damage where to strike.
class TestXlsContainer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void otherLayoutsReadTheSame_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("512-byte sectors in order") << 9 << false;
        QTest::newRow("512-byte sectors scattered") << 9 << true;
        QTest::newRow("4096-byte sectors scattered") << 12 << true;
    }

    void otherLayoutsReadTheSame()
    {
        QFETCH(int, shift);
        QFETCH(bool, reversed);
        const BookData book = sampleBook();
        Container c = containerOf(book);
        // Both must be set before build, which lays the file out by them.
        c.shift = shift;
        c.reversed = reversed;
        const QByteArray file = c.build();
        int type = 0;
        // The expected book has itself been written and read once, so what the format changes on
        // the way is the same on both sides and just the container differs.
        const BookData want = xls::decodeFile(xls::encodeExcel5File(book), type);
        // Makes sure the expected book has its heading; if both sides had lost it, the comparison
        // would not notice.
        QCOMPARE(want.sheets[0].colTexts.at(2), QString("Remark"));
        // from memory and from disk (mapped)
        compareBooks(xls::decodeFile(file, type), want);
        QCOMPARE(type, int(FileExcel5));
        const QString path = m_dir.filePath("layout.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
        // Closing flushes the data, so that readFile finds the whole file on disk.
        f.close();
        compareBooks(xls::readFile(path, type), want);
    }

    // Stream sizes around the mini-stream cutoff and sector edges, and
    // workbooks large enough for a FAT longer than the header holds (one
    // and several extension sectors).
    void writtenContainerIsTheReferenceOne_data()
    {
        QTest::addColumn<qint64>("bookSize");
        QTest::addColumn<qint64>("headingsSize");
        // Exactly 100 sectors of 512 bytes, so one byte less or more falls on either side of a
        // sector edge.
        const qint64 k = 512 * 100;
        // The header has room for 109 FAT sectors of 128 entries, which describe 109 * 128 * 512 =
        // 7143424 bytes. The 7500000-byte row goes just past that, and the 33000000-byte row needs
        // some 500 FAT sectors.
        const struct {
            const char* name;
            qint64 book, headings;
        } rows[] = {
            {"empty", 0, 0},
            {"one byte", 1, 0},
            {"one byte, one-byte headings", 1, 1},
            {"below the cutoff", 4095, 0},
            {"at the cutoff", 4096, 0},
            {"above the cutoff", 4097, 0},
            {"sector minus one", k - 1, 0},
            {"sector plus one", k + 1, 0},
            {"empty book, small headings", 0, 200},
            {"small book and headings", 64, 63},
            {"both below the cutoff", 4095, 4095},
            {"both at the cutoff", 4096, 4096},
            {"large headings", k + 1, 5000},
            {"3.5 MB", 3500000, 120},
            {"FAT with one extension sector", 7500000, 0},
            {"FAT with several extension sectors", 33000000, 300},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.book << r.headings;
    }

    void writtenContainerIsTheReferenceOne()
    {
        QFETCH(qint64, bookSize);
        QFETCH(qint64, headingsSize);
        // The seeds differ, so that bytes of one stream found in the other would show.
        const QByteArray book = patterned(bookSize, 1);
        const QByteArray headings = patterned(headingsSize, 7);
        std::vector<xls::CompoundWriteStream> streams{{QStringLiteral("Book"), book}};
        // An empty headings stream is left out altogether, as referenceContainer does; the two
        // files could not match otherwise.
        if (!headings.isEmpty())
            streams.push_back({QString::fromLatin1(xls::kHeadingsStream), headings});
        const QByteArray file = xls::buildCompoundFile(streams);
        const QByteArray want = referenceContainer(book, headings);
        // Equal sizes are also what keeps the search below inside both arrays: the files differ,
        // so it stops at a byte they both have.
        QCOMPARE(file.size(), want.size());
        if (file != want) {
            qsizetype at = 0;
            while (file[at] == want[at])
                ++at;
            QFAIL(qPrintable(QStringLiteral("The containers differ from byte %1 on").arg(at)));
        }
        // Our reader finds both streams again.
        const xls::CompoundFile ole(file.constData(), file.size());
        xls::CompoundStream s;
        QVERIFY(ole.stream("Book", s));
        QCOMPARE(QByteArray::fromRawData(s.data(), s.size()), book);
        // Looking up a missing stream returns false, which is expected when no headings were
        // written.
        QCOMPARE(ole.stream(xls::kHeadingsStream, s), !headings.isEmpty());
        if (!headings.isEmpty())
            QCOMPARE(QByteArray::fromRawData(s.data(), s.size()), headings);
    }

    void damagedContainersGiveClearErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        // The rows get their own copies of the bytes, so d need not outlive this function.
        const Damage d;
        const QByteArray& good = d.good;
        const quint32 bookStart = d.bookStart;
        const int e1 = d.bookEntry;
        auto changed = [&](auto&& change) { return d.changed(change); };
        // Damage to the header, FAT or directory is reported as a damaged container; a workbook
        // stream that is found but cannot be read to its end is reported as truncated.
        const QString container = QStringLiteral("damaged Excel 5 container");
        const QString truncated = QStringLiteral("truncated or corrupt");
        QTest::newRow("header cut") << good.left(300) << container;
        QTest::newRow("sector size 1024") << changed([](QByteArray& b) { put16(b, 0x1E, 10); }) << container;
        QTest::newRow("sector size 128") << changed([](QByteArray& b) { put16(b, 0x1E, 7); }) << container;
        QTest::newRow("FAT sector out of range") << changed([](QByteArray& b) { put32(b, 0x4C, 0x7FFF); }) << container;
        QTest::newRow("more FAT sectors than the file") << changed([](QByteArray& b) { put32(b, 0x2C, 5000); })
                                                       << container;
        QTest::newRow("directory sector out of range") << changed([](QByteArray& b) { put32(b, 0x30, 0xFFFFFFF0u); })
                                                      << container;
        // The offset 0x74 in a directory entry is the start sector and 0x78 the size.
        QTest::newRow("stream start out of range") << changed([&](QByteArray& b) { put32(b, e1 + 0x74, 90000); })
                                                  << truncated;
        QTest::newRow("FAT loop") << changed([&](QByteArray& b) {
            // The one FAT sector is sector 0, right behind the 512-byte header, and an entry has 4
            // bytes. A reader that followed this chain without a limit would not come to an end.
            put32(b, 512 + 4 * int(bookStart + 1), bookStart); // the second sector leads back to the first
        }) << truncated;
        QTest::newRow("stream longer than the file")
            << changed([&](QByteArray& b) { put32(b, e1 + 0x78, quint32(good.size()) + 1); }) << truncated;
        // This size is smaller than the file, so a check against the file size alone would let it
        // pass. Header, FAT, directory, mini FAT and mini stream take at least 2560 bytes, so the
        // chain still falls short of it.
        QTest::newRow("stream longer than its chain")
            << changed([&](QByteArray& b) { put32(b, e1 + 0x78, quint32(good.size()) - 600); }) << truncated;
        // The workbook's sectors are placed last, so the missing 1000 bytes are its own.
        QTest::newRow("cut inside the workbook stream") << good.left(good.size() - 1000) << truncated;
        // Changes the second letter, two bytes on in UTF-16, to make "Bxok". The container is
        // still sound, so the message is about the workbook.
        QTest::newRow("no workbook stream") << changed([&](QByteArray& b) { b[e1 + 2] = 'x'; })
                                           << QStringLiteral("not an Excel 4 or Excel 5 workbook");
    }

    void damagedContainersGiveClearErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        const QString path = m_dir.filePath("damaged.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // The same bytes go through both ways of reading, from memory and from disk, and both must
        // give the same error.
        for (bool fromDisk : {false, true}) {
            try {
                int type = 0;
                if (fromDisk)
                    xls::readFile(path, type);
                else
                    xls::decodeFile(bytes, type);
                QFAIL("the damaged container was read");
            } catch (const basic::RuntimeError& e) {
                QCOMPARE(e.number(), BookErr::BadFileFormat);
                QVERIFY2(e.description().contains(says), qPrintable(e.description()));
            }
        }
    }

    void passedOverDamageKeepsTheWorkbook_data()
    {
        // damage the reader passes over: the workbook stream is still there
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("headingKept");
        const Damage d;
        const int e2 = d.bookEntry + 128; // the headings' entry
        // The headings' entry now leads back to the workbook's. Both streams are reached before
        // the circle closes, so the heading is kept.
        QTest::newRow("directory cycle") << d.changed([&](QByteArray& b) { put32(b, e2 + 0x48, 1); }) << true;
        // The workbook's right link was the one way to the headings' entry. Entry 77 does not
        // exist in a directory of four, so the heading is lost.
        QTest::newRow("directory link out of range")
            << d.changed([&](QByteArray& b) { put32(b, d.bookEntry + 0x48, 77); }) << false;
        QTest::newRow("headings chain out of range") << d.changed([&](QByteArray& b) { put32(b, e2 + 0x74, 4000); })
                                                    << false;
        // At 4000 bytes the stream stays below the cutoff and is still looked up in the mini
        // stream, which has far fewer.
        QTest::newRow("headings longer than the mini stream")
            << d.changed([&](QByteArray& b) { put32(b, e2 + 0x78, 4000); }) << false;
    }

    void passedOverDamageKeepsTheWorkbook()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, headingKept);
        int type = 0;
        BookData want = xls::decodeFile(xls::encodeExcel5File(sampleBook()), type);
        // The sample has its one heading on the first sheet; the cells are expected unchanged even
        // when that heading is lost.
        if (!headingKept)
            want.sheets[0].colTexts.clear();
        compareBooks(xls::decodeFile(bytes, type), want);
    }
};

// The moc output for the class above is included after it, since the class is defined in this
// source file.
QTEST_MAIN(TestXlsContainer)
#include "tst_xlscontainer.moc"
