/*
 * Stores texts as start and length entries over one shared run of characters. add appends to both,
 * growing the block when it is full, and keepOnly packs the wanted texts into a new block and
 * renumbers them. Indexes are one higher than entry positions, since the empty text 0 has no
 * entry.
 */
#include "platform/cells/TextTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace platform::book {

TextTable::TextTable() = default;

TextTable::TextTable(const TextTable& other) : m_used(other.m_used), m_texts(other.m_texts)
{
    m_block = allocateBlock(m_used * sizeof(char16_t));
    if (m_used)
        std::memcpy(m_block.data, other.m_block.data, m_used * sizeof(char16_t));
}

TextTable::TextTable(TextTable&& other) noexcept
{
    swap(other);
}

void TextTable::swap(TextTable& other) noexcept
{
    std::swap(m_block, other.m_block);
    std::swap(m_used, other.m_used);
    m_texts.swap(other.m_texts);
}

TextTable& TextTable::operator=(const TextTable& other)
{
    if (this != &other) {
        TextTable copy(other);
        swap(copy);
    }
    return *this;
}

TextTable& TextTable::operator=(TextTable&& other) noexcept
{
    TextTable gone;
    gone.swap(other);
    swap(gone);
    return *this;
}

TextTable::~TextTable()
{
    releaseBlock(m_block);
}

size_t TextTable::add(QStringView text)
{
    const auto length = size_t(text.size());
    // Starts and lengths are quint32. Subtracting m_used from the limit avoids a sum that could
    // overflow.
    if (length > std::numeric_limits<quint32>::max() - m_used)
        throw std::bad_alloc();
    if (m_used + length > charCapacity()) {
        MemoryBlock grown = allocateBlock(grownSize((m_used + length) * sizeof(char16_t), m_block.size));
        if (m_used)
            std::memcpy(grown.data, m_block.data, m_used * sizeof(char16_t));
        releaseBlock(std::exchange(m_block, grown));
    }
    if (length)
        std::memcpy(static_cast<char16_t*>(m_block.data) + m_used, text.utf16(), length * sizeof(char16_t));
    m_texts.push_back(Entry{quint32(m_used), quint32(length)});
    m_used += length;
    return m_texts.size();
}

// keep needs an entry for each index below size(). With three texts, keep 0, 1, 0, 1 becomes 0, 1,
// 0, 2: text 3 is now text 2.
void TextTable::keepOnly(std::vector<quint32>& keep)
{
    size_t total = 0;
    for (size_t i = 1; i < size(); ++i)
        if (keep[i])
            total += m_texts[i - 1].length;
    MemoryBlock block = allocateBlock(total * sizeof(char16_t));
    auto* to = static_cast<char16_t*>(block.data);
    size_t used = 0;
    quint32 next = 1;
    keep[0] = 0;
    for (size_t i = 1; i < size(); ++i) {
        if (!keep[i])
            continue;
        const Entry e = m_texts[i - 1];
        if (e.length)
            std::memcpy(to + used, chars() + e.start, e.length * sizeof(char16_t));
        // Writing in place is possible because next never passes i, so no entry still to be read
        // is overwritten.
        m_texts[next - 1] = Entry{quint32(used), e.length};
        used += e.length;
        keep[i] = next++;
    }
    m_texts.shrink(next - 1);
    releaseBlock(std::exchange(m_block, block));
    m_used = used;
}

} // namespace platform::book
