/*
 * Lays out the container front to back in one growing buffer, then goes back to fill in the
 * header. Each part's first sector and length are noted as it is appended, since the directory and
 * the FAT written later refer to them. The tables hold no explicit indices: an entry's place is
 * its sector number, so chains must be written in exactly the order in which the data was placed.
 * Adding or moving a part therefore means changing the FAT section in step.
 */
#include "platform/book/xls/CompoundWrite.h"

#include "platform/basic/RuntimeError.h"
#include "platform/cells/BookData.h"

#include <algorithm>
#include <cstring>

namespace platform::book::xls {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFree = 0xFFFFFFFFu;
constexpr quint32 kFatSector = 0xFFFFFFFDu;
constexpr quint32 kFatExtensionSector = 0xFFFFFFFCu;
constexpr quint32 kNoEntry = 0xFFFFFFFFu;
constexpr qint64 kHeaderSize = 512;
constexpr int kShift = 9;
constexpr qint64 kSectorSize = 1 << kShift;
constexpr int kMiniShift = 6;
constexpr qint64 kMiniCutoff = 4096;
constexpr int kHeaderFatEntries = 109;
constexpr quint32 kEntriesPerSector = quint32(kSectorSize / 4);
constexpr int kEntrySize = 128;

// Writes the low byte first by shifting, so the result doesn't depend on the byte order of the
// machine.
void put16(char* p, quint32 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void put32(char* p, quint32 v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// Appends to one buffer and keeps track of sectors.
class Sink {
public:
    QByteArray bytes;

    qint64 size() const { return bytes.size(); }
    // Gives the number of the next sector to be written, which is only meaningful when the buffer
    // ends on a sector boundary; pad before calling it.
    quint32 sector() const { return quint32((size() - kHeaderSize) >> kShift); }
    qint64 leftInSector() const
    {
        const qint64 r = size() % kSectorSize;
        // On a boundary this gives 0 rather than a full sector, so padding twice adds nothing.
        return r ? kSectorSize - r : 0;
    }
    void u32(quint32 v)
    {
        char b[4];
        put32(b, v);
        bytes.append(b, 4);
    }
    void repeat(quint32 v, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i)
            u32(v);
    }
    void padZero() { bytes.append(QByteArray(leftInSector(), '\0')); }
    // Leaves room for keep entries at the end of the sector, which the caller then writes itself.
    void padFree(qint64 keep = 0) { repeat(kFree, leftInSector() / 4 - keep); }
    // The chain of `count` sectors (or mini sectors) numbered from first on
    // (a single end mark for none).
    void chain(quint32 first, quint32 count)
    {
        // Each entry names its successor: first 5 and count 3 write 6, 7 and the end mark. This
        // holds only if the next table entry to be written is number first. A count of 0 still
        // writes one mark and would shift all later entries, so callers skip empty parts.
        for (quint32 i = 1; i < count; ++i)
            u32(first + i);
        u32(kEndOfChain);
    }
};

// Order of the entries in the sibling list: shorter names first, then by
// name without regard to case.
bool nameBefore(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

[[noreturn]] void tooLarge()
{
    throw basic::RuntimeError(BookErr::FileAccess, QStringLiteral("The workbook is too large for an Excel 5 file"));
}

} // namespace

QByteArray buildCompoundFile(const std::vector<CompoundWriteStream>& streams)
{
    // For a big stream, first and count are in sectors of the file; for a small one, in mini
    // sectors of the mini stream. An empty stream keeps these defaults, so its directory entry
    // starts at the end mark.
    struct Placed {
        bool big = false;
        quint32 first = kEndOfChain;
        quint32 count = 0;
    };
    std::vector<Placed> placed(streams.size());
    qint64 total = 0;
    for (const auto& s : streams)
        total += s.data.size();
    // Keeps the sum 64 MiB below the 32-bit maximum, so the size of every stream fits its 32-bit
    // directory field.
    if (total > qint64(0xFFFFFFFFu) - 64 * 1024 * 1024)
        tooLarge();

    Sink out;
    out.bytes.reserve(total + total / 64 + 8 * kSectorSize);
    // The header: fixed fields, the table positions filled in at the end.
    out.bytes.fill(char(0xFF), kHeaderSize);
    char* h = out.bytes.data();
    static const unsigned char kHead[0x4C] = {
        0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0x3E, 0, 3, 0, 0xFE, 0xFF, 0x09, 0,             //
        6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                         //
        0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, //
        0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // The fixed part ends at 0x4C, where the list of FAT sectors begins. The rest keeps the 0xFF
    // of the fill, so list slots that stay unused read as free.
    std::memcpy(h, kHead, sizeof kHead);

    // Large streams, each from the start of a sector.
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray& d = streams[i].data;
        if (d.size() < kMiniCutoff)
            continue;
        placed[i].big = true;
        placed[i].first = out.sector();
        out.bytes.append(d);
        out.padZero();
        // Taken after the padding, so a started sector counts as a whole one: 5000 bytes take 10
        // sectors.
        placed[i].count = out.sector() - placed[i].first;
    }
    // The mini stream.
    const quint32 miniStart = out.sector();
    const qint64 miniFrom = out.size();
    quint32 miniSectors = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray& d = streams[i].data;
        if (placed[i].big || d.isEmpty())
            continue;
        // Rounds up to whole mini sectors: 100 bytes give (99 >> 6) + 1 = 2, and 28 zero bytes
        // fill the second. The subtraction relies on empty streams having been skipped.
        const quint32 n = quint32(((d.size() - 1) >> kMiniShift) + 1);
        out.bytes.append(d);
        out.bytes.append(QByteArray((qint64(n) << kMiniShift) - d.size(), '\0'));
        placed[i].first = miniSectors;
        placed[i].count = n;
        miniSectors += n;
    }
    // Must be taken before the padding to a full sector: three mini sectors give a size of 192
    // here, although the mini stream then takes up 512 bytes.
    const quint32 miniSize = quint32(out.size() - miniFrom);
    out.padZero();
    const quint32 miniBlocks = out.sector() - miniStart;
    // The mini FAT.
    const quint32 miniFatStart = out.sector();
    // Goes through the streams in the same order as the placement loop, which puts the entry for
    // mini sector k at position k.
    for (size_t i = 0; i < streams.size(); ++i)
        if (!placed[i].big && placed[i].count > 0)
            out.chain(placed[i].first, placed[i].count);
    out.padFree();
    const quint32 miniFatSectors = out.sector() - miniFatStart;
    // The directory.
    std::vector<size_t> sorted(streams.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = i;
    // The stable sort keeps streams whose names compare equal in the order given, so the output
    // stays reproducible.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](size_t a, size_t b) { return nameBefore(streams[a].name, streams[b].name); });
    std::vector<quint32> nextOf(streams.size(), kNoEntry);
    // Directory numbers are stream indices plus 1, as entry 0 is the root. For the streams
    // "ColumnHeadings" and "Book", the shorter name sorts first: the root points to entry 2, which
    // links to entry 1, which ends the list.
    for (size_t k = 0; k + 1 < sorted.size(); ++k)
        nextOf[sorted[k]] = quint32(sorted[k + 1] + 1);
    const quint32 dirStart = out.sector();
    for (size_t e = 0; e <= streams.size(); ++e) {
        char entry[kEntrySize] = {};
        // Cutting at 31 units leaves room for the closing zero: 32 units fill the 64 bytes before
        // the length field at 0x40.
        const QString name = e == 0 ? QStringLiteral("Root Entry") : streams[e - 1].name.left(31);
        for (qsizetype j = 0; j < name.size(); ++j)
            put16(entry + 2 * j, name.at(j).unicode());
        put16(entry + 0x40, quint32(name.size() + 1) * 2);
        entry[0x43] = 1; // black
        // This sibling link stays empty in every entry; the list runs through the one at 0x48
        // alone.
        put32(entry + 0x44, kNoEntry);
        if (e == 0) {
            entry[0x42] = 5;
            put32(entry + 0x48, kNoEntry);
            put32(entry + 0x4C, sorted.empty() ? kNoEntry : quint32(sorted.front() + 1));
            put32(entry + 0x74, miniSize > 0 ? miniStart : kEndOfChain);
            put32(entry + 0x78, miniSize);
        } else {
            entry[0x42] = 2;
            put32(entry + 0x48, nextOf[e - 1]);
            put32(entry + 0x4C, kNoEntry);
            put32(entry + 0x74, placed[e - 1].first);
            put32(entry + 0x78, quint32(streams[e - 1].data.size()));
        }
        out.bytes.append(entry, kEntrySize);
    }
    out.padZero();
    const quint32 dirSectors = out.sector() - dirStart;
    // The FAT: the chains of everything above, then marks for the FAT's own
    // sectors and its extension sectors, whose numbers depend on each other.
    const quint32 fatStart = out.sector();
    // The order of these chains mirrors the layout: large streams from sector 0, mini stream, mini
    // FAT, directory. Parts without sectors are left out so that no stray entry moves the others.
    for (size_t i = 0; i < streams.size(); ++i)
        if (placed[i].big)
            out.chain(placed[i].first, placed[i].count);
    if (miniBlocks > 0)
        out.chain(miniStart, miniBlocks);
    if (miniFatSectors > 0)
        out.chain(miniFatStart, miniFatSectors);
    out.chain(dirStart, dirSectors);
    quint32 fatSectors = 0;
    quint32 extSectors = 0;
    for (;;) {
        // Counts the sectors needed for the entries so far plus the marks for the FAT and its
        // extensions, and repeats until neither count changes. With 128 entries written, the first
        // pass gives 1 sector; its own mark is the 129th entry, so the next gives 2, and the third
        // confirms it.
        const quint32 f = quint32(((out.size() + 4 * qint64(fatSectors + extSectors) - kHeaderSize - 1) >> kShift) + 1) - fatStart;
        if (f != fatSectors) {
            fatSectors = f;
            continue;
        }
        // Each extension sector lists 127 FAT sectors beyond the header's 109: 110 to 236 FAT
        // sectors need one, 237 need two.
        const quint32 x = fatSectors > quint32(kHeaderFatEntries)
            ? 1 + (fatSectors - kHeaderFatEntries - 1) / (kEntriesPerSector - 1)
            : 0;
        if (x != extSectors) {
            extSectors = x;
            continue;
        }
        break;
    }
    // The FAT's own sectors follow the directory and the extension sectors follow the FAT, so the
    // marks must be written in this order.
    out.repeat(kFatSector, fatSectors);
    out.repeat(kFatExtensionSector, extSectors);
    out.padFree();
    const quint32 extStart = extSectors > 0 ? out.sector() : kEndOfChain;
    // The FAT's sectors: the first 109 in the header, the rest in the
    // extension sectors, each ending with the number of the next.
    quint32 inHeader = std::min(fatSectors, quint32(kHeaderFatEntries));
    quint32 fatAt = fatStart;
    quint32 fatLeft = fatSectors;
    quint32 extAt = extStart;
    for (quint32 i = 0; i < extSectors; ++i) {
        // Skips what is already listed: the header's share first, then 127 per extension sector.
        // With 240 FAT sectors, the first extension lists numbers fatStart + 109 to + 235 and the
        // second the remaining four.
        fatAt += i == 0 ? inHeader : (kEntriesPerSector - 1);
        fatLeft -= i == 0 ? inHeader : (kEntriesPerSector - 1);
        const quint32 n = std::min(fatLeft, kEntriesPerSector - 1);
        for (quint32 j = 0; j < n; ++j)
            out.u32(fatAt + j);
        if (i + 1 == extSectors) {
            out.padFree(1);
            out.u32(kEndOfChain);
        } else {
            // Extension sectors lie one after another, so the link is simply the next number.
            out.u32(++extAt);
        }
    }
    // The appends may have moved the buffer, so the pointer taken at the start can't be reused.
    h = out.bytes.data();
    put32(h + 0x2C, fatSectors);
    put32(h + 0x30, dirStart);
    put32(h + 0x3C, miniFatSectors > 0 ? miniFatStart : kEndOfChain);
    put32(h + 0x40, miniFatSectors);
    put32(h + 0x44, extStart);
    put32(h + 0x48, extSectors);
    for (quint32 i = 0; i < inHeader; ++i)
        put32(h + 0x4C + 4 * i, fatStart + i);
    return out.bytes;
}

} // namespace platform::book::xls
