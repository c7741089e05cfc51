// The live-reading decoders of the KTXYZ family on the bench link: the
// meters' ready-made replies as data (LCD captions, unit label, reading
// globals), skip counting after a range change, and the calibration and
// parameter re-reads the flags ask for, against the simulated meter.
#include "KtxyzBench.h"

#include "core/Globals.h"
#include "families/ktxyz/KTXYZLink.h"
#include "families/ktxyz/KTXYZReadings.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>
#include <functional>

using namespace benchlink;

namespace {

// "·" stands for a blank, as the meters' replies are written down.
QString reply(const QString& text)
{
    QString r = text;
    return r.replace(QChar(0xB7), QLatin1Char(' '));
}

// Calls the decoder that belongs to the model. The last branch takes the RQ 79X and the KT models
// other than the KT 754, so a misspelt name also ends there.
void decode(const QString& model)
{
    const QString m = model.trimmed();
    if (m == u"RQ 779")
        KTXYZCode::LcdRefreshRQ779();
    else if (m == u"RQ 984")
        KTXYZCode::LcdRefreshRQ984New();
    else if (m == u"RQ 776")
        KTXYZCode::LcdRefreshRQ776();
    else if (m == u"RQ 987")
        KTXYZCode::LcdRefreshRQ987New();
    else if (m == u"RQ 981")
        KTXYZCode::LcdRefreshRQ981New();
    else if (m == u"RQ 986")
        KTXYZCode::LcdRefreshRQ986New();
    else if (m == u"KT 754")
        KTXYZCode::LcdRefreshKT754();
    else
        KTXYZCode::LcdRefreshKT7X4();
}

// Decodes `text` on the open link of the bench with re-reads allowed or
// not, the meter answering `command` with `answer` (empty: its usual reply).
void decodeOnOpenLink(KtBench& b, const QString& model, const QString& text, bool allow, const QString& command,
                      const QString& answer)
{
    // The link is opened first, so that the special answer and the re-read permission apply to the
    // decode alone and not to anything sent while opening.
    b.open();
    if (!answer.isEmpty())
        b.meter.replies.insert(command, answer);
    Globals::AllowReRead = allow;
    // The decoders take no argument; they read the reply from LastSample, so it has to be in place
    // before the call.
    Globals::LastSample.Reply = text;
    decode(model);
}

// True for the models whose reply begins with one hex digit for the mode. The others begin with
// two decimal digits, and captions() needs the difference to work out the mode in advance.
bool oneDigit(const QString& model)
{
    return model.startsWith(QLatin1String("RQ 77")) || model.startsWith(QLatin1String("RQ 98"));
}

// The reading globals a row may check, by name.
QString global(const QString& name)
{
    using namespace Globals;
    // The entries are functions, so a global is read when its row asks for it, after the decode.
    // They need no captures because the variables are globals.
    const std::map<QString, std::function<QString()>> globals = {
        {"PhResolution", [] { return QString::number(PhResolution); }},
        {"ReadingBit4", [] { return QString::number(ReadingBit4); }},
        {"ReadingFlagText", [] { return ReadingFlagText; }},
        {"ReadingRaw2", [] { return ReadingRaw2; }},
        {"ReadingRawTemp", [] { return ReadingRawTemp; }},
        {"ReadingText1", [] { return ReadingText1; }},
        {"ReadingText2", [] { return ReadingText2; }},
        {"ReadingMode", [] { return QString::number(ReadingMode); }},
    };
    const auto it = globals.find(name);
    // A misspelt name in the table gives "?", which fails the comparison instead of passing
    // unnoticed.
    return it == globals.end() ? QStringLiteral("?") : it->second();
}

} // namespace

// Each decoder is fed a ready-made reply through LastSample and judged by captions, globals and
// the commands sent. The first two tests leave the link closed; the re-read tests open it, since
// there the decoder has to ask the meter.
class TestKtxyzReadings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestView::fillDictionary(); }

    // One reading decoded in the mode it was already in (so that no mode
    // view runs): the four captions ("=" unchanged), the first unit label
    // and the globals the row writers read.
    void captions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");        // the reply, · for a blank
        // At most one setting per row. "earlier TEXT" fills ReadingText1 and "earlier2 TEXT" fills
        // ReadingText2, the values a decoder falls back on when a field is to be kept.
        QTest::addColumn<QString>("state");       // "F" Fahrenheit, "subtype N", "earlier TEXT"
        QTest::addColumn<QStringList>("lcd");
        QTest::addColumn<QString>("um0");         // "=" unchanged
        QTest::addColumn<QString>("globals");     // "Name=value;..."
        using L = QStringList;
        const auto row = [](const char* name, const char* model, const char* text, const char* state, L lcd,
                            const char* um0 = "=", const char* globals = "") {
            // The reply and the unit go through fromUtf8 because "·" and "µ" take two bytes in the
            // source. Read as Latin-1 they would become two characters and shift every fixed-width
            // field behind them.
            QTest::newRow(name) << model << QString::fromUtf8(text) << state << lcd << QString::fromUtf8(um0)
                                << globals;
        };
        // RQ 776.
        row("776 pH 0.001", "RQ 776", "00RR··7.012·-123.4··250", "", L{"7.012", "-123.4", "25.0", "="}, "=",
            "PhResolution=2;ReadingRawTemp=··250");
        // In mode 0 the pH is shown with three decimals, so 7.01 becomes 7.010. PhResolution
        // follows the decimals actually read: 1 for 7.01, against 2 for 7.012 in the row above.
        row("776 pH two decimals read", "RQ 776", "00RR···7.01·-123.4··250", "", L{"7.010", "-123.4", "25.0", "="},
            "=", "PhResolution=1");
        // From 700 upwards the mV line loses its decimal: 812.4 is shown as 812, while -123.4
        // keeps it.
        row("776 mV from 700 undivided", "RQ 776", "10RR···7.01··812.4··250", "", L{"7.01", "812", "25.0", "="});
        // The third character is the range mark of the pH: R is in range and O is over range. A
        // blank is neither, so the caption repeats ReadingText1 (7.02) and the 7.01 in the reply
        // is not used.
        row("776 blank range keeps the text", "RQ 776", "10·R···7.01·-123.4··250", "earlier 7.02",
            L{"7.02", "-123.4", "25.0", "="});
        row("776 over range", "RQ 776", "20OR····7.0·-123.4··250", "", L{"----", "-123.4", "25.0", "="});
        // A mode with one value puts it on the first line and the temperature on the second, then
        // empties the other two. ReadingRawTemp keeps its old text here, unlike in the pH rows.
        row("776 mV mode", "RQ 776", "30RR·-105.7··231", "", L{"-105.7", "23.1", "", ""}, "=", "ReadingRawTemp=kept");
        row("776 Rel mV", "RQ 776", "40RR··-12.3·-123.4··250", "", L{"-12.3", "-123.4", "25.0", "="});
        row("776 EC mS", "RQ 776", "50RR··12.88··25.0", "subtype 2", L{"12.88", "25.0", "", ""}, "mS");
        // The second character decides what happens to a temperature below -10: with 0 the line
        // shows dashes, with 2 in the next row the -20.0 is shown.
        row("776 EC below -10, flag 0", "RQ 776", "50RR·1413.0·-20.0", "", L{"1413.0", "----", "", ""});
        row("776 EC below -10, flag 2", "RQ 776", "52RR···1413·-20.0", "", L{"1413", "-20.0", "", ""});
        // Any reply that is a refusal puts dashes on three lines and empties the fourth, so no old
        // reading stays on the panel.
        row("776 refusal", "RQ 776", "Err6", "", L{"----", "----", "----", ""});
        // RQ 987, RQ 981, RQ 984.
        row("987 pH", "RQ 987", "00RR··7.012··-12.300250", "", L{"7.012", "-12.3", "25.0", "="});
        // The fields follow each other without separators: four header characters, seven for pH
        // (7.012), seven for mV (812.4) and five for the temperature in tenths, so 00250 is 25.0.
        row("987 mV from 700", "RQ 987", "00RR··7.012··812.400250", "", L{"7.012", "812", "25.0", "="});
        row("987 over range", "RQ 987", "00OR··7.012··-12.300250", "", L{"----", "-12.3", "25.0", "="});
        row("987 blank range keeps", "RQ 987", "00·R··7.012··-12.300250", "earlier 7.010",
            L{"7.010", "-12.3", "25.0", "="});
        // Dashes in the temperature field are shown as four dashes; the other two values are
        // decoded as usual.
        row("987 no temperature", "RQ 987", "00RR··7.012··-12.3-----", "", L{"7.012", "-12.3", "----", "="});
        // Mode 1 shows two decimals, so the same field 7.012 that mode 0 shows in full becomes
        // 7.01.
        row("987 pH 0.01", "RQ 987", "10RR··7.012··-12.300250", "", L{"7.01", "-12.3", "25.0", "="});
        row("987 mV mode", "RQ 987", "30RR·-105.700231", "", L{"-105.7", "23.1", "", ""});
        row("981 EC mS", "RQ 981", "50RR··12.88··25.0", "subtype 2", L{"12.88", "25.0", "", ""}, "mS");
        row("981 EC uS", "RQ 981", "50RR·1413.0··25.0", "subtype 1", L{"1413.0", "25.0", "", ""}, "µS");
        // With subtype 0 neither unit applies and the label from before stays, as in the mode
        // view.
        row("981 EC unit kept", "RQ 981", "50RR·1413.0··25.0", "subtype 0", L{"1413.0", "25.0", "", ""}, "=");
        row("981 below -10 flag 0", "RQ 981", "50RR···1413·-20.0", "", L{"1413", "----", "", ""});
        row("981 below -10 flag 2", "RQ 981", "52RR···1413·-20.0", "", L{"1413", "-20.0", "", ""});
        // A second character that is neither 0 nor 2 leaves the temperature line at the earlier
        // ReadingText2 (7.7), so a reading below -10 is neither shown nor replaced by dashes.
        row("981 below -10 other flag keeps", "RQ 981", "57RR···1413·-20.0", "earlier2 7.7",
            L{"1413", "7.7", "", ""});
        row("987 refusal", "RQ 987", "Err6", "", L{"----", "----", "----", ""});
        // A lone NAK character (0x15) is treated like an "Err" text, though it is too short to
        // hold any field.
        row("987 NAK alone", "RQ 987", "\x15", "", L{"----", "----", "----", ""});
        row("984 pH", "RQ 984", "00RR··7.01200250", "", L{"7.012", "25.0", "=", "="});
        // Unlike the RQ 987, the RQ 984 does not fall back on the earlier 7.010: a blank range
        // mark leaves the first line empty. The third and fourth lines are not written, because
        // this model has no mV field.
        row("984 blank range: the texts start empty", "RQ 984", "00·R··7.01200250", "earlier 7.010",
            L{"", "25.0", "=", "="});
        row("984 refusal", "RQ 984", "ERR", "", L{"----", "----", "", ""});
        // RQ 986.
        row("986 ISE point 4", "RQ 986", "50RR001.234·-123.400250", "", L{"1.234", "-123.4", "25.0", "="});
        // The position of the point in the seven characters fixes the decimals shown: at 4 there
        // are three (001.234 gives 1.234), at 5 two, at 6 one and at 7 none (001234. gives 1234).
        row("986 ISE point 5", "RQ 986", "50RR0012.34·-123.400250", "", L{"12.34", "-123.4", "25.0", "="});
        // The 700 limit goes by size and not by sign: -812.4 is shown as -812.
        row("986 ISE point 6", "RQ 986", "50RR00123.4·-812.400250", "", L{"123.4", "-812", "25.0", "="});
        row("986 ISE point 7", "RQ 986", "50RR001234.·-123.400250", "", L{"1234", "-123.4", "25.0", "="});
        // Without a point the value gets one decimal, so 0001234 becomes 1234.0 and not 1234 as in
        // the row above.
        row("986 ISE no point", "RQ 986", "50RR0001234·-123.400250", "", L{"1234.0", "-123.4", "25.0", "="});
        // The decimals stop at three: the point at position 3 leaves four digits, and 12.3456 is
        // rounded to 12.346.
        row("986 ISE point 3", "RQ 986", "50RR12.3456·-123.400250", "", L{"12.346", "-123.4", "25.0", "="});
        row("986 ISE blanks", "RQ 986", "50RR··7.012·-123.400250", "", L{"7.012", "-123.4", "25.0", "="});
        // Out of range puts dashes on the ISE and the mV line. The temperature is still decoded,
        // and ReadingRawTemp receives its field as sent.
        row("986 ISE out of range", "RQ 986", "50UO001.234·-123.400250", "", L{"----", "----", "25.0", "="},
            "=", "ReadingRawTemp=00250");
        row("986 pH", "RQ 986", "00RR··7.012··-12.300250", "", L{"7.012", "-12.3", "25.0", "="});
        row("986 mV", "RQ 986", "30RR·-105.700231", "", L{"-105.7", "23.1", "", ""});
        // RQ 79X and KT 70X-73X.
        row("704 pH", "KT 704", "0100RR···7.01·-123.4····25.3", "", L{"7.01", "-123.4", "25.3", "="}, "=",
            "ReadingBit4=0");
        // The meter's value is in Celsius and is converted for display: 25.3 × 1.8 + 32 = 77.54,
        // shown as 77.5.
        row("704 Fahrenheit", "KT 704", "0100RR···7.01·-123.4····25.3", "F", L{"7.01", "-123.4", "77.5", "="});
        // The third and fourth characters are the flags in hex. 10 has bit value 16 set, which
        // gives ReadingBit4=1 in the pH modes; the conductivity rows below use another bit.
        row("704 bit 4", "KT 704", "0010RR··7.012··812.4····25.3", "", L{"7.012", "812", "25.3", "="}, "=",
            "ReadingBit4=1");
        // The single mV value fills both of the upper lines. The temperature field of the RQ 79X
        // is seven characters wide, one less than on the KT 704, so the decoder relies on the
        // widths set for the model.
        row("794 mV on two lines", "RQ 794", "0300RR·-105.7···25.3", "", L{"-105.7", "-105.7", "25.3", "="});
        row("704 ISE", "KT 704", "0500RR··1.234·-123.4····25.0", "", L{"1.234", "-123.4", "25.0", "="});
        // W marks an ISE value as out of range and gives dashes. In the pH row that follows W
        // means nothing, so the earlier text is kept as with a blank.
        row("704 ISE W out of range", "KT 704", "0500WR··1.234·-123.4····25.0", "",
            L{"----", "-123.4", "25.0", "="});
        row("704 W is no pH range mark", "KT 704", "0100WR···7.01·-123.4····25.3", "earlier 7.02",
            L{"7.02", "-123.4", "25.3", "="});
        // After the mode and the two flag digits comes a digit that governs the temperature, then
        // R, then the unit: 1 is µS and 0 is mS.
        row("724 EC uS", "KT 724", "06101R1·1413.0····25.0", "", L{"1413.0", "25.0", "", "="}, "µS",
            "ReadingFlagText=1;ReadingBit4=0");
        // Compared with the next row only the fifth character differs. 0 hides the temperature,
        // and ReadingRaw2 gets the dashes too; 2 shows it.
        row("724 temperature hidden", "KT 724", "06000R0··12.88····25.0", "", L{"12.88", "----", "", "="}, "mS",
            "ReadingRaw2=----");
        row("724 flag 2 keeps the temperature", "KT 724", "06002R0··12.88····25.0", "",
            L{"12.88", "25.0", "", "="}, "mS");
        // With flags 30 ReadingBit4 is 1, with flags 10 above it is 0: in mode 6 it follows bit
        // value 32, not 16.
        row("724 bit 5", "KT 724", "06301R1·1413.0····25.0", "", L{"1413.0", "25.0", "", "="}, "µS",
            "ReadingBit4=1");
        // The unit digit again, here 1 for ppm and 0 for g/l. The value 640 has no point and is
        // shown with one decimal.
        row("724 TDS ppm", "KT 724", "07102R1····640····25.0", "", L{"640.0", "25.0", "", "="}, "ppm");
        row("724 TDS g/l", "KT 724", "07102R0····1.5····25.0", "", L{"1.5", "25.0", "", "="}, "g/l");
        // There is no unit digit in this mode: the header ends with R, the value starts one
        // character earlier than in the TDS rows, and the unit label is left alone.
        row("724 NaCl", "KT 724", "08102R···12.5····25.0", "", L{"12.5", "25.0", "", "="});
        row("734 mode 2 reads nothing", "KT 734", "0200RR··7.012", "", L{"=", "=", "=", "="});
        row("704 refusal", "KT 704", "Err6", "", L{"----", "----", "----", ""});
        // KT 754.
        row("754 ppm", "KT 754", "1010RR···8.25····25.0", "", L{"8.25", "25.0", "", "="}, "=",
            "ReadingFlagText=1");
        // Only the panel shows dashes. ReadingText1 and ReadingText2 still receive 8.25 and 25.0,
        // so the globals hold the reading although it is not displayed.
        row("754 not to be shown", "KT 754", "1000RR···8.25····25.0", "", L{"----", "----", "", "="}, "=",
            "ReadingFlagText=0;ReadingText1=8.25;ReadingText2=25.0");
        row("754 percent", "KT 754", "0910RR··101.5····25.0", "", L{"101.5", "25.0", "", "="});
        row("754 Fahrenheit", "KT 754", "0910RR··101.5····25.0", "F", L{"101.5", "77.0", "", "="});
        row("754 W out of range", "KT 754", "1010WR···8.25····25.0", "", L{"----", "25.0", "", "="});
        row("754 blank range keeps", "KT 754", "1010·R···8.25····25.0", "earlier 8.20", L{"8.20", "25.0", "", "="});
        row("754 no point", "KT 754", "1010RR····825····25.0", "", L{"825.0", "25.0", "", "="});
        // A mode the KT 754 decoder does not handle writes no caption at all; it does not blank
        // the panel or show dashes.
        row("754 mode 1 is none of its modes", "KT 754", "0110RR···7.01····25.0", "", L{"=", "=", "=", "="});
        row("754 refusal", "KT 754", "ERR·8", "", L{"----", "----", "----", ""});
        // The two mode characters are read as a decimal number, so the hex digit A makes the reply
        // unusable and the captions stay.
        row("754 mode not a number", "KT 754", "A010RR···8.25····25.0", "", L{"=", "=", "=", "="});
    }
    void captions()
    {
        QFETCH(QString, model);
        QFETCH(QString, text);
        QFETCH(QString, state);
        QFETCH(QStringList, lcd);
        QFETCH(QString, um0);
        QFETCH(QString, globals);
        KtBench b(model);
        const QString r = reply(text);
        Globals::TemperatureUnit = state == u"F" ? 0 : 1;
        Globals::ModeSubtype = state.startsWith(QLatin1String("subtype")) ? int16_t(state.mid(8).toInt()) : 0;
        // The prefix includes its blank, so "earlier2 ..." does not match here. Where no earlier
        // text is given "x" stands in, and a value kept by mistake shows up at once.
        Globals::ReadingText1 = state.startsWith(QLatin1String("earlier ")) ? state.mid(8) : QStringLiteral("x");
        Globals::ReadingText2 = state.startsWith(QLatin1String("earlier2 ")) ? state.mid(9) : QStringLiteral("x");
        Globals::ReadingRawTemp = QStringLiteral("kept");
        // The reading stays in the mode of the one before: no mode view.
        bool ok = false;
        // Works out the mode as the decoder will. The mask 7 drops the calibration bit, so hex 8
        // gives mode 0. The E of "Err6" is a hex digit as well: 14 & 7 = 6.
        const int mode = oneDigit(model) ? (r.left(1).toInt(&ok, 16) & 7) : r.left(2).toInt(&ok);
        // -100 is no mode of any model; it is used where the reply has no readable mode, such as a
        // lone NAK or "Err6" on a two-digit model.
        Globals::PrevReadingMode = ok ? int16_t(mode) : int16_t(-100);
        Globals::ReadingMode = Globals::PrevReadingMode;
        const std::array<QString, 4> before{"a", "b", "c", "d"};
        b.view.lcds = before;
        b.view.ums = before;
        Globals::LastSample.Reply = r;
        decode(model);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        // The link was not opened, and none of these replies may make the decoder send anything.
        QCOMPARE(b.commands(), QString());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(b.view.lcds[size_t(i)], lcd[i] == u"=" ? before[size_t(i)] : reply(lcd[i]));
        QCOMPARE(b.view.ums[0], um0 == u"=" ? before[0] : um0);
        // The reply is stored in every row, also when it is a refusal or when no caption was
        // written.
        QCOMPARE(Globals::LastReadingReply, r);
        // Empty parts are skipped, so a row without globals checks none. section(..., 1) takes
        // everything behind the first "=", and the blanks are put back because the raw fields hold
        // them.
        for (const QString& g : globals.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QCOMPARE(global(g.section(QLatin1Char('='), 0, 0)), reply(g.section(QLatin1Char('='), 1)));
    }

    // After a range change the one-digit decoders skip: with a count of 2
    // three calls change nothing, the fourth decodes; a later skip skips one.
    void skipCounting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        // The RQ 779 and RQ 984 replies have no mV field, so they get a shorter text; the other
        // four would cut their fields wrongly from it.
        for (const char* m : {"RQ 779", "RQ 984", "RQ 776", "RQ 987", "RQ 981", "RQ 986"})
            QTest::newRow(m) << m << (QString::fromLatin1(m) == u"RQ 779" || QString::fromLatin1(m) == u"RQ 984"
                                          ? QStringLiteral("10RR   7.0100250")
                                          : QStringLiteral("10RR   7.01 -123.400250"));
    }
    void skipCounting()
    {
        QFETCH(QString, model);
        QFETCH(QString, text);
        KtBench b(model);
        Globals::PrevReadingMode = 1;
        // The flag starts the skipping and the count sets its length: with 2, two calls use up the
        // count and a third clears the flag, which is why the loop below makes three calls.
        Globals::SkipReading = true;
        Globals::SkipCount = 2;
        Globals::LastReadingReply = QStringLiteral("old");
        Globals::LastSample.Reply = text;
        b.view.lcds[0] = QStringLiteral("a");
        for (int call = 1; call <= 3; ++call) {
            decode(model);
            // A skipped call must not even store the reply; the old text shows that the decoder
            // returned before touching anything.
            QCOMPARE(Globals::LastReadingReply, QStringLiteral("old"));
            QCOMPARE(b.view.lcds[0], QStringLiteral("a"));
        }
        QVERIFY(!Globals::SkipReading);
        decode(model);
        QCOMPARE(Globals::LastReadingReply, text);
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.01"));
        // The count is used up and not reloaded, so setting the flag alone skips a single call and
        // the count stays at 0.
        Globals::SkipReading = true;
        decode(model);
        QVERIFY(!Globals::SkipReading);
        QCOMPARE(int(Globals::SkipCount), 0);
        // The two-digit decoders do not skip.
        Globals::CurrentModel = QStringLiteral("KT 704");
        // The bench was built for a one-digit model, so after switching CurrentModel the field
        // widths have to be set again before the KT 704 reply can be cut up.
        KTXYZCode::SetReadingFieldWidths();
        Globals::SkipReading = true;
        Globals::LastSample.Reply = QStringLiteral("0100RR   7.02 -123.4    25.3");
        Globals::PrevReadingMode = 1;
        KTXYZCode::LcdRefreshKT7X4();
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.02"));
    }

    // The calibration bit of the one-digit header: "GLP" is read again only
    // while AllowReRead is set; the RQ 776 and RQ 779 show the reading after
    // the report, the RQ 98X end with the report and keep the bit in the mode.
    void calibrationBit_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("glp");          // the meter's GLP reply; empty: its usual one
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("reports");      // the GLP window's boxes written
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("lcd0");
        // The fields without their header. Each row puts "80RR" in front, where 8 is the
        // calibration bit alone, so the mode is 8 & 7 = 0.
        const QString ph = QStringLiteral("  7.012 -123.4  250");
        QTest::newRow("776 no re-read") << "RQ 776" << "80RR" + ph << false << "" << "" << "" << 0 << "7.012";
        QTest::newRow("776 re-read, then shown") << "RQ 776" << "80RR" + ph << true << "" << "GLP" << "GLP" << 0
                                                 << "7.012";
        // "Z" stands for a GLP reply that cannot be decoded. The command is sent but no report is
        // written, and the reading is shown as if nothing had been asked.
        QTest::newRow("776 reply not decoded: shown") << "RQ 776" << "80RR" + ph << true << "Z" << "GLP" << "" << 0
                                                      << "7.012";
        QTest::newRow("987 no re-read") << "RQ 987" << "90RR  7.012  -12.300250" << false << "" << "" << "" << 1
                                        << "7.01";
        // The header digit 9 is the calibration bit plus mode 1. After a successful re-read the
        // decoder stops: ReadingMode keeps the 9 and the first line still shows "a".
        QTest::newRow("987 re-read ends the decode") << "RQ 987" << "90RR  7.012  -12.300250" << true << "" << "GLP"
                                                     << "GLP" << 9 << "a";
        // If the report cannot be decoded the bit is taken off (9 becomes 1) and the reading is
        // shown with two decimals, as without a re-read.
        QTest::newRow("987 reply not decoded: shown") << "RQ 987" << "90RR  7.012  -12.300250" << true << "Z"
                                                      << "GLP" << "" << 1 << "7.01";
        // A first character that is not hex counts as flagged too, so GLP is sent. The mode ends
        // at -9, which matches no known mode, and the first line is emptied.
        QTest::newRow("987 not hex: flagged, nothing shown") << "RQ 987" << "X0RR  7.012  -12.300250" << true << "Z"
                                                             << "GLP" << "" << -9 << "";
    }
    void calibrationBit()
    {
        QFETCH(QString, model);
        QFETCH(QString, text);
        QFETCH(bool, allow);
        QFETCH(QString, glp);
        QFETCH(QString, sent);
        QFETCH(QString, reports);
        QFETCH(int, mode);
        QFETCH(QString, lcd0);
        KtBench b(model);
        // For the rows ending in 9 or -9 the reading before is taken to be in mode 1; for the
        // others it is in the mode expected, so no change of mode gets in the way.
        Globals::PrevReadingMode = int16_t(mode < 0 || mode > 7 ? 1 : mode);
        b.view.lcds[0] = QStringLiteral("a");
        decodeOnOpenLink(b, model, text, allow, QStringLiteral("GLP"), glp);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.commands(), sent);
        QCOMPARE(WrittenReports().join(QLatin1Char(' ')), reports);
        QCOMPARE(int(Globals::ReadingMode), mode);
        QCOMPARE(b.view.lcds[0], lcd0);
        // The re-read marker has to be down again however the decode ended, also after a reply
        // that could not be decoded.
        QVERIFY(!KTXYZCode::ReReadRunning());
    }

    // The flags of the two-digit header: bit value 2 re-reads the parameters
    // (KT 704, KT 724, KT 734), bit value 1 the calibration, each with "INF"
    // and only while AllowReRead is set.
    void flagReReads_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("inf");          // the meter's INF reply; empty: its usual one
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("reports");      // the GLP window's boxes written
        // Flags 01 hold bit value 1 alone, the calibration. The rows below change only these two
        // digits to ask for something else.
        const QString kt704 = QStringLiteral("0101RR   7.01 -123.4    25.3");
        QTest::newRow("704 calibration, not allowed") << "KT 704" << kt704 << false << "" << "" << "";
        // One INF reply serves both windows, so a changed calibration writes the GLP79X and the
        // PAR79X boxes.
        QTest::newRow("704 calibration") << "KT 704" << kt704 << true << "" << "INF" << "GLP79X PAR79X";
        // The answer "1" yields no report on the RQ 794. The text has the seven-character
        // temperature field of that model and so cannot share the KT 704 text.
        QTest::newRow("794 calibration: INF, nothing more")
            << "RQ 794" << "0101RR   7.01 -123.4   25.3" << true << "1" << "INF" << "";
        // The flags are 13, so bit values 1 and 2 are both set. The parameter re-read covers the
        // calibration, and a single INF must go out, not two.
        QTest::newRow("724 parameters only, though bit 0 too")
            << "KT 724" << "06133R1 1413.0    25.0" << true << "" << "INF"
            << "GLP79X PAR79X";
        // Flags 03 ask for both again. Once the parameters have decoded, the calibration must not
        // send a second INF.
        QTest::newRow("704 parameters decode: one INF")
            << "KT 704" << "0103RR   7.01 -123.4    25.3" << true << "" << "INF"
            << "GLP79X PAR79X";
        QTest::newRow("754 parameters") << "KT 754" << "1012RR   8.25    25.0" << true << "" << "INF"
                                        << "GLP PAR79X";
        // The KT 754 reacts to bit value 2 only; with flags 11 nothing is sent although re-reads
        // are allowed.
        QTest::newRow("754 bit 0 alone: nothing") << "KT 754" << "1011RR   8.25    25.0" << true << "" << "" << "";
    }
    void flagReReads()
    {
        QFETCH(QString, model);
        QFETCH(QString, text);
        QFETCH(bool, allow);
        QFETCH(QString, inf);
        QFETCH(QString, sent);
        QFETCH(QString, reports);
        KtBench b(model);
        // Taken from the reply's own mode digits, so the decode sees no change of mode and only
        // the flags can cause a command.
        Globals::PrevReadingMode = int16_t(text.left(2).toInt());
        decodeOnOpenLink(b, model, text, allow, QStringLiteral("INF"), inf);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.commands(), sent);
        QCOMPARE(WrittenReports().join(QLatin1Char(' ')), reports);
    }

    // A meter that reports changed calibration at every reading, with a
    // reply that does not decode: the re-read takes a new sample, whose
    // reading is shown but asks for no further re-read.
    void reReadsDoNotNest()
    {
        // With the flag set in every sample, a re-read that decodes its own new sample could start
        // the next one without end. The test counts the commands to show that it stops after one
        // round.
        KtBench b(QStringLiteral("KT 704"));
        b.open();
        b.meter.mode = 1;
        // Set on the meter and not only in the first reply, so the sample taken during the re-read
        // carries the calibration flag again.
        b.meter.flags = 0x01;
        b.meter.replies.insert(QStringLiteral("INF"), QStringLiteral("Z"));
        Globals::AllowReRead = true;
        Globals::PrevReadingMode = 1;
        Globals::ReadingMode = 1;
        // The first sample is built from the meter directly without a command, so the list checked
        // below holds only what the decoder itself sent.
        Globals::LastSample.Reply = b.meter.readingReply();
        KTXYZCode::LcdRefreshKT7X4();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        // INF comes from the first decode and RPH is the new sample. A second INF here would mean
        // that the inner decode had started a re-read of its own.
        QCOMPARE(b.commands(), QStringLiteral("INF RPH"));
        // The report is written from what the records hold.
        QCOMPARE(WrittenReports(), (QStringList{QStringLiteral("GLP79X"), QStringLiteral("PAR79X")}));
        // The reading of the inner sample must reach the panel: only its re-read is suppressed,
        // not its display.
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.01"));
        QVERIFY(!KTXYZCode::ReReadRunning());
        QVERIFY(b.view.port.PortOpen());
    }
};

QTEST_MAIN(TestKtxyzReadings)
#include "tst_ktxyzreadings.moc"
