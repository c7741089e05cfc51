// The calibration replies of the KTXYZ bench meters through the decoder
// dispatch: one table per reply format over its worked examples and edges,
// dates past 2029 and the expiry tests with a fixed "today".
#include "core/Globals.h"
#include "glp/GlpDecoders.h"
#include "platform/basic/Basic.h"

#include <QtTest>
#include <functional>
#include <map>

namespace {

// Everything a single decode writes to, so that one row can check both records and the mode
// together. The mode starts at 99 to show whether the decode got as far as the mode: rows that
// stop early expect Mode=99.
struct Decoded {
    GlpRecord glp;
    InstrumentInfoRecord info;
    int16_t mode = 99;
};

// Turns a serial date of the records into ISO text, which keeps the expectations free of the
// regional date format. Buffer dates don't pass through here: they are already text in the record
// and are compared as they stand, such as 3/14/2025.
QString dateOf(double serial)
{
    return basic::SerialToDate(serial).toString(QStringLiteral("yyyy-MM-dd"));
}

// The time counterpart of dateOf; seconds are included because some reply formats send them and
// others stop at the minute.
QString timeOf(double serial)
{
    return basic::SerialToTime(serial).toString(QStringLiteral("hh:mm:ss"));
}

// The value of a field by its name, as text.
QString field(const Decoded& d, const QString& name)
{
    const GlpRecord& g = d.glp;
    const InstrumentInfoRecord& i = d.info;
    // Buffer fields are addressed as B, one digit and a point, so "B2.Flag" reads Buffers[2].Flag.
    // The size test keeps the two at() calls in range, and the digit test lets "BufferCount" go on
    // to the table below. An unknown name after the point also falls through and ends as "?".
    if (name.startsWith(u'B') && name.size() > 2 && name.at(1).isDigit() && name.at(2) == u'.') {
        const GlpBuffer& b = g.Buffers[name.at(1).digitValue()];
        const QString f = name.mid(3);
        if (f == u"Value") return b.Value;
        if (f == u"Date") return b.Date;
        if (f == u"Time") return b.Time;
        if (f == u"Flag") return b.Flag;
        if (f == u"FlagCode") return QString::number(b.FlagCode);
        if (f == u"Resolution") return b.Resolution;
        if (f == u"FlagText") return b.FlagText;
    }
    // Built on the first call and kept for the later ones. Both records are passed to the lambdas
    // so that a single table can serve them; each lambda leaves the one it doesn't need unnamed.
    // Numbers and serial dates become text here, because the expectations are strings.
    static const std::map<QString, std::function<QString(const GlpRecord&, const InstrumentInfoRecord&)>> fields = {
        {"SectionMask", [](auto& g, auto&) { return QString::number(g.SectionMask); }},
        {"ExpiryState", [](auto& g, auto&) { return QString::number(g.ExpiryState); }},
        {"CalDate", [](auto& g, auto&) { return dateOf(g.CalDate); }},
        {"CalTime", [](auto& g, auto&) { return timeOf(g.CalTime); }},
        {"PhOffset", [](auto& g, auto&) { return g.PhOffset; }},
        {"PhSlope", [](auto& g, auto&) { return g.PhSlope; }},
        {"BufferCount", [](auto& g, auto&) { return QString::number(g.BufferCount); }},
        {"ResolutionCode", [](auto& g, auto&) { return g.ResolutionCode; }},
        {"ResolutionText", [](auto& g, auto&) { return g.ResolutionText; }},
        {"PhCheckKindText", [](auto& g, auto&) { return g.PhCheckKindText; }},
        {"PhCheck1Code", [](auto& g, auto&) { return g.PhCheck1Code; }},
        {"PhCheck1Text", [](auto& g, auto&) { return g.PhCheck1Text; }},
        {"PhCheck2Text", [](auto& g, auto&) { return g.PhCheck2Text; }},
        {"RelMvOffset", [](auto& g, auto&) { return g.RelMvOffset; }},
        {"RelMvCalDate", [](auto& g, auto&) { return dateOf(g.RelMvCalDate); }},
        {"RelMvCalTime", [](auto& g, auto&) { return timeOf(g.RelMvCalTime); }},
        {"EcCalStandard", [](auto& g, auto&) { return g.EcCalStandard; }},
        {"EcText2", [](auto& g, auto&) { return g.EcText2; }},
        {"EcCellConstant", [](auto& g, auto&) { return g.EcCellConstant; }},
        {"EcTempCoefficient", [](auto& g, auto&) { return g.EcTempCoefficient; }},
        {"EcCalTemperature", [](auto& g, auto&) { return g.EcCalTemperature; }},
        {"EcTempCompText", [](auto& g, auto&) { return g.EcTempCompText; }},
        {"EcCalDate", [](auto& g, auto&) { return dateOf(g.EcCalDate); }},
        {"NaClText1", [](auto& g, auto&) { return g.NaClText1; }},
        {"NaClCellConstant", [](auto& g, auto&) { return g.NaClCellConstant; }},
        {"NaClCalTemperature", [](auto& g, auto&) { return g.NaClCalTemperature; }},
        {"NaClTempCompText", [](auto& g, auto&) { return g.NaClTempCompText; }},
        {"NaClCalTime", [](auto& g, auto&) { return timeOf(g.NaClCalTime); }},
        {"IseCalDate", [](auto& g, auto&) { return dateOf(g.IseCalDate); }},
        {"IseCalTime", [](auto& g, auto&) { return timeOf(g.IseCalTime); }},
        {"IseSlope", [](auto& g, auto&) { return g.IseSlope; }},
        {"IseSetting", [](auto& g, auto&) { return g.IseSetting; }},
        {"IseStandardCount", [](auto& g, auto&) { return QString::number(g.IseStandardCount); }},
        {"IseStandard1Value", [](auto& g, auto&) { return g.IseStandard1Value; }},
        {"IseStandard1Flag", [](auto& g, auto&) { return g.IseStandard1Flag; }},
        {"IseStandard1Date", [](auto& g, auto&) { return dateOf(g.IseStandard1Date); }},
        {"IseStandard2Value", [](auto& g, auto&) { return g.IseStandard2Value; }},
        {"IseStandard2Flag", [](auto& g, auto&) { return g.IseStandard2Flag; }},
        {"IseOffset1", [](auto& g, auto&) { return g.IseOffset1; }},
        {"IseOffset2", [](auto& g, auto&) { return g.IseOffset2; }},
        {"Section8Value", [](auto& g, auto&) { return g.Section8Value; }},
        {"Section8Date", [](auto& g, auto&) { return dateOf(g.Section8Date); }},
        {"InstrumentId", [](auto&, auto& i) { return i.InstrumentId; }},
        {"CalExpiryDays", [](auto&, auto& i) { return i.CalExpiryDays; }},
        {"SettingsFlagsText", [](auto&, auto& i) { return i.SettingsFlagsText; }},
        {"TemperatureUnitText", [](auto&, auto& i) { return i.TemperatureUnitText; }},
        {"OnOffSettingText", [](auto&, auto& i) { return i.OnOffSettingText; }},
        {"CustomBuffer1Text", [](auto&, auto& i) { return i.CustomBuffer1Text; }},
        {"CustomBuffer2Text", [](auto&, auto& i) { return i.CustomBuffer2Text; }},
        {"IseSettingText", [](auto&, auto& i) { return i.IseSettingText; }},
        {"InfoText2", [](auto&, auto& i) { return i.InfoText2; }},
        {"TdsSetting", [](auto&, auto& i) { return i.TdsSetting; }},
        {"InfoText4", [](auto&, auto& i) { return i.InfoText4; }},
        {"InfoText5", [](auto&, auto& i) { return i.InfoText5; }},
        {"GramsPerLitreSetting", [](auto&, auto& i) { return i.GramsPerLitreSetting; }},
        {"InfoText18", [](auto&, auto& i) { return i.InfoText18; }},
    };
    // The mode is held in Decoded itself and not in either record, so it can't come from the
    // table.
    if (name == u"Mode")
        return QString::number(d.mode);
    const auto it = fields.find(name);
    if (it == fields.end()) {
        // A misspelt name in a row must not pass silently: the warning names it, and the "?"
        // differs from the expected text, so the row fails.
        qWarning() << "no such field in the test:" << name;
        return QStringLiteral("?");
    }
    return it->second(g, i);
}

// n blanks.
QString sp(int n)
{
    return QString(n, u' ');
}

} // namespace

// Table-driven checks of the decoders. For a test slot with a matching _data slot, Qt Test calls
// the _data slot first to fill the table and then the test slot once per row; those slots just
// call run(), which decodes the reply and compares the named fields. The last three slots stand
// alone because they need two decodes, another locale or the global records. Helpers stay outside
// the private slots, or Qt Test would run them as tests.
class TestGlpDecoders : public QObject {
    Q_OBJECT

    // model, firmware, expiry period in InstrumentInfo before the decode,
    // today, reply, result, expected "Field=value" pairs.
    void columns()
    {
        // Names and types are a contract with two places: row() streams its values in exactly this
        // order, and run() fetches them by these names. A new column has to be added in all three.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("expiryDays");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("expected");
    }

    // The defaults suit most rows: firmware 1103 leads the RQ 98x models to their newer format, a
    // period of 0 days gives ExpiryState 1, and today is fixed at 2030-01-15 so that the expiry
    // rows don't depend on the day of the run.
    void row(const char* name, const QString& model, const QString& reply, int result, const QStringList& expected,
             const QString& firmware = QStringLiteral("1103"), const QString& expiryDays = QStringLiteral("0"),
             const QDate& today = QDate(2030, 1, 15))
    {
        QTest::newRow(name) << model << firmware << expiryDays << today << reply << result << expected;
    }

    void run()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, expiryDays);
        QFETCH(QDate, today);
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QStringList, expected);

        Decoded d;
        // The reset leaves texts such as PhOffset empty, which lets a row tell "never reached"
        // (PhOffset=) from "set to its default" (PhOffset=0.0).
        KTXYZCode::ResetGLPData(d.glp);
        KTXYZCode::ResetInstrumentInfo(d.info);
        // Must follow ResetInstrumentInfo, so that the period seen by the decode is the one from
        // the row.
        d.info.CalExpiryDays = expiryDays;
        // Kept to prove below that decoding leaves the caller's reply unchanged.
        const QString sent = reply;
        // 0 means the reply was decoded, 1 that it broke off. The fields are checked in both
        // cases, since a decode that breaks off keeps what it had already stored, and many rows
        // pin down exactly how far it got.
        QCOMPARE(int(Numeric::DecodeGlpRecord(model, firmware, reply, GlpTargets{d.glp, d.info, d.mode, today})),
                 result);
        QCOMPARE(reply, sent);
        for (const QString& e : expected) {
            // Splits at the first equals sign only, because a value may contain one itself:
            // "CustomBuffer1Text=<331> 1 = 4.010 pH". Nothing after the sign means that the field
            // must be empty.
            const qsizetype eq = e.indexOf(u'=');
            const QString name = e.left(eq);
            // The first mismatch leaves run(), so later pairs of the same row go unchecked until
            // it is mended.
            QVERIFY2(field(d, name) == e.mid(eq + 1),
                     qPrintable(name + ": " + field(d, name) + " instead of " + e.mid(eq + 1)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Replaces the dictionary texts by their own index, so an expectation such as "<226>  50
        // %" shows which entry was picked and doesn't depend on a language.
        for (int n = 0; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("<%1>").arg(n);
        // The decoders' texts depend on both the regional settings and the separator, so both get
        // a known start. commaLocale changes them and puts these same values back.
        basic::regional() = basic::RegionalSettings{};
        Globals::DecimalSep = QStringLiteral(".");
    }

    void rq779_data()
    {
        columns();
        const QString m = QStringLiteral("RQ 779");
        row("section 0", m, "0", 0, {"SectionMask=0", "PhOffset=0.0", "PhSlope=100.0", "ResolutionText="});
        // Shows the whole layout: offset and slope come in tenths (-00125 is -12.5, 000985 is
        // 98.5) and buffer values in hundredths (0401 is 4.01). Flag N is followed by date and
        // time, while D is not, so buffer 2 keeps the date 1/1/2004 and the next character is
        // already the resolution.
        row("two buffers", m,
            "1" "250314" "1030" "-00125" "000985" "2" "N0" "0401" "250314" "1030" "D1" "0701" "1", 0,
            {"CalDate=2025-03-14", "CalTime=10:30:00", "PhOffset=-12.5", "PhSlope=98.5", "BufferCount=2",
             "B1.Value=4.01", "B1.Date=3/14/2025", "B1.Time=10:30", "B1.Resolution=0.01", "B2.Value=7.01",
             "B2.FlagCode=1", "B2.Date=1/1/2004", "B3.Value=", "ResolutionCode=1", "ResolutionText=0.01"});
        // Hyphens in the date don't fail the decode. The result is what month 0, day 0 of 2000
        // rolls back to: 30 November 1999.
        row("date of hyphens, count 0 reads buffer 1", m, "1" "------" "----" "000000" "001000" "0" "D00401" "2", 0,
            {"CalDate=1999-11-30", "CalTime=00:00:00", "BufferCount=0", "B1.Value=4.01", "ResolutionText=0.001"});
        // An upper-case N would take ten more characters for date and time; after the lower-case n
        // the very next character is the resolution.
        row("lower-case n is undated", m, "1" "250314" "1030" "000000" "001000" "1" "n00401" "0", 0,
            {"B1.Flag=n", "B1.Date=1/1/2004", "ResolutionText=0.1"});
        row("resolution 7", m, "1" "250314" "1030" "000000" "001000" "1" "D00401" "7", 0, {"ResolutionText=0.01"});
        // A blank is not taken as a missing resolution with a default: the decode fails, but the
        // buffer read before it stays.
        row("blank resolution", m, "1" "250314" "1030" "000000" "001000" "1" "D00401" " ", 1,
            {"B1.Value=4.01", "ResolutionCode="});
        // Compare with section 0, where PhOffset becomes 0.0: here the decode stops before the
        // defaults are set.
        row("section digit no number", m, "X", 1, {"SectionMask=0", "PhOffset="});
        row("buffer count no number", m, "1" "250314" "1030" "-00125" "000985" "X", 1,
            {"CalDate=2025-03-14", "PhSlope=98.5", "BufferCount=0"});
        // The flag letter is stored before its code is converted, so it survives the failure while
        // the value is never reached.
        row("flag code fails after the flag", m, "1" "250314" "1030" "000000" "001000" "1" "NX0401", 1,
            {"B1.Flag=N", "B1.Value="});
        // Date and time of a buffer are stored one after the other; the time that fails is left
        // showing midnight.
        row("buffer time fails after its date", m, "1" "250314" "1030" "000000" "001000" "1" "N00401" "250314" "1x30",
            1, {"B1.Date=3/14/2025", "B1.Time=12:00:00 AM"});
        // Two-digit years are not all put in one century: 31 in the calibration date is 2031, 98
        // in the buffer date is 1998.
        row("years after 2029", m, "1" "310101" "0000" "000000" "001000" "1" "N00401" "980630" "1200" "1", 0,
            {"CalDate=2031-01-01", "B1.Date=6/30/1998"});
    }
    void rq779() { run(); }

    void rq794_data()
    {
        columns();
        const QString m = QStringLiteral("RQ 799");
        // Mask, buffer count, offset, slope, date and time with seconds, then one buffer of flags,
        // signed value, date and time. Unlike the RQ 779 reply, the numbers carry their own
        // decimal point.
        const QString ph = "1" "1" "-012.3" "098.50" "250314" "103015" "0N01" "+07.010" "250314" "103015";
        // An empty reply is not an error in this format: it gives the defaults and result 0.
        row("empty", m, "", 0, {"SectionMask=0", "PhOffset=0.0", "PhSlope=100.0"});
        // G turns into the mask -1, which has all bits set, so the decoder goes on to look for pH
        // data and fails on the missing buffer count.
        row("mask G expects every section", m, "G", 1, {"SectionMask=-1", "BufferCount=0", "PhOffset="});
        // The check codes stand for tens of percent: +05 gives 50 %. A negative code selects the
        // other text, so -01 reads "< 10 %".
        row("pH section", m, ph + "1" "+05" "-01", 0,
            {"BufferCount=1", "PhOffset=-12.3", "PhSlope=98.5", "CalDate=2025-03-14", "CalTime=10:30:15",
             "B1.Flag=N", "B1.Value=7.010", "B1.Date=3/14/2025", "B1.Time=10:30:15",
             "B1.FlagText=<221>\r\n     <223>", "PhCheckKindText=<419>", "PhCheck1Text=<226>  50 %",
             "PhCheck2Text=<225>  < 10 %"});
        row("check code of letters", m, ph + "0" "+05" "abc", 1,
            {"PhCheckKindText=<420>", "PhCheck1Code=+05", "PhCheck2Text="});
        // The decimals shown follow the point in the reply: +0007.0 stays 7.0 and +07.010 becomes
        // 7.010. The second value has no point at all and is left empty without failing the
        // decode. The check codes +11 and +00 give no text either.
        row("buffer values by their point", m,
            "1" "3" "000000" "100000" "250314" "103015" "0N00+0007.0250314103015" "0N000007000250314103015"
            "0N00+07.010250314103015" "0" "+11" "+00",
            0, {"B1.Value=7.0", "B2.Value=", "B3.Value=7.010", "PhCheck1Text=", "PhCheck2Text="});
        // Mask 6 is 2 + 4. Without a pH section the Rel mV data moves up to position 2 and takes 7
        // + 6 + 6 = 19 characters, which puts the ISE data at 21. From 1000 upwards the Rel mV
        // text drops its decimal, so -1234.4 becomes -1234, whereas the ISE offset of exactly 1000
        // here still reads 1000.0.
        row("digit 6: Rel mV at 2, ISE at 21", m,
            "6" "-1234.4" "250101" "120000" "1" "03" "-" "00581" "250102" "130000" "3" "1000.00", 0,
            {"RelMvOffset=-1234", "RelMvCalDate=2025-01-01", "IseStandardCount=1", "IseSetting=<417>",
             "IseSlope=581.0", "IseCalDate=2025-01-02", "IseStandard1Value=1", "IseOffset1=1000.0",
             "PhOffset=0.0"});
        row("Rel mV 1000 and -999.96", m, "2" "   1000" "250101" "120000", 0, {"RelMvOffset=1000"});
        // The number of decimals is chosen before rounding: -999.96 is still below 1000 in size,
        // so it keeps one decimal and then rounds to -1000.0, not -1000.
        row("Rel mV rounds to -1000.0", m, "2" "-999.96" "250101" "120000", 0, {"RelMvOffset=-1000.0"});
        row("Rel mV date fails", m, "2" "  -12.3" "25x101" "120000", 1,
            {"RelMvOffset=-12.3", "RelMvCalDate=2000-01-01"});
        // C is 12, that is 8 + 4: ISE data and the fourth section, without pH and Rel mV. Code 7
        // names no standard and leaves the value empty, code 6 gives 1000. The offset 1000.5
        // becomes 1001, so a half is rounded away from zero and not to the even number.
        row("two standards, then the fourth section", m,
            "C" "2" "02" "+" "00581" "250102" "130000" "7" "  -12.3" "6" "01000.5" "   1000" "290101" "000000", 0,
            {"IseSetting=02", "IseStandard1Value=", "IseOffset1=-12.3", "IseStandard2Value=1000",
             "IseOffset2=1001", "Section8Value=1000", "Section8Date=2029-01-01"});
        // The 29 are count 1, setting 2, sign 1, slope 5, date and time 12, standard code 1 and
        // offset 7. The fourth section must start right behind them; a fixed place for two
        // standards would misread it.
        row("one standard takes 29 characters", m,
            "C" "1" "02" "+" "00581" "250102" "130000" "0" "  -12.3" "   1000" "300101" "000000", 0,
            {"IseStandard1Value=0", "Section8Value=1000", "Section8Date=2030-01-01"});
    }
    void rq794() { run(); }

    void rq797_data()
    {
        columns();
        const QString m = QStringLiteral("KT 704");
        // One buffer takes 4 + 7 + 6 + 6 = 23 characters; the failure row below relies on that
        // length.
        const QString block = "0N01" " 12.345" "250314" "103015";
        // The part before the buffers is 1 + 2 + 7 + 7 + 6 + 6 = 29 characters. The count says 5
        // although three buffers follow, and the xx shows that those two characters are passed
        // over without being converted.
        const QString ph = "5" "xx" "  -12.3" "  098.5" "250314" "103015" + block + "1D00+07.010250314103015" + block
                           + "+07";
        const QString relMv = "  -12.3" "250101" "000000";
        // Two standards built like the pH buffers, 23 characters each; their values again keep the
        // decimals sent, so 0012.30 becomes 12.30.
        const QString ise = "2" "+2" "  058.1" "250102" "130000" "0N00" " 12.345" "250102" "130000" "0O00" "0012.30"
                            "250102" "130000";
        // The settings that close the reply: instrument number, expiry days, flags, on/off digit,
        // two custom buffers, ISE setting and mode. The negative second custom buffer shows a text
        // in place of a value.
        const QString tail = "0012" "07" "04" "1" "4.01000" "-02.010" "+1" "01";
        const QStringList all = {"BufferCount=5", "PhOffset=-12.3", "PhSlope=98.5", "B2.FlagCode=1", "B2.Flag=D",
                                 "B3.Value=12.345", "B3.Time=10:30:15", "PhCheck1Text=<226>  70 %",
                                 "RelMvOffset=-12.3", "IseStandardCount=2", "IseSetting=+2", "IseSlope=58.1",
                                 "IseStandard1Value=12.345", "IseStandard2Value=12.30", "IseStandard2Flag=O",
                                 "InstrumentId=0012", "CalExpiryDays=7", "TemperatureUnitText=<449>",
                                 "OnOffSettingText=<430>", "CustomBuffer1Text=<331> 1 = 4.010 pH",
                                 "CustomBuffer2Text=<331> 2 <431>", "IseSettingText=<418> +1", "Mode=1"};
        // Mask 7 is 1 + 2 + 4, so pH, Rel mV and ISE data all precede the tail. A wrong length in
        // any of them would shift the tail and show up in its fields.
        row("mask 7, worked tail", m, "7" + ph + relMv + ise + tail, 0, all);
        row("mask G reads the same", m, "G" + ph + relMv + ise + tail, 0, all);
        // The defaults are set, but the tail is required even when no section is flagged, so the
        // result is 1.
        row("the single character 0", m, "0", 1,
            {"PhOffset=0.0", "PhSlope=100.0", "IseSlope=0.0", "InstrumentId=0000", "CalExpiryDays=", "Mode=99"});
        // Where the worked tail has the first custom buffer, +0 is read as the ISE setting, and
        // the mode follows directly.
        row("sign after the setting digit: no custom buffer", m, "0" "0012" "07" "00" "0" "+0" "03", 0,
            {"TemperatureUnitText=<450>", "OnOffSettingText=<429>", "CustomBuffer1Text=",
             "IseSettingText=<418> <417>", "Mode=3"});
        // Unlike the RQ 799 format, a standard's value without a point is taken as a whole number
        // and shown with one decimal.
        row("ISE setting 00, point without a point", m,
            "4" "1" "00" "  058.1" "250102" "130000" "0N00" "1234567" "250102" "130000" "0012" "07" "00" "0" "00"
            "03",
            0, {"IseSetting=<417>", "IseStandard1Value=1234567.0", "IseStandard2Value=", "Mode=3"});
        // 29 + 69 characters are the head and three buffers of 23, so the cut removes exactly the
        // check code and +ab takes its place. Nothing of the tail is reached.
        row("check code of letters", m, "1" + ph.left(29 + 69) + "+ab", 1,
            {"B3.Value=12.345", "PhCheck1Code=", "InstrumentId=", "Mode=99"});
        // Letters in the year don't fail the decode; the date comes out as 2000-01-01 and the rest
        // is read as usual.
        row("count 0 still reads buffer 1", m,
            "1" "0" "xx" "  -12.3" "  098.5" "xx0101" "103015" + block + "+00" "0012" "07" "00" "0" "00" "03", 0,
            {"BufferCount=0", "B1.Value=12.345", "CalDate=2000-01-01", "PhCheck1Text="});
        // Month 13 of 2007 rolls over into January 2008 and is not rejected.
        row("buffer date month 13", m,
            "1" "1" "xx" "  -12.3" "  098.5" "250314" "103015" "0N01" " 12.345" "071301" "103015" "+00" "0012" "07"
            "00" "0" "00" "03",
            0, {"B1.Date=1/1/2008"});
    }
    void rq797() { run(); }

    void kt724_data()
    {
        columns();
        const QString m = QStringLiteral("KT 734");
        // This tail carries four more numbers after the mode. They are sent with leading zeros,
        // which the texts drop: 025.0 becomes 25.0.
        const QString tail = "0034" "30" "0D" " " "02" "01.413" "01.00" "00.50" "025.0";
        // Neither pH nor Rel mV is flagged, yet both offsets must read 0.0. The temperature
        // compensation code 1 gives ATC, while 3 gives no text and is no error.
        row("EC and NaCl", m,
            "14" "1413.0" "012.88" " 1.000" " 1.90" " 25.0" "1" "250101" "101010" "01.000" "00.500" " 25.0" "3"
            "250101" "101010" + tail,
            0,
            {"PhOffset=0.0", "RelMvOffset=0.0", "EcCalStandard=1413.0", "EcText2=12.88", "EcCellConstant=1.000",
             "EcTempCoefficient=1.90", "EcCalTemperature=25.0", "EcTempCompText=ATC", "EcCalDate=2025-01-01",
             "NaClText1=1.000", "NaClCellConstant=0.500", "NaClCalTemperature=25.0", "NaClTempCompText=",
             "NaClCalTime=10:10:10", "InstrumentId=0034", "CalExpiryDays=30", "SettingsFlagsText=<540>",
             "TemperatureUnitText=<449>", "OnOffSettingText=<430>", "Mode=2", "InfoText2=1.413", "TdsSetting=1.00",
             "InfoText4=0.50", "InfoText5=25.0"});
        // The counterpart of the row above: EC and NaCl are absent and must show their defaults,
        // which differ between the two, such as cell constant 1.000 for EC and 0.0 for NaCl.
        row("pH in the two-digit form", m,
            "01" "1" "  -12.3" "  098.5" "250314" "103015" "0N01" " 12.345" "250314" "103015" "+10" + tail, 0,
            {"PhOffset=-12.3", "PhSlope=98.5", "B1.Value=12.345", "PhCheck1Text=<226>  100 %", "EcCalStandard=0.0",
             "EcText2=0.00", "EcCellConstant=1.000", "EcTempCoefficient=1.90", "EcCalTemperature=25.0",
             "NaClText1=1.000", "NaClCellConstant=0.0", "NaClCalTemperature=0.0", "Mode=2"});
        row("flags 00, expiry missing", m, "00" "0012", 1,
            {"InstrumentId=0012", "CalExpiryDays=", "TemperatureUnitText=", "Mode=99"});
    }
    void kt724() { run(); }

    void kt754_data()
    {
        columns();
        const QString m = QStringLiteral("KT 754");
        // This reply has settings only and no calibration sections, hence SectionMask 0. The 56
        // before the mode has no expectation.
        row("worked example", m, "1234" "04" "99" "1234" "56" "06", 0,
            {"InstrumentId=1234", "SettingsFlagsText=<496>", "TemperatureUnitText=<449>",
             "GramsPerLitreSetting=99", "InfoText18=1234", "Mode=6", "SectionMask=0"});
        // An empty reply succeeds with defaults here, unlike the KT 704, where a reply without its
        // tail fails.
        row("empty", m, "", 0,
            {"InstrumentId=0000", "SettingsFlagsText=<496>", "TemperatureUnitText=<450>", "GramsPerLitreSetting=0",
             "InfoText18=0", "Mode=0"});
    }
    void kt754() { run(); }

    void rq98xNew_data()
    {
        columns();
        // The slope is in hundredths here (009850 is 98.5), while the offset stays in tenths
        // (-00125 is -12.5). Flag, date, time, offset and slope make 23 characters.
        const QString head = "1" "250314" "1030" "-00125" "009850";
        // In this format an undated buffer still fills its date and time with ten blanks, so a
        // buffer takes 18 characters whatever its flag.
        const QString undated = sp(10);
        row("RQ 984 flag 0", "RQ 984", "0", 0,
            {"PhOffset=0.0", "PhSlope=100.0", "B1.Value=", "CalDate=2000-01-01", "BufferCount=0",
             "ResolutionText="});
        // A value sent with one decimal is replaced by its nominal buffer, so 4.0 becomes 4.01 and
        // 14.0 becomes 14.00; 0000701 has no point and is taken plainly as 701.00. The count of 2
        // comes from the dated flags N and O.
        row("RQ 984 nominal and plain values", "RQ 984",
            head + "N00004.0" "250314" "1030" "O00014.0" "250314" "1031" "D0000701" + undated + "2", 0,
            {"CalDate=2025-03-14", "CalTime=10:30:00", "PhOffset=-12.5", "PhSlope=98.5", "BufferCount=2",
             "B1.Value=4.01", "B1.Date=3/14/2025", "B1.Time=10:30", "B2.Value=14.00", "B2.Time=10:31",
             "B3.Value=701.00", "B3.Date=1/1/2004", "B3.Resolution=0.01", "ResolutionText=0.001"});
        // 3.0 and 10.0 are replaced by 3.00 and 10.01, but 4.01 already has two decimals and
        // stays. With no dated buffer the count is 0, although all three values are filled.
        row("RQ 987 one-decimal values", "RQ 987",
            head + "D00003.0" + undated + "o0004.01" + undated + "D00010.0" + undated + "7", 0,
            {"B1.Value=3.00", "B2.Value=4.01", "B3.Value=10.01", "BufferCount=0", "ResolutionText=0.01"});
        // Blanks are fine after D but not after N: the flag promises a date. Flag, value and count
        // are stored before the failure.
        row("dated buffer with blank date", "RQ 984", head + "N00007.0" + sp(10), 1,
            {"B1.Flag=N", "B1.Value=7.01", "BufferCount=1", "B1.Date=1/1/2004"});
        // 23 + 3 * 18 = 77 characters leave no room for the resolution at 78, so the decode fails
        // with all buffers already filled.
        row("reply ends at 77", "RQ 984", (head + "D00007.0" + undated).repeated(1) + "D00007.0" + undated
                                              + "D00007.0" + undated, 1,
            {"B3.Value=7.01", "ResolutionText="});
        // Without pH data the ISE section starts right behind the flag. The minus before the slope
        // is not applied, and the offset 012344 is 1234.4, shown without its decimal.
        row("RQ 986 flag 2: ISE at 2", "RQ 986",
            "2" "250101" "1200" "-" "00581" "2" "007000" "3" "012344" "6", 0,
            {"PhOffset=0.0", "PhSlope=100.0", "ResolutionText=", "IseCalDate=2025-01-01", "IseCalTime=12:00:00",
             "IseSlope=58.1", "IseStandardCount=2", "IseOffset1=700.0", "IseStandard1Value=1", "IseOffset2=1234",
             "IseStandard2Value=1000"});
        row("RQ 986 flag 4 reads nothing", "RQ 986", "4", 0, {"PhOffset=0.0", "ResolutionText="});
        // The pH part ends at 77, the resolution is at 78, and the ISE data follows at 79. The 1
        // after the buffers is that resolution, not the count of standards.
        row("RQ 986 flag 3, one standard, ISE at 79", "RQ 986",
            "3" + head.mid(1) + ("D00007.0" + undated).repeated(3) + "1" "250102" "1300" "+" "00581" "1" "-00125" "7", 0,
            {"PhOffset=-12.5", "ResolutionText=0.01", "IseCalDate=2025-01-02", "IseOffset1=-12.5",
             "IseStandard1Value=", "IseStandardCount=1", "IseOffset2="});
        row("RQ 986 standard code of a letter", "RQ 986", "2" "250101" "1200" "-" "00581" "2" "007000" "x", 1,
            {"IseOffset1=700.0", "IseStandard1Value="});
        // Cuts flag and date off the head so that the expiry rows can put their own date in front;
        // five buffers follow, as the RQ 981 has.
        const QString rq981 = head.mid(7) + ("D00007.0" + undated).repeated(5) + "1";
        row("RQ 981 no period", "RQ 981", "1" "291216" + rq981, 0, {"ExpiryState=1", "BufferCount=0"}, "1103", "0");
        // 16 December 2029 plus 30 days is 15 January 2030, the fixed today, and the day itself
        // already counts as expired.
        row("RQ 981 expires today", "RQ 981", "1" "291216" + rq981, 0,
            {"ExpiryState=3", "ResolutionText=0.01", "B5.Value=7.01"}, "1103", "30");
        // One day later the period ends on 16 January, so this row and the one above fix both
        // sides of the limit.
        row("RQ 981 one day left", "RQ 981", "1" "291217" + rq981, 0, {"ExpiryState=2"}, "1103", "30");
        row("RQ 981 calibrated in 2030", "RQ 981", "1" "300101" + rq981, 0,
            {"CalDate=2030-01-01", "ExpiryState=2"}, "1103", "30");
        // An empty period can't be converted. The state is already 2 by then, but the time is
        // never read, which shows that the expiry is worked out between date and time.
        row("RQ 981 no period text", "RQ 981", "1" "300101" + rq981, 1,
            {"CalDate=2030-01-01", "ExpiryState=2", "CalTime=00:00:00"}, "1103", "");
        // Letters in the hour count as 0, so xx30 gives 00:30:00 with result 0. mid(2) removes the
        // original hour.
        row("RQ 981 hour of letters", "RQ 981", "1" "300101" "xx" + rq981.mid(2), 0, {"CalTime=00:30:00"}, "1103",
            "30");
    }
    void rq98xNew() { run(); }

    void rq98xOld_data()
    {
        columns();
        // The older format also sends a sign before the slope. The flag digit is not part of this
        // head, so the rows put their own in front.
        const QString head = "250314" "1030" "-00015" "+09850";
        row("empty", "RQ 984", "", 1, {"SectionMask=0", "CalDate=2000-01-01"}, "1102");
        row("letter first", "RQ 984", "A", 1, {"SectionMask=0"}, "1102");
        // The newer format answers a 0 with defaults; here the digit doesn't switch the pH data
        // off. Undated buffers have no blanks after them, so they take 5 characters against 15 for
        // dated ones.
        row("RQ 984 digit 0 still reads pH", "RQ 984",
            "0" + head + "N0401" "250314" "1030" "D1001" "o0000", 0,
            {"SectionMask=0", "PhOffset=-1.5", "PhSlope=98.5", "B1.Value=4.01", "B1.Date=3/14/2025",
             "B1.Time=10:30", "B2.Value=10.01", "B3.Value=0.00", "B3.Flag=o", "BufferCount=1", "ExpiryState=1"},
            "1102");
        // The offset is read up to the first character that isn't a digit: +12a45 gives 12 tenths,
        // or 1.2.
        row("lenient offset, slope sign not applied", "RQ 987",
            "1" "250314" "1030" "+12a45" "-09850" "D0401" "D0401" "D0401", 0, {"PhOffset=1.2", "PhSlope=98.5"},
            "1003");
        // The count is still 0 although buffer 1 is dated and complete, so it must be stored after
        // the buffers and not along the way.
        row("buffer 2 value fails", "RQ 984", "1" + head + "N0401" "250314" "1030" "D04x1", 1,
            {"B1.Value=4.01", "B1.Time=10:30", "B2.Flag=D", "B2.Value=", "BufferCount=0"}, "1202");
        // Day 00 goes back to the last day of the month before: month 13 of 2005 gives 31 December
        // 2005, and day 00 of March gives 28 February. Hour 24 becomes midnight without moving the
        // date on.
        row("hour 24, month 13, day 00", "RQ 984", "1" "051300" "2400" "-00015" "+09850" "N0401" "050300" "2400"
                                                   "D0401" "D0401",
            0, {"CalDate=2005-12-31", "CalTime=00:00:00", "B1.Date=2/28/2005", "B1.Time=00:00"}, "1102");
        // Success without touching the record: even the pH defaults that the newer format sets are
        // absent.
        row("RQ 986 digit 0", "RQ 986", "0", 0, {"SectionMask=0", "PhOffset=", "IseSlope="}, "1102");
        // Offset and slope come before the two standard codes. Code 3 is 1 and code 0 is 0, and
        // the latter is not counted, so the count is 1.
        row("RQ 986 digit 2: ISE at 2", "RQ 986", "2" "250101" "1200" "-00015" "+05810" "30", 0,
            {"PhOffset=", "IseCalDate=2025-01-01", "IseOffset1=-1.5", "IseSlope=58.1", "IseStandard1Value=1",
             "IseStandard2Value=0", "IseStandardCount=1"},
            "1102");
        // The ISE section has a fixed place (69) even when a buffer is undated.
        row("RQ 986 digit 3 with an undated buffer", "RQ 986",
            "3" + head + "N0401" "250314" "1030" "D0401" "N0401" "250314" "1030" + sp(10) + "250101" "1200"
            "-00015" "+05810" "16",
            0, {"BufferCount=2", "IseCalDate=2025-01-01", "IseStandard1Value=0.01", "IseStandard2Value=1000",
                "IseStandardCount=2"},
            "1102");
        // The ISE offset is converted strictly, unlike the pH offset above, which accepts the same
        // kind of text.
        row("RQ 986 ISE offset of letters", "RQ 986", "2" "250101" "1200" "-12a45", 1,
            {"IseCalTime=12:00:00", "IseOffset1="}, "1102");
        row("RQ 986 code 7 is no standard", "RQ 986", "2" "250101" "1200" "-00015" "+05810" "70", 0,
            {"IseStandard1Value=0", "IseStandardCount=0"}, "1102");
        const QString buffers = "D0401" "D0401" "D0401";
        // 6 November plus 30 days is 6 December 2029, which lies 40 days before the fixed today.
        row("expired 40 days ago", "RQ 984", "1" "291106" "1030" "-00015" "+09850" + buffers, 0, {"ExpiryState=3"},
            "1102", "30");
        // The period runs until 4 February 2030, so the calibration is still valid.
        row("10 days ago", "RQ 984", "1" "300105" "1030" "-00015" "+09850" + buffers, 0, {"ExpiryState=2"}, "1102",
            "30");
        row("expires today", "RQ 981", "1" "291216" "1030" "-00015" "+09850" + buffers + "D0401" "D0401", 0,
            {"ExpiryState=3"}, "1102", "30");
        // Stops at the same point as in the newer format: date and state are set, the time is not.
        row("no period text", "RQ 984", "1" "291216" "1030" "-00015" "+09850" + buffers, 1,
            {"CalDate=2029-12-16", "ExpiryState=2", "CalTime=00:00:00"}, "1102", "");
        row("RQ 986 calibrated in 2030", "RQ 986", "1" "300101" "1030" "-00015" "+09850" + buffers, 0,
            {"CalDate=2030-01-01", "ExpiryState=2"}, "1102", "30");
    }
    void rq98xOld() { run(); }

    void dispatch_data()
    {
        columns();
        row("blanks around the model", "  RQ 779 ", "0", 0, {"SectionMask=0", "PhOffset=0.0"});
        // Result 0 alone doesn't prove that a decoder ran. The empty PhOffset does, since the RQ
        // 779 decoder would have set it to 0.0.
        row("lower case reaches no decoder", "rq 779", "0", 0, {"PhOffset="});
        row("unknown model", "RQ 988", "0", 0, {"PhOffset="});
        // The reply "0" tells the two formats apart: the newer one succeeds with defaults, the
        // older one goes on to read pH data and fails. The following rows use this to see which
        // decoder a firmware selects.
        row("RQ 984 1103 new", "RQ 984", "0", 0, {"PhOffset=0.0"}, "1103");
        row("RQ 984 1203 new", "RQ 984", "0", 0, {"PhOffset=0.0"}, "1203");
        row("RQ 984 1102 old", "RQ 984", "0", 1, {"PhOffset="}, "1102");
        row("RQ 986 1003 old", "RQ 986", "1", 1, {"CalDate=2000-01-01"}, "1003");
        row("RQ 981 1202 old", "RQ 981", "0", 1, {"PhOffset="}, "1202");
    }
    void dispatch() { run(); }

    // The KT 754 answers "INF" with its short reply on a re-read as at
    // connect: the same decode keeps its settings.
    void kt754RereadKeepsSettings()
    {
        Decoded d;
        KTXYZCode::ResetGLPData(d.glp);
        const QString reply = QStringLiteral("0042049912345606");
        GlpTargets t{d.glp, d.info, d.mode, QDate(2030, 1, 15)};
        QCOMPARE(int(KTXYZCode::DecodeInfKT754(reply, t)), 0);
        // Clears just the calibration record between the two decodes and leaves the settings, as
        // the targets refer to the members of d and see the reset.
        KTXYZCode::ResetGLPData(d.glp);
        QCOMPARE(int(Numeric::DecodeGlpRecord(QStringLiteral("KT 754"), QString(), reply, t)), 0);
        QCOMPARE(d.info.GramsPerLitreSetting, QString("99"));
        QCOMPARE(d.info.InfoText18, QString("1234"));
        QCOMPARE(d.info.InstrumentId, QString("0042"));
    }

    // Under a comma locale the texts carry the regional separator, and the
    // two-digit form reads a comma offset by the regional rules.
    void commaLocale()
    {
        basic::RegionalSettings comma;
        comma.sDecimal = QStringLiteral(",");
        comma.sThousand = QStringLiteral(".");
        // Regional settings and decimal separator are separate globals, and a comma locale needs
        // both changed.
        basic::regional() = comma;
        Globals::DecimalSep = QStringLiteral(",");
        Decoded d;
        KTXYZCode::ResetGLPData(d.glp);
        GlpTargets t{d.glp, d.info, d.mode, QDate(2030, 1, 15)};
        QCOMPARE(int(Numeric::DecodeGlpRecord(QStringLiteral("RQ 776"), QString(),
                                              QStringLiteral("1" "250314" "1030" "-00125" "000985" "1" "D00401" "2"),
                                              t)),
                 0);
        QCOMPARE(d.glp.PhOffset, QString("-12,5"));
        QCOMPARE(d.glp.Buffers[1].Value, QString("4,01"));
        // The resolution is a fixed text and keeps its point, while measured values take the
        // comma.
        QCOMPARE(d.glp.ResolutionText, QString("0.001"));
        // Mixes a comma offset with a point slope on purpose: both must be understood and come out
        // with a comma.
        const QString kt = QStringLiteral("01" "1" "  -12,3" "  098.5" "250314" "103015" "0N01" " 12.345" "250314"
                                          "103015" "+10" "0034" "30" "0D" " " "02" "01.413" "01.00" "00.50" "025.0");
        // Calls the decoder directly, without the dispatch, and reuses the targets, so the values
        // of the first reply are overwritten.
        QCOMPARE(int(KTXYZCode::DecodeGlpKT724(kt, t)), 0);
        QCOMPARE(d.glp.PhOffset, QString("-12,3"));
        QCOMPARE(d.glp.PhSlope, QString("98,5"));
        QCOMPARE(d.info.TdsSetting, QString("1,00"));
        // The settings are global, so the start values from initTestCase are put back for the test
        // that follows.
        basic::regional() = basic::RegionalSettings{};
        Globals::DecimalSep = QStringLiteral(".");
    }

    // The run's records and the wall clock's today.
    void globalsEntryPoint()
    {
        // The one-argument decode takes model, firmware and records from Globals, so all of them
        // have to be set up before the call.
        Globals::CurrentModel = QStringLiteral("RQ 981");
        Globals::FirmwareVersion = QStringLiteral("1103");
        KTXYZCode::ResetGLPData();
        KTXYZCode::ResetInstrumentInfo();
        Globals::InstrumentInfo.CalExpiryDays = QStringLiteral("30");
        // Calibrated on 1 January 2030, a 30-day period ends on 31 January; the clock stands one
        // day later, so the state must be expired.
        basic::SetWallClock([] { return QDateTime(QDate(2030, 2, 1), QTime(9, 0)); });
        const QString reply = QStringLiteral("1" "300101" "1030" "-00125" "009850")
                              + (QStringLiteral("D00007.0") + sp(10)).repeated(5) + QStringLiteral("1");
        QCOMPARE(int(Numeric::DecodeGlpRecord(reply)), 0);
        // The clock is global too and is released as soon as the decode is done, before the
        // results are compared.
        basic::SetWallClock({});
        QCOMPARE(Globals::GlpData.ExpiryState, GlpExpiry::Expired);
        QCOMPARE(Globals::GlpData.Buffers[5].Value, QString("7.01"));
    }
};

// Runs with a core application only, so no display is needed. The moc include below belongs to it,
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestGlpDecoders)
#include "tst_glpdecoders.moc"
