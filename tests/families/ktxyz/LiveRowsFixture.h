#pragma once
// A bench window for the live row tests: the bench workbook (registered as
// the workbook layer's bench window, so the writers build the real live
// layouts on it), the two unit captions of the LCD panel and a count of
// autolog stops. Dictionary entry n reads "<n>". The reading, calibration
// and regional values start from one known state.
#include "StubBench.h"
#include "families/ktxyz/KTXYZLiveRows.h"

#include <QString>
#include <array>

class LiveRowsBench final : public KTXYZCode::LiveRowWindow, public StubBenchWindow {
public:
    // Resets the values the writers read and write, for model on the new
    // protocol, with the decimal separator sep.
    explicit LiveRowsBench(const QString& model, const QString& sep = QStringLiteral("."));
    ~LiveRowsBench() override;

    platform::book::Workbook& wb = book1;
    std::array<QString, 4> captions;
    int autologStops = 0;

    // LiveRowWindow
    platform::book::Workbook& book() override { return wb; }
    QString unitCaption(int i) const override { return captions[size_t(i)]; }
    void autologStop() override { ++autologStops; }

    // Runs the writer of the bench window for the model.
    void log();
    // The cells of a row from column 3 on, as "col=text" joined by "|"
    // (empty cells left out), read as the sheet shows them.
    QString cells(int sheet, int row) const;

    QString model;
};
