#pragma once
// A soak of the user beside a live meter: the real bench window on the
// virtual clock, a simulated meter of a family behind a loop link (with a
// response latency up to 600 ms and late replies of the seed's choosing),
// and a seeded sequence of user steps given through real key and mouse
// events while the live readings and autolog rows run: a remark typed at a
// person's pace into a Remarks cell (double click, keys, Enter); remarks
// typed one after another with the current cell moved by keyboard between
// them (an arrow, Tab, Enter and Down; Enter or Page Down after the last);
// clicks on cells and sheet tabs; Save or Export with the file's name typed
// into its dialog, or its whole path typed right after the click, before the
// dialog shows; Log Sample, Autolog on and off, a change of model; the
// window's close box or Exit with rows not saved. The person does not wait
// for the meter: keys and clicks fall when they are due, inside the waits of
// a reading too, and many clicks fall as a reading begins.
//
// After every step, once the window is idle:
// - every remark typed is whole in the cell it was typed into;
// - every cell the user did not touch and no row was logged into is as it was;
// - every row logged is whole, in its own row, under the headings of the
//   model that logged it, its readings those the meter sent (the model's
//   reference row, taken from a run without a user);
// - a clicked cell is the current one (unless a row moved it), a clicked tab
//   stays in front;
// - after a change of model, every sheet shows the new model's headings;
// - a save or export wrote the file under the name typed, and nothing else,
//   and it reads back (xlrd; an export holds the rows of its sheet);
// - a close asked with rows not saved was answered: the program asked
//   whether to save them (the user answers Cancel) or said why not, and the
//   window stays.
// Keys typed anywhere else than where the user typed them show as a remark
// or a name cut, a cell changed or a dialog left open. The first check that
// fails ends the run and is told with the seed, the step and what differed.
//
//   const usersoak::Outcome o = usersoak::Run(17, QStringLiteral("rq988"), 20);
//   QVERIFY2(o.ok(), qPrintable(o.failure));
#include <QString>
#include <QStringList>

namespace usersoak {

// The families the soak drives, by name: "table", "rq99x", "ktxyz",
// "rq988", "rq197x", "photometer", "rq556xx", "thermometer", "turbidity".
QStringList Families();
// The models of a family the soak starts on (empty for an unknown family).
QStringList ModelsOf(const QString& family);

struct Outcome {
    quint32 seed = 0;
    QString family;
    QString model;         // the model the run started on
    int steps = 0;         // steps done (and checked)
    qint64 meterMs = 0;    // the meter's (virtual) time the run took
    int rowsLogged = 0;    // rows checked
    int keysTyped = 0;
    int saves = 0;
    int modelChanges = 0;
    QStringList messages;  // message boxes the program showed
    QStringList trace;     // each step done, as the failure would name it
    QString failure;       // empty: every check held
    bool ok() const { return failure.isEmpty(); }
    // One line: seed, family, model, steps, rows, keys, saves, time.
    QString summary() const;
};

// Runs `steps` user steps of the seed on a model of the family. Needs a
// QApplication (offscreen is enough) and the application folder of the build.
Outcome Run(quint32 seed, const QString& family, int steps);

} // namespace usersoak
