/*
 * Keeps a sheet's cells in one block, found through a row-sorted index of spans. A lookup searches
 * the index by row, then the span by column; an insertion goes through insertAt, which has
 * makeRoom extend the tail span, move the row to the end or rebuild the block without holes.
 * m_used, m_roomTotal and m_live must change in step with the spans, because the hole count and
 * the choice to rebuild rest on them.
 */
#include "platform/cells/CellStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace platform::book {

namespace {
// Holes below this many cells are never worth closing.
constexpr size_t kMinHoles = 4096;

Cell* lowerCell(Cell* first, Cell* last, int col)
{
    // the rows of a log are short: a scan from the end finds the place of an
    // appended cell at once
    const auto key = quint32(col - 1);
    if (first == last || (last - 1)->column < key)
        return last;
    return std::lower_bound(first, last, key, [](const Cell& c, quint32 k) { return c.column < k; });
}
} // namespace

CellStore::CellStore(const CellStore& other) : m_rows(other.m_rows)
{
    m_block = allocateBlock(other.m_live * sizeof(Cell));
    size_t at = 0;
    // The copied spans still hold the other block's positions, so each start is read before it is
    // replaced. Packing the rows drops holes and spare room.
    for (Span& s : m_rows) {
        if (s.count)
            std::memcpy(static_cast<void*>(cells() + at), other.cells() + s.start, s.count * sizeof(Cell));
        s.start = quint32(at);
        s.room = s.count;
        at += s.count;
    }
    m_used = m_roomTotal = m_live = at;
}

CellStore::CellStore(CellStore&& other) noexcept
{
    swap(other);
}

CellStore& CellStore::operator=(const CellStore& other)
{
    if (this != &other) {
        // The copy is finished before the swap, so an exception while copying leaves this store as
        // it was.
        CellStore copy(other);
        swap(copy);
    }
    return *this;
}

CellStore& CellStore::operator=(CellStore&& other) noexcept
{
    CellStore gone(std::move(other));
    swap(gone);
    return *this;
}

CellStore::~CellStore()
{
    releaseBlock(m_block);
}

void CellStore::swap(CellStore& other) noexcept
{
    std::swap(m_block, other.m_block);
    m_rows.swap(other.m_rows);
    std::swap(m_used, other.m_used);
    std::swap(m_roomTotal, other.m_roomTotal);
    std::swap(m_live, other.m_live);
}

void CellStore::clear()
{
    CellStore none;
    swap(none);
}

size_t CellStore::lowerBound(int row) const
{
    if (m_rows.empty() || m_rows.back().row < row)
        return m_rows.size();
    return size_t(std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const Span& s, int r) { return s.row < r; })
                  - m_rows.begin());
}

size_t CellStore::findRow(int row) const
{
    const size_t i = lowerBound(row);
    return i < m_rows.size() && m_rows[i].row == row ? i : npos;
}

size_t CellStore::findRow(int row, size_t& hint) const
{
    // An npos hint is harmless: it fails the size test, and npos + 1 wraps to 0, so the first row
    // is tried.
    for (size_t at : {hint, hint + 1})
        if (at < m_rows.size() && m_rows[at].row == row) {
            hint = at;
            return at;
        }
    const size_t i = findRow(row);
    if (i != npos)
        hint = i;
    return i;
}

std::span<Cell> CellStore::row(int row)
{
    const size_t i = findRow(row);
    return i == npos ? std::span<Cell>() : rowAt(i).cells;
}

std::span<const Cell> CellStore::row(int row) const
{
    const size_t i = findRow(row);
    return i == npos ? std::span<const Cell>() : rowAt(i).cells;
}

Cell* CellStore::find(int row, int col)
{
    return const_cast<Cell*>(std::as_const(*this).find(row, col));
}

const Cell* CellStore::find(int row, int col) const
{
    size_t hint = npos;
    return find(row, col, hint);
}

const Cell* CellStore::find(int row, int col, size_t& hint) const
{
    const size_t i = findRow(row, hint);
    if (i == npos)
        return nullptr;
    Cell* first = cells() + m_rows[i].start;
    Cell* last = first + m_rows[i].count;
    // a row of cells side by side holds column c near place c - first column
    const auto key = quint32(col - 1);
    // With columns 3, 4 and 5 stored and col 5 wanted, key is 4 and the first column field 2, so
    // the guess is index 2. The test on key keeps the subtraction from wrapping.
    if (first != last && key >= first->column) {
        const size_t guess = key - first->column;
        if (guess < m_rows[i].count && first[guess].column == key)
            return first + guess;
    }
    Cell* c = lowerCell(first, last, col);
    return c != last && c->column == key ? c : nullptr;
}

Cell& CellStore::cell(int row, int col, bool* added)
{
    size_t i = lowerBound(row);
    if (i == m_rows.size() || m_rows[i].row != row) {
        // a new row starts empty at the end of the block
        m_rows.insert(i, Span{row, quint32(m_used), 0, 0});
    } else {
        Cell* first = cells() + m_rows[i].start;
        Cell* last = first + m_rows[i].count;
        Cell* c = lowerCell(first, last, col);
        if (c != last && c->col() == col) {
            if (added)
                *added = false;
            return *c;
        }
    }
    Cell* first = cells() + m_rows[i].start;
    // The place is kept as an offset, because insertAt may move the row or the whole block and
    // leave pointers stale.
    const size_t place = size_t(lowerCell(first, first + m_rows[i].count, col) - first);
    Cell* c = insertAt(i, place);
    *c = Cell{};
    c->column = quint32(col - 1);
    if (added)
        *added = true;
    return *c;
}

void CellStore::put(int row, int col, const Cell& value)
{
    Cell& c = cell(row, col);
    c = value;
    c.column = quint32(col - 1);
}

bool CellStore::erase(int row, int col)
{
    const size_t i = findRow(row);
    if (i == npos)
        return false;
    Span& s = m_rows[i];
    Cell* first = cells() + s.start;
    Cell* last = first + s.count;
    Cell* c = lowerCell(first, last, col);
    if (c == last || c->col() != col)
        return false;
    // The gap closes but the room stays, so the next cell added to this row needs no makeRoom.
    std::memmove(static_cast<void*>(c), c + 1, size_t(last - c - 1) * sizeof(Cell));
    --s.count;
    --m_live;
    if (s.count == 0)
        removeRow(i);
    return true;
}

// Opens a slot by shifting the later cells one to the right. The slot still holds old bytes, which
// cell() overwrites.
Cell* CellStore::insertAt(size_t rowIndex, size_t place)
{
    if (m_rows[rowIndex].count == m_rows[rowIndex].room)
        makeRoom(rowIndex);
    Span& s = m_rows[rowIndex];
    Cell* at = cells() + s.start + place;
    std::memmove(static_cast<void*>(at + 1), at, (s.count - place) * sizeof(Cell));
    ++s.count;
    ++m_live;
    return at;
}

void CellStore::makeRoom(size_t rowIndex)
{
    Span& s = m_rows[rowIndex];
    if (isTail(s) && m_used < capacity()) {
        // the last row of the block grows in place
        ++s.room;
        ++m_used;
        ++m_roomTotal;
        return;
    }
    const size_t room = size_t(s.count) + 1;
    // Moving a row turns its old room into a hole. With 5000 holes and a full row of 200,
    // holesAfter is 5200: the row moves if 6000 cells are live, but with 5000 live the block is
    // rebuilt.
    const size_t holesAfter = holes() + (isTail(s) ? 0 : s.room);
    if (!isTail(s) && m_used + room <= capacity() && (holesAfter < kMinHoles || holesAfter <= m_live)) {
        // a full row moves to the end of the block, where it can grow
        std::memcpy(static_cast<void*>(cells() + m_used), cells() + s.start, s.count * sizeof(Cell));
        // This needs the old s.room. A full row of 8 adds 1 to m_roomTotal and 9 to m_used, so
        // holes() grows by the 8 cells left behind.
        m_roomTotal += room - s.room;
        s.start = quint32(m_used);
        s.room = quint16(room);
        m_used += room;
        return;
    }
    // Out of room or too many holes: the cells move to a new block, without
    // holes, this row last with room for the new cell, and half as much room
    // again to spare, so appending stays cheap.
    const size_t needed = (m_live + room) * sizeof(Cell);
    rebuild(grownSize(needed, needed) / sizeof(Cell), rowIndex, room);
}

void CellStore::rebuild(size_t newCapacity, size_t lastIndex, size_t lastRoom)
{
    // Spans hold their start as quint32, so positions in a larger block could not be stored.
    if (newCapacity > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    MemoryBlock block = allocateBlock(newCapacity * sizeof(Cell));
    auto* to = static_cast<Cell*>(block.data);
    size_t at = 0;
    auto copy = [&](Span& s, size_t room) {
        if (s.count)
            std::memcpy(static_cast<void*>(to + at), cells() + s.start, s.count * sizeof(Cell));
        s.start = quint32(at);
        s.room = quint16(room);
        at += room;
    };
    // Only the order in the block changes; the index stays sorted by row. With lastIndex npos,
    // every row is packed to its count.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (i != lastIndex)
            copy(m_rows[i], m_rows[i].count);
    if (lastIndex < m_rows.size())
        copy(m_rows[lastIndex], lastRoom);
    releaseBlock(m_block);
    m_block = block;
    m_used = m_roomTotal = at;
}

void CellStore::removeRow(size_t rowIndex)
{
    const Span s = m_rows[rowIndex];
    m_live -= s.count;
    m_roomTotal -= s.room;
    // The tail's cells can be handed out again at once; a row elsewhere leaves a hole.
    if (isTail(s))
        m_used = s.start;
    m_rows.erase(rowIndex);
    if (m_rows.empty())
        m_used = m_roomTotal = 0;
}

void CellStore::appendRow(int row, std::span<const Cell> cells)
{
    if (cells.empty())
        return;
    // The rebuild closes holes as well as growing. It frees the old block before the copy below,
    // so the cells passed in must not lie in this store.
    if (m_used + cells.size() > capacity())
        rebuild(grownSize((m_live + cells.size()) * sizeof(Cell), m_block.size) / sizeof(Cell), npos, 0);
    std::memcpy(static_cast<void*>(this->cells() + m_used), cells.data(), cells.size() * sizeof(Cell));
    m_rows.push_back(Span{row, quint32(m_used), quint16(cells.size()), quint16(cells.size())});
    m_used += cells.size();
    m_roomTotal += cells.size();
    m_live += cells.size();
}

void CellStore::eraseRows(int r1, int r2)
{
    const size_t a = lowerBound(r1);
    size_t b = a;
    while (b < m_rows.size() && m_rows[b].row <= r2)
        ++b;
    // Going backwards keeps the lower indexes valid. It also lets rows stored in order give back
    // their space: once the tail is gone, the row before it becomes the tail, where going forwards
    // would leave holes.
    for (size_t i = b; i > a; --i)
        removeRow(i - 1);
}

void CellStore::moveRows(int from, int delta, int maxRow)
{
    const size_t a = lowerBound(from);
    for (size_t i = a; i < m_rows.size(); ++i)
        m_rows[i].row += delta;
    // rows pushed out at either end go; the order of the others holds
    while (!m_rows.empty() && m_rows.back().row > maxRow)
        removeRow(m_rows.size() - 1);
    while (a < m_rows.size() && m_rows[a].row < 1)
        removeRow(a);
}

void CellStore::moveColumns(int r1, int r2, int from, int delta, int maxCol)
{
    // Serves as a walk over the cells: returning true drops a cell, false keeps it with its new
    // column. One delta for all of them keeps the column order.
    removeCells(r1, r2, from, std::numeric_limits<int>::max(), [&](int, Cell& c) {
        const int col = c.col() + delta;
        // Tested before storing, because the 8-bit column field would wrap: column 257 would come
        // back as column 1.
        if (col < 1 || col > maxCol)
            return true;
        c.column = quint32(col - 1);
        return false;
    });
}

void CellStore::reserve(size_t rows, size_t cells)
{
    m_rows.reserve(rows);
    if (cells > capacity())
        rebuild(cells, npos, 0);
}

} // namespace platform::book
