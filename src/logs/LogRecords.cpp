// The log record store of the KTXYZ log downloads.
#include "logs/LogRecords.h"

#include "platform/basic/Basic.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>

namespace KTXYZCode {

using Globals::LogRecord;

namespace {

// The empty state of an entry of array k.
LogRecord emptyEntry(int array, const QString& date, const QString& time)
{
    LogRecord r;
    r.Kind = 255;
    r.ModeDigit = 0;
    r.UnitScale = array == 4 ? 1 : 0;
    r.LogDate = date;
    r.LogTime = time;
    r.LogTimeSeconds = time;
    // Fixed-column ISE records fill Aux2 and leave Aux1 alone, so in array 4 this text stays in
    // their entries; hex ISE records write over it.
    if (array == 4)
        r.Aux1 = basic::Format(0.0, QStringLiteral("0.00"));
    return r;
}

} // namespace

void ResetLogRecords()
{
    QString date;
    QString time;
    basic::PassOver([&] { date = basic::FormatDate(basic::DateSerial(2004, 1, 1), QStringLiteral("Short Date")); });
    basic::PassOver([&] { time = basic::LongTime(basic::TimeSerial(0, 0, 0)); });
    for (int array = 1; array <= Globals::LogRecordArrays; ++array) {
        const LogRecord empty = emptyEntry(array, date, time);
        for (int i = 1; i <= Globals::LogRecordCapacity; ++i)
            Globals::LogRecords[array][i] = empty;
    }
    // Row counters are cleared for sheets 1 to 8 only, so the count of array 9 is cleared on its
    // own below.
    for (int k = 1; k <= 8; ++k) {
        Globals::LogRecordCounts[k] = 0;
        Globals::SheetTable[k].CurRow = 0;
    }
    Globals::LogRecordCounts[9] = 0;
}

LogRecord* AppendLogRecord(int array)
{
    if (array < 1 || array > Globals::LogRecordArrays)
        return nullptr;
    int16_t& count = Globals::LogRecordCounts[array];
    // Stopping at 32767 keeps the int16_t count from wrapping to a negative number, which would
    // pass the capacity test and index outside the array.
    if (count < INT16_MAX)
        ++count;
    if (count > Globals::LogRecordCapacity)
        return nullptr;
    return &Globals::LogRecords[array][count];
}

int StoredLogRecords(int array)
{
    if (array < 1 || array > Globals::LogRecordArrays)
        return 0;
    return std::clamp<int>(Globals::LogRecordCounts[array], 0, Globals::LogRecordCapacity);
}

int LogRecordsLeftOut()
{
    int leftOut = 0;
    // An array that is not full adds 0, so it cannot offset another's surplus: counts of 203 and
    // 50 leave out 3.
    for (int array = 1; array <= Globals::LogRecordArrays; ++array)
        leftOut += std::max(0, Globals::LogRecordCounts[array] - Globals::LogRecordCapacity);
    return leftOut;
}

} // namespace KTXYZCode
