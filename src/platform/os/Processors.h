#pragma once
// Threads that work beside the window thread.
//
// A thread starts on the processor of the thread that made it. Where the
// processors share no cache (as many virtual machines present them) the
// scheduler leaves it there, though other processors stand idle: the two take
// turns at each tick (4 ms), and the window thread waits for work meant to run
// beside it.

#include <functional>
#include <pthread.h>

namespace platform::os {

// Attributes for a thread that the calling thread starts: it starts on another
// processor than the caller's, if the caller may run on more than one. The
// thread lets itself run anywhere again with RunAnywhere().
void StartElsewhere(pthread_attr_t* attributes);

// Lets the calling thread run on every processor its process may.
void RunAnywhere();

// Runs work on a pool of threads for what the program prepares beside its
// windows (fonts, plugins, pictures): a thread still on the caller's processor
// moves off it first, and each thread ends with its work. The pool is not the
// application's: the painter of the windows shares large fills with that
// one's threads and waits for them. Needs the application object; the pool
// goes with it, once its work is done.
void StartBesideWindows(std::function<void()> work);

// Called once the application object is made. The painter shares each fill of
// 96 rows or more with the threads of the application's pool and waits for
// them (image conversions do as well); the first fills start the threads. For
// windows of this program's size handing out the rows costs more than sharing
// them saves, the more so with a thread for each processor to start and wake:
// the pool keeps two.
void KeepApplicationPoolSmall();

} // namespace platform::os
