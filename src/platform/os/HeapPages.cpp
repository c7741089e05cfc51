#include "platform/os/HeapPages.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::os {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr int kLargeBlock = 32 << 20;
constexpr size_t kReserve = size_t(24) << 20;
} // namespace

void GrowHeapInLargePages()
{
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
    mallopt(M_TOP_PAD, int(kHugePage));
    // Grow the heap by the reserve in one step and give it back to the free
    // top at once: the range stays mapped (below the trim threshold) and the
    // next blocks are cut from it.
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* block = std::malloc(kReserve);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(block);
    if (!block || before == uintptr_t(-1) || after <= before)
        return;   // the heap did not grow in place: the block was a mapping of its own
#ifdef MADV_HUGEPAGE
    const uintptr_t first = (before + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    const uintptr_t last = after & ~(uintptr_t(kHugePage) - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // advice only
#endif
}

} // namespace platform::os
