// The bench settings dialog as the Settings button shows it: filled from the
// run-wide settings, arranged for the model, OK applying the entries (and the
// bench window saving them to 8944.ini), Cancel and refused entries changing
// nothing, the port list offering the ports of this machine, and the clock
// taking a new autolog period at its next step.
#include "BenchFixture.h"
#include "CaptionCheck.h"
#include "BenchLoop.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ShellGlobals.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "dialogs/Fbsettings.h"
#include "dialogs/PortChoices.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/book/F1Book.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using dialogs::Fbsettings;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

// Every port key the tests use reaches the silent meter's loop device.
class PortsOfTest {
public:
    // Keys not listed name a device that does not exist.
    explicit PortsOfTest(QStringList keys)
    {
        m_previous = platform::comm::setPortLookup([keys](const QString& key) {
            return keys.contains(key) ? QStringLiteral("loop:bench-test") : QStringLiteral("/nonexistent/") + key;
        });
    }
    ~PortsOfTest() { platform::comm::setPortLookup(m_previous); }

private:
    platform::comm::PortLookup m_previous;
};

Fbsettings* settings(QWidget* d)
{
    auto* s = qobject_cast<Fbsettings*>(d);
    Q_ASSERT(s);
    return s;
}

// A clock whose every reading succeeds; counts the rows it writes.
struct CountingClock : bench::ClockActions {
    int rows = 0;
    bool portOpen() override { return true; }
    void readingUnavailable() override {}
    int16_t getSample() override { return 0; }
    void paintReading() override {}
    void refreshForRow() override {}
    void sheetRefresh() override { ++rows; }
};

} // namespace

class BenchSettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BenchFixture> fx;
    std::unique_ptr<SilentMeter> meter;
    std::unique_ptr<bench::Fbench> w;

    void open(const QString& model, const QString& dictionary = QStringLiteral("8944en.voc"))
    {
        fx = std::make_unique<BenchFixture>();
        fx->writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        fx->writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        meter = std::make_unique<SilentMeter>();
        w = fx->load();
        Globals::CurrentModel = model;
        Globals::AutologPeriod = 60000;
        Globals::MaxSamples = 250;
        Globals::LcdPeriodIndex = 0;
        Globals::LcdPeriod = 10000;
        Globals::PortListIndex = 0;
        Globals::BaudListIndex = 3;
        Globals::CommKind = 0;
        Globals::UsbPortNumber = 1;
        Globals::TemperatureUnit = 1;
        w->MSComm1->setCommPort(1);
    }

private Q_SLOTS:
    void init() { dialogs::SetDeviceFolder(QStringLiteral("/nonexistent")); }
    void cleanup()
    {
        w.reset();
        meter.reset();
        fx.reset();
    }

    // OK: the sample delay becomes the step multiple nearest to it (halves
    // to the even one, never below a step), the row limit is taken as typed
    // (at least 1); the bench window then saves both.
    void okApplies_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("samples");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("maxSamples");
        QTest::newRow("35 s rounds up") << "RQ 5469" << "35" << "16000" << 40000 << 16000;
        QTest::newRow("25 s rounds to even") << "RQ 5469" << "25" << "1" << 20000 << 1;
        QTest::newRow("15 s rounds to even") << "RQ 5469" << "15" << "0" << 20000 << 1;
        QTest::newRow("1 s is one step") << "RQ 5469" << "1" << "-5" << 10000 << 1;
        QTest::newRow("0 s is one step") << "RQ 5469" << "0" << "100" << 10000 << 100;
        QTest::newRow("thermometer 0 s") << "RQ 56867R" << "0" << "100" << 2000 << 100;
        QTest::newRow("3600 s") << "RQ 5469" << "3600" << "300" << 3600000 << 300;
        QTest::newRow("thermometer 5 s") << "RQ 56867R" << "5" << "100" << 4000 << 100;
        QTest::newRow("thermometer 3 s") << "RQ 56867R" << "3" << "100" << 4000 << 100;
        QTest::newRow("turbidity 30 s") << "TZ 9444-77" << "30" << "100" << 40000 << 100;
        QTest::newRow("turbidity 50 s") << "TZ 9444-77" << "50" << "100" << 40000 << 100;
        QTest::newRow("RQ 988 six sheets") << "RQ 988" << "60" << "500" << 60000 << 500;
    }
    void okApplies()
    {
        QFETCH(QString, model);
        QFETCH(QString, delay);
        QFETCH(QString, samples);
        QFETCH(int, period);
        QFETCH(int, maxSamples);
        open(model);
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->sdelay->setText(delay);
                s->smplmax->setText(samples);
                s->cmb_delay->setCurrentIndex(4);
                s->tb_name->setText(QStringLiteral("  Ann Lee  "));
                s->tb_company->setText(QStringLiteral("Lab"));
                s->optExcel4->setChecked(true);
                QTest::mouseClick(s->Command1, Qt::LeftButton);
                QVERIFY(!s->isVisible());
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::AutologPeriod, period);
        QCOMPARE(int(Globals::MaxSamples), maxSamples);
        if (model == QLatin1String("RQ 988"))
            for (int s = 1; s <= 6; ++s)
                QCOMPARE(Globals::RQ988SheetTable[size_t(s)].MaxRows, maxSamples);
        // "1 min." reads every 30 s, like the entry before it.
        QCOMPARE(int(Globals::LcdPeriodIndex), 4);
        QCOMPARE(Globals::LcdPeriod, 30000);
        QCOMPARE(int(Globals::SheetMode), 1);
        QVERIFY(Globals::SaveAsExcel4);
        QCOMPARE(Globals::UserName, QStringLiteral("Ann Lee"));
        QCOMPARE(fx->ini(QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("Ann Lee"));
        QCOMPARE(fx->ini(QStringLiteral("General"), QStringLiteral("Company")), QStringLiteral("Lab"));
        w->save_ini();
        QCOMPARE(fx->ini(QStringLiteral("Bench"), QStringLiteral("AutoLogDelay")), QString::number(period));
        QCOMPARE(fx->ini(QStringLiteral("Bench"), QStringLiteral("SmplMax")), QString::number(maxSamples));
        QCOMPARE(fx->ini(QStringLiteral("Bench"), QStringLiteral("LCDIndex")), QStringLiteral("4"));
        QCOMPARE(fx->ini(QStringLiteral("General"), QStringLiteral("Excel4Format")), QStringLiteral("-1"));
    }

    // A hand-written Baud with no BaudIndex, or one of another rate: the baud
    // list shows the rate the port runs at, OK keeps it, and the bench window
    // saves it with the entry that shows it. A rate the list does not offer
    // has an entry of its own, after the four rates of the list; the file so
    // written reads back to the same rate, shown in the same entry.
    void baudListShowsTheRateInUse_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("baudIndex");   // empty: no key
        QTest::addColumn<QString>("savedIndex");
        QTest::newRow("9600, no BaudIndex") << "RQ 5469" << "9600" << "" << "3";
        QTest::newRow("9600, BaudIndex of 1200") << "RQ 5469" << "9600" << "0" << "3";
        QTest::newRow("2400, BaudIndex agrees") << "RQ 5469" << "2400" << "1" << "1";
        QTest::newRow("38400, beyond the list") << "RQ 5469" << "38400" << "3" << "4";
        QTest::newRow("115200, BaudIndex of 1200") << "RQ 5469" << "115200" << "0" << "4";
        QTest::newRow("19200, beyond the list") << "RQ 5469" << "19200" << "4" << "4";
        QTest::newRow("RQ 1979, 4800, no BaudIndex") << "RQ 1979" << "4800" << "" << "2";
        QTest::newRow("RQ 1979, 38400") << "RQ 1979" << "38400" << "" << "4";
    }
    void baudListShowsTheRateInUse()
    {
        QFETCH(QString, model);
        QFETCH(QString, baud);
        QFETCH(QString, baudIndex);
        QFETCH(QString, savedIndex);
        fx = std::make_unique<BenchFixture>();
        fx->writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        fx->writeIni(QStringLiteral("Bench"), QStringLiteral("Baud"), baud);
        if (!baudIndex.isEmpty())
            fx->writeIni(QStringLiteral("Bench"), QStringLiteral("BaudIndex"), baudIndex);
        meter = std::make_unique<SilentMeter>();
        // Twice: from the hand-written file, then from the file it saved.
        for (int run = 0; run < 2; ++run) {
            w = fx->load();
            Globals::CurrentModel = model;
            ScriptedPrompts script;
            QString shown;
            int shownIndex = -1;
            script.modal(
                [&](QWidget* d) {
                    Fbsettings* s = settings(d);
                    QComboBox* list = s->Frame3->isVisibleTo(s) ? s->cmb_baud : s->RQ197Xcmb_baud;
                    shown = list->currentText();
                    shownIndex = list->currentIndex();
                    QTest::mouseClick(s->Command1, Qt::LeftButton);
                    QVERIFY(!s->isVisible());
                },
                QStringLiteral("Fbsettings"));
            w->b_settings_Click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(shown, baud);
            QCOMPARE(QString::number(shownIndex), savedIndex);
            QCOMPARE(w->MSComm1->Settings(), baud + QStringLiteral(",n,8,1"));
            w->save_ini();
            QCOMPARE(fx->ini(QStringLiteral("Bench"), QStringLiteral("Baud")), baud);
            QCOMPARE(fx->ini(QStringLiteral("Bench"), QStringLiteral("BaudIndex")), savedIndex);
            w.reset();
        }
    }

    // A refused entry (no number, a negative delay or one beyond an hour, a row
    // limit beyond the sheet) is named in a message and nothing at all is
    // applied; the dialog stays open until Cancel.
    void refusedChangesNothing_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("samples");
        QTest::addColumn<QString>("told");
        const QString number = QStringLiteral("Enter a number");
        QTest::newRow("delay 3601") << "3601" << "100" << number;
        QTest::newRow("delay empty") << "" << "100" << number;
        QTest::newRow("delay text") << "ab" << "100" << number;
        QTest::newRow("delay negative") << "-10" << "100" << number;
        // A limit beyond the sheet says what an Excel file holds.
        QTest::newRow("samples 16001") << "30" << "16001" << "An Excel file holds 16384 rows";
        QTest::newRow("samples text") << "30" << "x" << number;
        QTest::newRow("samples empty") << "30" << "" << number;
    }
    void refusedChangesNothing()
    {
        QFETCH(QString, delay);
        QFETCH(QString, samples);
        QFETCH(QString, told);
        open(QStringLiteral("RQ 5469"));
        fx->writeIni(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Old"));
        Globals::DictTexts[50] = QStringLiteral("Enter a number");
        ScriptedPrompts script;
        bool stayedOpen = false;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->sdelay->setText(delay);
                s->smplmax->setText(samples);
                s->cmb_port->setCurrentIndex(2);
                s->cmb_delay->setCurrentIndex(3);
                s->tb_name->setText(QStringLiteral("New"));
                s->optExcel4->setChecked(true);
                QTest::mouseClick(s->Command1, Qt::LeftButton);
                stayedOpen = s->isVisible();
                QTest::mouseClick(s->Command2, Qt::LeftButton);
            },
            QStringLiteral("Fbsettings"));
        script.answer(Mb::OK, told);
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(stayedOpen);
        QCOMPARE(Globals::AutologPeriod, 60000);
        QCOMPARE(int(Globals::MaxSamples), 250);
        QCOMPARE(Globals::PortListIndex, 0);
        QCOMPARE(w->MSComm1->CommPort(), 1);
        QCOMPARE(int(Globals::LcdPeriodIndex), 0);
        QVERIFY(!Globals::SaveAsExcel4);
        QCOMPARE(fx->ini(QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("Old"));
    }

    // Cancel (or Esc) after changing every entry leaves every setting as it
    // was; the fixed port settings of the RQ 50277 hold from the load on.
    void cancelKeepsSettings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("portSettings");
        QTest::newRow("RQ 5469") << "RQ 5469" << "9600,n,8,1";
        QTest::newRow("RQ 50277 forced") << "RQ 50277" << "9600,n,8,1";
        QTest::newRow("thermometer forced") << "RQ 56887R" << "1200,n,8,1";
    }
    void cancelKeepsSettings()
    {
        QFETCH(QString, model);
        QFETCH(QString, portSettings);
        open(model);
        w->MSComm1->setSettings(QStringLiteral("9600,n,8,1"));
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->sdelay->setText(QStringLiteral("20"));
                s->smplmax->setText(QStringLiteral("20"));
                s->cmb_port->setCurrentIndex(3);
                s->cmb_delay->setCurrentIndex(2);
                s->tb_name->setText(QStringLiteral("Someone"));
                s->optExcel4->setChecked(true);
                QTest::keyClick(s, Qt::Key_Escape);
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::AutologPeriod, 60000);
        QCOMPARE(int(Globals::MaxSamples), 250);
        QCOMPARE(Globals::PortListIndex, 0);
        QCOMPARE(int(Globals::LcdPeriodIndex), 0);
        QVERIFY(!Globals::SaveAsExcel4);
        QVERIFY(fx->ini(QStringLiteral("General"), QStringLiteral("Name")) != QLatin1String("Someone"));
        QCOMPARE(w->MSComm1->Settings(), portSettings);
    }

    // The frames shown for each group of models, and the state of the
    // temperature options.
    void arrangement_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("checkedUnit");
        const QStringList all{"Frame3", "RQ197XFrame", "TempMUFrame", "RQ197XTempMUFrame", "MeasDBFrame",
                              "Frame6", "GraphicItemsCmd"};
        auto rest = [&](const QStringList& shown) {
            QStringList h = all;
            for (const QString& s : shown)
                h.removeAll(s);
            return h;
        };
        const QStringList ktxyz{"Frame3", "TempMUFrame"};
        QTest::newRow("RQ 794, unit 2 shows C") << "RQ 794" << false << ktxyz << rest(ktxyz) << "TempMUOption1";
        const QStringList kt{"RQ197XFrame", "TempMUFrame"};
        QTest::newRow("KT 704") << "KT 704" << false << kt << rest(kt) << "TempMUOption1";
        const QStringList rq{"RQ197XFrame", "RQ197XTempMUFrame"};
        QTest::newRow("RQ 1977, unit 2 shows K") << "RQ 1977" << false << rq << rest(rq) << "RQ197XTempMUOption2";
        const QStringList db{"Frame3", "MeasDBFrame"};
        QTest::newRow("RQ 50277") << "RQ 50277" << false << db << rest(db) << "";
        const QStringList th{"Frame3", "GraphicItemsCmd"};
        QTest::newRow("thermometer") << "RQ 56869R" << false << th << rest(th) << "";
        const QStringList plain{"Frame3"};
        QTest::newRow("other") << "RQ 5469" << false << plain << rest(plain) << "";
    }
    void arrangement()
    {
        QFETCH(QString, model);
        QFETCH(bool, connected);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, checkedUnit);
        open(model);
        Globals::TemperatureUnit = 2;
        Globals::KtxyzConnected = connected;
        Fbsettings s(w.get());
        s.show();
        for (const QString& name : shown)
            QVERIFY2(s.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(!s.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
        if (!checkedUnit.isEmpty())
            QVERIFY(s.findChild<QRadioButton*>(checkedUnit)->isChecked());
    }

    // A connected KT meter greys the whole link frame and the temperature
    // frame; with the port closed and serial USB chosen only the USB box of
    // the two port fields takes input.
    void ktLinkControls()
    {
        open(QStringLiteral("KT 704"));
        Globals::KtxyzConnected = true;
        {
            Fbsettings s(w.get());
            for (QWidget* c : std::initializer_list<QWidget*>{s.RQ197XFrame, s.RQ197Xcmb_port, s.RQ197XCOMMEdBox,
                                                             s.RQ197Xcmb_baud, s.TempMUFrame})
                QVERIFY(!c->isEnabled());
        }
        Globals::KtxyzConnected = false;
        Globals::CommKind = 1;
        Fbsettings s(w.get());
        QVERIFY(s.RQ197XCommOption[1]->isChecked());
        QVERIFY(!s.RQ197Xcmb_port->isEnabled());
        QVERIFY(s.RQ197XCOMMEdBox->isEnabled());
        QVERIFY(s.TempMUFrame->isEnabled());
    }

    // The USB box: "7" and "07" both end as "07"; 0 and an empty box are
    // refused with the range message.
    void usbBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("7") << "7" << "07" << true;
        QTest::newRow("07") << "07" << "07" << true;
        QTest::newRow("99") << "99" << "99" << true;
        QTest::newRow("0") << "0" << "00" << false;
        QTest::newRow("empty") << "" << "00" << false;
    }
    void usbBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        open(QStringLiteral("RQ 1979"));
        Globals::DictTexts[518] = QStringLiteral("between 1 and 99");
        Fbsettings s(w.get());
        s.RQ197XCOMMEdBox->setText(typed);
        ScriptedPrompts script;
        if (!accepted)
            script.answer(Mb::OK, QStringLiteral("between 1 and 99"));
        QCOMPARE(s.RQ197XCOMMEdBox_LostFocus(), accepted);
        QCOMPARE(s.RQ197XCOMMEdBox->text(), shown);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // KT 704 with serial USB "05": the port is USB adapter 5, kept as the
    // USB number and the port kind; an RQ 1977 with RS 232 entry 7 keeps
    // COM 7.
    void linkPortChoice()
    {
        open(QStringLiteral("KT 704"));
        PortsOfTest ports({QStringLiteral("USB5"), QStringLiteral("COM7")});
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->RQ197XCommOption[1]->click();
                s->RQ197XCOMMEdBox->setText(QStringLiteral("05"));
                QTest::mouseClick(s->Command1, Qt::LeftButton);
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->MSComm1->CommPort(), 5);
        QCOMPARE(Globals::UsbPortNumber, 5);
        QCOMPARE(Globals::CommKind, 1);
        QVERIFY(w->MSComm1->portKind() == platform::comm::PortKind::Usb);

        Globals::CurrentModel = QStringLiteral("RQ 1977");
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->RQ197XCommOption[0]->click();
                s->RQ197Xcmb_port->setCurrentIndex(6);
                QTest::mouseClick(s->Command1, Qt::LeftButton);
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->MSComm1->CommPort(), 7);
        QCOMPARE(Globals::PortListIndex, 6);
        QCOMPARE(Globals::CommKind, 0);
    }

    // OK for a KTXYZ meter takes the temperature unit and starts a fresh
    // live sheet: unsaved rows are offered for saving first, even when no
    // setting changed. Cancel at that question keeps the rows under the
    // headings they were logged with.
    void ktxyzFreshSheet_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("not saved, cleared") << int(Mb::No) << true;
        QTest::newRow("cancelled, kept") << int(Mb::Cancel) << false;
    }
    void ktxyzFreshSheet()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        open(QStringLiteral("RQ 794"));
        w->F1Book1->SetNumSheets(1);
        w->F1Book1->SetTextRC(20, 1, QStringLiteral("7.01"));
        Globals::DataModified = true;
        Globals::DictTexts[28] = QStringLiteral("not been saved");
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                QVERIFY(!s->TempMUFrame->isEnabled());   // unsaved rows fix the unit
                s->Command1->click();
            },
            QStringLiteral("Fbsettings"));
        script.answer(answer, QStringLiteral("not been saved"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->F1Book1->TextRC(20, 1).isEmpty(), cleared);
        // The live layout of the RQ 794 has a sheet per quantity.
        QCOMPARE(w->F1Book1->NumSheets() > 1, cleared);
        QCOMPARE(Globals::TemperatureUnit, 1);
    }

    // A port that cannot be opened: the message, the dialog stays open, and
    // the refused choice stays chosen after Cancel.
    void refusedPort()
    {
        open(QStringLiteral("RQ 5469"));
        Globals::DictTexts[26] = QStringLiteral("cannot be opened");
        PortsOfTest ports({QStringLiteral("COM1")});
        ScriptedPrompts script;
        bool stayedOpen = false;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->cmb_port->setCurrentIndex(3);
                QTest::mouseClick(s->Command1, Qt::LeftButton);
                stayedOpen = s->isVisible();
                s->Command2->click();
            },
            QStringLiteral("Fbsettings"));
        script.answer(Mb::OK, QStringLiteral("cannot be opened"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(stayedOpen);
        QCOMPARE(Globals::PortListIndex, 3);
        QCOMPARE(w->MSComm1->CommPort(), 4);
        QCOMPARE(Globals::AutologPeriod, 60000);
    }

    // The port list offers the numbered ports, the further ports of the
    // [Ports] map and the adapters present; choosing an adapter maps the
    // number it was shown with, so the choice holds after a restart.
    void portListOffersPresentPorts()
    {
        open(QStringLiteral("RQ 5469"));
        QTemporaryDir dev;
        for (const char* name : {"ttyUSB0", "ttyACM0", "ttyS9"})
            QVERIFY(QFile(dev.filePath(QLatin1String(name))).open(QIODevice::WriteOnly));
        dialogs::SetDeviceFolder(dev.path());
        const QString usb = dev.filePath(QStringLiteral("ttyUSB0"));
        const QString acm = dev.filePath(QStringLiteral("ttyACM0"));
        fx->writeIni(QStringLiteral("Ports"), QStringLiteral("COM5"), acm);
        fx->writeIni(QStringLiteral("Ports"), QStringLiteral("COM8"), QStringLiteral("/dev/ttyXR0"));
        app::RegisterSubsystems();   // the [Ports] map of 8944.ini
        const QVector<dialogs::PortChoice> choices = dialogs::PortChoices(4);
        QStringList texts;
        for (const auto& c : choices)
            texts << c.text;
        QCOMPARE(texts, (QStringList{"1", "2", "3", "4", QStringLiteral("5  (%1)").arg(acm), "8  (/dev/ttyXR0)",
                                     QStringLiteral("6  (%1)").arg(usb)}));

        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                QCOMPARE(s->cmb_port->count(), 7);
                QCOMPARE(s->RQ197Xcmb_port->count(), 11);   // COM5 and COM8 are numbered there
                s->cmb_port->setCurrentIndex(6);
                s->Command1->click();
                s->Command2->click();
            },
            QStringLiteral("Fbsettings"));
        script.answer(Mb::OK);   // no device behind the file: refused, but mapped
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx->ini(QStringLiteral("Ports"), QStringLiteral("COM6")), usb);
        QCOMPARE(w->MSComm1->CommPort(), 6);
        QCOMPARE(w->MSComm1->device(), usb);
    }

    // A shorter autolog period takes over at the clock's next step rather
    // than after the old period has run out.
    void clockTakesNewPeriod()
    {
        open(QStringLiteral("RQ 5469"));
        Globals::AutologOn = true;
        Globals::AutologCountdown = 50000;
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                s->sdelay->setText(QStringLiteral("10"));
                s->Command1->click();
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::AutologPeriod, 10000);
        Globals::ClockLastTick = 0;
        CountingClock clock;
        QVERIFY(bench::Bench_TimerUpdate(bench::StepMs, bench::StepMs, clock));
        QCOMPARE(clock.rows, 1);
        QVERIFY(bench::Bench_TimerUpdate(2 * bench::StepMs, bench::StepMs, clock));
        QCOMPARE(clock.rows, 2);
    }

    // A user's input choice counts as a change; the load's own selection of
    // the stored input does not. Cancel keeps the input chosen.
    void inputChoice()
    {
        open(QStringLiteral("RQ 5469"));
        Fbsettings s(w.get());
        QVERIFY(!s.InputChanged);
        s.Option1[2]->click();
        QVERIFY(s.InputChanged);
        QCOMPARE(int(Globals::InputChannel), 2);
        s.Command2->click();
        QCOMPARE(int(Globals::InputChannel), 2);
    }

    // The dialog in English and in French: its caption and every visible
    // caption are the language's own texts, none a placeholder; Cancel reads
    // as the Cancel of the other dialogs ([Bench] 020 is the lot marker).
    void captionsInTheLanguage_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::newRow("English") << "8944en.voc";
        QTest::newRow("French") << "8944fr.voc";
    }
    void captionsInTheLanguage()
    {
        QFETCH(QString, dictionary);
        open(QStringLiteral("RQ 5469"), dictionary);
        const QString path = fx->folder() + dictionary;
        const auto text = [&](const char* key) { return ArkiFunz::ReadDictionaryIni(QStringLiteral("Bench"), QLatin1String(key), path); };
        Fbsettings s(w.get());
        QCOMPARE(s.windowTitle(), text("021"));
        QCOMPARE(s.Command1->text(), text("019"));
        QCOMPARE(s.Command2->text(), text("311"));
        QVERIFY(s.Command2->text() != text("020"));
        QVERIFY2(PlaceholderTexts(&s).isEmpty(), qPrintable(PlaceholderTexts(&s).join(u'\n')));
        s.show();
        QVERIFY(!SaveScreenshot(&s, QStringLiteral("benchsettings-") + dictionary.mid(4, 2)).isEmpty());
    }

    // The name read from 8944.ini is cut to 20 characters.
    void longName()
    {
        open(QStringLiteral("RQ 5469"));
        fx->writeIni(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("A name of thirty characters!!"));
        Fbsettings s(w.get());
        QCOMPARE(s.tb_name->text(), QStringLiteral("A name of thirty cha"));
        QCOMPARE(Globals::UserName, QStringLiteral("A name of thirty cha"));
    }

    // No name or company entered yet: the boxes are empty, and OK stores
    // them empty rather than the missing-key marker.
    void noUserInfoYet()
    {
        open(QStringLiteral("RQ 5469"));
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Name"), Globals::IniPath),
                 ArkiFunz::MissingIniValue);
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                Fbsettings* s = settings(d);
                QCOMPARE(s->tb_name->text(), QString());
                QCOMPARE(s->tb_company->text(), QString());
                QVERIFY(Globals::UserName.isEmpty());
                s->Command1->click();
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Name"), Globals::IniPath), QString());
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Company"), Globals::IniPath), QString());
    }
};

QTEST_MAIN(BenchSettingsTest)
#include "tst_benchsettings.moc"
