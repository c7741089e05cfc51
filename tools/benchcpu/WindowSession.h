#pragma once
// benchcpu's session through the bench window itself: the window loaded
// offscreen from a fresh copy of the application folder, its Connect, its
// own acquisition clock and autolog, against metersim (beside the tool)
// serving the model on a pseudo-terminal.
#include <QString>
#include <QStringList>

namespace benchcpu {

struct WindowSession {
    QString appFolder;      // the shipped application folder to copy
    QString family;         // metersim's --family
    QString model;
    int periodMs = 10000;   // live readings and autolog rows
    int seconds = 60;
    QStringList simOptions; // passed on to metersim as they stand
};

// Runs the session and prints its figures; the exit status of the tool.
int RunWindowSession(const WindowSession& s);

} // namespace benchcpu
