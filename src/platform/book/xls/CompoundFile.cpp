/*
 * Turns the bytes of a container into lookups of named streams. The constructor checks the header,
 * then readFat() loads the sector table, and only then can readDirectory() run, because it follows
 * the directory's chain through m_fat. It leaves the list of top-level streams in m_top. stream()
 * searches that list, follows the entry's chain and either points into the caller's bytes or
 * gathers the pieces. Nothing in the object changes after construction; the mini tables are built
 * afresh for each lookup of a small stream.
 */
#include "platform/book/xls/CompoundFile.h"

#include "platform/basic/RuntimeError.h"
#include "platform/cells/BookData.h"

#include <cstring>

namespace platform::book::xls {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kNoEntry = 0xFFFFFFFFu;
constexpr int kHeaderSize = 512;
constexpr int kEntrySize = 128;
constexpr int kMiniShift = 6;
constexpr quint32 kMiniSize = 1u << kMiniShift;
// The list of FAT sectors starts at 0x4C, and 0x4C + 4 * 109 = 512, so it ends exactly where the
// smallest header ends.
constexpr int kHeaderFatEntries = 109;

enum EntryType { Storage = 1, StreamEntry = 2 };

[[noreturn]] void damaged()
{
    throw basic::RuntimeError(BookErr::BadFileFormat, QStringLiteral("The file is corrupt (damaged Excel 5 container)"));
}

// A stream's bytes lie (partly) past the end of the file.
[[noreturn]] void truncated()
{
    throw basic::RuntimeError(BookErr::BadFileFormat, QStringLiteral("The file is truncated or corrupt"));
}

// The casts to uint8_t matter where char is signed: a byte 0xFE would otherwise widen to a
// negative value. The low byte comes first, so FE FF gives 0xFFFE.
quint32 u16(const char* p)
{
    return quint32(uint8_t(p[0])) | (quint32(uint8_t(p[1])) << 8);
}

quint32 u32(const char* p)
{
    return u16(p) | (u16(p + 2) << 16);
}

} // namespace

CompoundFile::CompoundFile(const char* data, qint64 size) : m_data(data), m_size(size)
{
    static const char kMagic[8] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                                   char(0xA1), char(0xB1), char(0x1A), char(0xE1)};
    // The size test must stay first: it short-circuits the reads that follow, and every fixed
    // header offset used in this class lies below 512.
    if (size < kHeaderSize || std::memcmp(data, kMagic, 8) != 0 || u16(data + 0x1C) != 0xFFFE)
        damaged();
    // The sector size is stored as a power of two: 9 gives 512 bytes, 12 gives 4096. Other values
    // are refused before they are used as a shift.
    m_shift = int(u16(data + 0x1E));
    if ((m_shift != 9 && m_shift != 12) || u16(data + 0x20) != kMiniShift)
        damaged();
    m_v4 = u16(data + 0x1A) == 4;
    m_sectorSize = 1u << m_shift;
    // The header takes up the first sector, and a partial last sector still counts. With 512-byte
    // sectors, a file of 1300 bytes gives 1299 >> 9 = 2: one whole sector and one of 276 bytes. A
    // file no longer than one sector leaves m_sectors at 0.
    if (size > m_sectorSize)
        m_sectors = quint32((size - m_sectorSize + m_sectorSize - 1) >> m_shift);
    m_miniCutoff = u32(data + 0x38);
    m_miniFatStart = u32(data + 0x3C);
    readFat();
    readDirectory();
}

const char* CompoundFile::data(quint32 n, bool ofStream) const
{
    // Sector 0 comes right after the header, hence the + 1: with 512-byte sectors, sector 3 begins
    // at byte 2048. Widening to 64 bits before the shift keeps large sector numbers from wrapping.
    const qint64 at = (qint64(n) + 1) << m_shift;
    if (n >= m_sectors || at + m_sectorSize > m_size)
        ofStream ? truncated() : damaged();
    return m_data + at;
}

// Follows table from start, where each entry holds the number of the next sector. With a count of
// 0 or more it stops after that many without asking for an end mark; with a negative count only
// the end mark stops it. A count of 0 gives an empty list whatever start is.
std::vector<quint32> CompoundFile::chain(const std::vector<quint32>& table, quint32 start, qint64 count,
                                         quint32 limit, bool ofStream) const
{
    // A broken chain of the container's own tables makes the whole file
    // unreadable; one of a stream, that stream.
    auto fault = [ofStream] { ofStream ? truncated() : damaged(); };
    std::vector<quint32> out;
    // The limit caps the reservation, so a wrong size in a damaged file can't ask for more memory
    // than the table could account for.
    if (count > 0)
        out.reserve(size_t(std::min<qint64>(count, limit)));
    std::vector<bool> seen(limit);
    for (quint32 n = start; n != kEndOfChain && (count < 0 || qint64(out.size()) < count);) {
        if (n >= limit || seen[n] || n >= table.size())
            fault(); // a sector outside the file or its table, or a loop
        seen[n] = true;
        out.push_back(n);
        n = table[n];
    }
    if (count >= 0 && qint64(out.size()) < count)
        fault(); // the chain ends before its stream does
    return out;
}

void CompoundFile::readFat()
{
    // Bounding this by the file's sector count also bounds the reservation and the loops below.
    const quint32 fatSectors = u32(m_data + 0x2C);
    if (fatSectors > m_sectors)
        damaged();
    const quint32 perSector = m_sectorSize / 4;
    std::vector<quint32> fatList;
    fatList.reserve(fatSectors);
    for (int i = 0; i < kHeaderFatEntries && fatList.size() < fatSectors; ++i)
        fatList.push_back(u32(m_data + 0x4C + 4 * i));
    // the sector numbers that do not fit the header follow in a chain of
    // extension sectors, each ending with the number of the next
    quint32 ext = u32(m_data + 0x44);
    std::vector<bool> seen(m_sectors);
    while (fatList.size() < fatSectors) {
        if (ext >= m_sectors || seen[ext])
            damaged();
        seen[ext] = true;
        const char* s = data(ext, false);
        // The last number of an extension sector is the link, so a 512-byte sector lists 127 FAT
        // sectors, not 128.
        for (quint32 i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(s + 4 * i));
        ext = u32(s + 4 * (perSector - 1));
    }
    // entries past the last sector of the file are never needed: a chain
    // that reaches them is out of range all the same
    m_fat.resize(std::min<quint64>(quint64(fatSectors) * perSector, m_sectors));
    // Entry i * perSector + k describes the sector of that same number. The FAT is cut to the
    // sectors the file has, so its last block may be filled only in part and listed FAT sectors
    // beyond that are not read.
    for (size_t i = 0; i < fatList.size() && i * perSector < m_fat.size(); ++i) {
        const char* s = data(fatList[i], false);
        const size_t n = std::min<size_t>(perSector, m_fat.size() - i * perSector);
        for (size_t k = 0; k < n; ++k)
            m_fat[i * perSector + k] = u32(s + 4 * k);
    }
}

void CompoundFile::readDirectory()
{
    const std::vector<quint32> dir = chain(m_fat, u32(m_data + 0x30), -1, m_sectors, false);
    const quint32 perSector = m_sectorSize / kEntrySize;
    const quint32 entries = quint32(dir.size()) * perSector;
    if (entries == 0)
        damaged();
    // Entries are numbered through the whole directory chain. With 512-byte sectors there are four
    // to a sector, so entry 6 is the third entry in the sector dir[1].
    auto entryAt = [&](quint32 i) { return data(dir[i / perSector], false) + (i % perSector) * kEntrySize; };
    // The upper half of the size counts only when m_v4 is set; otherwise whatever it holds is
    // ignored.
    auto sizeOf = [&](const char* e) {
        return m_v4 ? quint64(u32(e + 0x78)) | (quint64(u32(e + 0x7C)) << 32) : quint64(u32(e + 0x78));
    };
    const char* root = entryAt(0);
    m_rootStart = u32(root + 0x74);
    m_rootSize = sizeOf(root);

    // The tree of the root storage is walked once; a link to an entry seen
    // before (a cycle) or to none at all is passed over, so a damaged tree
    // gives the streams it still reaches and never loops.
    std::vector<bool> seen(entries);
    // The root is marked beforehand, so that a link back to it is passed over.
    seen[0] = true;
    struct Visit {
        quint32 entry;
        bool top;
    };
    // An explicit stack replaces recursion, so a long run of siblings can't exhaust the call
    // stack. The flag top passes unchanged to siblings and turns false for the children of a
    // storage, which keeps nested streams out of m_top.
    std::vector<Visit> todo{{u32(root + 0x4C), true}};
    while (!todo.empty()) {
        const Visit v = todo.back();
        todo.pop_back();
        if (v.entry == kNoEntry)
            continue;
        if (v.entry >= entries || seen[v.entry])
            continue;
        seen[v.entry] = true;
        const char* e = entryAt(v.entry);
        const int type = uint8_t(e[0x42]);
        todo.push_back({u32(e + 0x44), v.top});
        todo.push_back({u32(e + 0x48), v.top});
        if (type == Storage)
            todo.push_back({u32(e + 0x4C), false});
        if (v.top && type == StreamEntry) {
            Entry s;
            // The length field counts bytes including the closing zero: 10 bytes give 10 / 2 - 1 =
            // 4 characters. The cap of 64 keeps the name within its 31 units, and a field of 0
            // gives an empty name instead of -1.
            const int chars = std::max(0, int(std::min(u16(e + 0x40), 64u)) / 2 - 1);
            for (int i = 0; i < chars; ++i)
                s.name.append(QChar(char16_t(u16(e + 2 * i))));
            s.start = u32(e + 0x74);
            s.size = sizeOf(e);
            m_top.push_back(std::move(s));
        }
    }
}

bool CompoundFile::stream(const char* name, CompoundStream& out) const
{
    const QString wanted = QString::fromLatin1(name);
    const Entry* found = nullptr;
    for (const Entry& e : m_top)
        if (e.name.compare(wanted, Qt::CaseInsensitive) == 0) {
            // With duplicate names, the first one recorded by the directory walk wins.
            found = &e;
            break;
        }
    if (!found)
        return false;
    out = CompoundStream();
    if (found->size > quint64(m_size))
        truncated(); // longer than the whole file
    const qint64 size = qint64(found->size);
    out.m_size = size;
    out.m_data = m_data;
    // An empty stream needs no chain, so its start sector is never looked at; data() then points
    // at the start of the file with a size of 0.
    if (size == 0)
        return true;

    if (found->size < m_miniCutoff) {
        // The mini stream (the root's own data) holds the streams shorter
        // than the cut-off, in 64-byte sectors chained by the mini FAT.
        if (m_rootSize > quint64(m_size))
            truncated();
        // Two levels of chains meet here: host lists the ordinary sectors that carry the mini
        // stream, while mini, below, lists the 64-byte pieces within it.
        const std::vector<quint32> host = chain(m_fat, m_rootStart, qint64((m_rootSize + m_sectorSize - 1) >> m_shift),
                                                m_sectors, true);
        const std::vector<quint32> miniFatSectors = chain(m_fat, m_miniFatStart, -1, m_sectors, true);
        const quint32 perSector = m_sectorSize / 4;
        // The table covers no more pieces than the mini stream holds: a root size of 1000 bytes
        // gives (1000 + 63) >> 6 = 16. Its length then serves as the limit for the chain.
        std::vector<quint32> miniFat(std::min<quint64>(quint64(miniFatSectors.size()) * perSector,
                                                       (m_rootSize + kMiniSize - 1) >> kMiniShift));
        for (size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = u32(data(miniFatSectors[i / perSector], true) + 4 * (i % perSector));
        const std::vector<quint32> mini = chain(miniFat, found->start, (size + kMiniSize - 1) >> kMiniShift,
                                                quint32(miniFat.size()), true);
        out.m_own.resize(size);
        for (size_t i = 0; i < mini.size(); ++i) {
            const quint64 at = quint64(mini[i]) << kMiniShift; // within the mini stream
            const quint64 n = std::min<quint64>(kMiniSize, quint64(size) - i * kMiniSize);
            if (at + n > m_rootSize)
                truncated();
            // With 512-byte sectors, mini sector 10 begins at byte 640 of the mini stream, so it
            // lies 128 bytes into host[1]. A piece never straddles two host sectors because 64
            // divides the sector size.
            const qint64 from = ((qint64(host[size_t(at >> m_shift)]) + 1) << m_shift) + qint64(at & (m_sectorSize - 1));
            if (from + qint64(n) > m_size)
                truncated();
            std::memcpy(out.m_own.data() + i * kMiniSize, m_data + from, size_t(n));
        }
        out.m_data = out.m_own.constData();
        return true;
    }

    const std::vector<quint32> sectors = chain(m_fat, found->start, (size + m_sectorSize - 1) >> m_shift, m_sectors, true);
    // Consecutive sectors such as 5, 6, 7 can be handed out in place; the first gap ends the test
    // and leads to the copy below.
    bool together = true;
    for (size_t i = 1; i < sectors.size() && together; ++i)
        together = sectors[i] == sectors[0] + i;
    if (together) {
        const qint64 from = (qint64(sectors[0]) + 1) << m_shift;
        // The check covers just the stream's own bytes, not whole sectors as data() demands, so a
        // file that stops right after the last used byte still reads.
        if (from + size > m_size)
            truncated();
        out.m_data = m_data + from;
        return true;
    }
    out.m_own.resize(size);
    for (size_t i = 0; i < sectors.size(); ++i) {
        const qint64 from = (qint64(sectors[i]) + 1) << m_shift;
        // The last piece is shorter: 1300 bytes in 512-byte sectors copy as 512, 512 and 276.
        const qint64 n = std::min<qint64>(m_sectorSize, size - qint64(i) * m_sectorSize);
        if (from + n > m_size)
            truncated();
        std::memcpy(out.m_own.data() + i * m_sectorSize, m_data + from, size_t(n));
    }
    out.m_data = out.m_own.constData();
    return true;
}

} // namespace platform::book::xls
