/*
 * Puts the globals and both channels' records into a fixed state, then passes log() on to
 * RQ197X::AppendReading and lets cells() read the row back as one string. The decimal separator
 * and the registered bench window are shared by the whole process, so the destructor puts both
 * back; the other globals stay as they are until something sets them again.
 */
#include "RowsBench.h"

#include "core/Globals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XRows.h"
#include "families/rq197x/RQ197XShared.h"
#include "workbook/WorkbookGlobals.h"

// The bench stub of the KTXYZ row tests, shared here.
#include "families/ktxyz/StubBench.cpp"

RowsBench::RowsBench(const QString& model, const QString& sep)
{
    using namespace RQ197X;
    StubDictionary(QStringLiteral("<%1>"));
    SetDecimalSeparator(sep);
    Globals::CurrentModel = model;
    Globals::PortableMode = 0;
    Globals::TemperatureUnit = 1;
    Globals::SheetMode = 1;
    Globals::LayoutMode = 0;
    Globals::DataModified = false;
    Globals::ChecksumState = 0;
    for (auto& s : Globals::SheetTable)
        s = {100, 0};
    Globals::LastError = {};
    Globals::LastSample = {QStringLiteral("12/13/2026"), QStringLiteral("10:11:12"), QString()};
    SetChannelCount(model);
    InitIonUnitNames();
    ResetRefusedRows();
    ChannelMode = {};
    // Channels count from 1; slot 0 of the record arrays is not filled.
    for (int c = 1; c <= 2; ++c) {
        const auto ch = size_t(c);
        ChannelMode.Current[ch] = 0;
        ChannelReading[ch] = ChannelReadingRecord{};
        ChannelReadingRecord& r = ChannelReading[ch];
        r.Valid = true;
        r.PhText = QStringLiteral("7.1");
        r.MvText = QStringLiteral("12.34");
        r.RelMvText = QStringLiteral("-5");
        r.IonText = QStringLiteral("0.00123");
        r.TemperatureText = QStringLiteral("25");
        r.TempSource = 0;
        ChannelGlp[ch] = ChannelGlpRecord{};
        ChannelGlp[ch].PhSlope = QStringLiteral("98.5");
        ChannelGlp[ch].RelMvOffset = QStringLiteral("1.25");
        PhSetups[ch] = PhSetupRecord{};
        PhSetups[ch].Resolution = 1;
        IseSetups[ch] = IseSetupRecord{};
        IseSetups[ch].Resolution = 2;
        IseSetups[ch].UnitText = QStringLiteral("ppm");
    }
    workbook::setBenchWindow(this);
}

RowsBench::~RowsBench()
{
    // Without this the workbook layer would keep a pointer to a destroyed bench.
    workbook::setBenchWindow(nullptr);
    SetDecimalSeparator(QStringLiteral("."));
}

void RowsBench::log(int channel)
{
    RQ197X::AppendReading(*this, int16_t(channel));
}

// The column number goes with each text, so a shifted value changes the result: "3=7.1|5=25" means
// column 4 is empty. The book stays on the sheet asked for.
QString RowsBench::cells(int sheet, int row)
{
    book1.SetSheet(sheet);
    QStringList out;
    for (int c = 3; c <= book1.MaxCol(); ++c) {
        const QString t = book1.TextRC(row, c);
        if (!t.isEmpty())
            out << QStringLiteral("%1=%2").arg(c).arg(t);
    }
    return out.join(u'|');
}
