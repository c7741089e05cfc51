#pragma once
// The content of the 14-row header block of a saved sheet, as a list of cell
// writes in the order the builders make them. Pure: the builders apply the
// list to the hidden header workbook.
#include <QString>
#include <QStringList>
#include <QVector>

namespace workbook {

struct HeaderInput {
    bool portable = false;      // Portable operation (else Bench-Top)
    bool multiSheet = false;    // multi-sheet builder (else single-sheet)
    QString productLine;        // AppProductName & " - " & AppVersionText
    QString model;              // CurrentModel, as stored
    int sheetMode = 0;          // SheetMode
    int rq988SheetMode = 0;     // RQ988SheetMode
    int yxxLayoutKind = 0;      // YxxLayoutKind
    QString instrumentId;       // PortableInstrumentId
    int lotNumber = 0;          // CurrentLotNumber of the lot window
    int headerLotMode = 0;      // HeaderLotMode
    QString lotTag;             // PortableLots(lot).TagId
    QString lotName;            // PortableLots(lot).LotName
    int lastRow = 0;            // LastRow of the data sheet
    QString firstDate;          // entry of data cell (1,1)
    QString firstTime;          // entry of data cell (1,2)
    QStringList columnTitles;   // ColText of columns 1..MaxCol of the data sheet
    int checksumState = 0;      // ChecksumState
};

struct HeaderCell {
    int row = 0;
    int col = 0;
    QString text;
    bool asEntry = false;       // written as an entry (EntryRC), else as text
    bool operator==(const HeaderCell&) const = default;
};

QVector<HeaderCell> HeaderBlockCells(const HeaderInput& in);

// Dictionary entry n of the loaded section (empty when out of range).
QString Dict(int n);

// State text of (9,3) for a checksum state (empty for any other state).
QString ChecksumStateText(int state, bool portable);

// Models whose header block sits above 20 rows (data from row 21).
bool IsThermometerModel(const QString& trimmedModel);

// The ANSI code page of the workbook files and text exports the program
// writes: 1253 (Greek) with the Greek dictionary, else 1252.
int AnsiCodePage();

} // namespace workbook

namespace workbook {

// The RQ197X title block (the family's form of the header block): the lot
// fields of Portable operation come from the window whose sheet is saved.
// Of `common` it reads portable, productLine, model, sheetMode, lastRow,
// firstDate, firstTime, columnTitles and checksumState.
struct RQ197XTitleInput {
    HeaderInput common;
    QString glpHeaderText;      // (4,2): the lot's GLP header text
    QString lotName;            // (5,2): LotName of the window
    QString lotMode;            // (5,4): LotMode of the window, as text
};
QVector<HeaderCell> RQ197XTitleBlockCells(const RQ197XTitleInput& in);

} // namespace workbook
