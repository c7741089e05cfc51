#pragma once
// The cells of a sheet in one contiguous block. Each stored row is a span of
// that block holding its cells in column order; the rows are kept in a sorted
// index. The usual way of filling a sheet (row after row, cell after cell)
// appends to the last span in place; a cell added to an earlier, full row
// moves that row to the end of the block, and the holes left behind are
// closed once they outweigh the cells in use.
#include "platform/cells/BlockMemory.h"

#include <QtGlobal>
#include <cstddef>
#include <span>

namespace platform::book {

// Cell types as TypeRC gives them.
enum CellType { TypeEmpty = 0, TypeNumber = 1, TypeText = 2, TypeLogical = 3, TypeError = 4 };

// Index of a style in the book's style table (BookData::style); 0 is the
// default style CellStyle{}.
using StyleId = quint32;
constexpr StyleId kMaxStyles = 1u << 21;

// A cell is 16 bytes: its value, the index of its text in the book's text
// table (BookData::text), the index of its style in the style table and its
// column. The cells of a sheet share a handful of styles and many texts
// (dashes, remarks, units), so each keeps small numbers instead of copies.
struct Cell {
    double number = 0;           // number, date serial, 0/1 logical, error code
    quint32 text = 0;            // text cells: index in the text table
    StyleId style : 21 = 0;
    CellType type : 3 = TypeEmpty;
    quint32 column : 8 = 0;      // column - 1; the sheet's store keeps it
    bool hasContent() const { return type != TypeEmpty; }
    int col() const { return int(column) + 1; }
};
static_assert(sizeof(Cell) == 16, "a cell is 16 bytes");

class CellStore {
public:
    // A stored row: its number and its cells in column order (never empty).
    template <class C>
    struct RowOf {
        int row;
        std::span<C> cells;
    };
    using Row = RowOf<Cell>;
    using ConstRow = RowOf<const Cell>;

    template <class Store, class C>
    class RowIterator {
    public:
        RowIterator(Store* store, size_t index) : m_store(store), m_index(index) {}
        RowOf<C> operator*() const { return m_store->rowAt(m_index); }
        RowIterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const RowIterator& other) const { return m_index == other.m_index; }
        size_t index() const { return m_index; }

    private:
        Store* m_store;
        size_t m_index;
    };
    using iterator = RowIterator<CellStore, Cell>;
    using const_iterator = RowIterator<const CellStore, const Cell>;

    static constexpr size_t npos = size_t(-1);

    CellStore() = default;
    CellStore(const CellStore& other);
    CellStore(CellStore&& other) noexcept;
    CellStore& operator=(const CellStore& other);
    CellStore& operator=(CellStore&& other) noexcept;
    ~CellStore();
    void swap(CellStore& other) noexcept;

    // Rows, in order.
    bool empty() const { return m_rows.empty(); }
    size_t rowCount() const { return m_rows.size(); }
    size_t cellCount() const { return m_live; }
    // Cells of the block handed out: those in use, the spare room of rows
    // and the holes rows left when they moved.
    size_t blockCells() const { return m_used; }
    Row rowAt(size_t index) { return {m_rows[index].row, {cells() + m_rows[index].start, m_rows[index].count}}; }
    ConstRow rowAt(size_t index) const
    {
        return {m_rows[index].row, {cells() + m_rows[index].start, m_rows[index].count}};
    }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_rows.size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_rows.size()}; }
    int firstRow() const { return m_rows.empty() ? 0 : m_rows.front().row; }
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.back().row; }
    // Index of the first stored row >= row (rowCount() when none).
    size_t lowerBound(int row) const;
    // Index of the row, npos when it holds no cells. The hint (the index found
    // last) is tried first, then the row after it: reading a sheet in order
    // finds each row there.
    size_t findRow(int row) const;
    size_t findRow(int row, size_t& hint) const;
    // The cells of a row (empty when it has none).
    std::span<Cell> row(int row);
    std::span<const Cell> row(int row) const;

    // The cell at (row, col), null when not stored.
    Cell* find(int row, int col);
    const Cell* find(int row, int col) const;
    const Cell* find(int row, int col, size_t& hint) const;

    // The cell at (row, col), stored as a new empty cell first when missing
    // (added says which). References to other cells are no longer valid
    // after a cell was added.
    Cell& cell(int row, int col, bool* added = nullptr);
    // Stores a copy of value at (row, col), replacing what was there.
    void put(int row, int col, const Cell& value);
    // Removes the cell; false when there was none.
    bool erase(int row, int col);
    // Removes the cells of rows r1..r2, columns c1..c2 for which remove(row,
    // cell) says true (it may change the cells it keeps).
    template <class F>
    void removeCells(int r1, int r2, int c1, int c2, F&& remove);
    // Stores a whole new last row at once; its cells are in column order,
    // their columns set, and row lies after every stored row.
    void appendRow(int row, std::span<const Cell> cells);

    // Removes rows r1..r2.
    void eraseRows(int r1, int r2);
    // Moves the rows from row from on by delta; rows that land outside
    // 1..maxRow are dropped. Rows in the way must have been removed.
    void moveRows(int from, int delta, int maxRow);
    // In rows r1..r2, moves the cells from column from on by delta; cells that
    // land outside 1..maxCol are dropped. Cells in the way must have been
    // removed.
    void moveColumns(int r1, int r2, int from, int delta, int maxCol);

    // Makes room for this many rows and cells in all.
    void reserve(size_t rows, size_t cells);
    void clear();

private:
    struct Span {
        int row;
        quint32 start; // first cell in the block
        quint16 count; // cells in use
        quint16 room;  // cells reserved for the row (count..room spare)
    };
    Cell* cells() const { return static_cast<Cell*>(m_block.data); }
    size_t capacity() const { return m_block.size / sizeof(Cell); }
    size_t holes() const { return m_used - m_roomTotal; }
    bool isTail(const Span& s) const { return s.start + s.room == m_used; }
    Cell* insertAt(size_t rowIndex, size_t place);
    void makeRoom(size_t rowIndex);
    void removeRow(size_t rowIndex);
    void rebuild(size_t capacity, size_t lastIndex, size_t lastRoom);
    void afterErase(size_t rowIndex);

    MemoryBlock m_block;
    BlockArray<Span> m_rows;
    size_t m_used = 0;      // cells of the block handed out (rows and holes)
    size_t m_roomTotal = 0; // room of all rows
    size_t m_live = 0;      // cells in use
};

template <class F>
void CellStore::removeCells(int r1, int r2, int c1, int c2, F&& remove)
{
    for (size_t i = lowerBound(r1); i < m_rows.size() && m_rows[i].row <= r2;) {
        Span& s = m_rows[i];
        Cell* first = cells() + s.start;
        Cell* out = first;
        for (Cell* c = first; c != first + s.count; ++c) {
            const int col = c->col();
            if (col >= c1 && col <= c2 && remove(s.row, *c))
                continue;
            if (out != c)
                *out = *c;
            ++out;
        }
        const auto kept = quint16(out - first);
        m_live -= s.count - kept;
        s.count = kept;
        if (kept == 0)
            removeRow(i);
        else
            ++i;
    }
}

} // namespace platform::book
