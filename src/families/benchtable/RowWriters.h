#pragma once
// The workbook rows of the live samples of the models whose protocol lives in
// the bench window: the generic row of the table-driven models and the
// writers of the RQ 5469, the RQ 567147 group, the RQ 9144 and the RQ 99X.
// Each writes row r of the current sheet of the workbook and marks the
// workbook unsaved (Globals::DataModified) for every reading it writes.
#include "families/benchtable/LcdPainters.h"

#include <QDate>

namespace platform::book { class Workbook; }

namespace benchlink {

using platform::book::Workbook;

// The value a cell receives when a number is written with a mask: the
// formatted text read back, so rounded to the decimals of the mask.
double MaskedNumber(double value, const QString& mask);

void WriteGenericRow(Workbook& book, int r, const QString& model, const ReadingTexts& t,
                     const Globals::BenchCommandSet& c);
void WriteRow5469(Workbook& book, int r, const ReadingTexts& t);
void WriteRow567147(Workbook& book, int r, const ReadingTexts& t, const Globals::BenchCommandSet& c);
void WriteRowRQ9144(Workbook& book, int r, const ReadingTexts& t, const Globals::BenchCommandSet& c);

// What the RQ 99X writer takes from the setup reading: the text boxes Text3
// to Text6 of the Instrument Settings frame and the calibration summary.
struct RQ99XRowContext {
    QString Text3, Text4, Text5, Text6;
    QDate CalDate;
    QString Percent1Text, Percent2Text;
    QDate today;
};
void WriteRowRQ99X(Workbook& book, int r, const QString& model, const ReadingTexts& t,
                   const Globals::BenchCommandSet& c, const RQ99XRowContext& x);

} // namespace benchlink
