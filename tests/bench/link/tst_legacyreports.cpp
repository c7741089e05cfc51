// The bench window's earlier parameter reports and their dispatchers: the
// meter's replies (identify, parameters, calibration record) come from a
// simulated meter through the bench link's GetCalStatus on the virtual
// clock; the window is a recording view. Dictionary entry n reads "D<n>".
#include "BenchFixture.h"

#include "core/Globals.h"
#include "bench/legacy/ParamReports.h"
#include "bench/legacy/ReportView.h"
#include "platform/basic/Basic.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QTest>

using namespace benchlegacy;
using benchlink::Control;

namespace {

// Passed to the reports in place of the system date, so the expiry cases give the same result on
// any day.
const QDate Today(2026, 12, 14);

// Keeps in plain members what a report sends to the window, so a test can check both the final
// texts and whether something was touched at all.
class RecordingView final : public ReportView {
public:
    // Indexed by box number without a range check, so box numbers must stay below 20.
    std::array<QString, 20> texts;
    QStringList writes;   // boxes in the order written
    QRect panel{3255, 60, 5355, 1455};
    // A position no report computes, so a box that was never moved can be told apart.
    QPoint box{-1, -1};
    // A control gets a key only when setVisible is called for it, so an empty map proves that no
    // visibility was changed.
    QMap<Control, bool> visible;
    // Starts with a text no report produces: finding it afterwards shows that the report was not
    // replaced.
    QString report = QStringLiteral("old report");
    int layouts = 0;

    QString text(int n) const override { return texts[size_t(n)]; }
    void setText(int n, const QString& t) override
    {
        texts[size_t(n)] = t;
        writes << QString::number(n);
    }
    QRect lcdPanelTwips() const override { return panel; }
    void moveReportBox(int left, int top) override { box = QPoint(left, top); }
    void setVisible(Control c, bool on) override { visible[c] = on; }
    QString reportText() const override { return report; }
    void setReportText(const QString& t) override { report = t; }
    void intesta_foglio() override { ++layouts; }

    QStringList lines() const
    {
        // Each report line ends in CR LF, so the split leaves one empty piece at the end, which is
        // removed. Blank lines inside the report stay and count: "a", "", "b" are three lines.
        QStringList l = report.split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.back().isEmpty())
            l.removeLast();
        return l;
    }
};

QString dateText(int y, int m, int d)
{
    // Goes through the regional short date, so expected lines do not fix a date format of their
    // own.
    return basic::FormatDate(basic::DateSerial(y, m, d), QStringLiteral("Short Date"));
}

// Calibration fields common to every layout: date, time, offset, slope.
QString head(const QString& flag, const QString& date = QStringLiteral("261201"), const QString& slopeSign = QStringLiteral("+"))
{
    // 23 characters: flag, yymmdd, hhmm, signed offset in tenths (-00123 is -12.3) and signed
    // slope in hundredths (+09850 is 98.5). Buffer blocks therefore start at character 24.
    return flag + date + QStringLiteral("1030") + QStringLiteral("-00123") + slopeSign + QStringLiteral("09850");
}
// A 15-character buffer block (old protocol).
QString oldBlock(const QString& status, const QString& value = QStringLiteral("0401"))
{
    // Status, four digits in hundredths (0401 is 4.01), then date and time. Status N is a buffer
    // of this calibration, O one from an earlier calibration, D an unused place.
    return status + value + QStringLiteral("2611300915");
}
// An 18-character buffer block (new protocol).
QString newBlock(const QString& status, const QString& value)
{
    // The value takes seven characters including its decimal point, which makes the block three
    // longer than the old one. Callers must pass all seven or pad the block, or the fields behind
    // it shift.
    return status + value + QStringLiteral("2611300915");
}
// The ISE section: date, time, offset, slope, codes.
QString oldIse(const QString& codes)
{
    // The fifth slope digit is not read.
    return QStringLiteral("2612021145") + QStringLiteral("-00250") + QStringLiteral("+05916") + codes;
}
// The same characters as in the old section, but the new reader takes all five slope digits:
// +05916 becomes 59.16, where the old one gives 59.1.
QString newIse(const QString& codes)
{
    return QStringLiteral("2612021145") + QStringLiteral("-00250") + QStringLiteral("+05916") + codes;
}

// The three report lines of one buffer. The suffix D212 marks a block with status O; date and time
// are those fixed in oldBlock and newBlock.
QStringList bufferLines(int label, const QString& value, bool earlier)
{
    QString first = QStringLiteral("D%1:  ").arg(label) + value;
    if (earlier)
        first += QStringLiteral("   - D212");
    return {first, QStringLiteral("   D84:  ") + dateText(2026, 11, 30), QStringLiteral("   D83:  09:15")};
}

QStringList header(const QString& model)
{
    // The ID is the first four characters of the PAR reply set up in Bench.
    return {QStringLiteral("D110:  ") + model, QStringLiteral("D67 ID:  0042"), QString()};
}

QStringList phValues(const QString& count)
{
    // Offset and slope are the values head() encodes; only the number of buffers varies between
    // cases.
    return {QStringLiteral("D44:  ") + count, QStringLiteral("D86:  -12.3"), QStringLiteral("D45:  98.5")};
}

// Sets up one case: an open link, a simulated meter that answers MDR and PAR for the given model,
// and a fresh recording view. A test adds the GLP payload and then runs one report.
struct Bench {
    explicit Bench(const QString& model) : b(model)
    {
        b.open();
        Globals::CurrentModel = model;
        // The identify reply is built from the digits of the model, so "RQ 986" gives MRQ986,
        // followed by the firmware 1003.
        b.meter->extraReplies.insert(QStringLiteral("MDR"), QStringLiteral("MRQ") + model.mid(3) + QStringLiteral("     1003"));
        // Four digits of ID, 0042, then the calibration period of 30 days.
        b.meter->extraReplies.insert(QStringLiteral("PAR"), QStringLiteral("004230"));
    }
    void glp(const QString& payload) { b.meter->extraReplies.insert(QStringLiteral("GLP"), payload); }
    // Returns true when the report was given up and false when it was written. The model is taken
    // by value, so what the report puts into it is lost here; tests that check it call
    // ParameterReport directly.
    bool run(ReportMember m, QString model = QStringLiteral("RQ 987"))
    {
        return ParameterReport(m, b.link, view, model, Today);
    }
    LoopBench b;
    RecordingView view;
};

} // namespace

class TestLegacyReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
        // Failing cases leave codes such as 255 or 7 in this global, which a later case could
        // mistake for its own.
        Globals::CommErrorState = 0;
    }

    // ---- RQ 986, new protocol ------------------------------------------------

    void rq986NewSectionsChooseLines_data()
    {
        QTest::addColumn<QString>("glp");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text17");
        // Flag, a buffer in use, one from before, one unused, and the resolution digit. The unused
        // block holds letters for its value, so the case also shows that the new reader skips it.
        const QString ph = head(QStringLiteral("1")) + newBlock("N", "004.010") + newBlock("O", "00007.0")
                           + newBlock("D", "xxxxxxx") + QStringLiteral("1");
        const QStringList phBlock = QStringList{QStringLiteral("D131 - pH "), QString(), QStringLiteral("D82:  D46")}
                                    + phValues("2") + bufferLines(85, "4.01", false) + bufferLines(87, "7.01", true)
                                    + QStringList{QStringLiteral("D330:  0.01")};
        // Comes from codes 3 and 0: code 3 stands for the standard 1, and code 0 adds no second
        // point, so D44 counts 1.
        const QStringList ise = {QStringLiteral("D131 - ISE "), QString(), QStringLiteral("D82:  D46"),
                                 QStringLiteral("D84:  ") + dateText(2026, 12, 2), QStringLiteral("D83:  11:45"),
                                 QStringLiteral("D44:  1"), QStringLiteral("D86:  -25.0"), QStringLiteral("D45:  59.16"),
                                 QStringLiteral("D85:  1")};
        // The flag alone is a complete reply: with 0 nothing behind it is read, and both sections
        // report D47.
        QTest::newRow("F 0")
            << QStringLiteral("0") << header("RQ 986") + QStringList{"D131", "", "D131 - pH ", "D82:  D47", "", "D131 - ISE ", "D82:  D47"}
            << QString();
        QTest::newRow("F 1") << ph << header("RQ 986") + phBlock + QStringList{"", "D131 - ISE ", "D82:  D47"} << QString();
        // Without the pH part the ISE section follows the flag directly, so it starts at character
        // 2.
        QTest::newRow("F 2, codes 3 and 0: no second standard")
            << QStringLiteral("2") + newIse("30") << header("RQ 986") + QStringList{"D131 - pH ", "D82:  D47", ""} + ise
            << QStringLiteral("1");
        // ph.mid(1) drops the old flag. Head, three blocks of 18 and the resolution digit make 78
        // characters, so the ISE section starts at 79. With both sections present the line for the
        // second standard appears too, even for code 0.
        QTest::newRow("F 3, ISE after the resolution digit")
            << QStringLiteral("3") + ph.mid(1) + newIse("30")
            << header("RQ 986") + phBlock + QStringList{""} + ise + QStringList{"D87:  0"} << QStringLiteral("1");
        // A flag other than 0 to 3 still has its pH fields decoded, but the report is the plain
        // one of flag 0.
        QTest::newRow("F 5: pH decoded, plain report")
            << QStringLiteral("5") + ph.mid(1)
            << header("RQ 986") + QStringList{"D131", "", "D131 - pH ", "D82:  D47", "", "D131 - ISE ", "D82:  D47"}
            << QString();
    }
    void rq986NewSectionsChooseLines()
    {
        QFETCH(QString, glp);
        QFETCH(QStringList, lines);
        QFETCH(QString, text17);
        Bench t(QStringLiteral("RQ 986"));
        t.glp(glp);
        // The RQ 986 report identifies the meter itself and must overwrite this text with the
        // model it found.
        QString model = QStringLiteral("ignored");
        QVERIFY(!ParameterReport(ReportMember::RQ986New, t.b.link, t.view, model, Today));
        QCOMPARE(model, QStringLiteral("RQ 986"));
        QCOMPARE(t.view.lines(), lines);
        QCOMPARE(t.view.texts[17], text17);
        QCOMPARE(t.b.commands(), QStringLiteral("MDR PAR GLP"));
        // The report box goes 40 twips to the right of the LCD panel and level with its top.
        QCOMPARE(t.view.box, QPoint(3255 + 5355 + 40, 60));
        QCOMPARE(t.view.visible.value(Control::b_LOG_Download), true);
        QCOMPARE(t.view.visible.value(Control::fraInstInfo), false);
        QCOMPARE(t.view.visible.value(Control::txtInstInfo), true);
    }

    // The meter's one-decimal buffer values stand for their nominal buffers
    // by the texts they contain (kept as the earlier code had it: 00014.0
    // contains "4.0").
    void bufferValueRule_data()
    {
        // With the point in place 4 or 5 the reply holds the value itself, shown with two
        // decimals. A point in place 6 leaves one decimal, too few for a buffer, so the nominal
        // text is looked up.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("point at 4") << "004.010" << 3 << "4.01";
        QTest::newRow("point at 5") << "0007.00" << 3 << "7.00";
        QTest::newRow("nominal 4.0") << "00004.0" << 3 << "4.01";
        QTest::newRow("14.0 contains 4.0") << "00014.0" << 3 << "4.01";
        QTest::newRow("nominal 7.0") << "00007.0" << 3 << "7.01";
        QTest::newRow("nominal 10.0") << "00010.0" << 3 << "10.01";
        // A one-decimal value that matches no nominal buffer gives an empty text, not the number
        // sent.
        QTest::newRow("9.0 none of three") << "00009.0" << 3 << "";
        // The number of blocks selects the table: five blocks know 1.6, 6.8, 9.1 and 12.4 as well,
        // so the same 1.6 finds nothing with three.
        QTest::newRow("1.6 of five") << "00001.6" << 5 << "1.68";
        QTest::newRow("1.6 not of three") << "00001.6" << 3 << "";
        QTest::newRow("6.8") << "00006.8" << 5 << "6.86";
        QTest::newRow("9.1") << "00009.1" << 5 << "9.18";
        QTest::newRow("12.4") << "00012.4" << 5 << "12.45";
        QTest::newRow("11.0 none of seven") << "00011.0" << 5 << "";
        // Without a point the digits are taken as a whole number, not as hundredths.
        QTest::newRow("no point") << "0000401" << 3 << "401.00";
    }
    void bufferValueRule()
    {
        QFETCH(QString, sent);
        QFETCH(int, blocks);
        QFETCH(QString, shown);
        QCOMPARE(NewBufferValueText(sent, blocks), shown);
    }

    void rq986NewBufferWithoutValueShowsNothing()
    {
        Bench t(QStringLiteral("RQ 986"));
        // An N block whose value matches no buffer, followed by two unused blocks padded to 18
        // characters. The padding keeps the resolution digit in its place.
        t.glp(head("1") + newBlock("N", "00009.0") + newBlock("D", "").leftJustified(18, 'x')
              + newBlock("D", "").leftJustified(18, 'x') + QStringLiteral("0"));
        QVERIFY(!t.run(ReportMember::RQ986New));
        // The buffer keeps its line, with nothing after the label, and the report goes on to the
        // resolution.
        QVERIFY(t.view.lines().contains(QStringLiteral("D85:  ")));
        QVERIFY(t.view.lines().contains(QStringLiteral("D330:  0.1")));
        QCOMPARE(t.view.texts[9], QStringLiteral("1"));
    }

    void rq986WrongModel_data()
    {
        QTest::addColumn<int>("member");
        QTest::newRow("old") << int(ReportMember::RQ986Old);
        QTest::newRow("new") << int(ReportMember::RQ986New);
    }
    void rq986WrongModel()
    {
        QFETCH(int, member);
        Bench t(QStringLiteral("RQ 986"));
        // Replaces the identify reply of Bench, so the meter answers as an RQ 987.
        t.b.meter->extraReplies.insert(QStringLiteral("MDR"), QStringLiteral("MRQ987     1003"));
        t.b.prompts->answer(platform::ui::Mb::OK, QStringLiteral("D126"));
        QString model;
        // The model found is still handed back to the caller, although the report ends.
        QVERIFY(ParameterReport(ReportMember(member), t.b.link, t.view, model, Today));
        QCOMPARE(model, QStringLiteral("RQ 987"));
        QCOMPARE(int(Globals::CommErrorState), 255);
        QCOMPARE(t.b.commands(), QStringLiteral("MDR"));
        QVERIFY(t.view.writes.isEmpty());
        // A wrong model is no link failure: the exchange stops after MDR, but the port stays open.
        QVERIFY(t.b.view.port.PortOpen());
        QVERIFY2(t.b.prompts->finished(), qPrintable(t.b.prompts->report()));
    }

    // A reply that ends early, or a field that is no number, ends the report
    // with nothing of it written; the boxes written before keep their texts.
    void fieldsThatAreNoNumbers_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("glp");
        QTest::addColumn<QString>("written");
        // Box 8 is the ID from PAR, boxes 1 to 4 date, time, offset and slope. They are written
        // before the buffers are read, so a fault in block 2 leaves exactly these.
        QTest::newRow("986 new, ends in block 2")
            << int(ReportMember::RQ986New) << head("1") + newBlock("N", "004.010") + QStringLiteral("N00") << "8 1 2 3 4";
        QTest::newRow("986 new, flag no digit") << int(ReportMember::RQ986New) << QStringLiteral("x") << "8";
        QTest::newRow("986 new, empty reply") << int(ReportMember::RQ986New) << QString() << "8";
        // The old reader converts the value of a D block too, so letters there end the report,
        // although the same block would not be shown.
        QTest::newRow("987 old, value of unused block 3")
            << int(ReportMember::RQ987Old)
            << head("1") + oldBlock("N") + oldBlock("O") + oldBlock("D", QStringLiteral("ab12")) << "8 1 2 3 4";
        QTest::newRow("987 old, flag is a letter") << int(ReportMember::RQ987Old) << QStringLiteral("A") << "8";
        // head() has 23 characters: enough for boxes 1 to 4, but the first buffer block is
        // missing.
        QTest::newRow("987 old, shorter than 25") << int(ReportMember::RQ987Old) << head("1") << "8 1 2 3 4";
        QTest::newRow("981 old, value of block 5")
            << int(ReportMember::RQ981Old)
            << head("1") + oldBlock("N") + oldBlock("N") + oldBlock("N") + oldBlock("D") + oldBlock("D", "x401")
            << "8 1 2 3 4";
        QTest::newRow("981 old, ends after block 3")
            << int(ReportMember::RQ981Old) << head("1") + oldBlock("N") + oldBlock("N") + oldBlock("N") << "8 1 2 3 4";
        QTest::newRow("987 new, buffer time no number")
            << int(ReportMember::RQ987New) << head("1") + QStringLiteral("N004.0102611309x15") << "8 1 2 3 4";
        // The five blocks are accepted, padding included, and box 9 is written; only then is the
        // resolution digit found missing.
        QTest::newRow("981 new, no resolution digit")
            << int(ReportMember::RQ981New)
            << head("1") + newBlock("N", "004.010") + newBlock("N", "00007.0") + newBlock("D", "") .leftJustified(18, 'x')
                   + newBlock("D", "").leftJustified(18, 'x') + newBlock("D", "").leftJustified(18, 'x')
            << "8 1 2 3 4 9";
    }
    void fieldsThatAreNoNumbers()
    {
        QFETCH(int, member);
        QFETCH(QString, glp);
        QFETCH(QString, written);
        // The RQ986New report checks the model by MDR, so the meter must be an RQ 986 for all
        // members; the RQ 987 and RQ 981 reports do not ask.
        Bench t(QStringLiteral("RQ 986"));
        t.glp(glp);
        QVERIFY(t.run(ReportMember(member)));
        QCOMPARE(t.view.writes.join(QLatin1Char(' ')), written);
        QCOMPARE(t.view.report, QStringLiteral("old report"));
        QVERIFY(t.view.visible.isEmpty());
        // Bad data is not a failed exchange, so the port stays open, unlike in
        // failedExchangeEndsAtOnce.
        QVERIFY(t.b.view.port.PortOpen());
    }

    void failedExchangeEndsAtOnce()
    {
        {
            // In its own block, so this bench is gone before the second one opens.
            Bench t(QStringLiteral("RQ 987"));
            // An Err answer counts as a failed exchange: its digit becomes the error state, the
            // port is closed and GLP is not sent.
            t.b.meter->script(QStringLiteral("PAR"), QStringLiteral("Err7"));
            QVERIFY(t.run(ReportMember::RQ987Old));
            QCOMPARE(t.b.commands(), QStringLiteral("PAR"));
            QVERIFY(t.view.writes.isEmpty());
            QCOMPARE(int(Globals::CommErrorState), 7);
            QVERIFY(!t.b.view.port.PortOpen());
        }
        Bench u(QStringLiteral("RQ 987"));
        u.b.meter->script(QStringLiteral("GLP"), QStringLiteral("Err8"));
        QVERIFY(u.run(ReportMember::RQ987New));
        // PAR was answered before GLP failed, so the ID is already in its box.
        QCOMPARE(u.view.writes, QStringList{"8"});
        QCOMPARE(u.view.texts[8], QStringLiteral("0042"));
    }

    // ---- RQ 986, old protocol ------------------------------------------------

    void rq986Old_data()
    {
        QTest::addColumn<QString>("glp");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("ise");   // Text11 .. Text17
        // The status letter is compared with its case, so "n" counts as unused and the report
        // shows two buffers. 0700 appears as 7, without the decimals the new protocol shows.
        const QString ph = head("1") + oldBlock("N") + oldBlock("O", "0700") + oldBlock("n", "1000");
        const QStringList phGroup = QStringList{"D131 - pH ", "", "D82:  D46"} + phValues("2")
                                    + bufferLines(85, "4.01", false) + bufferLines(87, "7", true);
        const QStringList iseText = {dateText(2026, 12, 2), "11:45", "-25.0", "59.1", "1", "0", "1"};
        const QStringList iseGroup = {"D131 - ISE ", "", "D82:  D46", "D84:  " + dateText(2026, 12, 2), "D83:  11:45",
                                      "D44:  1", "D86:  -25.0", "D45:  59.1", "D85:  1"};
        // The old report has a single D82 line when nothing was calibrated, not one for each
        // section.
        QTest::newRow("mask 0") << "0" << header("RQ 986") + QStringList{"D131", "", "D82:  D47"} << QStringList();
        QTest::newRow("mask 1, lower-case n unused") << ph << header("RQ 986") + phGroup << QStringList();
        QTest::newRow("mask 2, ISE at 2, codes 3 and 0")
            << "2" + oldIse("30") << header("RQ 986") + iseGroup << iseText;
        // Head 23 and three blocks of 15 make 68 characters; there is no resolution digit in the
        // old reply, so the ISE section starts at 69.
        QTest::newRow("mask 3, ISE at 69")
            << "3" + ph.mid(1) + oldIse("30") << header("RQ 986") + phGroup + QStringList{""} + iseGroup + QStringList{"D87:  0"}
            << iseText;
        // Kept as the earlier code had it: a code beyond the table leaves the
        // working value, here buffer 1's 4.01.
        QTest::newRow("mask 3, code 7 keeps buffer 1's value")
            << "3" + ph.mid(1) + oldIse("73") << header("RQ 986") + phGroup + QStringList{""}
                   + QStringList{"D131 - ISE ", "", "D82:  D46", "D84:  " + dateText(2026, 12, 2), "D83:  11:45",
                                 "D44:  2", "D86:  -25.0", "D45:  59.1", "D85:  4.01", "D87:  1"}
            << QStringList{dateText(2026, 12, 2), "11:45", "-25.0", "59.1", "4.01", "1", "2"};
        // The report is plain, yet the ISE boxes are filled, because decoding goes by the bits of
        // the mask and the report by its whole value.
        QTest::newRow("mask 7: both decoded, plain report")
            << "7" + ph.mid(1) + oldIse("30") << header("RQ 986") + QStringList{"D131", "", "D82:  D47"} << iseText;
    }
    void rq986Old()
    {
        QFETCH(QString, glp);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, ise);
        Bench t(QStringLiteral("RQ 986"));
        t.glp(glp);
        QVERIFY(!t.run(ReportMember::RQ986Old));
        QCOMPARE(t.view.lines(), lines);
        // Boxes 11 to 17 are collected only for cases that expect ISE texts; for the others both
        // lists are empty.
        QStringList holders;
        for (int n = 11; n <= 17 && !ise.isEmpty(); ++n)
            holders << t.view.texts[size_t(n)];
        QCOMPARE(holders, ise);
    }

    // ---- RQ 987 and RQ 981 ------------------------------------------------------

    void rq98XReports_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("glp");
        QTest::addColumn<QStringList>("lines");
        // The header names the model run() passes in, RQ 987, also for the RQ 981 reports, which
        // do not identify the meter.
        const QStringList top = header("RQ 987") + QStringList{"D131", "", "D82:  D46"};
        const QString oldBlocks = oldBlock("N") + oldBlock("O", "0700") + oldBlock("D", "1000");
        QTest::newRow("987 old, N O D")
            << int(ReportMember::RQ987Old) << head("1") + oldBlocks
            << top + phValues("2") + bufferLines(85, "4.01", false) + bufferLines(87, "7", true);
        QTest::newRow("987 old, flag 0")
            << int(ReportMember::RQ987Old) << QStringLiteral("0") << header("RQ 987") + QStringList{"D131", "", "D82:  D47"};
        // A flag other than 0 has its fields read into the boxes, but only flag 1 gets the full
        // report.
        QTest::newRow("987 old, flag 2 reads but reports short")
            << int(ReportMember::RQ987Old) << head("2") + oldBlocks << header("RQ 987") + QStringList{"D131", "", "D82:  D47"};
        // The fourth block is unused, so four of five are counted and its lines are left out. The
        // fifth keeps its own label D214 and does not move up.
        QTest::newRow("981 old, O in block 5")
            << int(ReportMember::RQ981Old) << head("1") + oldBlock("N") + oldBlock("N") + oldBlock("N") + oldBlock("D") + oldBlock("O")
            << top + phValues("4") + bufferLines(85, "4.01", false) + bufferLines(87, "4.01", false)
                   + bufferLines(89, "4.01", false) + bufferLines(214, "4.01", true);
        const QString newBlocks = newBlock("N", "004.010") + newBlock("D", "").leftJustified(18, 'x') + newBlock("O", "00010.0");
        // Digit 9 is not a special resolution: it falls to 0.01, as 1 does, while 0 gives 0.1 and
        // 2 gives 0.001. A minus sign of the slope is shown.
        QTest::newRow("987 new, resolution 9, signed slope")
            << int(ReportMember::RQ987New) << head("1", "261201", "-") + newBlocks + QStringLiteral("9")
            << top + QStringList{"D44:  2", "D86:  -12.3", "D45:  -98.5"} + bufferLines(85, "4.01", false)
                   + bufferLines(89, "10.01", true) + QStringList{"D330:  0.01"};
        QTest::newRow("987 new, resolution 2")
            << int(ReportMember::RQ987New) << head("1") + newBlocks + QStringLiteral("2")
            << top + phValues("2") + bufferLines(85, "4.01", false) + bufferLines(89, "10.01", true)
                   + QStringList{"D330:  0.001"};
        // Head 23 and five blocks of 18 make 113 characters, which puts the digit at 114. With
        // five blocks the one-decimal values find 1.68, 6.86, 9.18 and 12.45.
        QTest::newRow("981 new, five blocks, resolution at 114")
            << int(ReportMember::RQ981New)
            << head("1") + newBlock("N", "00001.6") + newBlock("N", "00006.8") + newBlock("N", "00009.1")
                   + newBlock("D", "").leftJustified(18, 'x') + newBlock("O", "00012.4") + QStringLiteral("0")
            << top + phValues("4") + bufferLines(85, "1.68", false) + bufferLines(87, "6.86", false)
                   + bufferLines(89, "9.18", false) + bufferLines(214, "12.45", true) + QStringList{"D330:  0.1"};
        QTest::newRow("981 new, flag 0")
            << int(ReportMember::RQ981New) << QStringLiteral("0") << header("RQ 987") + QStringList{"D131", "", "D82:  D47"};
    }
    void rq98XReports()
    {
        QFETCH(int, member);
        QFETCH(QString, glp);
        QFETCH(QStringList, lines);
        Bench t(QStringLiteral("RQ 987"));
        t.glp(glp);
        // Filled beforehand to show whether the report writes the date box: flag 0 must leave it,
        // every other flag in the table replaces it.
        t.view.texts[1] = QStringLiteral("kept");
        QVERIFY(!t.run(ReportMember(member)));
        QCOMPARE(t.view.lines(), lines);
        QCOMPARE(t.b.commands(), QStringLiteral("PAR GLP"));
        if (glp == QLatin1String("0"))
            QCOMPARE(t.view.texts[1], QStringLiteral("kept"));
        else
            QCOMPARE(t.view.texts[1], dateText(2026, 12, 1));
    }

    // The expiry note: no period, due today (expired), due tomorrow (none).
    void expiryNote_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("par");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("note");
        // One old and two new readers, with three and five blocks, so the note is checked for each
        // layout.
        for (int m : {int(ReportMember::RQ987Old), int(ReportMember::RQ986New), int(ReportMember::RQ981New)}) {
            const QByteArray tag = QByteArray::number(m);
            // The last two digits of PAR are the period; 00 means none was set, which gives D130
            // whatever the date.
            QTest::newRow(tag + " no period") << m << "004200" << "261201" << "D130 ";
            // 14 November plus 30 days is 14 December, which is Today: the day it falls due
            // already counts as expired. One day later, in the next row, there is no note.
            QTest::newRow(tag + " due today") << m << "004230" << "261114" << "D227 ";
            QTest::newRow(tag + " due tomorrow") << m << "004230" << "261115" << "";
        }
    }
    void expiryNote()
    {
        QFETCH(int, member);
        QFETCH(QString, par);
        QFETCH(QString, date);
        QFETCH(QString, note);
        Bench t(QStringLiteral("RQ 986"));
        t.b.meter->extraReplies.insert(QStringLiteral("PAR"), par);
        const bool old = ReportMember(member) == ReportMember::RQ987Old;
        const int blocks = ReportMember(member) == ReportMember::RQ981New ? 5 : 3;
        QString glp = head("1", date);
        for (int i = 0; i < blocks; ++i)
            glp += old ? oldBlock("N") : newBlock("N", "004.010");
        // Only the new protocol ends its pH part with a resolution digit.
        t.glp(glp + (old ? QString() : QStringLiteral("1")));
        QVERIFY(!t.run(ReportMember(member)));
        const QStringList l = t.view.lines();
        // The note comes right after this line. Without one the count of buffers follows directly,
        // so the next line decides the case.
        const int at = l.indexOf(QStringLiteral("D82:  D46"));
        QVERIFY(at > 0);
        if (note.isEmpty())
            QCOMPARE(l.value(at + 1), QStringLiteral("D44:  %1").arg(blocks));
        else
            QCOMPARE(l.value(at + 1), note);
    }

    void parFields()
    {
        Bench t(QStringLiteral("RQ 987"));
        // A blank-padded ID must be read as the number 12 and shown with four digits.
        t.b.meter->extraReplies.insert(QStringLiteral("PAR"), QStringLiteral("  1230"));
        t.glp(QStringLiteral("0"));
        QVERIFY(!t.run(ReportMember::RQ987Old));
        QCOMPARE(t.view.texts[8], QStringLiteral("0012"));
        QCOMPARE(t.view.lines().value(1), QStringLiteral("D67 ID:  0012"));
    }

    // The regional decimal separator in the boxes and the report.
    void decimalComma()
    {
        basic::regional().sDecimal = QStringLiteral(",");
        // The thousands separator is changed as well, so that the point is no longer free to be
        // read as a decimal sign by the regional conversions.
        basic::regional().sThousand = QStringLiteral(".");
        Bench t(QStringLiteral("RQ 986"));
        // The meter keeps sending points, so its values must be read independently of the regional
        // settings and only be written with the comma.
        t.glp(QStringLiteral("3") + head("1").mid(1) + newBlock("N", "004.010") + newBlock("D", "").leftJustified(18, 'x')
              + newBlock("D", "").leftJustified(18, 'x') + QStringLiteral("0") + newIse("13"));
        QVERIFY(!t.run(ReportMember::RQ986New));
        QCOMPARE(t.view.texts[3], QStringLiteral("-12,3"));
        // Code 1 stands for the standard 0.01, here in box 15.
        QCOMPARE(t.view.texts[15], QStringLiteral("0,01"));
        QVERIFY(t.view.lines().contains(QStringLiteral("D85:  4,01")));
    }

    // ---- dispatchers ------------------------------------------------------------

    void dispatchByFirmware_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("resolutionLine");
        // MDR goes out twice for the RQ 986: the dispatcher reads the firmware, then the report
        // checks the model itself. The RQ 981 reports do not, so one is enough.
        QTest::newRow("986 old firmware") << int(DispatchMember::RQ986) << "RQ 986" << "1003" << "MDR MDR PAR GLP" << false;
        QTest::newRow("986 new firmware") << int(DispatchMember::RQ986) << "RQ 986" << "1103" << "MDR MDR PAR GLP" << true;
        QTest::newRow("981 old firmware") << int(DispatchMember::RQ981) << "RQ 981" << "1202" << "MDR PAR GLP" << false;
        QTest::newRow("981 new firmware") << int(DispatchMember::RQ981) << "RQ 981" << "2003" << "MDR PAR GLP" << true;
    }
    void dispatchByFirmware()
    {
        QFETCH(int, member);
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, commands);
        QFETCH(bool, resolutionLine);
        Bench t(model);
        // Gives for example MRQ986, five blanks and the firmware, in the form the dispatcher
        // reads.
        t.b.meter->extraReplies.insert(QStringLiteral("MDR"), QStringLiteral("M") + QString(model).remove(' ') + "     " + firmware);
        const bool fresh = resolutionLine;
        QString glp = head("1");
        // The payload is built in the protocol the firmware should select, with the five blocks of
        // the RQ 981 or the three of the RQ 986.
        for (int i = 0; i < (model == u"RQ 981" ? 5 : 3); ++i)
            glp += fresh ? newBlock("N", "004.010") : oldBlock("N");
        t.glp(glp + (fresh ? QStringLiteral("1") : QString()));
        QVERIFY(!ParameterDispatch(DispatchMember(member), t.b.link, t.view, Today));
        QCOMPARE(Globals::FirmwareVersion, firmware);
        QCOMPARE(t.b.commands(), commands);
        // Only the new reports have a resolution line, so its presence tells which of the two was
        // chosen.
        QCOMPARE(t.view.lines().contains(QStringLiteral("D330:  0.01")), resolutionLine);
        QCOMPARE(t.view.lines().value(0), QStringLiteral("D110:  ") + model);
    }

    void dispatchRQ987LaysOutTheLiveSheet()
    {
        Bench t(QStringLiteral("RQ 987"));
        // The trailing blank must not keep the model from being recognised.
        Globals::CurrentModel = QStringLiteral("RQ 987 ");
        Globals::RQ988SheetMode = 3;
        t.b.meter->extraReplies.insert(QStringLiteral("MDR"), QStringLiteral("MRQ987     1103"));
        // True is not a failure here: with this firmware the dispatcher sets sheet mode 1, lays
        // the sheet out once and writes no parameter report, so PAR and GLP are not sent.
        QVERIFY(ParameterDispatch(DispatchMember::RQ987, t.b.link, t.view, Today));
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("1103"));
        QCOMPARE(int(Globals::RQ988SheetMode), 1);
        QCOMPARE(t.view.layouts, 1);
        QCOMPARE(t.b.commands(), QStringLiteral("MDR"));
        QVERIFY(t.view.writes.isEmpty());
    }

    void dispatchWrongModel_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("state");
        QTest::newRow("986") << int(DispatchMember::RQ986) << 255;
        QTest::newRow("987") << int(DispatchMember::RQ987) << 255;
        // The RQ 981 dispatcher shows the same message but leaves the error state as it was; the
        // other two set 255.
        QTest::newRow("981 keeps the state") << int(DispatchMember::RQ981) << 7;
    }
    void dispatchWrongModel()
    {
        QFETCH(int, member);
        QFETCH(int, state);
        Bench t(QStringLiteral("RQ 981"));
        Globals::CurrentModel = QStringLiteral("RQ 981");
        // State, firmware and sheet mode start with marks, so that a value left alone can be told
        // from one written anew.
        Globals::CommErrorState = 7;
        Globals::FirmwareVersion = QStringLiteral("0000");
        Globals::RQ988SheetMode = 3;
        // Lower case on purpose: the model is compared with its case, so even the RQ 981
        // dispatcher takes rq981 for a wrong model.
        t.b.meter->extraReplies.insert(QStringLiteral("MDR"), QStringLiteral("Mrq981     1103"));
        t.b.prompts->answer(platform::ui::Mb::OK, QStringLiteral("D126"));
        QVERIFY(ParameterDispatch(DispatchMember(member), t.b.link, t.view, Today));
        QCOMPARE(int(Globals::CommErrorState), state);
        // The reply carries firmware 1103, but it must not be stored when the model is wrong.
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("0000"));
        QCOMPARE(int(Globals::RQ988SheetMode), 3);
        QCOMPARE(t.b.commands(), QStringLiteral("MDR"));
        QVERIFY2(t.b.prompts->finished(), qPrintable(t.b.prompts->report()));
    }

    void dispatchFailedIdentify()
    {
        Bench t(QStringLiteral("RQ 986"));
        // The identify fails on the link, so the dispatcher stops after the first MDR and the port
        // is closed, unlike with a wrong model.
        t.b.meter->script(QStringLiteral("MDR"), QStringLiteral("Err8"));
        QVERIFY(ParameterDispatch(DispatchMember::RQ986, t.b.link, t.view, Today));
        QVERIFY(!t.b.view.port.PortOpen());
        QCOMPARE(t.b.commands(), QStringLiteral("MDR"));
    }
};

// Supplies main(), so this test is built as a program of its own, apart from the LCD row tests.
QTEST_MAIN(TestLegacyReports)
#include "tst_legacyreports.moc"
