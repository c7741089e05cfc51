#pragma once
// The heap of a window process, grown in large pages.
//
// A start builds its windows on a few megabytes of fresh heap: backing stores
// of the windows, the sections of item views, the dictionary, the instrument
// table. Each 4 KiB page is zeroed by the kernel at its first touch, and on a
// virtual machine that fault costs 10 µs or more: more than the work done on
// the page. Grown in 2 MiB pages, the same memory comes in a few faults.

namespace platform::os {

// Call first thing in main(), before the windows. Large blocks then come from
// the heap as small ones do (up to 32 MiB; beyond, their own mappings), the
// heap keeps up to 32 MiB it no longer uses rather than giving it back page by
// page, and its next 24 MiB are reserved and advised as huge pages (the kernel
// backs them only once touched). Without transparent huge pages, or when the
// heap cannot grow in place, the advice is dropped and nothing else changes.
// The stretch of the heap below its first large page is set aside, never
// touched, so that the window's blocks start on the large pages.
void GrowHeapInLargePages();

// The same for the heap of the calling thread, a thread that does much work
// of its own (the font configuration's): call first thing in the thread.
// The allocator gives each further thread a heap of its own, whose first
// large page already holds the heap's records in small pages; the thread's
// blocks start on the second one. Where the kernel drops the address
// translations at every system call, each small page costs a fault and then
// a table walk after every call, and a thread that reads many files makes
// many calls. A few threads of a run are served; the others, and a heap in
// any other place, are left as they are.
void ThreadHeapInLargePages();

} // namespace platform::os
