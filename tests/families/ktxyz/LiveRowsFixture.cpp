/*
 * Puts the global values the live row writers work from into one known state and runs the writer
 * that belongs to a model. Building the bench resets the globals and registers it as the workbook
 * layer's window; log() then appends a reading through it, and cells() reads the row back as text.
 * Readings a test needs are set between construction and log(). Because the state and the
 * registration are global, two benches must not overlap: the end of one unregisters the other.
 */
#include "LiveRowsFixture.h"

#include "core/Globals.h"
#include "workbook/KTXYZLayouts.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "glp/GlpRecord.h"
#include "workbook/WorkbookGlobals.h"

LiveRowsBench::LiveRowsBench(const QString& m, const QString& sep) : model(m)
{
    StubDictionary(QStringLiteral("<%1>"));
    SetDecimalSeparator(sep);
    Globals::CurrentModel = m;
    Globals::FirmwareVersion = QStringLiteral("1103");   // new protocol
    Globals::TemperatureUnit = 1;
    Globals::SheetMode = 0;
    Globals::LayoutMode = 0;
    Globals::DataModified = false;
    for (auto& s : Globals::SheetTable)
        s = {100, 0};
    Globals::RowStatusText.clear();
    Globals::EcUnit = QStringLiteral("mS");
    Globals::TdsUnit = QStringLiteral("g/L");
    Globals::LastError = {};
    Globals::LastSample = {QStringLiteral("12/13/2026"), QStringLiteral("10:11:12"), QString()};
    Globals::LastReadingReply = QStringLiteral("10RR");
    Globals::ReadingMode = 0;
    Globals::ReadingRaw1.clear();
    Globals::ReadingRaw2.clear();
    Globals::ReadingRawTemp.clear();
    Globals::ReadingText1.clear();
    Globals::ReadingRange1 = QStringLiteral("R");
    Globals::ReadingRange2 = QStringLiteral("R");
    Globals::ReadingFlagText = QStringLiteral("0");
    Globals::ReadingBit4 = 1;
    Globals::RQ79XWarning = false;

    GlpRecord& g = Globals::GlpData;
    g = GlpRecord{};
    g.PhOffset = QStringLiteral("-1.2");
    g.PhSlope = QStringLiteral("98.5");
    // The first text is a filler, so that k fits both arrays, whose buffers count from 1.
    const char* buffers[] = {"", "4.01", "7.01", "10.01", "1.68", "12.45"};
    for (int k = 1; k <= 5; ++k)
        g.Buffers[size_t(k)].Value = QString::fromLatin1(buffers[k]);
    g.BufferCount = 0;
    g.RelMvOffset = QStringLiteral("0.0");
    g.EcCalStandard = QStringLiteral("1413");
    g.EcText2 = QStringLiteral("25.00");
    g.EcCellConstant = QStringLiteral("1.000");
    g.NaClText1 = QStringLiteral("1.000");
    g.IseSlope = QStringLiteral("58.2");
    g.IseStandard1Value = QStringLiteral("10");
    g.IseStandard2Value = QStringLiteral("100");
    Globals::InstrumentInfo = InstrumentInfoRecord{};
    Globals::InstrumentInfo.TdsSetting = QStringLiteral("0.50");
    // The decoders write the calibration texts with the separator in force.
    if (sep != QLatin1String(".")) {
        // The texts above are written with a point and converted here, so -1.2 becomes -1,2 with a
        // comma. A new calibration text with a decimal point must be added to this list.
        for (QString* t : {&g.PhOffset, &g.PhSlope, &g.RelMvOffset, &g.EcText2, &g.EcCellConstant, &g.NaClText1,
                           &g.IseSlope, &Globals::InstrumentInfo.TdsSetting})
            t->replace(u'.', sep);
        for (int k = 1; k <= 5; ++k)
            g.Buffers[size_t(k)].Value.replace(u'.', sep);
    }

    captions = {QStringLiteral("pH"), QStringLiteral("mV"), QString(), QString()};
    workbook::setBenchWindow(this);
}

LiveRowsBench::~LiveRowsBench()
{
    // The registered pointer would dangle after this object is gone, and a changed separator would
    // carry over into the next test.
    workbook::setBenchWindow(nullptr);
    SetDecimalSeparator(QStringLiteral("."));
}

void LiveRowsBench::log()
{
    using namespace KTXYZCode;
    // The model is trimmed for the choice alone; a name not listed falls through to the RQ79X
    // writer.
    const QString m = model.trimmed();
    if (m == QLatin1String("RQ 779"))
        AppendReadingRQ779(*this);
    else if (m == QLatin1String("RQ 776"))
        AppendReadingRQ776(*this);
    else if (m == QLatin1String("RQ 984"))
        AppendReadingRQ984New(*this);
    else if (m == QLatin1String("RQ 987"))
        AppendReadingRQ987New(*this);
    else if (m == QLatin1String("RQ 986"))
        AppendReadingRQ986New(*this);
    else if (m == QLatin1String("RQ 981"))
        AppendReadingRQ981New(*this);
    else if (m == QLatin1String("KT 724"))
        AppendReadingKT724(*this);
    else if (m == QLatin1String("KT 754"))
        AppendReadingKT754(*this);
    else
        AppendReadingRQ79X(*this);
}

QString LiveRowsBench::cells(int sheet, int row) const
{
    // Reading a cell means selecting its sheet, which changes the workbook, hence the cast. The
    // sheet selected before is restored at the end, so the call leaves no trace for a following
    // log().
    auto& b = const_cast<platform::book::Workbook&>(wb);
    const int before = b.Sheet();
    b.SetSheet(sheet);
    QStringList out;
    for (int c = 3; c <= 16; ++c) {
        const QString t = b.TextRC(row, c);
        if (!t.isEmpty())
            out << QStringLiteral("%1=%2").arg(c).arg(t);
    }
    b.SetSheet(before);
    return out.join(u'|');
}
