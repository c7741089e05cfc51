#pragma once
// Tests of what happens when the disk is full. The test function runs again
// in a child process in which a folder is a file system of its own:
//  - a small tmpfs mounted in a private user and mount namespace (no root
//    needed; `unshare -rm`), filled to its last byte by FillSmallFileSystem;
//  - where the machine allows no such namespace, the same folder on the
//    normal disk with the file size limit (RLIMIT_FSIZE) lowered to nothing
//    by FillSmallFileSystem, so that every write fails (EFBIG) as on a full
//    disk.
// Use at the top of a test function (data rows included):
//     if (!OnSmallFileSystem())
//         return;   // the child ran the test; its result was checked here
//     const QString dir = SmallFileSystemFolder();
//     ... write the previous files ..., FillSmallFileSystem(); ... the save ...
#include <QString>

// True in the child (go on with the test); false in the test process after
// the child ran the current test function and data row (a failing child
// fails the test with the child's output).
bool OnSmallFileSystem();

// The folder on the small file system (child only), with a trailing '/'.
QString SmallFileSystemFolder();

// Leaves no room for one more byte in SmallFileSystemFolder() (child only).
void FillSmallFileSystem();
// Gives the room back (the filler removed, the file size limit restored).
void FreeSmallFileSystem();

// The disk full for the lifetime of the object, so that what the test does
// afterwards (settings written at a window's end) is not refused.
struct FullSmallFileSystem {
    FullSmallFileSystem() { FillSmallFileSystem(); }
    ~FullSmallFileSystem() { FreeSmallFileSystem(); }
    FullSmallFileSystem(const FullSmallFileSystem&) = delete;
    FullSmallFileSystem& operator=(const FullSmallFileSystem&) = delete;
};

// "tmpfs" or "file size limit": how the child makes its disk full.
QString SmallFileSystemKind();

// The system's text for an errno value, as the program's messages quote it
// (in the language of the locale in use).
QString SystemReason(int err);

// The reason a write fails with on the full disk of FillSmallFileSystem.
QString FullDiskReason();
