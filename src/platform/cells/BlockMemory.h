#pragma once
// Memory for the large arrays of a workbook: the cells of a sheet and the
// characters of the book's texts. A block of 64 KB or more comes straight
// from the system in whole 2 MB, aligned and marked for huge pages, so a sheet of a
// few megabytes costs a handful of page faults instead of one for every
// 4 KB it touches (on a large sheet those faults were half of reading the
// file). Smaller blocks come from malloc.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace platform::book {

struct MemoryBlock {
    void* data = nullptr;
    size_t size = 0; // usable bytes, at least the bytes asked for
};

// A block of at least bytes bytes (none for 0); throws std::bad_alloc.
MemoryBlock allocateBlock(size_t bytes);
// Gives a block of allocateBlock back (nothing for an empty one).
void releaseBlock(MemoryBlock block) noexcept;
// The size to grow a block of current bytes to when needed bytes do not fit:
// at least half as large again.
size_t grownSize(size_t needed, size_t current);

// A growing array of plain values in such blocks (a std::vector would grow
// through malloc, page by page).
template <class T>
class BlockArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    BlockArray() = default;
    BlockArray(const BlockArray& other) { assign(other); }
    BlockArray(BlockArray&& other) noexcept { swap(other); }
    BlockArray& operator=(const BlockArray& other)
    {
        if (this != &other) {
            BlockArray copy(other);
            swap(copy);
        }
        return *this;
    }
    BlockArray& operator=(BlockArray&& other) noexcept
    {
        BlockArray gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~BlockArray() { releaseBlock(m_block); }
    void swap(BlockArray& other) noexcept
    {
        std::swap(m_block, other.m_block);
        std::swap(m_size, other.m_size);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& front() const { return data()[0]; }
    const T& back() const { return data()[m_size - 1]; }

    void reserve(size_t n)
    {
        if (n <= m_block.size / sizeof(T))
            return;
        MemoryBlock grown = allocateBlock(n * sizeof(T));
        if (m_size)
            std::memcpy(grown.data, m_block.data, m_size * sizeof(T));
        releaseBlock(std::exchange(m_block, grown));
    }
    void push_back(const T& value) { insert(m_size, value); }
    void insert(size_t at, const T& value)
    {
        if (m_size == m_block.size / sizeof(T))
            reserve(grownSize((m_size + 1) * sizeof(T), m_block.size) / sizeof(T));
        std::memmove(static_cast<void*>(data() + at + 1), data() + at, (m_size - at) * sizeof(T));
        data()[at] = value;
        ++m_size;
    }
    void erase(size_t at)
    {
        std::memmove(static_cast<void*>(data() + at), data() + at + 1, (m_size - at - 1) * sizeof(T));
        --m_size;
    }
    void shrink(size_t n) { m_size = std::min(m_size, n); }

private:
    T* data() const { return static_cast<T*>(m_block.data); }
    void assign(const BlockArray& other)
    {
        reserve(other.m_size);
        if (other.m_size)
            std::memcpy(m_block.data, other.m_block.data, other.m_size * sizeof(T));
        m_size = other.m_size;
    }
    MemoryBlock m_block;
    size_t m_size = 0;
};

} // namespace platform::book
