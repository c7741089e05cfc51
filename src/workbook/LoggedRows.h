#pragma once
// What the row writers of every family share about the rows they log by
// themselves (autolog, a meter that sends its rows).
//
// RowHold: while a save or a print has its header blocks above the data, a
// row written would land among them. For the lifetime of a hold the bench
// clock leaves its steps due and takes them up, in order, once the hold ends:
// no row is lost and none is written into a block. A save dialog or a
// question shown before the blocks go in holds nothing: rows go on arriving
// then, and the save writes them.
//
// TellSheetFull: the sheet holds the most rows the settings allow (the
// sample limit): the user is told once, where the limit stops autolog or
// refuses a row asked for.
namespace workbook {

class RowHold {
public:
    RowHold();
    ~RowHold();
    RowHold(const RowHold&) = delete;
    RowHold& operator=(const RowHold&) = delete;
};

// A hold is in force.
bool RowsHeld();

// The message that the sheet holds `limit` rows, its most.
void TellSheetFull(int limit);

} // namespace workbook
