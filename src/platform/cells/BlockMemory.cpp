/*
 * Hands out and takes back raw memory blocks, from malloc below 64 KB and as 2 MB aligned mappings
 * above. The block's size also decides how it is released, so it must come back exactly as it was
 * handed out.
 */
#include "platform/cells/BlockMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace platform::book {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kLargeBlock = size_t(64) << 10;
} // namespace

MemoryBlock allocateBlock(size_t bytes)
{
    if (bytes == 0)
        return {};
    if (bytes < kLargeBlock) {
        void* p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return {p, bytes};
    }
    // Rounding up and the spare huge page add less than 4 MB together; this keeps both sums from
    // overflowing.
    if (bytes > SIZE_MAX - 2 * kHugePage)
        throw std::bad_alloc();
    const size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    // Map one huge page more than needed and trim both ends to alignment.
    const size_t mapped = size + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    // If the 4 MB mapping for a 2 MB block starts at 5 MB, the block lies at 6 MB and 1 MB is cut
    // off each end.
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const uintptr_t end = start + mapped, used = aligned + size; end > used)
        munmap(reinterpret_cast<void*>(used), end - used);
    void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE); // advice only: without huge pages it works all the same
#endif
    return {p, size};
}

size_t grownSize(size_t needed, size_t current)
{
    return std::max<size_t>({needed, current + current / 2, 1024});
}

void releaseBlock(MemoryBlock block) noexcept
{
    if (!block.data)
        return;
    if (block.size < kLargeBlock)
        std::free(block.data);
    else
        munmap(block.data, block.size);
}

} // namespace platform::book
