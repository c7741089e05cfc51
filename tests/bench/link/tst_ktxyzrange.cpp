// The range and measure-mode commands against the simulated meter: the
// command each sends, the new samples, the skip after a one-digit change, the
// mode menu, and the failure table (no answer, Err6, Err7, Err8) of the one-
// and two-digit commands.
#include "KtxyzBench.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZRange.h"
#include "platform/cursor/MousePointer.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

using namespace benchlink;
using Kind = sim::KTXYZMeter::Scripted::Kind;
namespace Mb = platform::ui::Mb;

namespace {

// Sends the change through the function that matches the model's command form: "CHR 05" for the
// three RQ 79X names, "CHU 03" for the KT models and "CHR 3" with a single digit for the rest. A
// new RQ model lands in the one-digit branch unless its name is added to the first test.
void change(const QString& model, int16_t code)
{
    const QString m = model.trimmed();
    if (m == u"RQ 794" || m == u"RQ 797" || m == u"RQ 799")
        KTXYZCode::ChangeRange_RQ79X(code);
    else if (m.startsWith(QLatin1String("KT")))
        KTXYZCode::ChangeRange_KT7X4(code);
    else
        KTXYZCode::ChangeRange_XYZ(code);
}

} // namespace

// Both tests prepare the simulated meter, open the link, set the globals and call change(); then
// they check the commands sent, the prompts, the status caption and the port.
class TestKtxyzRange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestView::fillDictionary(); }

    // Accepted commands: the text the meter received (then the samples), the
    // skip flag, ReadingMode and the mode menu afterwards.
    void accepted_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("code");
        // Everything sent after the link was opened, joined by blanks. "CHR 3 RAS" is the command
        // and one sample; the two-digit commands are followed by two samples, as in "CHU 10 RDO
        // RDO".
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<int>("mvTick");      // the mV item afterwards (-1 untouched)
        QTest::newRow("779 pH to mV") << "RQ 779" << 1 << 3 << "CHR 3 RAS" << false << 3 << 1;
        // When the skip flag is set, ReadingMode stays at the mode being left (0 here) although
        // the meter accepted the command and a sample was taken. The mV tick is 0 and not -1, so
        // the menu was still written.
        QTest::newRow("776 pH to Rel mV skips") << "RQ 776" << 0 << 4 << "CHR 4 RAS" << true << 0 << 0;
        QTest::newRow("776 EC to pH skips") << "RQ 776" << 5 << 1 << "CHR 1 RAS" << true << 5 << 0;
        QTest::newRow("776 Rel mV to EC") << "RQ 776" << 4 << 5 << "CHR 5 RAS" << false << 5 << 0;
        QTest::newRow("987 mV to pH") << "RQ 987" << 3 << 0 << "CHR 0 RAS" << false << 0 << 0;
        QTest::newRow("794 to ISE") << "RQ 794" << 1 << 5 << "CHR 05 RAS RAS" << false << 5 << 0;
        // The tick stays at -1 because the menu function leaves all its items alone for mode 10.
        QTest::newRow("754 to D.O. ppm") << "KT 754" << 9 << 10 << "CHU 10 RDO RDO" << false << 10 << -1;
        QTest::newRow("704 to mV") << "KT 704" << 1 << 3 << "CHU 03 RMV RMV" << false << 3 << 1;
    }
    void accepted()
    {
        QFETCH(QString, model);
        QFETCH(int, from);
        QFETCH(int, code);
        QFETCH(QString, commands);
        QFETCH(bool, skip);
        QFETCH(int, modeAfter);
        QFETCH(int, mvTick);
        KtBench b(model);
        b.meter.mode = int16_t(from);
        // The KT 754 shows its values only if this flag is set in the header: a reply starting
        // "1010" is displayed, one starting "1000" gives dashes.
        if (model == u"KT 754")
            b.meter.flags = 0x10;
        b.open();
        // Set after open(), so that the change starts from these values whatever opening the link
        // wrote to them.
        Globals::ReadingMode = int16_t(from);
        Globals::PrevReadingMode = int16_t(from);
        Globals::SkipCount = 2;
        Globals::DefaultMousePointer = 0;
        b.view.status = QStringLiteral("kept");
        change(model, int16_t(code));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.commands(), commands);
        QCOMPARE(Globals::ReadingSkip, skip);
        QCOMPARE(int(Globals::ReadingMode), modeAfter);
        QCOMPARE(b.view.menu[size_t(ModeMenuItem::mV)], mvTick);
        // The caption must end as it began. The next check looks in the history to prove that the
        // progress text was shown in between and the caption not simply left alone.
        QCOMPARE(b.view.status, QStringLiteral("kept"));
        QVERIFY(b.view.statusHistory.contains(QStringLiteral("D305 ! D306")));
        QCOMPARE(platform::ui::screenMousePointer(), 0);
        QVERIFY(b.view.port.PortOpen());
    }

    // Failures: every error state gives a message; the one-digit command
    // closes the link, the two-digit ones keep it on Err6 and Err7 and put the
    // status caption back.
    void failures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("script");   // replies to the command; "-" silence, "~x" raw bytes
        QTest::addColumn<int>("stale");            // CommErrorState before
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("statusBack");
        const QString cr(QChar(13));
        // Six silences queued for one command, enough for the repeats these rows expect before
        // "D25" appears.
        const QStringList silent(6, QStringLiteral("-"));
        for (const char* m : {"RQ 779", "RQ 797", "KT 724"}) {
            const bool two = QString::fromLatin1(m) != u"RQ 779";
            const auto row = [&](const char* name, QStringList script, int stale, QStringList messages, bool open,
                                 bool back) {
                // addRow takes a printf format, so the three models give separate row names such
                // as "RQ 797 Err7".
                QTest::addRow("%s %s", m, name) << m << script << stale << messages << open << back;
            };
            row("Err6", {"Err6"}, 0, {"D215" + cr + "D211"}, two, two);
            // The + binds tighter than ?:, so the two-digit models expect "D423" alone, and only
            // the RQ 779 gets "D210" with the second line "D211".
            row("Err7", {"Err7"}, 0, {two ? "D423" : "D210" + cr + "D211"}, two, two);
            row("Err8", {"Err8"}, 0, {"D217" + cr + "D211"}, false, false);
            row("silent", silent, 0, {"D25"}, false, false);
            // CommErrorState still holds 6 from an earlier error. Silence must nevertheless end in
            // "D25" and a closed port, not in the Err6 message with the link kept.
            row("silent after a stale Err6", silent, 6, {"D25"}, false, false);
            // The literal is split after \x02 because E is a hex digit: written in one piece, the
            // escape would swallow it and give the single character 0x2E.
            row("silent, last reply an error text", QStringList(5, "-") << "~\x02" "Err5", 0, {"D25"}, false, false);
        }
    }
    void failures()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, script);
        QFETCH(int, stale);
        QFETCH(QStringList, messages);
        QFETCH(bool, open);
        QFETCH(bool, statusBack);
        KtBench b(model);
        b.open();
        const bool two = model != u"RQ 779";
        // The script is looked up by the exact command text, so this must match what change()
        // sends for the code used below: 3 becomes "CHR 3" or "CHR 03", and 7 becomes "CHU 07".
        const QString command = model == u"RQ 779" ? QStringLiteral("CHR 3")
                              : model == u"RQ 797" ? QStringLiteral("CHR 03")
                                                   : QStringLiteral("CHU 07");
        // The replies are queued in the order of the list. "-" queues a silence, a leading "~"
        // queues the remaining text as raw bytes, and anything else goes in as an ordinary reply.
        for (const QString& s : script) {
            if (s == u"-")
                b.meter.script(command, {}, 1, Kind::Silent);
            else if (s.startsWith(QLatin1Char('~')))
                b.meter.script(command, s.mid(1), 1, Kind::Raw);
            else
                b.meter.script(command, s);
        }
        for (const QString& m : messages)
            b.prompts.answer(Mb::OK, m);
        Globals::CommErrorState = int16_t(stale);
        // The KT 724 has no mode 3, so it goes from 6 to 7 while the others go from 1 to 3.
        Globals::ReadingMode = model == u"KT 724" ? 6 : 1;
        b.view.status = QStringLiteral("kept");
        change(model, int16_t(model == u"KT 724" ? 7 : 3));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.view.port.PortOpen(), open);
        // No sample follows a refused command.
        QCOMPARE(b.meter.readingsServed, 0);
        // The caption is compared only when the link stays open; rows that close it make no claim
        // about the text.
        if (statusBack)
            QCOMPARE(b.view.status, QStringLiteral("kept"));
        else if (open)
            QCOMPARE(b.view.status, QStringLiteral("D305 ! D306"));
        // The pointer must return to the default on every failure path, including those that close
        // the port.
        QCOMPARE(platform::ui::screenMousePointer(), Globals::DefaultMousePointer);
        Q_UNUSED(two);
    }
};

QTEST_MAIN(TestKtxyzRange)
#include "tst_ktxyzrange.moc"
