#pragma once
// A fixed-size module array (the original's module-level Dim A(0 To N - 1))
// that takes its memory when it is first used, so that the program's start
// does not fill arrays for work nobody has asked for yet. Its elements start
// value-initialized, as the original's did; an array that was never used
// reads the same.
#include <cstddef>
#include <vector>

namespace basic {

template <typename T, std::size_t N>
class FirstUseArray {
public:
    T& operator[](std::size_t i) { return items()[i]; }
    const T& operator[](std::size_t i) const { return items()[i]; }
    T* data() { return items().data(); }
    const T* data() const { return items().data(); }
    static constexpr std::size_t size() { return N; }
    // Every element back to its first value; an array never used stays
    // without memory.
    void reset()
    {
        for (T& item : m_items)
            item = T{};
    }

private:
    std::vector<T>& items() const
    {
        if (m_items.empty())
            m_items.resize(N);
        return m_items;
    }

    mutable std::vector<T> m_items;
};

} // namespace basic
