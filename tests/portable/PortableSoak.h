#pragma once
// A soak of the user beside a portable logger (the RQ 53377 on an
// in-process line, a response latency of the seed's choosing) in Portable
// operation on the virtual clock: the user picks a lot in the status grid,
// clicks Get Lot # and, while the lot comes in, clicks a cell of the status
// grid and types a note into it at a person's pace, through real key and
// mouse events; the download often ends while the keys are typed, and its
// lot window opens.
//
// After every step, once the window is idle:
// - the note is whole in the status cell it was typed into, and no other
//   status cell changed;
// - the download opened one new lot window, holding what the meter sent
//   (every cell as a download without a user beside it shows it: the
//   samples' dates and values untouched by the keys).
// The first check that fails ends the run and is told with the seed, the
// step and what differed.
//
//   const portablesoak::Outcome o = portablesoak::Run(17, 6);
//   QVERIFY2(o.ok(), qPrintable(o.failure));
#include <QString>
#include <QStringList>

namespace portablesoak {

// The model the soak drives.
QString Model();

struct Outcome {
    quint32 seed = 0;
    int steps = 0;         // steps done (and checked)
    int downloads = 0;     // lot windows checked
    int keysTyped = 0;
    qint64 meterMs = 0;    // the meter's (virtual) time the run took
    QStringList messages;  // message boxes the program showed
    QStringList trace;     // each step done, as the failure would name it
    QString failure;       // empty: every check held
    bool ok() const { return failure.isEmpty(); }
    QString summary() const;
};

// Runs `steps` downloads with the user typing beside them. Needs a
// QApplication (offscreen is enough), the application folder of the build
// and, once per process, PortableFixture::InitRun.
Outcome Run(quint32 seed, int steps);

} // namespace portablesoak
