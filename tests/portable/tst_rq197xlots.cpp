// The lot code of the RQ 1977 / RQ 1979 without a line: the lot directory
// as the meter lists it, the encoding of lot names in commands, a lot as the
// simulated meter sends it decoded into the decoded lot, the lot window
// layouts of each lot mode and the rows of a downloaded lot.
#include "core/Globals.h"
#include "app/MainWindow.h"
#include "core/link/LinkGlobals.h"
#include "families/rq197x/RQ197XLotWindow.h"
#include "families/rq197x/RQ197XLots.h"
#include "families/rq197x/RQ197XRecords.h"
#include "platform/basic/Regional.h"
#include "platform/book/F1Book.h"
#include "sim/RQ197XMeter.h"
#include "families/rq197x/Flot197X.h"
#include "workbook/WorkbookGlobals.h"
#include "PortableFixture.h"

#include <QTest>

using namespace RQ197X;

namespace {

// Builds the four bytes least significant first, so 338 (0x152) becomes 52 01 00 00. Masking with
// 0xFF before the cast keeps one byte per step.
QByteArray u32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// One directory entry: the name field as given (padded with NULs to 15).
QByteArray entry(const QByteArray& name, quint32 size, quint32 stamp = 1700028800U)
{
    // The result is always 23 bytes: 15 for the name, 4 for the stamp, 4 for the size. The third
    // argument of leftJustified cuts a longer name, so the entries that follow stay aligned. A
    // name of exactly 15 characters gets no NUL, which the directory test uses on purpose.
    return name.leftJustified(15, '\0', true) + u32(stamp) + u32(size);
}

// Latin-1 turns one byte into one character of the same code, so binary values of 0x80 and above,
// such as the top byte of the stamp 0x90000000, reach the parser unchanged. A UTF-8 conversion
// would merge or replace such bytes and shift the fields.
QString text(const QByteArray& b)
{
    return QString::fromLatin1(b);
}

// The separator is held in two places, Globals and the regional settings, and both must agree. The
// thousands separator becomes the opposite character, so the two never coincide. The change is
// global and lasts until cleanup() sets the point again.
void SetDecimalSeparatorForTest(const QString& sep)
{
    Globals::DecimalSep = sep;
    basic::regional().sDecimal = sep;
    basic::regional().sThousand = sep == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}

void closeLotWindows()
{
    // Windows filled by the tests report themselves as unsaved (ToBeSaved is -1), so the discard
    // prompt is switched off while they are deleted. The flag is put back to false afterwards,
    // whatever it was before.
    Globals::NoDiscardPrompt = true;
    for (Flot197X* w : OpenWindows<Flot197X>())
        delete w;
    Globals::NoDiscardPrompt = false;
}

} // namespace

// Checks the lot code from raw bytes to sheet cells, without a serial line. Directory and lot
// bytes go through the parsers, which leave a lot in globals: RQ197XLotInfo, ChannelGlp,
// RQ197XLotRecords and RQ197XLotRecordCount. The layout and row tests fill these globals by hand
// and let the window code read them. As they outlive a test, a test must set what it depends on
// before the call it checks; init() and cleanup() cover the common settings and run around each
// data row.
class RQ197XLotsTest : public QObject {
    Q_OBJECT

    PortableFixture fx;
    Fprinter* f = nullptr;

    // One decoded reading of a lot, in range, at 10:20:30 on 2026-12-13.
    static ChannelReadingRecord reading()
    {
        // The texts carry more digits than the sheet shows, so the rows test also sees the
        // rounding: 7.1234 appears as 7.12 at pH resolution 1 and -12.34 as -12.3. The range
        // states and Hold are left at their defaults; rows() sets them.
        ChannelReadingRecord r;
        r.ReadingDate = QDate(2026, 12, 13);
        r.ReadingTime = QTime(10, 20, 30);
        r.PhText = QStringLiteral("7.1234");
        r.MvText = QStringLiteral("-12.34");
        r.RelMvText = QStringLiteral("5.55");
        r.IonText = QStringLiteral("0.00123");
        r.TemperatureText = QStringLiteral("25");
        // With source 0 the expected cells read ATC1 in pH and Ion lots but TEMP1 in mV and Rel mV
        // lots.
        r.TempSource = 0;
        return r;
    }

    // A lot of one reading of the given mode on channel 1, with pH
    // calibration of three buffers and ISE calibration of two standards.
    static void lotOf(int16_t mode, const ChannelReadingRecord& r)
    {
        // Lot info and the record of channel 1 are cleared first, so no calibration value of an
        // earlier data row remains. Anything a test wants to change in ChannelGlp[1] must
        // therefore be set after this call.
        RQ197XLotInfo = {};
        RQ197XLotInfo.Channel = 1;
        ChannelGlpRecord& g = ChannelGlp[1];
        g = ChannelGlpRecord{};
        g.Header.Mode = mode;
        g.PhOffset = QStringLiteral("-3.21");
        g.PhSlope = QStringLiteral("98.54");
        g.PhBufferCount = 3;
        // Buffers count from 1 and slot 0 stays unused. The values come out as 4.01, 5.01 and
        // 6.01, three different texts, so a swapped column would show.
        for (int k = 1; k <= 3; ++k)
            g.PhBuffers[size_t(k)].PhValue = QString::number(3 + k) + QStringLiteral(".01");
        g.RelMvOffset = QStringLiteral("1.25");
        // Unit 1 is the one the rows test expects to see as "ppm".
        g.IseUnit = 1;
        g.IseSlope = QStringLiteral("-58.2");
        g.IseMolarWeight = QStringLiteral("62");
        g.IseStandardCount = 2;
        g.IseStandards[1].Concentration = QStringLiteral("10");
        g.IseStandards[2].Concentration = QStringLiteral("100");
        // Records count from 1 too: two elements are allocated for one reading, and element 0 is a
        // filler. ParseLotData leaves the same shape, a vector one longer than the record count.
        RQ197XLotRecords.assign(2, ChannelReadingRecord{});
        RQ197XLotRecords[1] = r;
        RQ197XLotRecordCount = 1;
    }

    // The cells of row 1 from column 3 on as "col=text" joined by "|".
    static QString cells(platform::book::F1Book& sheet)
    {
        // Empty cells are left out of the list, so a column missing from the expected text means
        // that its cell must be empty. Columns 1 and 2 are skipped; rows() checks the time in
        // column 2 by itself.
        QStringList out;
        for (int c = 3; c <= sheet.MaxCol(); ++c)
            if (!sheet.TextRC(1, c).isEmpty())
                out << QStringLiteral("%1=%2").arg(c).arg(sheet.TextRC(1, c));
        return out.join(u'|');
    }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-rq197xlots-"); }
    // The fixture must be set up before the portable is asked for. The settings after it are the
    // defaults of the tests: temperatures in Celsius, no pending error, pH resolution 1 and Ion
    // resolution 2 on both channels. rows() overrides the unit and the resolutions of channel 1.
    void init()
    {
        QVERIFY(fx.setUp());
        f = fx.portable(QStringLiteral("RQ 1979"));
        QVERIFY(f);
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        Globals::TemperatureUnit = 1;
        Globals::CommErrorCode = 0;
        for (int c = 1; c <= 2; ++c) {
            PhSetups[size_t(c)].Resolution = 1;
            IseSetups[size_t(c)].Resolution = 2;
        }
    }
    // Windows go first, while the fixture they were opened under still stands. The separator is
    // reset here because init() does not set it, and a comma left by a rows case would change the
    // numbers of the next test.
    void cleanup()
    {
        closeLotWindows();
        fx.tearDown();
        SetDecimalSeparatorForTest(QStringLiteral("."));
    }

    void hexEncode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hex");
        QTest::newRow("abc") << "abc" << "616263";
        QTest::newRow("blanks kept") << " LOT 1 " << "204C4F54203120";
        // Codes are written without a leading zero: 0x41 gives "41" and 0x01 gives "1", together
        // "411". Padding to two digits would give "4101" and fail this row.
        QTest::newRow("a code below 16: one digit") << QStringLiteral("A\x01") << "411";
        QTest::newRow("empty") << "" << "";
    }
    void hexEncode()
    {
        QFETCH(QString, name);
        QFETCH(QString, hex);
        QCOMPARE(HexEncodeText(name), hex);
    }

    // The directory: whole entries only, at most 99 lots, an entry whose name
    // fills its field without NUL is left out alone, record counts from the
    // size truncated toward zero.
    void directory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("records");
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<int>("beyond");
        QByteArray many;
        // A lot's size is 338 bytes plus 32 per reading, so 338 + 32 stands for one record. One
        // hundred entries are one more than the directory table takes.
        for (int i = 1; i <= 100; ++i)
            many += entry("L" + QByteArray::number(i), 338 + 32);
        QStringList names99;
        for (int i = 1; i <= 99; ++i)
            names99 << QStringLiteral("L%1").arg(i);
        // 23 is the length of one entry, so this cuts the list to exactly 99.
        QTest::newRow("99 entries") << many.left(99 * 23) << names99 << QList<int>(99, 1) << 0 << 0;
        QTest::newRow("100 entries: 99 listed, 1 left out") << many << names99 << QList<int>(99, 1) << 0 << 1;
        // The 22 trailing bytes are one short of an entry. They give no lot and do not count as
        // unreadable.
        QTest::newRow("trailing bytes ignored")
            << entry("A", 338 + 64) + entry("B", 338) + QByteArray(22, 'x') << QStringList{"A", "B"} << QList<int>{2, 0}
            << 0 << 0;
        // The count is (size - 338) / 32 truncated toward zero: -338 / 32 is -10.56 and gives -10,
        // where rounding down would give -11, and -1 / 32 gives 0. The negative count is passed on
        // as it is; lotDecode has a row showing what becomes of it.
        QTest::newRow("size 0 gives -10, 337 gives 0")
            << entry("A", 0) + entry("B", 337) << QStringList{"A", "B"} << QList<int>{-10, 0} << 0 << 0;
        // The name without NUL is counted in unreadable, and reading resumes at the next 23-byte
        // step, so C is still found. Its size stands for 5000 records.
        QTest::newRow("15-character name left out alone")
            << entry("A", 338) + entry("ABCDEFGHIJKLMNO", 338) + entry("C", 338 + 32 * 5000) << QStringList{"A", "C"}
            << QList<int>{0, 5000} << 1 << 0;
        // A leading T has no special meaning in a name, and blanks at either end belong to it.
        QTest::newRow("name beginning with T, blanks kept")
            << entry("TANK", 338) + entry(" pH 7 ", 338 + 320) << QStringList{"TANK", " pH 7 "} << QList<int>{0, 10}
            << 0 << 0;
        QTest::newRow("no whole entry") << QByteArray(22, '\0') << QStringList{} << QList<int>{} << 0 << 0;
    }
    void directory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, records);
        QFETCH(int, unreadable);
        QFETCH(int, beyond);
        // Names and counts are gathered in the order of the parsed lots, so the comparison covers
        // the order as well as the contents.
        const LotDirectory d = ParseLotDirectory(text(bytes));
        QStringList got;
        QList<int> counts;
        for (const RQ197XLot& l : d.lots) {
            got << l.Name;
            counts << l.RecordCount;
        }
        QCOMPARE(got, names);
        QCOMPARE(counts, records);
        QCOMPARE(d.unreadable, unreadable);
        QCOMPARE(d.beyondTable, beyond);
    }

    // Time stamps count from 1969-12-31 16:00:00 and go past 2038.
    void directoryStamps()
    {
        // 28800 seconds are 8 hours, which lead from 16:00 to midnight of 1970-01-01. 0x90000000
        // is above the largest signed 32-bit value, so a parser reading the stamp as signed would
        // land before 1970 instead of in 2046.
        const LotDirectory d = ParseLotDirectory(text(entry("A", 338, 28800U) + entry("B", 338, 0x90000000U)));
        QCOMPARE(d.lots.size(), 2);
        QCOMPARE(d.lots[0].Date, QDate(1970, 1, 1));
        QCOMPARE(d.lots[0].Time, QTime(0, 0, 0));
        QCOMPARE(d.lots[1].Date, QDateTime(QDate(1969, 12, 31), QTime(16, 0)).addSecs(0x90000000LL).date());
        QVERIFY(d.lots[1].Date.year() > 2038);
    }

    // A lot as the simulated meter sends it, for the directory's record count.
    void lotDecode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("readings");     // what the meter holds
        QTest::addColumn<int>("shortBy");      // records the meter leaves out
        QTest::addColumn<int>("announced");    // the directory's count
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("decoded");
        QTest::addColumn<int>("code");
        QTest::newRow("pH, channel 1") << 0 << 1 << 4 << 0 << 4 << 0 << 4 << 0;
        QTest::newRow("mV, channel 2: no calibration block") << 1 << 2 << 3 << 0 << 3 << 0 << 3 << 0;
        QTest::newRow("Rel mV") << 2 << 1 << 2 << 0 << 2 << 0 << 2 << 0;
        QTest::newRow("Ion, channel 2") << 3 << 2 << 2 << 0 << 2 << 0 << 2 << 0;
        QTest::newRow("no readings") << 0 << 1 << 0 << 0 << 0 << 0 << 0 << 0;
        // The meter holds 6 readings and leaves out 4, while the directory announced 6. The 2 that
        // arrived are kept and the result is still 0.
        QTest::newRow("short lot: what came") << 0 << 1 << 6 << 4 << 6 << 0 << 2 << 0;
        // Both the meter and the directory say 5003; decoding stops at 5000 without an error.
        QTest::newRow("more than 5000 readings: 5000 kept") << 1 << 1 << 5003 << 0 << 5003 << 0 << 5000 << 0;
        // -10 is the count the directory gives for a size of 0. It must act like zero, although
        // the data does hold 2 readings.
        QTest::newRow("negative count: no record") << 0 << 1 << 2 << 0 << -10 << 0 << 0 << 0;
        // The refusal shows in three places: result -1, no decoded record and error code 25.
        QTest::newRow("channel code 4: refused") << 0 << 5 << 2 << 0 << 2 << -1 << 0 << 25;
    }
    void lotDecode()
    {
        QFETCH(int, mode);
        QFETCH(int, channel);
        QFETCH(int, readings);
        QFETCH(int, shortBy);
        QFETCH(int, announced);
        QFETCH(int, result);
        QFETCH(int, decoded);
        QFETCH(int, code);
        // An earlier lot of more readings never shows through.
        RQ197XLotRecords.assign(10, reading());
        sim::RQ197XMeter meter(QStringLiteral("RQ 1979"));
        // Set before lotBytes() is called, since that call builds the data with the records left
        // out.
        meter.shortRecords = shortBy;
        sim::RQ197XMeter::Lot lot;
        lot.channel = channel;
        lot.mode = mode;
        lot.readings = readings;
        // Counted from 1969-12-31 16:00:00, this stamp is 2023-11-14 22:13:20, the time expected
        // of the first reading below.
        lot.stamp = 1700028800U;
        // Cleared right before the call, so the code compared afterwards comes from ParseLotData.
        Globals::CommErrorCode = 0;
        LotDecodeReport report;
        QCOMPARE(int(ParseLotData(text(meter.lotBytes(lot)), announced, &report)), result);
        QCOMPARE(int(Globals::CommErrorCode), code);
        QCOMPARE(report.decoded, decoded);
        // For a refused lot the globals are not examined; the checks below hold for a decoded one.
        if (result != 0)
            return;
        QCOMPARE(int(RQ197XLotRecordCount), decoded);
        // One more than the count because element 0 is unused. It also proves that the ten records
        // put in beforehand are gone, even when no reading was decoded.
        QCOMPARE(int(RQ197XLotRecords.size()), decoded + 1);
        QCOMPARE(int(RQ197XLotInfo.Channel), channel);
        QCOMPARE(int(ChannelGlp[size_t(channel)].Header.Mode), mode);
        // Readings are a minute apart, pH rises by 0.01 and mV by 1: the third is at 22:15:20 with
        // pH 7.02 and -8 mV. Three are enough to show a wrong record step, and the limit keeps the
        // loop within the records of shorter lots.
        for (int i = 1; i <= std::min(decoded, 3); ++i) {
            const ChannelReadingRecord& r = RQ197XLotRecords[size_t(i)];
            QCOMPARE(r.ReadingDate, QDate(2023, 11, 14));
            QCOMPARE(r.ReadingTime, QTime(22, 13, 20).addSecs(60 * (i - 1)));
            QVERIFY2(std::abs(r.PhText.toDouble() - (7.0 + 0.01 * (i - 1))) < 1e-5, qPrintable(r.PhText));
            QCOMPARE(r.MvText.toDouble(), -10.0 + (i - 1));
        }
        // Calibration counts are checked for pH and Ion lots, where the simulated meter is
        // expected to send two buffers or two standards.
        if (mode == 0)
            QCOMPARE(ChannelGlp[size_t(channel)].PhBufferCount, int16_t(2));
        if (mode == 3)
            QCOMPARE(ChannelGlp[size_t(channel)].IseStandardCount, int16_t(2));
    }

    // A header of 74 bytes or fewer is no lot.
    void shortHeader()
    {
        // 74 is the longest length still refused. The announced count of 0 is not the cause, since
        // the "no readings" case above decodes with result 0.
        QCOMPARE(ParseLotData(QString(74, QChar(0)), 0), int16_t(-1));
    }

    // The layouts: columns by lot mode, rows of a downloaded lot by its count.
    void layout_data()
    {
        // A maxRow of -1 means that the layout must leave the sheet's row count as it was.
        // Headings and widths may be shorter than maxCol; then just the leading columns are
        // compared.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("maxCol");
        QTest::addColumn<int>("maxRow");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("protect");
        // Blanks within the headings are part of the comparison: the mV heading has one trailing
        // blank here and two in an Ion lot.
        const QStringList ph{D(31), D(32), " pH ", " mV ", D(276), D(267), D(86), D(293), D(294) + " 1",
                             D(294) + " 2", D(294) + " 3", D(294) + " 4", D(294) + " 5", D(33)};
        const QList<int> phWidths{3000, 2000, 2000, 2000, 2000, 3000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 13240};
        // A downloaded lot gets a row per reading but at least 10, so 0 and 10 readings both give
        // 10 rows and 11 gives 11.
        QTest::newRow("pH, 0 readings: 10 rows") << 0 << true << 0 << 14 << 10 << ph << phWidths << true;
        QTest::newRow("pH, 10 readings") << 0 << true << 10 << 14 << 10 << ph << phWidths << true;
        QTest::newRow("pH, 11 readings") << 0 << true << 11 << 14 << 11 << ph << phWidths << true;
        QTest::newRow("pH, 2500 readings") << 0 << true << 2500 << 14 << 2500 << ph << phWidths << true;
        // The pH file layout differs from the download in its last column alone, 10240 wide
        // instead of 13240.
        QList<int> phFile = phWidths;
        phFile.last() = 10240;
        QTest::newRow("pH file") << 0 << false << 0 << 14 << -1 << ph << phFile << true;
        QTest::newRow("mV file") << 1 << false << 0 << 6 << -1 << QStringList{D(31), D(32), " mV ", D(276), D(267), D(33)}
                                 << QList<int>{3000, 3000, 3000, 3000, 3000, 20240} << true;
        // Unlike the file layout above, column 5 is 3300 wide and the last column 18240.
        QTest::newRow("mV download") << 1 << true << 3 << 6 << 10
                                     << QStringList{D(31), D(32), " mV ", D(276), D(267), D(33)}
                                     << QList<int>{3000, 3000, 3000, 3000, 3300, 18240} << true;
        QTest::newRow("Rel mV download")
            << 2 << true << 3 << 8 << 10 << QStringList{D(31), D(32), "Rel mV", " mV ", D(276), D(267), D(86), D(33)}
            << QList<int>{3000, 2800, 2800, 2800, 2800, 3000, 2800, 15740} << true;
        QTest::newRow("Ion download")
            << 3 << true << 3 << 15 << 10
            << QStringList{D(31), D(32), " Ion ", D(288), " mV  ", D(276), D(267), D(293), D(291), D(294) + " 1",
                           D(294) + " 2", D(294) + " 3", D(294) + " 4", D(294) + " 5", D(33)}
            << QList<int>{3000, 2000, 2500, 2000, 2000, 2000, 3000, 2000, 3200, 2000, 2000, 2000, 2000, 2000, 13240}
            << true;
        // For a mode outside 0 to 3 the sheet has 8 columns, the first two headings and no
        // protection. The minimum of 10 rows still applies to a download.
        QTest::newRow("mode 4: two headings, unprotected")
            << 4 << true << 0 << 8 << 10 << QStringList{D(31), D(32)} << QList<int>{3000} << false;
        QTest::newRow("mode -1") << -1 << false << 0 << 8 << -1 << QStringList{D(31), D(32)} << QList<int>{3000}
                                 << false;
    }
    void layout()
    {
        QFETCH(int, mode);
        QFETCH(bool, download);
        QFETCH(int, count);
        QFETCH(int, maxCol);
        QFETCH(int, maxRow);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, widths);
        QFETCH(bool, protect);
        // The count must be in place before the layout call, because a downloaded lot takes its
        // number of rows from it.
        RQ197XLotRecordCount = int16_t(count);
        auto* w = new Flot197X;
        w->LogType = download ? 5 : 6;
        // Taken before the layout runs, as the reference for the file cases that expect an
        // unchanged row count.
        const int rowsBefore = w->Sheet1->MaxRow();
        if (download)
            LayoutLotDownloaded(int16_t(mode), w, QStringLiteral("LOT A"));
        else
            LayoutLotFile(int16_t(mode), w, QStringLiteral(" "));
        platform::book::F1Book& s = *w->Sheet1;
        QCOMPARE(Globals::SheetMode, int16_t(download ? 5 : 6));
        QCOMPARE(w->Channel, download ? QStringLiteral("LOT A") : QStringLiteral(" "));
        QCOMPARE(s.MaxCol(), maxCol);
        QCOMPARE(s.MaxRow(), maxRow < 0 ? rowsBefore : maxRow);
        for (int c = 1; c <= headings.size(); ++c)
            QCOMPARE(s.ColText(c), headings.at(c - 1));
        // Applies to modes 4 and -1, whose heading lists are shorter than the sheet is wide. It
        // makes sure that an unknown mode does not fall into the pH layout.
        if (headings.size() < maxCol)
            QVERIFY(s.ColText(3) != QStringLiteral(" pH "));
        for (int c = 1; c <= widths.size(); ++c)
            QCOMPARE(s.ColWidth(c), widths.at(c - 1));
        QCOMPARE(s.EnableProtection(), protect);
        // A reopened lot never carries the reading count of the lot downloaded last.
        QCOMPARE(int(w->StoredLotNumber()), download ? count : 0);
    }

    // The rows of each lot mode: masks, the remarks in write order, the
    // calibration values on every row.
    void rows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("resolution");   // pH or Ion setup resolution
        QTest::addColumn<QList<int>>("states"); // range states 1 to 3
        QTest::addColumn<bool>("hold");
        QTest::addColumn<int>("unit");          // TemperatureUnit
        QTest::addColumn<double>("bufferResolution");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("expected");
        // The states stand in the order main value, mV, temperature. In the cases below 0 shows
        // the value, while 1 (above) and 2 (below) show dashes and add a remark with the limit.
        const QList<int> inRange{0, 0, 0};
        const QString r265 = D(265), r264 = D(264), hold = D(310);
        // Three buffers fill columns 9 to 11. Columns 12 and 13 stay empty, and so does the
        // remarks column 14, as nothing is out of range.
        QTest::newRow("pH 0.01 in range")
            << 0 << 1 << inRange << false << 1 << 0.0 << "."
            << "3=7.12|4=-12.3|5=25.0|6=ATC1|7=-3.2|8=98.5|9=4.01|10=5.01|11=6.01";
        QTest::newRow("pH 0.01 above: piece first")
            << 0 << 1 << QList<int>{1, 0, 0} << false << 1 << 0.0 << "."
            << "3=----|4=-12.3|5=25.0|6=ATC1|7=-3.2|8=98.5|9=4.01|10=5.01|11=6.01|14=" + r265 + " 20.00 pH; ";
        // Remarks follow the order pH, hold, mV, temperature. The comma reaches the cells and the
        // pH and mV limits, but the temperature limit keeps its point: 120.0.
        QTest::newRow("pH hold, all out of range, comma")
            << 0 << 2 << QList<int>{2, 1, 1} << true << 1 << 1.0 << ","
            << "3=----|4=----|5=----|6=ATC1|7=-3,2|8=98,5|9=4,010|10=5,010|11=6,010|14=" + r264 + " -2,000 pH; "
                   + hold + "; " + r265 + " 2000,0 mV; " + r265 + " 120.0 " + D(276) + "; ";
        // 25 degrees plus 273.15 is 298.15, shown as 298.2. State 3 leaves the pH cell empty and
        // adds no remark, whereas for the temperature it shows the value.
        QTest::newRow("pH 0.1, temperature state 3 shows the value, kelvin")
            << 0 << 0 << QList<int>{3, 0, 3} << false << 2 << 0.0 << "."
            << "4=-12.3|5=298.2|6=ATC1|7=-3.2|8=98.5|9=4.01|10=5.01|11=6.01";
        // An unknown resolution suppresses both the dashes and the remark, although the state says
        // above range.
        QTest::newRow("pH resolution 5: no pH cell")
            << 0 << 5 << QList<int>{1, 0, 0} << false << 1 << 0.0 << "."
            << "4=-12.3|5=25.0|6=ATC1|7=-3.2|8=98.5|9=4.01|10=5.01|11=6.01";
        QTest::newRow("pH, buffer resolution 2: no buffer cells")
            << 0 << 1 << inRange << false << 1 << 2.0 << "." << "3=7.12|4=-12.3|5=25.0|6=ATC1|7=-3.2|8=98.5";
        // The spacing of remarks differs by mode and is compared exactly: here the mV remark ends
        // in ";" with no blank before the hold text.
        QTest::newRow("mV below, hold: no blank before the hold text")
            << 1 << -1 << QList<int>{0, 2, 0} << true << 1 << 0.0 << "."
            << "3=----|4=25.0|5=TEMP1|6=" + r264 + " -2000.0 mV;" + hold + "; ";
        // Unit 0 is Fahrenheit: 25 * 1.8 + 32 gives 77.0. The offset 1.25 is shown as 1.3, and the
        // mV remark has a blank before its semicolon.
        QTest::newRow("Rel mV above, mV below")
            << 2 << -1 << QList<int>{1, 2, 0} << false << 0 << 0.0 << "."
            << "3=----|4=----|5=77.0|6=TEMP1|7=1.3|8=" + r265 + " 2000.0 Rel mV; " + r264 + " -2000.0 mV ; ";
        // Resolution 3 gives the standards three decimals, so 10 becomes 1.000E1. The molar weight
        // reads 62.000 at the other Ion resolutions as well.
        QTest::newRow("Ion 0.001 below")
            << 3 << 3 << QList<int>{2, 0, 0} << false << 1 << 0.0 << "."
            << "3=----|4=ppm|5=-12.3|6=25.0|7=ATC1|8=-58.2|9=62.000|10=1.000E1|11=1.000E2|15=" + r264
                   + "  0.001E-9; ";
        QTest::newRow("Ion 0 above") << 3 << 0 << QList<int>{1, 0, 0} << false << 1 << 0.0 << "."
                                     << "3=----|4=ppm|5=-12.3|6=25.0|7=ATC1|8=-58.2|9=62.000|10=1E1|11=1E2|15="
                                            + r265 + "  9E9; ";
        // 0.00123 is written as 1.23E-3, with the two decimals of resolution 2.
        QTest::newRow("Ion 0.01 in range") << 3 << 2 << inRange << false << 1 << 0.0 << "."
                                           << "3=1.23E-3|4=ppm|5=-12.3|6=25.0|7=ATC1|8=-58.2|9=62.000|10=1.00E1|11=1.00E2";
        // An unknown temperature unit leaves the limit text empty, so the remark has just its
        // prefix, a blank and the semicolon.
        QTest::newRow("unit 7: empty temperature, empty limit")
            << 1 << -1 << QList<int>{0, 0, 1} << false << 7 << 0.0 << "."
            << "3=-12.3|4=----|5=TEMP1|6=" + r265 + " ; ";
    }
    void rows()
    {
        QFETCH(int, mode);
        QFETCH(int, resolution);
        QFETCH(QList<int>, states);
        QFETCH(bool, hold);
        QFETCH(int, unit);
        QFETCH(double, bufferResolution);
        QFETCH(QString, sep);
        QFETCH(QString, expected);
        // Separator, unit and resolutions go in before FillLotWindow, which formats the cells from
        // them.
        SetDecimalSeparatorForTest(sep);
        Globals::TemperatureUnit = int16_t(unit);
        PhSetups[1].Resolution = resolution;
        IseSetups[1].Resolution = resolution;
        ChannelReadingRecord r = reading();
        r.MainValueState = int16_t(states[0]);
        r.MvState = int16_t(states[1]);
        r.TemperatureState = int16_t(states[2]);
        r.Hold = hold;
        lotOf(int16_t(mode), r);
        // Must come after lotOf(), which resets the whole channel record. Buffer 2 is held at 0
        // while buffer 1 varies: with 1 in buffer 1 the cells read 4,010, 5,010 and 6,010, so the
        // first buffer's resolution decides the format of them all.
        ChannelGlp[1].PhBuffers[1].Resolution = bufferResolution;
        ChannelGlp[1].PhBuffers[2].Resolution = 0;
        Flot197X* w = FillLotWindow(QStringLiteral("LOT A"));
        QVERIFY(w);
        QCOMPARE(w->LotName, QStringLiteral("LOT A"));
        QCOMPARE(w->LotMode, int16_t(mode));
        QCOMPARE(w->ChannelNo, int16_t(1));
        QCOMPARE(w->LogType, int16_t(5));
        // Expected in all modes, not just for Ion lots.
        QCOMPARE(w->IonUnit, QStringLiteral("ppm"));
        QCOMPARE(w->ToBeSaved(), int16_t(-1));
        QCOMPARE(w->Sheet1->TextRC(1, 2), QStringLiteral("10:20:30"));
        QCOMPARE(cells(*w->Sheet1), expected);
    }

    // A lot of no readings opens laid out and unsaved; a lot whose channel is
    // none of the meter's opens no window.
    void emptyLotAndForeignChannel()
    {
        // The record itself stays in the vector and just the count is set to 0. A last row of 0
        // therefore shows that the count decides what is written.
        lotOf(0, reading());
        RQ197XLotRecordCount = 0;
        Flot197X* w = FillLotWindow(QStringLiteral("EMPTY"));
        QVERIFY(w);
        QCOMPARE(w->Sheet1->LastRow(), 0);
        QCOMPARE(w->ToBeSaved(), int16_t(-1));
        // The simulated lot still has channel 1 data, but the lot info now names channel 3.
        // FillLotWindow must return null, and the one window left open is the empty lot's.
        RQ197XLotInfo.Channel = 3;
        QVERIFY(!FillLotWindow(QStringLiteral("X")));
        QCOMPARE(OpenWindows<Flot197X>().size(), 1);
    }
};

// Supplies main() with the application object that the lot windows need. The test class is
// declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(RQ197XLotsTest)
#include "tst_rq197xlots.moc"
