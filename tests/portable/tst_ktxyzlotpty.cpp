// The KTXYZ portables' lot download end to end over a real pseudo-terminal
// with the metersim tool: connect lists the meter's lot directory in the
// status sheet, Get Lot # brings the chosen lot into a lot window with the
// simulator's dates, times, values and remarks, the lot saved as an Excel 5
// workbook opens again through the program's own Open with its checksum
// verified, and an independent reader sees the same cells; then the
// failures the meter and the line can cause, none of which loses data
// without saying so.
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "app/MainWindow.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/StatusWindows.h"
#include "sim/KTXYZPortableLots.h"
#include "workbook/Flot79X.h"
#include "workbook/WorkbookGlobals.h"
#include "LotPtyFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace Mb = platform::ui::Mb;
using platform::ui::ScriptedPrompts;

namespace {

// A lot of the simulated meter.
struct Lot {
    int number;
    int samples;
    int mode;
    bool operator==(const Lot&) const = default;
};

QString lotsArg(const QList<Lot>& lots)
{
    QStringList items;
    for (const Lot& l : lots)
        items << QStringLiteral("%1:%2:%3").arg(l.number).arg(l.samples).arg(l.mode);
    return items.join(QLatin1Char(','));
}

// The captions of a mode in the status sheet.
QStringList captions(int mode)
{
    switch (mode) {
    case 0:
        return {QStringLiteral("1 - pH"), QStringLiteral("pH 0.001")};
    case 1:
        return {QStringLiteral("1 - pH"), QStringLiteral("pH 0.01")};
    case 3:
        return {QStringLiteral("1 - pH"), QStringLiteral("mV")};
    case 4:
        return {QStringLiteral("1 - pH"), QStringLiteral("Rel mV")};
    case 13:
        return {QStringLiteral("2 - ISE"), QStringLiteral("mV")};
    case 14:
        return {QStringLiteral("2 - ISE"), QStringLiteral("Rel mV")};
    case 15:
        return {QStringLiteral("2 - ISE"), QStringLiteral("ppm")};
    default:
        return {QString(), QString()};
    }
}

// Digits after the regional decimal separator of a shown number.
int decimalsOf(const QString& text)
{
    const qsizetype at = text.lastIndexOf(Globals::DecimalSep);
    return at < 0 ? 0 : int(text.size() - at - Globals::DecimalSep.size());
}

// Signed value of a 16-bit field as the meter means it.
int signedField(uint16_t w)
{
    return w == 0x8000 ? 32768 : int(int16_t(w));
}

} // namespace

Q_DECLARE_METATYPE(Lot)

class KtxyzLotPtyTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

    // Portable operation of the model against metersim serving `lots`.
    Fprinter* start(const QString& model, const QList<Lot>& lots, const QStringList& options = {})
    {
        QStringList args{QStringLiteral("--lots"), lotsArg(lots)};
        return fx.portableOverPty(model, args + options);
    }
    static platform::book::F1Book& statusSheet() { return *Fstatus::instance()->FB1Sts; }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-ktxyzlotpty-"); }

    void init()
    {
        QVERIFY(fx.setUp(false));
        Globals::SaveAsExcel4 = false;
        Globals::TemperatureUnit = 0;
    }
    void cleanup()
    {
        CloseLotWindows<Flot79X>();
        fx.tearDown();
    }

    // First in this run, so that the lot directory table holds no captions
    // from an earlier connect: a lot of a mode the directory does not know
    // (a conductivity lot of the KT 724) is listed with its number and
    // count but no channel, so Get Lot # has no request to send and says so.
    void unknownModeLot()
    {
        ScriptedPrompts script;
        Fprinter* f = start(QStringLiteral("KT 724"), {{2, 5, 6}});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        QCOMPARE(statusSheet().TextRC(1, 1).trimmed(), QString());
        QCOMPARE(statusSheet().TextRC(1, 3), QStringLiteral("2"));
        QCOMPARE(statusSheet().TextRC(1, 4), QStringLiteral("5"));
        statusSheet().SetActiveCell(1, 1);
        script.answer(Mb::OK, D(25));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot79X>().isEmpty());
        QVERIFY(!Globals::PortableConnected);
    }

    // One lot per mode group and model: the directory rows, the lot's
    // cells, the saved workbook opened again, and xlrd's view of it.
    void downloadSaveReopen_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Lot>>("lots");
        QTest::addColumn<int>("pick");   // index into lots of the row to download
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("temperatureUnit");
        QTest::newRow("RQ 794 pH 0.001, ISE lot listed after it")
            << "RQ 794" << QList<Lot>{{5, 4, 13}, {2, 12, 0}} << 1 << QStringList{} << 0;
        QTest::newRow("KT 704 pH 0.01, range marks, Celsius")
            << "KT 704" << QList<Lot>{{1, 10, 1}} << 0 << QStringList{"--out-of-range"} << 1;
        QTest::newRow("RQ 797 Rel mV, range marks")
            << "RQ 797" << QList<Lot>{{3, 8, 4}} << 0 << QStringList{"--out-of-range"} << 0;
        QTest::newRow("RQ 799 ISE mV, second row")
            << "RQ 799" << QList<Lot>{{9, 3, 13}, {4, 6, 3}} << 0 << QStringList{} << 0;
        QTest::newRow("KT 734 ISE Rel mV") << "KT 734" << QList<Lot>{{7, 5, 14}} << 0 << QStringList{} << 1;
        QTest::newRow("KT 754 ppm, range marks")
            << "KT 754" << QList<Lot>{{6, 12, 15}} << 0 << QStringList{"--out-of-range"} << 0;
    }
    void downloadSaveReopen()
    {
        QFETCH(QString, model);
        QFETCH(QList<Lot>, lots);
        QFETCH(int, pick);
        QFETCH(QStringList, options);
        QFETCH(int, temperatureUnit);
        Globals::TemperatureUnit = temperatureUnit;
        ScriptedPrompts script;
        Fprinter* f = start(model, lots, options);
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);

        // The directory: pH lots before ISE lots, four columns.
        QList<Lot> sorted = lots;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Lot& a, const Lot& b) { return captions(a.mode)[0] < captions(b.mode)[0]; });
        platform::book::F1Book& st = statusSheet();
        QCOMPARE(Globals::PortableLotCount, int16_t(lots.size()));
        QCOMPARE(st.MaxCol(), 4);
        for (int r = 1; r <= sorted.size(); ++r) {
            const Lot& l = sorted.at(r - 1);
            QCOMPARE(st.TextRC(r, 1).trimmed(), captions(l.mode)[0]);
            QCOMPARE(st.TextRC(r, 2).trimmed(), captions(l.mode)[1]);
            QCOMPARE(st.TextRC(r, 3), QString::number(l.number));
            QCOMPARE(st.TextRC(r, 4), QString::number(l.samples));
        }

        const Lot lot = lots.at(pick);
        st.SetActiveCell(int(sorted.indexOf(lot)) + 1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
        Flot79X* w = OpenWindows<Flot79X>().first();
        QCOMPARE(w->LotMode, int16_t(lot.mode));
        QCOMPARE(w->LogType, int16_t(5));
        QCOMPARE(w->StoredLotNumber(), int16_t(lot.number));
        QCOMPARE(w->Channel, lot.mode >= 13 ? QStringLiteral("Ch.2 - ISE ") : QStringLiteral("Ch.1 - pH "));
        QCOMPARE(w->ToBeSaved(), int16_t(-1));

        // The cells against the simulator's fields.
        const bool outOfRange = options.contains(QStringLiteral("--out-of-range"));
        const bool ph = lot.mode <= 1;
        const bool ppm = lot.mode == 15;
        const int cols = ph ? 9 : 8;
        platform::book::F1Book& sheet = *w->Sheet1;
        QCOMPARE(sheet.MaxCol(), cols);
        QCOMPARE(sheet.LastRow(), lot.samples);
        QCOMPARE(sheet.ColText(3).trimmed(),
                 ph ? QStringLiteral("pH") : ppm ? QStringLiteral("ppm") : QStringLiteral("Rel mV"));
        QCOMPARE(sheet.ColText(5), D(temperatureUnit == 0 ? 277 : 276));
        const sim::KTXYZLotHeader h = sim::KTXYZHeaderOf(lot.number, lot.mode, lot.samples);
        const int remarkCol = ph ? 9 : 8;
        for (int k = 1; k <= lot.samples; ++k) {
            const QString where = QStringLiteral("sample %1: ").arg(k);
            const sim::KTXYZLotRecord rec = sim::KTXYZSampleOf(lot.number, lot.mode, k, outOfRange);
            const QDateTime when = h.start.addSecs(qint64(k - 1) * h.interval);
            QCOMPARE(sheet.TextRC(k, 1), basic::FormatDate(basic::ToSerial(when), QStringLiteral("Short Date")));
            QCOMPARE(sheet.TextRC(k, 2), when.time().toString(QStringLiteral("hh:mm:ss")));

            const int divisor = std::array<int, 4>{1, 10, 100, 1000}[size_t((rec.status & 12) >> 2)];
            const int v = signedField(rec.reading);
            const QString value = sheet.TextRC(k, 3);
            QStringList remarks;
            if (std::abs(v) == 32768) {
                QCOMPARE(value, QStringLiteral("----"));
                remarks << D(264);
            } else if (std::abs(v) == 32767) {
                QCOMPARE(value, QStringLiteral("----"));
                remarks << D(265);
            } else {
                QVERIFY2(std::abs(basic::CDbl(value) - double(v) / divisor) < 1e-9, qPrintable(where + value));
                QCOMPARE(decimalsOf(value), int(std::lround(std::log10(divisor))));
            }
            const int m = signedField(rec.mv);
            const QString mv = sheet.TextRC(k, 4);
            if (m == 32768 || m == 32767) {
                QCOMPARE(mv, QStringLiteral("----"));
                remarks << D(m == 32768 ? 264 : 265);
            } else {
                const double expected = std::abs(m) > 10000 ? std::round(m / 10.0) : m / 10.0;
                QVERIFY2(std::abs(basic::CDbl(mv) - expected) < 1e-9, qPrintable(where + mv));
            }
            const double celsius = int16_t(rec.temperature) / 100.0;
            const double shownT = temperatureUnit == 0 ? celsius * 9 / 5 + 32 : celsius;
            QVERIFY2(std::abs(basic::CDbl(sheet.TextRC(k, 5)) - shownT) < 0.051,
                     qPrintable(where + sheet.TextRC(k, 5)));
            QCOMPARE(sheet.TextRC(k, 6), D(rec.status & 2 ? 269 : 268));
            // The header values on every row.
            const double value1 = h.value1.toDouble();
            const double value2 = h.value2.toDouble();
            if (ph) {
                QCOMPARE(basic::CDbl(sheet.TextRC(k, 7)), value1);
                QCOMPARE(basic::CDbl(sheet.TextRC(k, 8)), value2);
            } else {
                QCOMPARE(basic::CDbl(sheet.TextRC(k, 7)), ppm ? value2 : value1);
            }
            const QString remark = sheet.TextRC(k, remarkCol);
            if (remarks.isEmpty()) {
                QVERIFY2(remark.isEmpty(), qPrintable(where + remark));
            } else {
                QVERIFY2(remark.startsWith(remarks.first()), qPrintable(where + remark));
                QCOMPARE(remark.count(QStringLiteral(";  ")), remarks.size() - 1);
                for (const QString& r : remarks)
                    QVERIFY2(remark.contains(r), qPrintable(where + remark));
            }
        }
        if (outOfRange) {
            // The limits of the mode in the remarks.
            const QString low = sheet.TextRC(2, remarkCol);
            QVERIFY2(low.endsWith(ph ? QStringLiteral(" pH") : ppm ? QStringLiteral(" ppm") : QStringLiteral(" Rel mV")),
                     qPrintable(low));
            QVERIFY2(sheet.TextRC(6, remarkCol).contains(QStringLiteral(";  ") + D(264) + QStringLiteral(" -2000 mV")),
                     qPrintable(sheet.TextRC(6, remarkCol)));
            QVERIFY2(sheet.TextRC(7, remarkCol).contains(D(265) + QStringLiteral(" 2000 mV")),
                     qPrintable(sheet.TextRC(7, remarkCol)));
        }
        const QStringList downloaded = CellsOf(sheet, 1, lot.samples, cols);

        // Saved as Excel 5.
        const QString file = fx.folder() + QStringLiteral("lot%1.xls").arg(lot.number);
        script.save(file);
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->ToBeSaved(), int16_t(0));

        // Opened again through the program's Open after a disconnect.
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
        QVERIFY(f->b_open->isEnabled());
        Globals::ChecksumState = 0;
        script.open(file);
        f->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        Flot79X* back = nullptr;
        for (Flot79X* l : OpenWindows<Flot79X>())
            if (l != w)
                back = l;
        QVERIFY(back);
        QCOMPARE(back->Tag, QStringLiteral("REVIEW"));
        QCOMPARE(back->LotMode, int16_t(lot.mode));
        QCOMPARE(back->Sheet1->MaxCol(), cols);
        QCOMPARE(back->Sheet1->ColText(3), sheet.ColText(3));
        QCOMPARE(back->Sheet1->ColText(5), sheet.ColText(5));
        const int first = back->Sheet1->LastRow() - lot.samples + 1;
        QCOMPARE(CellsOf(*back->Sheet1, first, back->Sheet1->LastRow(), cols), downloaded);

        // An independent reader: the same cells below the header block.
        QCOMPARE(XlrdCellsOf(file, -lot.samples, lot.samples, cols), downloaded);
    }

    // What the meter or the line can do wrong during Get Lot #: the user is
    // told, no window shows a broken lot, and the link is closed.
    void failedDownload_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("message");
        QTest::newRow("ERR7 to the lot request") << QStringList{"--script", "MLP001=ERR7"} << 271;
        QTest::newRow("Err8 as the lot reply") << QStringList{"--script", "---=\\x02Err8\\x03"} << 271;
        QTest::newRow("NAK to the lot request") << QStringList{"--script", "MLP001=\\x15"} << 25;
        QTest::newRow("lot reply ended by silence") << QStringList{"--open-end", "1"} << 25;
        QTest::newRow("a reply of a few characters") << QStringList{"--script", "---=\\x020101\\x03"} << 25;
    }
    void failedDownload()
    {
        QFETCH(QStringList, options);
        QFETCH(int, message);
        ScriptedPrompts script;
        Fprinter* f = start(QStringLiteral("KT 704"), {{1, 6, 1}}, options);
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        statusSheet().SetActiveCell(1, 1);
        script.answer(Mb::OK, D(message));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot79X>().isEmpty());
        QVERIFY(!Globals::PortableConnected);
        QVERIFY(!f->b_getlot->isEnabled());
        QVERIFY(!f->MSComm1->PortOpen());
        // Connecting again opens the port again and lists the lots.
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        QCOMPARE(statusSheet().TextRC(1, 3), QStringLiteral("1"));
    }

    // The directory's failures at connect.
    void failedConnect_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("message");   // 271: the error box; 42: the no-lots box; 25
        QTest::newRow("err7 in lower case") << QStringList{"--script", "LDR=\\x02err7\\x03"} << 271;
        QTest::newRow("ERR8") << QStringList{"--script", "LDR=\\x02ERR8\\x03"} << 271;
        QTest::newRow("no lots") << QStringList{"--lots", ""} << 42;
        QTest::newRow("three characters") << QStringList{"--script", "LDR=\\x02010\\x03"} << 42;
        QTest::newRow("no end character") << QStringList{"--script", "LDR=\\x020100100"} << 25;
        QTest::newRow("silent meter") << QStringList{"--silence", "-1"} << 25;
    }
    void failedConnect()
    {
        QFETCH(QStringList, options);
        QFETCH(int, message);
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 799"), options);
        QVERIFY(f);
        const QString text = message == 271 ? D(271) + QLatin1Char('\r') + D(272)
                             : message == 42
                                 ? QStringList{D(25), D(47), D(41), D(42)}.join(QStringLiteral("\r\n"))
                                 : D(25);
        script.answer(Mb::OK, text);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkIdle(f);
        QCOMPARE(Globals::PortableLotCount, int16_t(0));
        QCOMPARE(statusSheet().MaxCol(), 4);
    }

    // Nothing is lost without a word: more than 100 lots in the directory,
    // more than 1000 samples in a lot, fewer records than the header's count.
    void largeAndShortLots()
    {
        ScriptedPrompts script;
        QList<Lot> lots;
        for (int n = 1; n <= 101; ++n)
            lots << Lot{n % 100, n == 1 ? 1005 : 2, 1};
        Fprinter* f = start(QStringLiteral("KT 734"), lots);
        QVERIFY(f);
        // 100 lots are listed; the user learns that one more stays in the meter.
        const QString listed = D(520).section(QStringLiteral("%v"), 0, 0);
        script.answer(Mb::OK, listed);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        QCOMPARE(Globals::PortableLotCount, int16_t(100));
        QCOMPARE(statusSheet().TextRC(100, 3), QStringLiteral("0"));
        // Lot 1 of 1005 samples: every sample.
        int row = 0;
        for (int r = 1; r <= 100 && !row; ++r)
            if (statusSheet().TextRC(r, 4) == QLatin1String("1005"))
                row = r;
        QVERIFY(row > 0);
        statusSheet().SetActiveCell(row, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
        platform::book::F1Book& big = *OpenWindows<Flot79X>().first()->Sheet1;
        QCOMPARE(big.LastRow(), 1005);
        const sim::KTXYZLotRecord last = sim::KTXYZSampleOf(1, 1, 1005, false);
        QCOMPARE(basic::CDbl(big.TextRC(1005, 3)), last.reading / 100.0);
        CloseLotWindows<Flot79X>();
    }

    void fewerRecordsThanAnnounced()
    {
        ScriptedPrompts script;
        Fprinter* f = start(QStringLiteral("RQ 797"), {{4, 10, 0}}, {"--missing-records", "3"});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY(Globals::PortableConnected);
        statusSheet().SetActiveCell(1, 1);
        script.answer(Mb::OK, QStringLiteral("3") + D(519).section(QStringLiteral("%v"), 1));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
        platform::book::F1Book& sheet = *OpenWindows<Flot79X>().first()->Sheet1;
        QCOMPARE(sheet.LastRow(), 7);
        for (int k = 1; k <= 7; ++k)
            QCOMPARE(basic::CDbl(sheet.TextRC(k, 3)), sim::KTXYZSampleOf(4, 0, k, false).reading / 1000.0);
        for (int c = 1; c <= 9; ++c)
            QVERIFY(!sheet.TextRC(8, c).contains(QStringLiteral("999")));
    }

    // A CAN in the lot reply: the lot is asked for again and the whole lot
    // that follows is shown, without a message.
    void canReplies()
    {
        ScriptedPrompts script;
        Fprinter* f = start(QStringLiteral("KT 704"), {{1, 6, 1}}, {"--can-replies", "2"});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY(Globals::PortableConnected);
        statusSheet().SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot79X>().size(), 1);
        platform::book::F1Book& sheet = *OpenWindows<Flot79X>().first()->Sheet1;
        QCOMPARE(sheet.LastRow(), 6);
        QCOMPARE(sheet.TextRC(1, 6), D(268));
        QCOMPARE(basic::CDbl(sheet.TextRC(1, 3)), sim::KTXYZSampleOf(1, 1, 1, false).reading / 100.0);
    }

    // Disconnect while the lot arrives: the download ends without a lot and
    // without a message, the port is not closed under the waiting reader,
    // the status panel says that the user stopped it, and the meter
    // connects again.
    void disconnectDuringDownload()
    {
        ScriptedPrompts script;
        Fprinter* f = start(QStringLiteral("KT 754"), {{3, 200, 15}});
        QVERIFY(f);
        f->b_connect->click();
        QVERIFY(Globals::PortableConnected);
        statusSheet().SetActiveCell(1, 1);
        bool clicked = false;
        QString shown;
        QTimer::singleShot(3000, f, [&] {
            shown = f->status->text();
            clicked = true;
            f->b_connect->click();
        });
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(clicked);
        QCOMPARE(f->status->text(), D(536));
        // The progress of the transfer was on the panel.
        QVERIFY2(shown.endsWith(QLatin1String(" %")) && shown.chopped(2).toInt() > 0, qPrintable(shown));
        QVERIFY(OpenWindows<Flot79X>().isEmpty());
        QVERIFY(!Globals::PortableConnected);
        QVERIFY(!f->MSComm1->PortOpen());
        // The meter finishes sending its lot (3 s at 9600 baud) to nobody;
        // then it connects again.
        QTest::qWait(3000);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkConnected(f);
        QCOMPARE(statusSheet().TextRC(1, 4), QStringLiteral("200"));
    }
};

QTEST_MAIN(KtxyzLotPtyTest)
#include "tst_ktxyzlotpty.moc"
