// The KTXYZ family on the bench link, over the loop link and the virtual
// clock with the simulated KTXYZ meter: the command exchange, the connect
// handshakes, the parameters reply, the live-reading requests, the RQ 779
// decoder and the LCD clears. The procedures of the family's later parts and
// of the GLP records are stood in for by recorders.
#include "KtxyzBench.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "core/ShellGlobals.h"
#include "families/ktxyz/KTXYZLink.h"
#include "glp/GlpRecord.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/basic/Regional.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "sim/KTXYZMeter.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QTest>

using namespace benchlink;
using Kind = sim::KTXYZMeter::Scripted::Kind;
namespace Mb = platform::ui::Mb;

namespace {

// One reading period of the bench clock: a sample taken and decoded by the
// sampler, then decoded again by the clock's refresh with re-reads allowed;
// 0 when the sample was taken.
int clockStep(KtBench& b)
{
    // The clock is virtual, so the period passes without real waiting. Time moves before the
    // request, and the code returned by get_sample is kept because the refresh below runs whether
    // or not a reading came.
    b.clock->advance(10000);
    const int taken = b.link.get_sample();
    // Re-reads are allowed for the refresh alone and withdrawn straight after. A flagged reading
    // then makes the refresh send GLP, while the sampler of the next step decodes with re-reads
    // off. Left on, the flag would let the next sampler send GLP first and change the command
    // order the tests compare.
    Globals::AllowReRead = true;
    KTXYZCode::LcdRefreshRQ779();
    Globals::AllowReRead = false;
    return taken;
}

// Expected text of dictionary entry n: D(25) gives "D25". The tests so compare entry numbers
// rather than wording, and a literal such as "D181" in the lcdClear rows means the same as D(181).
QString D(int n)
{
    return QStringLiteral("D%1").arg(n);
}

} // namespace

// Each scenario follows one pattern: build a KtBench, script the meter, queue the answers to the
// expected message boxes, call the link code, then compare commands sent, view state and Globals.
// Results travel through Globals, so a test first plants values that differ from the expected
// ones; a field the code forgot to write then shows. The x_data slots supply the rows that QtTest
// feeds to slot x one at a time.
class TestKtxyzLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this once before the first test. The dictionary has to be filled by then, since
    // parReply compares dictionary texts without building a bench.
    void initTestCase() { TestView::fillDictionary(); }

    // ---- command exchange --------------------------------------------------------------

    void exchange_data()
    {
        QTest::addColumn<QStringList>("script");   // PAR replies before the usual one; "-" silence, "~x" raw bytes
        QTest::addColumn<int>("stale");            // CommErrorState before the exchange
        // BenchCommand gives -1 for an answer taken and 0 for a failed exchange, whatever the
        // reason. The kind of failure shows in the state, the message and whether the port is
        // still open.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("open");
        const QString nak(QChar(21)), can(QChar(24)), ack(QChar(6));
        QTest::newRow("answered") << QStringList{} << 0 << -1 << 1 << 0 << "" << true;
        // A refusal costs a try but does not end the exchange: two refusals and then the usual
        // reply make 3 tries.
        QTest::newRow("NAK, CAN, then answered") << QStringList{nak, can} << 0 << -1 << 3 << 0 << "" << true;
        QTest::newRow("ACK is an answer") << QStringList{ack} << 0 << -1 << 1 << 0 << "" << true;
        // The list holds one empty string, so the meter sends a frame without text. That differs
        // from the empty list of the first row, where nothing is scripted and the usual reply
        // comes.
        QTest::newRow("empty frame is an answer") << QStringList{""} << 0 << -1 << 1 << 0 << "" << true;
        QTest::newRow("silent: six tries") << QStringList(6, "-") << 0 << 0 << 6 << 0 << D(25) << false;
        // The bytes sent are an x, STX, PAR and ETX. The frame is complete but does not stand at
        // the start of what arrives, and each of the six tries ends as if the meter were silent.
        QTest::newRow("late replies: six tries") << QStringList(6, "~x\x02PAR\x03") << 0 << 0 << 6 << 0 << D(25) << false;
        // An Err6 reply ends the exchange on the first try, unlike NAK and CAN, and leaves its
        // digit in CommErrorState. No message appears here; telling the user is left to the
        // caller, as connectFailures shows.
        QTest::newRow("Err6 keeps the link") << QStringList{"Err6"} << 0 << 0 << 1 << 6 << "" << true;
        QTest::newRow("Err6 inside a text") << QStringList{"abErr6cd"} << 0 << 0 << 1 << 6 << "" << true;
        QTest::newRow("Err7 keeps the link") << QStringList{"Err7"} << 0 << 0 << 1 << 7 << "" << true;
        QTest::newRow("Err8 closes quietly") << QStringList{"Err8"} << 0 << 0 << 1 << 8 << "" << false;
        // Five silent tries are followed by STX and "Err5" without an ETX, so the sixth try never
        // gets a whole frame. The link closes, but the Err text suppresses the message. The
        // literal is split because E is a hex digit and "\x02E" would be read as one escape.
        QTest::newRow("last reply with Err: no message")
            << (QStringList(5, "-") << "~\x02" "Err5") << 0 << 0 << 6 << 0 << "" << false;
        // An error state left by an earlier exchange neither hides this
        // failure nor changes its message.
        QTest::newRow("stale 6 does not hide a silent meter") << QStringList(6, "-") << 6 << 0 << 6 << 0 << D(25) << false;
        QTest::newRow("stale 7 does not hide a silent meter") << QStringList(6, "-") << 7 << 0 << 6 << 0 << D(25) << false;
    }
    // One script entry answers one PAR command, so the number of PAR commands the meter counted
    // tells how many tries were made.
    void exchange()
    {
        QFETCH(QStringList, script);
        QFETCH(int, stale);
        QFETCH(int, result);
        QFETCH(int, tries);
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(bool, open);
        KtBench b(QStringLiteral("RQ 779"));
        b.open();
        for (const QString& s : script) {
            if (s == u"-")
                b.meter.script(QStringLiteral("PAR"), {}, 1, Kind::Silent);
            else if (s.startsWith(QLatin1Char('~')))
                b.meter.script(QStringLiteral("PAR"), s.mid(1), 1, Kind::Raw);
            else
                b.meter.script(QStringLiteral("PAR"), s);
        }
        // Answers must be queued before the exchange, because the message box is raised inside the
        // call. A row with an empty message queues nothing.
        if (!message.isEmpty())
            b.prompts.answer(Mb::OK, message);
        Globals::CommErrorState = int16_t(stale);
        // A valid reading with a reply text is planted so that its removal can be seen:
        // ReadingValid must be false after the exchange whatever the result, and the reply must be
        // empty after a failure.
        Globals::ReadingValid = true;
        Globals::LastSample.Reply = QStringLiteral("earlier");
        QCOMPARE(int(KTXYZCode::BenchCommand(QStringLiteral("PAR"))), result);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(int(b.meter.commands.count(QStringLiteral("PAR"))), tries);
        QCOMPARE(int(Globals::CommErrorState), state);
        QCOMPARE(b.view.port.PortOpen(), open);
        QVERIFY(!Globals::ReadingValid);
        // After a final NAK or CAN the accepted answer came from one more try, which got the usual
        // PAR reply. Otherwise the last scripted text is itself the answer: the ACK row expects
        // the ACK character in Reply, the NAK, CAN row expects ParReply().
        const bool refusedLast = !script.isEmpty() && (script.last() == QString(QChar(21)) || script.last() == QString(QChar(24)));
        if (result == -1)
            QCOMPARE(Globals::LastSample.Reply, script.isEmpty() || refusedLast ? sim::KTXYZMeter::ParReply() : script.last());
        else
            QVERIFY(Globals::LastSample.Reply.isEmpty());
        // One write per try: the prefix, the command and CR.
        QCOMPARE(b.meter.writes.last().bytes, QByteArray("\x1bPAR\r"));
        // Six tries of at least 1500 ms each must have passed on the virtual clock, 9000 ms in
        // total. It is a lower bound, as the time since b.start also covers opening the port.
        if (tries == 6 && result == 0)
            QVERIFY(b.clock->now() - b.start >= 6 * 1500);
    }

    // ---- handshakes ----------------------------------------------------------------------

    void handshake_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("commands");
        // The version has no point in it: the KT 754 reports "02.007" and the handshake stores
        // "02007".
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lastSheet");
        // The test checks this column just for being empty or not: a text means that the report
        // window must have been loaded.
        QTest::addColumn<QString>("calls");
        QTest::newRow("RQ 779") << "RQ 779" << "" << "MDR PAR GLP" << "1103" << 1 << 6
                                << "GlpReport";
        QTest::newRow("RQ 987 new firmware") << "RQ 987" << "1103" << "MDR PAR GLP" << "1103" << 1 << 6
                                             << "GlpReport";
        QTest::newRow("RQ 986 old firmware") << "RQ 986" << "1002" << "MDR PAR GLP" << "1002" << 1 << 6
                                             << "GlpReport";
        QTest::newRow("KT 704") << "KT 704" << "" << "MDL INF" << "01105" << 1 << 6
                                << "GlpReportRQ797";
        // The KT 724 starts in mode 6 and sizes sheets 1 to 3, where the other models start in
        // another mode and size sheets 1 to 6.
        QTest::newRow("KT 724") << "KT 724" << "" << "MDL INF" << "01105" << 6 << 3
                                << "GlpReport";
        QTest::newRow("KT 734") << "KT 734" << "" << "MDL INF" << "01105" << 1 << 6
                                << "GlpReport";
        QTest::newRow("KT 754") << "KT 754" << "02.007" << "MDL INF" << "02007" << 10 << 6
                                << "";
    }
    void handshake()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, commands);
        QFETCH(QString, version);
        QFETCH(int, mode);
        QFETCH(int, lastSheet);
        QFETCH(QString, calls);
        KtBench b(model, firmware);
        b.open();
        // 7 marks a sheet as untouched. The handshake writes 100 into the sheets it uses, so after
        // a KT 724 handshake sheets 1 to 3 hold 100 and sheets 4 to 6 still hold 7.
        for (auto& s : Globals::SheetTable)
            s.MaxRows = 7;
        // These globals start at values opposite to those a finished handshake leaves: stage 2
        // must become 0, not connected must become connected, and skipping must be switched off.
        // ReadingFieldWidths is emptied so that the 7 checked below can only have been written by
        // the handshake.
        Globals::ConnectStage = 2;
        Globals::KtxyzConnected = false;
        Globals::FirmwareVersion.clear();
        Globals::SkipReading = true;
        Globals::ReadingFieldWidths = {};
        // The RQ models share one handshake, while each KT model has its own. A KT name not tested
        // for here would fall through to the KT 754 handshake, so a new KT row needs its own
        // branch.
        const int16_t r = model.startsWith(QLatin1String("KT")) ? (model == u"KT 704"   ? KTXYZCode::BenchConnectKT704()
                                                                  : model == u"KT 724" ? KTXYZCode::BenchConnectKT724()
                                                                  : model == u"KT 734" ? KTXYZCode::BenchConnectKT734()
                                                                                       : KTXYZCode::BenchConnectKT754())
                                                               : KTXYZCode::BenchConnectRQ();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        // The return convention is the reverse of BenchCommand: a handshake gives 0 for success
        // and -1 for failure.
        QCOMPARE(int(r), 0);
        QCOMPARE(b.commands(), commands);
        QCOMPARE(Globals::FirmwareVersion, version);
        QCOMPARE(int(Globals::ReadingMode), mode);
        // 255 is none of the reading modes, so the first decoded reading counts as a change of
        // mode and runs the mode view. decodeRQ779 uses the same value to tell whether the view
        // has run.
        QCOMPARE(int(Globals::PrevReadingMode), 255);
        QCOMPARE(int(Globals::ConnectStage), 0);
        QCOMPARE(int(Globals::SkipCount), 2);
        QVERIFY(!Globals::SkipReading);
        // The handshake leaves re-reads allowed, so the first reading after a connect can already
        // trigger a GLP re-read. flaggedReadingReReadOnce depends on this.
        QVERIFY(Globals::AllowReRead);
        QVERIFY(Globals::KtxyzConnected);
        // The fallback of true makes the check fail as well when the handshake never touched the
        // control.
        QCOMPARE(b.view.enabled.value(Control::b_open, true), false);
        // The calibration reply is decoded and its report written, loading the
        // GLP window hidden; the KT 754 writes none.
        QCOMPARE(RQ988GLPFrm::instance() != nullptr, !calls.isEmpty());
        if (RQ988GLPFrm* w = RQ988GLPFrm::instance())
            QVERIFY(!w->isVisible());
        // The window outlives the bench, so it is unloaded before the next row. A window left from
        // an earlier row would make the KT 754 row find an instance where it expects none.
        RQ988GLPFrm::Unload();
        // The mode menu is ticked for the mode the handshake starts from (a
        // pH mode at resolution 0.01; the EC and D.O. modes tick nothing).
        QCOMPARE(b.view.menu[0], mode == 1 ? 1 : -1);
        QVERIFY(b.view.calls.contains(QStringLiteral("EnableBenchCommands")));
        QVERIFY(b.view.calls.contains(QStringLiteral("SetBenchSheetNames 1")));
        // The widths are looked up by model: KT 72x uses entry 5 and the other models of this
        // table entry 1. The RQ 776 in handshakeFailures uses entry 2.
        QVERIFY(Globals::ReadingFieldWidths[model.startsWith(QLatin1String("KT 72")) ? 5 : 1][1] == 7);
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(int(Globals::SheetTable[size_t(i)].MaxRows), i <= lastSheet ? 100 : 7);
        // "1103" is the one version in the table that counts as new. "1002" does not, and neither
        // do the five-digit versions of the KT meters.
        QCOMPARE(KTXYZCode::IsNewFirmware(Globals::FirmwareVersion), version == u"1103");
        if (!model.startsWith(QLatin1String("KT")))
            QCOMPARE(Globals::InstrumentInfo.InstrumentId, QStringLiteral("0012"));
    }

    // Each scope has its own bench, so a scenario starts with a fresh meter, prompt queue and
    // view. The handshakes are called directly here, which shows what they leave behind before the
    // Connect button's own cleanup.
    void handshakeFailures()
    {
        // An RQ 776 chosen while an RQ 779 answers: identified as another
        // model after MDR, nothing more sent, the port stays open.
        {
            KtBench b(QStringLiteral("RQ 776"));
            b.meter.reportedModel = QStringLiteral("RQ 779");
            b.open();
            b.prompts.answer(Mb::OK, D(126));
            QCOMPARE(int(KTXYZCode::BenchConnectRQ()), -1);
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QCOMPARE(b.prompts.asked().first().message.icon, platform::ui::MessageIcon::None);
            QCOMPARE(b.commands(), QStringLiteral("MDR"));
            // 255 marks the wrong-model case in CommErrorState, apart from the digits 6 to 8 that
            // come from Err replies. connectFailures finds the same value after the Connect button
            // has disconnected.
            QCOMPARE(int(Globals::CommErrorState), 255);
            // The return value is -1 although the connected flag is set and the port is open. A
            // caller must go by the return value and do the disconnecting itself, as
            // b_connect_Click does in the wrong-model case of connectFailures.
            QVERIFY(Globals::KtxyzConnected);
            QVERIFY(b.view.port.PortOpen());
            QCOMPARE(int(Globals::ReadingFieldWidths[2][1]), 7);   // filled for the RQ 776
        }
        // A KT meter of another model: the warning icon.
        {
            KtBench b(QStringLiteral("KT 724"));
            b.meter.reportedModel = QStringLiteral("KT 704");
            b.open();
            b.prompts.answer(Mb::OK, D(126));
            QCOMPARE(int(KTXYZCode::BenchConnectKT724()), -1);
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QCOMPARE(b.prompts.asked().first().message.icon, platform::ui::MessageIcon::Exclamation);
        }
        // A calibration reply the decoder rejects: connected, no report.
        {
            KtBench b(QStringLiteral("RQ 794"));
            // The GLP reply does not decide whether the connect succeeds: with "Z" the handshake
            // still returns 0, and just the report is left out.
            b.meter.replies.insert(QStringLiteral("GLP"), QStringLiteral("Z"));
            b.open();
            QCOMPARE(int(KTXYZCode::BenchConnectRQ()), 0);
            QVERIFY(!RQ988GLPFrm::instance());
        }
        // PAR refused with Err7: the handshake ends, the link stays, no GLP.
        {
            KtBench b(QStringLiteral("RQ 799"));
            b.meter.script(QStringLiteral("PAR"), QStringLiteral("Err7"));
            b.open();
            QCOMPARE(int(KTXYZCode::BenchConnectRQ()), -1);
            QCOMPARE(b.commands(), QStringLiteral("MDR PAR"));
            QVERIFY(b.view.port.PortOpen());
        }
    }

    // ---- parameters reply ------------------------------------------------------------------

    void parReply_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("fields");  // id, number, flags, switch2, language, switch1, buffer1, buffer2, option
        // The reply has fixed columns of 4, 2, 2, 3, 1, 7, 7 and 2 characters. Here "  12" is
        // zero-filled to "0012", then come "30", "12", "ENG", "1", "  4.010", "-02.010" and "+3".
        // The "-02.010" gives the text D(431) instead of a value, and "+3" gives D(417).
        QTest::newRow("RQ 797 full") << "RQ 797" << "  123012ENG1  4.010-02.010+3"
                                     << QStringList{"0012", "30", "12", D(449), D(424) + ": " + D(425), D(430),
                                                    D(331) + " 1 = 4.010 pH", D(331) + " 2 " + D(431), D(418) + " " + D(417)};
        // The language is matched without regard to case, the number " 5" loses its blank, and
        // buffer values are written with three decimals, so "7.01" becomes "7.010". The option
        // "-1" is shown as it stands, unlike the "+3" above.
        QTest::newRow("KT 704 lower-case language, flags 03")
            << "KT 704" << "0012 503ita0   7.01  4.000-1"
            << QStringList{"0012", "5", "03", D(450), D(424) + ": " + D(426), D(429), D(331) + " 1 = 7.010 pH",
                           D(331) + " 2 = 4.000 pH", D(418) + " -1"};
        // An unknown language and a switch character that is neither 0 nor 1 give empty texts
        // rather than an error. The reply ends before the buffers, so their labels appear with no
        // number between "=" and "pH".
        QTest::newRow("RQ 794 unknown language, no option")
            << "RQ 794" << "00120712DEUx" << QStringList{"0012", "7", "12", D(449), "", "", D(331) + " 1 =  pH",
                                                         D(331) + " 2 =  pH", ""};
        // For the RQ 779 decoding stops after the flags, the eighth character, although the reply
        // goes on. Even the text taken from the flags for other models stays empty.
        QTest::newRow("RQ 779 only the first eight") << "RQ 779" << "0012301 ENG1  4.010-02.010+3"
                                                     << QStringList{"0012", "30", "1 ", "", "", "", "", "", ""};
        // "xx" stands where the number belongs. The id read before it is kept, and the fields
        // after it are empty, including the ones the reply does carry.
        QTest::newRow("not a number ends after the id") << "RQ 797" << "0012xx12ENG1"
                                                        << QStringList{"0012", "", "", "", "", "", "", "", ""};
    }
    // The decoder returns 0 for short and malformed replies too, so a caller learns from the
    // fields, not from the result, how much was understood. CurrentModel selects the layout and
    // must be set before the call.
    void parReply()
    {
        QFETCH(QString, model);
        QFETCH(QString, reply);
        QFETCH(QStringList, fields);
        Globals::CurrentModel = model;
        // An old language text is planted to prove that the decoder empties the fields first.
        // Without that, a reply that ends early would leave the data of the instrument connected
        // before.
        Globals::InstrumentInfo.LanguageText = QStringLiteral("old");
        QCOMPARE(int(KTXYZCode::DecodeParReply(reply)), 0);
        const auto& i = Globals::InstrumentInfo;
        // The order must follow the comment on the fields column, as the lists are compared
        // position by position.
        const QStringList got{i.InstrumentId,      i.CalExpiryDays,     i.SettingsFlagsText,
                              i.TemperatureUnitText, i.LanguageText,    i.OnOffSettingText,
                              i.CustomBuffer1Text, i.CustomBuffer2Text, i.IseSettingText};
        QCOMPARE(got, fields);
    }

    // ---- live-reading requests ----------------------------------------------------------------

    void requestCommands_data()
    {
        QTest::addColumn<QString>("model");
        // hostMode is the mode the program believes in and picks the command from; meterMode is
        // the one the simulated meter is really in. Rows where they differ show how the program
        // catches up.
        QTest::addColumn<int>("hostMode");
        QTest::addColumn<int>("meterMode");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("modeAfter");
        QTest::newRow("RQ 779 RAS") << "RQ 779" << 1 << 1 << "RAS" << 1;
        QTest::newRow("RQ 797 RAS") << "RQ 797" << 1 << 1 << "RAS" << 1;
        QTest::newRow("KT 704 pH") << "KT 704" << 1 << 1 << "RPH" << 1;
        QTest::newRow("KT 704 pH 0.001") << "KT 704" << 0 << 0 << "RPH" << 0;
        // The program asks RPH for mode 1, but the meter is in mode 5 and answers with W and its
        // mode. The same get_sample call then sends RIS, and ReadingMode ends at 5.
        QTest::newRow("KT 704 told the mode by W") << "KT 704" << 1 << 5 << "RPH RIS" << 5;
        QTest::newRow("KT 704 mV") << "KT 704" << 4 << 4 << "RMV" << 4;
        QTest::newRow("KT 724 TDS") << "KT 724" << 7 << 7 << "RTD" << 7;
        QTest::newRow("KT 724 W to NaCl") << "KT 724" << 6 << 8 << "REC RNC" << 8;
        // The decoded reading brings the mode the meter is in.
        QTest::newRow("KT 734 mode 5 asks RPH") << "KT 734" << 5 << 1 << "RPH" << 1;
        QTest::newRow("KT 734 EC") << "KT 734" << 6 << 6 << "REC" << 6;
        QTest::newRow("KT 754 RDO") << "KT 754" << 10 << 10 << "RDO" << 10;
    }
    void requestCommands()
    {
        QFETCH(QString, model);
        QFETCH(int, hostMode);
        QFETCH(int, meterMode);
        QFETCH(QString, commands);
        QFETCH(int, modeAfter);
        KtBench b(model);
        b.meter.mode = int16_t(meterMode);
        b.open();
        Globals::ReadingMode = int16_t(hostMode);
        // The request shows D(33) while it runs and must put the earlier status back. The planted
        // text proves the restoring, and statusHistory proves that D(33) was shown in between.
        b.view.status = QStringLiteral("kept");
        const int16_t r = b.link.get_sample();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(int(r), 0);
        QCOMPARE(b.commands(), commands);
        QVERIFY(Globals::ReadingValid);
        QCOMPARE(Globals::LastSample.Reply, b.meter.readingReply());
        QVERIFY(!Globals::LastSample.SampleDate.isEmpty());
        QCOMPARE(Globals::LastSample.SampleTime.size(), 8);
        QCOMPARE(b.view.status, QStringLiteral("kept"));
        QVERIFY(b.view.statusHistory.contains(D(33)));
        QVERIFY(!Globals::ReadingRequestBusy);
        if (!model.startsWith(QLatin1String("RQ 779")))
            QCOMPARE(int(Globals::ReadingMode), modeAfter);
        // RAS and RDO: the prefix alone, then the command after the pauses.
        const auto& w = b.meter.writes;
        if (model == u"RQ 779" || model == u"RQ 797" || model == u"KT 754") {
            QCOMPARE(w.size(), 2);
            QCOMPARE(w[0].bytes, QByteArray("\x1b"));
            // mid(1) of a one-byte array is empty, so the second write is expected to be the
            // command and CR without a prefix, for example "RAS" and CR.
            QCOMPARE(w[1].bytes, QByteArray("\x1b").mid(1) + commands.toLatin1() + "\r");
            QVERIFY(w[1].at - w[0].at >= 100);   // dlyset2cmd + dlyprefix
        } else {
            // The other commands go out as one write with the prefix in front. After a W the last
            // write belongs to the second command, so section with -1 picks RIS from "RPH RIS".
            QCOMPARE(w.last().bytes, QByteArray("\x1b") + commands.section(QLatin1Char(' '), -1).toLatin1() + "\r");
        }
        // The KT readings go to their decoders.
        if (model.startsWith(QLatin1String("KT")))
            QCOMPARE(Globals::LastReadingReply, b.meter.readingReply());
    }

    void requestFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("script");   // reading replies; "-" silence
        // get_sample gives 0 for a reading taken, 1 for no reading with the link kept, and 2 for
        // no reading with the link closed.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const int excl = int(platform::ui::MessageIcon::Exclamation), crit = int(platform::ui::MessageIcon::Critical);
        const QString cr(QChar(13));
        // A reading request makes up to twelve tries where BenchCommand makes six. Silence and
        // refusals both use up tries and end in the same message.
        QTest::newRow("twelve silent tries") << "RQ 779" << QStringList(12, "-") << 2 << 12 << 0 << D(25) << crit;
        QTest::newRow("twelve refusals") << "KT 704" << QStringList(12, QString(QChar(24))) << 2 << 12 << 0 << D(25) << crit;
        // Err6 is tried again here, whereas it ends a BenchCommand exchange at once. When the
        // twelve tries are spent, the message names this error, D(215), instead of the general
        // D(25).
        QTest::newRow("Err6 on every try") << "RQ 776" << QStringList(12, "Err6") << 2 << 12 << 6 << D(215) + cr + D(211) << excl;
        // The second try brings the reading, and yet CommErrorState stays 6. The state alone
        // therefore does not tell whether a request failed; the result does.
        QTest::newRow("Err6 then a reading") << "RQ 779" << QStringList{"Err6"} << 0 << 2 << 6 << "" << 0;
        // The spelling with one r counts as the same error. The state it sets survives the eleven
        // silent tries that follow and still selects the message at the end.
        QTest::newRow("Er6 then silence") << "KT 724" << (QStringList{"Er6"} << QStringList(11, "-")) << 2 << 12 << 6
                                          << D(215) + cr + D(211) << excl;
        // The short spelling is an error only when it is the whole text. With one more character
        // the text is accepted as a reading on the first try.
        QTest::newRow("Er6 and more is a reading") << "RQ 779" << QStringList{"Er6x"} << 0 << 1 << 0 << "" << 0;
        // Err7 ends the request on the first try for every model listed, but what follows depends
        // on the model: the RQ 779 closes the link, the RQ 797 and the KT 754 keep it and show
        // D(423).
        QTest::newRow("Err7, RQ 779 closes") << "RQ 779" << QStringList{"Err7"} << 2 << 1 << 7 << D(210) + cr + D(211) << excl;
        QTest::newRow("Err7, RQ 797 keeps") << "RQ 797" << QStringList{"Err7"} << 1 << 1 << 7 << D(423) << excl;
        QTest::newRow("Err7, KT 754 keeps") << "KT 754" << QStringList{"Err7"} << 1 << 1 << 7 << D(423) << excl;
        QTest::newRow("Err8") << "KT 734" << QStringList{"Err8"} << 2 << 1 << 8 << D(210) + cr + D(211) << excl;
        QTest::newRow("Err 8") << "RQ 779" << QStringList{"Err 8"} << 2 << 1 << 8 << D(210) + cr + D(211) << excl;
        // A W that names no readable mode gives nothing to switch to, so it is counted like a
        // failed try: eleven of them and one silence use up the twelve.
        QTest::newRow("W without a number uses a try") << "KT 704" << (QStringList(11, "W?x") << "-") << 2 << 12 << 0
                                                        << D(25) << crit;
        // A meter that keeps answering "W" ends in the failure path.
        QTest::newRow("endless W") << "KT 734" << QStringList(200, "W01") << 2 << 24 << 0 << D(25) << crit;
    }
    void requestFailures()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, script);
        QFETCH(int, result);
        QFETCH(int, tries);
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(int, icon);
        KtBench b(model);
        b.open();
        if (model == u"KT 734")
            Globals::ReadingMode = 6;   // asks REC, the meter measures pH: "W01" would be honest once
        for (const QString& s : script) {
            if (s == u"-")
                b.meter.scriptReadings({}, 1, Kind::Silent);
            else
                b.meter.scriptReadings(s);
        }
        if (!message.isEmpty())
            b.prompts.answer(Mb::OK, message);
        Globals::AutologOn = true;
        // An error state from before must not leak into this request: the silent rows expect 0
        // here and the general message, not the one for 7.
        Globals::CommErrorState = 7;   // left by an earlier exchange
        const QString statusBefore = b.view.status;
        const int16_t r = b.link.get_sample();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(int(r), result);
        // No handshake has run on this bench, so each command the meter recorded is one try of the
        // request.
        QCOMPARE(int(b.meter.commands.size()), tries);
        QCOMPARE(int(Globals::CommErrorState), state);
        if (!message.isEmpty())
            QCOMPARE(int(b.prompts.asked().first().message.icon), icon);
        QCOMPARE(b.view.port.PortOpen(), result != 2);
        // Only a closed link stops autologging. After result 1 the log stays on, and later
        // requests can go on filling it.
        QCOMPARE(Globals::AutologOn, result != 2);
        QCOMPARE(b.view.autologStops, result == 2 ? 1 : 0);
        QCOMPARE(Globals::ReadingValid, result == 0);
        QVERIFY(!Globals::ReadingRequestBusy);
        if (result == 2)
            QCOMPARE(b.view.connectCaption, D(3));
        // A link kept after "Err7" shows its status again, not "Reading...".
        if (result == 1)
            QCOMPARE(b.view.status, statusBefore);
    }

    // A stray byte on the line that runs into a reading frame on its way
    // (an ACK, garbage) makes no reading: the try fails, and the meter's
    // answer to the next try is the reading taken.
    void strayInAFrame_data()
    {
        QTest::addColumn<int>("at");   // frame text before the stray
        QTest::addColumn<QByteArray>("stray");
        QTest::addRow("an ACK after the STX") << 0 << QByteArray("\x06");
        QTest::addRow("an ACK in the text") << 8 << QByteArray("\x06");
        // The offset counts characters of the reading after the STX, so 8 puts the garbage between
        // the eighth and the ninth character.
        QTest::addRow("garbage in the text") << 8 << sim::GarbageBytes;
        QTest::addRow("a NAK in the text") << 4 << QByteArray("\x15");
    }
    void strayInAFrame()
    {
        QFETCH(int, at);
        QFETCH(QByteArray, stray);
        KtBench b(QStringLiteral("RQ 779"));
        b.open();
        const QString reading = b.meter.readingReply();
        // The stray must have frame text after it. With a shorter reading it would land right
        // before the ETX and the row would test another case.
        QVERIFY(reading.size() > at);
        // The frame is built by hand as STX, the first part, the stray, the rest and ETX, and sent
        // raw. fromLatin1 turns each stray byte into the character of the same value.
        b.meter.scriptReadings(QString(QChar(2)) + reading.left(at) + QString::fromLatin1(stray) + reading.mid(at)
                                   + QChar(3),
                               1, Kind::Raw);
        QCOMPARE(int(b.link.get_sample()), 0);
        QCOMPARE(Globals::LastSample.Reply, reading);
        // Two commands: the spoiled try and the one whose clean answer is taken. Asserting the
        // count shows that the reading was not pieced together from the first frame.
        QCOMPARE(int(b.meter.commands.size()), 2);
        QVERIFY(b.prompts.asked().isEmpty());
    }

    void requestEdges()
    {
        // A request while another runs: nothing touched.
        {
            KtBench b(QStringLiteral("RQ 779"));
            b.open();
            // The flag is raised by hand to stand for a request in progress, as could happen when
            // a second one starts while the first is still waiting.
            Globals::ReadingRequestBusy = true;
            Globals::ReadingValid = true;
            Globals::LastSample.Reply = QStringLiteral("kept");
            QCOMPARE(int(KTXYZCode::RequestSampleRAS()), 1);
            QVERIFY(Globals::ReadingValid);
            QCOMPARE(Globals::LastSample.Reply, QStringLiteral("kept"));
            QVERIFY(b.meter.commands.isEmpty());
            QVERIFY(b.view.statusHistory.isEmpty());
            // The request turned away does not lower the flag, since it belongs to the one in
            // progress. It is lowered by hand, as a request that finds it raised returns 1 without
            // sending anything.
            Globals::ReadingRequestBusy = false;
        }
        // A reply in pieces is gathered across several reads.
        {
            KtBench b(QStringLiteral("RQ 779"));
            b.open();
            b.meter.setBaud(300);   // 33 ms a byte: the frame arrives over half a second
            QCOMPARE(int(KTXYZCode::RequestSampleRAS()), 0);
            QCOMPARE(Globals::LastSample.Reply, b.meter.readingReply());
        }
        // The port goes away under a request: one message, the window disconnected.
        {
            KtBench b(QStringLiteral("RQ 779"));
            b.open();
            // The cut is armed after open(), so it hits the request and not the opening of the
            // port.
            b.meter.faults.lineCut.times = 1;
            b.prompts.answer(Mb::OK, D(25));
            QCOMPARE(int(KTXYZCode::RequestSampleRAS()), 2);
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QVERIFY(!b.view.port.PortOpen());
        }
    }

    // ---- RQ 779 decoder --------------------------------------------------------------------

    void decodeRQ779_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("reRead");
        QTest::addColumn<QStringList>("lcd");   // LCD(0..3) after; "=" unchanged
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("sent");
        // The first digit is the mode, the third character the range mark. After the
        // four-character header come 7 characters of value and 5 of temperature in tenths: "
        // 7.012" and "00250" give 7.012 and 25.0. The mode sets the decimals, so the same value
        // shows as 7.01 in mode 1.
        QTest::newRow("mode 0") << "00RR  7.01200250" << false << QStringList{"7.012", "25.0", "=", "="} << 0 << "";
        QTest::newRow("mode 1") << "10RR  7.01200250" << false << QStringList{"7.01", "25.0", "=", "="} << 1 << "";
        QTest::newRow("mode 2") << "20RR    7.0-0050" << false << QStringList{"7.0", "-5.0", "=", "="} << 2 << "";
        // An O as range mark replaces the value with dashes and a blank empties it, while the
        // temperature is still shown.
        QTest::newRow("out of range") << "00OR  7.01200250" << false << QStringList{"----", "25.0", "=", "="} << 0 << "";
        QTest::newRow("blank range: empty") << "00 R  7.01200250" << false << QStringList{"", "25.0", "=", "="} << 0 << "";
        QTest::newRow("no temperature") << "00RR  7.012-----" << false << QStringList{"7.012", "----", "=", "="} << 0 << "";
        QTest::newRow("header only") << "10RR" << false << QStringList{"----", "----", "=", "="} << 1 << "";
        // A refusal leaves ReadingMode at the 7 planted by the test, puts dashes in the first two
        // displays and empties the other two. The ERR form is recognised in lower case as well.
        QTest::newRow("CAN refusal") << "\x18" << false << QStringList{"----", "----", "", ""} << 7 << "";
        QTest::newRow("NAK refusal") << "\x15" << false << QStringList{"----", "----", "", ""} << 7 << "";
        QTest::newRow("ERR refusal") << "err 3" << false << QStringList{"----", "----", "", ""} << 7 << "";
        // CAN is a refusal only when it stands alone. Here it is taken as the mode digit, which is
        // not hex, so the reading is re-read with GLP and nothing is shown. The literal is split
        // because "\x180" would be read as one escape.
        QTest::newRow("CAN and more is a reading") << "\x18" "0RR  7.01200250" << false
                                                   << QStringList{"=", "=", "=", "="} << -9 << "GLP";
        // The first digit is hex, with 8 as a flag on top of the mode: A is 8 + 2, so mode 2. With
        // re-reads off the flag is dropped and no GLP is sent.
        QTest::newRow("A without re-read: mode 2") << "A0RR    7.000250" << false
                                                   << QStringList{"7.0", "25.0", "=", "="} << 2 << "";
        // 8 is the flag with mode 0. With re-reads allowed the decoder sends GLP and still shows
        // the reading it was called for.
        QTest::newRow("8 with re-read: GLP, then shown") << "80RR  7.01200250" << true
                                                         << QStringList{"7.012", "25.0", "=", "="} << 0 << "GLP";
        QTest::newRow("mode 4 is no RQ 779 mode") << "40RR  7.01200250" << false << QStringList{"=", "=", "=", "="} << 4 << "";
        QTest::newRow("not hex: re-read, nothing shown") << "X0RR  7.01200250" << true
                                                         << QStringList{"=", "=", "=", "="} << -9 << "GLP";
    }
    void decodeRQ779()
    {
        QFETCH(QString, reply);
        QFETCH(bool, reRead);
        QFETCH(QStringList, lcd);
        QFETCH(int, mode);
        QFETCH(QString, sent);
        KtBench b(QStringLiteral("RQ 779"));
        b.open();
        // None of the replies leads to mode 7, so a row that expects 7 proves that the decoder
        // left the mode alone.
        Globals::ReadingMode = 7;
        // A row that expects GLP turns re-reads on by itself, whatever its reRead column says. The
        // row with CAN and more text has false there and relies on this.
        Globals::AllowReRead = reRead || sent == u"GLP";
        b.view.lcds = {"a", "b", "c", "d"};
        Globals::LastSample.Reply = reply;
        KTXYZCode::LcdRefreshRQ779();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        // "=": not written by the decoder; the mode view that a change of mode
        // runs (every reading here but the refusals) has blanked it.
        const bool viewRan = Globals::PrevReadingMode != 255;
        const std::array<QString, 4> before{"a", "b", "c", "d"};
        // For "=" the expected text is empty when the mode view ran and the planted letter when it
        // did not. For the mode 0 row the third and fourth displays must therefore be empty.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(b.view.lcds[size_t(i)], lcd[i] == u"=" ? (viewRan ? QString() : before[size_t(i)]) : lcd[i]);
        QCOMPARE(int(Globals::ReadingMode), mode);
        QCOMPARE(b.commands(), sent);
        QCOMPARE(Globals::LastReadingReply, reply);
        // GLP loaded the hidden report window, which is unloaded here so that later tests start
        // without one.
        if (sent == u"GLP") {
            QVERIFY(RQ988GLPFrm::instance());
            RQ988GLPFrm::Unload();
        }
        // A change to a pH mode runs the mode view with its units.
        if (mode >= 0 && mode <= 2) {
            QCOMPARE(b.view.ums[0], QStringLiteral("pH"));
            QCOMPARE(int(Globals::PrevReadingMode), mode);
        }
    }

    // Under a comma locale the meter's point still separates the decimals;
    // the LCD writes the regional separator.
    void decodeCommaLocale()
    {
        // The port is not opened: the decoder works on LastSample.Reply and needs no link as long
        // as the reading asks for no re-read.
        KtBench b(QStringLiteral("RQ 779"));
        basic::RegionalSettings comma;
        comma.sDecimal = QStringLiteral(",");
        // With the comma also as thousands separator, the point of "7.012" has no meaning in the
        // locale, so a conversion that followed the locale would misread the number.
        comma.sThousand = QStringLiteral(",");
        basic::regional() = comma;
        Globals::LastSample.Reply = QStringLiteral("00RR  7.012-0050");
        KTXYZCode::LcdRefreshRQ779();
        // The regional settings are shared by the whole program. They are put back before the
        // comparisons because a failing QCOMPARE returns at once and would leave the comma locale
        // to the tests after it.
        basic::regional() = basic::RegionalSettings{};
        QCOMPARE(b.view.lcds[0], QStringLiteral("7,012"));
        QCOMPARE(b.view.lcds[1], QStringLiteral("-5,0"));
    }

    void decodeSkipsAndDispatch()
    {
        KtBench b(QStringLiteral("RQ 779"));
        Globals::SkipReading = true;
        // A count of 2 passes over three refreshes, not two; the third one also clears
        // SkipReading. While skipping, LastReadingReply is not touched, which is what the planted
        // "old" shows.
        Globals::SkipCount = 2;
        Globals::LastReadingReply = QStringLiteral("old");
        Globals::LastSample.Reply = QStringLiteral("00RR  7.01200250");
        for (int i = 0; i < 3; ++i) {
            KTXYZCode::LcdRefreshRQ779();
            QCOMPARE(Globals::LastReadingReply, QStringLiteral("old"));
        }
        QVERIFY(!Globals::SkipReading);
        // The dispatcher decodes only a valid reading.
        Globals::ReadingValid = false;
        // Skipping has ended by now, so it is ReadingValid alone that holds this decode back. The
        // same reply is shown as soon as the flag is set.
        KTXYZCode::LcdRefresh();
        QCOMPARE(Globals::LastReadingReply, QStringLiteral("old"));
        Globals::ReadingValid = true;
        KTXYZCode::LcdRefresh();
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.012"));
    }

    // ---- LCD clears -------------------------------------------------------------------------

    void lcdClear_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        // 0 stands for Fahrenheit and gives D(441); 1 and 2 both give D(181).
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("lcd");   // LCD(0..3) joined by "|", "=" unchanged
        QTest::addColumn<QString>("um");
        QTest::newRow("RQ 779 pH") << "RQ 779" << 1 << 1 << "----|----||" << "pH|D181||";
        QTest::newRow("RQ 779 other") << "RQ 779" << 5 << 1 << "----|----||" << "|||";
        QTest::newRow("RQ 984 as RQ 779") << "RQ 984" << 0 << 1 << "----|----||" << "pH|D181||";
        QTest::newRow("RQ 776 Rel mV") << "RQ 776" << 4 << 1 << "----|----|----|" << "Rel mV|mV|D181|";
        // The four displays and the four unit labels are handled apart: here the values turn to
        // dashes while the units keep their letters. The RQ 987 in mode 5 does the reverse.
        QTest::newRow("RQ 776 above 4: values only") << "RQ 776" << 6 << 1 << "----|----|----|" << "a|b|c|d";
        QTest::newRow("KT 704 pH, Fahrenheit") << "KT 704" << 1 << 0 << "----|----|----|" << "pH|mV|D441|";
        QTest::newRow("KT 704 Kelvin counts as Celsius") << "KT 704" << 5 << 2 << "----|----|----|" << "ppm|mV|D181|";
        QTest::newRow("RQ 797 mode 2 keeps units") << "RQ 797" << 2 << 1 << "----|----|----|" << "a|b|c|d";
        QTest::newRow("KT 724 EC") << "KT 724" << 6 << 1 << "----|----||" << "mS|D181||";
        QTest::newRow("KT 754 %") << "KT 754" << 9 << 1 << "----|----||" << "%|D181||";
        QTest::newRow("RQ 987 mV") << "RQ 987" << 3 << 1 << "----|----||" << "mV|D181||";
        QTest::newRow("RQ 987 mode 5") << "RQ 987" << 5 << 1 << "a|b|c|d" << "|||";
        QTest::newRow("RQ 986 ISE") << "RQ 986" << 5 << 1 << "----|----|----|" << "ppm|mV|D181|";
        // Neither values nor units are written for this mode, so the display keeps whatever the
        // last reading left.
        QTest::newRow("RQ 986 mode 6 changes nothing") << "RQ 986" << 6 << 1 << "a|b|c|d" << "a|b|c|d";
        QTest::newRow("RQ 981 Rel mV") << "RQ 981" << 4 << 1 << "----|----|----|" << "Rel mV|mV|D181|";
    }
    void lcdClear()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(int, unit);
        QFETCH(QString, lcd);
        QFETCH(QString, um);
        KtBench b(model);
        // A version that IsNewFirmware accepts is set for the whole table, as the rows have no
        // column for it. Results for older firmware are not covered by these rows.
        Globals::FirmwareVersion = QStringLiteral("1103");
        Globals::ReadingMode = int16_t(mode);
        Globals::TemperatureUnit = unit;
        // The letters mark untouched cells: "a" to "d" in an expected text mean that the clear did
        // not write there, while an empty part between the bars means that it blanked the cell.
        b.view.lcds = {"a", "b", "c", "d"};
        b.view.ums = {"a", "b", "c", "d"};
        b.link.lcd_clear();
        QCOMPARE(QStringList(b.view.lcds.begin(), b.view.lcds.end()).join(QLatin1Char('|')), lcd);
        QCOMPARE(QStringList(b.view.ums.begin(), b.view.ums.end()).join(QLatin1Char('|')), um);
        // The KT models and the RQ 797 also hide and empty the message label and store the
        // temperature unit text. For the other models these are not checked.
        if (model.startsWith(QLatin1String("KT")) || model == u"RQ 797") {
            QVERIFY(!b.view.msgLabelVisible);
            QVERIFY(b.view.msgLabel.isEmpty());
            QCOMPARE(Globals::TempUnitLabel, unit == 0 ? D(441) : D(181));
        }
    }

    // ---- connect through the Connect button ---------------------------------------------------

    void connectFailures()
    {
        // A silent meter: one message, whatever an abandoned RQ 988 prompt
        // left, and a disconnected window.
        {
            KtBench b(QStringLiteral("RQ 779"));
            // With -1 the silence does not run out, so the six MDR tries all stay unanswered.
            b.meter.faults.silence.times = -1;
            // A stage left by the RQ 988 connect is planted; it must not add a message or change
            // the course of this connect.
            Globals::RQ988ConnectStage = 2;
            Globals::DataModified = false;
            b.prompts.answer(Mb::OK, D(25));
            b.link.b_connect_Click();
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QCOMPARE(b.meter.commands.count(QStringLiteral("MDR")), 6);
            QVERIFY(!b.view.port.PortOpen());
            QVERIFY(!b.view.timer);
            QCOMPARE(b.view.connectCaption, D(3));
            QCOMPARE(b.view.enabled.value(Control::cmb_model), true);
            QVERIFY(!Globals::KtxyzConnected);
        }
        // Err8 to the identify command: the exchange closes quietly, the
        // connect tells why.
        {
            KtBench b(QStringLiteral("KT 734"));
            b.meter.script(QStringLiteral("MDL"), QStringLiteral("Err8"));
            // BenchCommand closes the port on Err8 without a word, so this message comes from the
            // connect code. It is D(210) alone, without the D(211) line that a live reading adds.
            b.prompts.answer(Mb::OK, D(210));
            b.link.b_connect_Click();
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QVERIFY(!b.view.port.PortOpen());
        }
        // Err6 to PAR: the link was kept by the exchange; the connect reports
        // and disconnects.
        {
            KtBench b(QStringLiteral("RQ 797"));
            b.meter.script(QStringLiteral("PAR"), QStringLiteral("Err6"));
            b.prompts.answer(Mb::OK, D(215));
            b.link.b_connect_Click();
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QVERIFY(!b.view.port.PortOpen());
            QCOMPARE(b.view.connectCaption, D(3));
        }
        // The device goes away during the handshake (the line is cut in
        // the INF reply): one message, and the window is disconnected, not
        // half-connected.
        {
            KtBench b(QStringLiteral("KT 704"));
            // The hook runs as the virtual clock moves and arms the cut once MDL has been received
            // and INF has not. Timing it by commands instead of milliseconds keeps the test valid
            // if the pauses in the handshake change.
            const int hook = b.clock->addHook([&b](qint64) {
                if (b.meter.commands.contains(QStringLiteral("MDL")) && !b.meter.commands.contains(QStringLiteral("INF")))
                    b.meter.faults.lineCut.times = 1;
            });
            b.prompts.answer(Mb::OK, D(25));
            b.link.b_connect_Click();
            // The hook holds a reference to b, so it is removed before b goes out of scope. It
            // goes ahead of the checks, since a failing check leaves the function at once.
            b.clock->removeHook(hook);
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            QCOMPARE(b.meter.commands.first(), QStringLiteral("MDL"));
            QVERIFY(!b.view.port.PortOpen());
            QVERIFY(!b.view.timer);
            QCOMPARE(b.view.connectCaption, D(3));
            QCOMPARE(b.view.enabled.value(Control::cmb_model), true);
            QCOMPARE(b.view.status, D(32));
            QVERIFY(!Globals::KtxyzConnected);
        }
        // The wrong model: the handshake's message only.
        {
            KtBench b(QStringLiteral("KT 754"));
            b.meter.reportedModel = QStringLiteral("KT 734");
            b.prompts.answer(Mb::OK, D(126));
            b.link.b_connect_Click();
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            // The handshake itself keeps the port open for a wrong model; the Connect button
            // closes it. No second message may come from the disconnect, as a single answer is
            // queued.
            QVERIFY(!b.view.port.PortOpen());
            QCOMPARE(int(Globals::CommErrorState), 255);
        }
    }

    void connectAndRead()
    {
        KtBench b(QStringLiteral("RQ 779"));
        // The port is still closed: no answer, the user is told.
        b.prompts.answer(Mb::OK, D(25));
        const QString mdr = QStringLiteral("MDR");
        // The command is sent before any connect, so this failure must leave nothing behind that
        // would disturb the connect right after it.
        const int16_t answered = KTXYZCode::BenchCommand(mdr);
        QCOMPARE(int(answered), 0);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        b.link.b_connect_Click();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.view.port.PortOpen());
        QCOMPARE(b.view.status, D(31));
        QCOMPARE(b.commands(), QStringLiteral("MDR PAR GLP"));
        QCOMPARE(b.meter.wakeUps, 1);
        // Readings with a mode change and a calibration change on the way:
        // the clock's decode (re-read allowed) sends GLP.
        sim::KTXYZMeter::Change toMode0, glpChanged;
        // The number is that of the reading at which the change takes effect, so the first reading
        // is still in mode 1 and shows 7.01, and the second shows 7.012.
        toMode0.reading = 2;
        toMode0.mode = 0;
        glpChanged.reading = 3;
        glpChanged.glpChanged = true;
        b.meter.timeline << toMode0 << glpChanged;
        const QStringList expected{"7.01", "7.012", "7.012"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(clockStep(b), 0);
            QCOMPARE(b.view.lcds[0], expected[i]);
            QCOMPARE(b.view.lcds[1], QStringLiteral("25.0"));
        }
        // The flag comes with the third reading. The sampler decodes it with re-reads off, then
        // the refresh in clockStep sends the GLP, which is why it stands last.
        QCOMPARE(b.commands(), QStringLiteral("MDR PAR GLP RAS RAS RAS GLP"));
        // The row's refresh in the same period decodes the reading again, not
        // the calibration answer the re-read brought.
        KTXYZCode::LcdRefreshRQ779();
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.012"));
        QCOMPARE(b.view.lcds[1], QStringLiteral("25.0"));
        // The same button disconnects when the link is open. The clear that goes with it puts
        // dashes in the value and keeps the pH unit.
        b.link.b_connect_Click();
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.view.lcds[0], QStringLiteral("----"));
        QCOMPARE(b.view.ums[0], QStringLiteral("pH"));
    }

    // A meter that flags its first reading after the connect: the sampler
    // decodes it (re-reads still allowed by the connect) and the clock's
    // refresh decodes it again; the flagged reading is re-read once. The
    // next flagged reading is re-read by the clock's refresh.
    void flaggedReadingReReadOnce()
    {
        KtBench b(QStringLiteral("RQ 779"));
        b.link.b_connect_Click();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.commands(), QStringLiteral("MDR PAR GLP"));
        QVERIFY(Globals::AllowReRead);
        sim::KTXYZMeter::Change first, third;
        first.reading = 1;
        first.glpChanged = true;
        third.reading = 3;
        third.glpChanged = true;
        b.meter.timeline << first << third;
        // Step 1: the sampler sends RAS and, with re-reads on from the connect, GLP; the refresh
        // sees the same flagged reading but sends nothing. Step 2 is a plain RAS. Step 3: re-reads
        // are off for the sampler, so the refresh sends the GLP.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(clockStep(b), 0);
            QCOMPARE(b.view.lcds[1], QStringLiteral("25.0"));
        }
        QCOMPARE(b.commands(), QStringLiteral("MDR PAR GLP RAS GLP RAS RAS GLP"));
        RQ988GLPFrm::Unload();
    }
};

// The macro supplies main() and runs the slots it finds through the meta-object. As the Q_OBJECT
// class is defined in this .cpp, the moc output has to be included after it; without that include
// the program does not link.
QTEST_MAIN(TestKtxyzLink)
#include "tst_ktxyzlink.moc"
