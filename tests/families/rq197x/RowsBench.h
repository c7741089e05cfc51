#pragma once
// A bench window for the RQ197X row, title-block, save and print tests: the
// bench workbook (registered as the workbook layer's bench window, so the
// writer lays the live workbook out on it), a count of autolog stops, the
// dictionary whose entry n reads "<n>", and one known state of the channel
// records (a valid pH reading of 7.1 at 25 degrees on both channels).
#include "families/ktxyz/StubBench.h"
#include "families/ktxyz/KTXYZLiveRows.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QString>

class RowsBench final : public KTXYZCode::LiveRowWindow, public StubBenchWindow {
public:
    explicit RowsBench(const QString& model, const QString& sep = QStringLiteral("."));
    ~RowsBench() override;

    platform::book::Workbook& book() override { return book1; }
    QString unitCaption(int) const override { return {}; }
    void autologStop() override { ++autologStops; }

    // One row of a channel.
    void log(int channel);
    // The cells of a row from column 3 on as "col=text" joined by "|" (empty
    // cells left out).
    QString cells(int sheet, int row);

    int autologStops = 0;
    // A message nobody scripted fails the test at once.
    platform::ui::ScriptedPrompts unexpected;
};
