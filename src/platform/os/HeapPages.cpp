#include "platform/os/HeapPages.h"

#include <array>
#include <atomic>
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
constexpr uintptr_t kSmallPage = 4096;
void* volatile g_belowLargePages = nullptr;
// The allocator gives each further thread a heap of its own, mapped at a
// multiple of this span, its first blocks just past the heap's own records.
constexpr uintptr_t kThreadHeapSpan = uintptr_t(64) << 20;
constexpr uintptr_t kThreadHeapRecords = 64 << 10;
// The blocks kept below the second large page, one for each thread heap.
std::array<std::atomic<void*>, 8> g_threadHeapHeads{};
std::atomic<size_t> g_threadHeaps{0};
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
    const auto start = reinterpret_cast<uintptr_t>(block);
    // Otherwise the heap did not grow in place: the block was a mapping of its own.
    const bool grown = block && before != uintptr_t(-1) && after > before;
#ifdef MADV_HUGEPAGE
    const uintptr_t first = (before + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    const uintptr_t last = after & ~(uintptr_t(kHugePage) - 1);
    if (grown && last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0
        && first - start >= kSmallPage) {
        // The block starts below the first large page: blocks cut from there
        // would come in small pages, one fault each. That stretch is kept
        // (the block shrinks in place, the rest goes back to the free top),
        // so the next blocks start on the large pages. It is never written,
        // and so never backed.
        g_belowLargePages = std::realloc(block, first - start + 2 * sizeof(size_t));
        return;
    }
#endif
    std::free(block);
}

void ThreadHeapInLargePages()
{
#ifdef MADV_HUGEPAGE
    const size_t slot = g_threadHeaps.fetch_add(1);
    void* probe = std::malloc(1);
    const auto at = reinterpret_cast<uintptr_t>(probe);
    const uintptr_t heap = at & ~(kThreadHeapSpan - 1);
    if (slot < g_threadHeapHeads.size() && probe && at - heap < kThreadHeapRecords
        && madvise(reinterpret_cast<void*>(heap), kThreadHeapSpan, MADV_HUGEPAGE) == 0) {
        // The heap's first large page already holds its records in small
        // pages: blocks are cut from the second one on. A block that reaches
        // past the second page makes the allocator map both whole (given
        // back, they stay mapped, below the trim threshold); a block kept
        // below the second page then holds the rest of the first.
        // (Kept where other threads could see it, the block is made, not
        // only asked for.)
        g_threadHeapHeads[slot] = std::malloc(heap + 2 * kHugePage - at);
        void* reach = g_threadHeapHeads[slot].exchange(nullptr);
        const bool inHeap = (reinterpret_cast<uintptr_t>(reach) & ~(kThreadHeapSpan - 1)) == heap;
        std::free(reach);
        if (inHeap)   // not a mapping of its own
            g_threadHeapHeads[slot] = std::malloc(heap + kHugePage - at - 4 * sizeof(size_t));
    }
    std::free(probe);
#endif
}

} // namespace platform::os
