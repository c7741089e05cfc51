// The range-change dialogs and the serial-number writer: the ranges each
// model is offered, the present range shown, the code Change Range sends and
// the family operation it reaches; Cancel sends nothing. The writer sends
// only a number above zero and believes only the meter's acknowledgement.
#include "core/Globals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "dialogs/ChangeRange.h"
#include "dialogs/SerialNoFrm.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using dialogs::ChangeRangeDialog;
using Kind = ChangeRangeDialog::Kind;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

Q_DECLARE_METATYPE(ChangeRangeDialog::Kind)

namespace {

QString enabledOptions(const ChangeRangeDialog& d)
{
    QStringList on;
    for (int i = 0; i < ChangeRangeDialog::OptionCount; ++i)
        if (d.NewRangeOption[size_t(i)] && d.NewRangeOption[size_t(i)]->isEnabled()
            && !d.NewRangeOption[size_t(i)]->isHidden())
            on << QString::number(i);
    return on.join(QLatin1Char(','));
}

} // namespace

class RangeDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Globals::DictTexts.fill(QString());
        Globals::DictTexts[309] = QStringLiteral("Resolution");
    }

    // Per dialog and model: the options offered, the option chosen for the
    // meter's present range and the text shown for it, and the code that
    // Change Range then sends without a new choice.
    void presentRange_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("sent");
        QTest::newRow("RQ 779 pH 0.01") << Kind::XYZ << "RQ 779" << 1 << "0,1" << 1 << " pH Resolution 0.01" << "ChangeRange_XYZ 1";
        QTest::newRow("RQ 984 at 0.001 not offered") << Kind::XYZ << "RQ 984" << 0 << "1,2" << 1 << " pH Resolution 0.001" << "ChangeRange_XYZ 1";
        QTest::newRow("RQ 776 at 0.1 shown chosen") << Kind::XYZ << "RQ 776" << 2 << "0,1,3,4" << 2 << " pH Resolution 0.1" << "ChangeRange_XYZ 2";
        QTest::newRow("RQ 986 ISE") << Kind::XYZ << "RQ 986" << 5 << "0,1,2,3,4,5" << 5 << " ISE" << "ChangeRange_XYZ 5";
        QTest::newRow("RQ 981 unlisted mode") << Kind::XYZ << "RQ 981" << 5 << "0,1,2,3,4" << 1 << "pH Resolution 0.01" << "ChangeRange_XYZ 1";
        QTest::newRow("RQ 794 one channel") << Kind::RQ79X << "RQ 794" << 4 << "0,1,2,3" << 3 << " Rel mV" << "ChangeRange_RQ79X 4";
        QTest::newRow("RQ 797 ISE") << Kind::RQ79X << "RQ 797" << 15 << "0,1,2,3,4,5,6" << 4 << " ppm" << "ChangeRange_RQ79X 5";
        QTest::newRow("RQ 797 channel 2 mV") << Kind::RQ79X << "RQ 797" << 13 << "0,1,2,3,4,5,6" << 5 << " mV" << "ChangeRange_RQ79X 13";
        // The KT 704 in mode 0: no option it offers is chosen, and Change
        // Range sends nothing (the meter keeps its range).
        QTest::newRow("KT 704 at 0.001") << Kind::KT70X << "KT 704" << 0 << "1,3,5" << -1 << " pH Resolution 0.001" << "";
        QTest::newRow("KT 704 mV") << Kind::KT70X << "KT 704" << 3 << "1,3,5" << 3 << " Rel mV" << "ChangeRange_KT7X4 3";
        QTest::newRow("KT 734 NaCl") << Kind::KT73X << "KT 734" << 8 << "0,1,3,6,7,8" << 8 << " NACL" << "ChangeRange_KT7X4 8";
        QTest::newRow("KT 734 Rel mV") << Kind::KT73X << "KT 734" << 4 << "0,1,3,6,7,8" << 3 << " Rel mV" << "ChangeRange_KT7X4 3";
        QTest::newRow("KT 724 TDS") << Kind::KT72X << "KT 724" << 7 << "6,7,8" << 7 << " TDS" << "ChangeRange_KT7X4 7";
        QTest::newRow("KT 754 D.O. %") << Kind::KT72X << "KT 754" << 9 << "6,7" << 7 << " [ % ]" << "ChangeRange_KT7X4 9";
        QTest::newRow("KT 754 D.O. ppm") << Kind::KT72X << "KT 754" << 10 << "6,7" << 6 << " [ ppm ]" << "ChangeRange_KT7X4 10";
    }
    void presentRange()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(QString, enabled);
        QFETCH(int, chosen);
        QFETCH(QString, present);
        QFETCH(QString, sent);
        Globals::CurrentModel = model;
        Globals::ReadingMode = int16_t(mode);
        auto* d = new ChangeRangeDialog(kind);
        QVERIFY(Globals::ChangeRngFormOpen);
        QCOMPARE(enabledOptions(*d), enabled);
        QCOMPARE(d->ChosenOption(), chosen);
        QVERIFY2(d->CurrentRNGLabel[1]->text().endsWith(present), qPrintable(d->CurrentRNGLabel[1]->text()));
        // The code the family's range command is given (the command itself is
        // tested with the family, end to end with the dialog).
        QCOMPARE(int(d->CodeToSend()), sent.isEmpty() ? -1 : sent.section(QLatin1Char(' '), 1).toInt());
        if (sent.isEmpty()) {
            // Nothing is sent, no box is shown, the dialog closes.
            ScriptedPrompts prompts;
            d->show();
            d->ChangeRNGCmd->click();
            QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
            QVERIFY(!d->isVisible());
        }
        delete d;
        QVERIFY(!Globals::ChangeRngFormOpen);
    }

    // The RQ 988 dialog by mode and resolution.
    void rq988_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("present");
        QTest::newRow("pH 0.001") << 0 << 2 << 0 << " pH Resolution 0.001";
        QTest::newRow("pH 0.01") << 0 << 1 << 1 << " pH Resolution 0.01";
        QTest::newRow("Rel mV") << 2 << 1 << 3 << " Rel mV";
        QTest::newRow("NaCl") << 5 << 1 << 6 << " NaCl";
    }
    void rq988()
    {
        QFETCH(int, mode);
        QFETCH(int, resolution);
        QFETCH(int, chosen);
        QFETCH(QString, present);
        Globals::CurrentModel = QStringLiteral("RQ 988");
        Globals::RQ988Mode = int16_t(mode);
        Globals::RQ988Resolution = int16_t(resolution);
        ChangeRangeDialog d(Kind::RQ988);
        QVERIFY(Globals::ChangeRangeFormOpen);
        QCOMPARE(d.ChosenOption(), chosen);
        QCOMPARE(d.CurrentRNGLabel[1]->text(), present);
        d.NewRangeOption[4]->click();
        QCOMPARE(d.CodeToSend(), int16_t(4));
        // The family's range change is called directly (its exchange is
        // tested with the meter); without a link it sends nothing.
        d.ChangeRNGCmd->click();
        QVERIFY(!d.isVisible());
    }

    // No option chosen sends the first range.
    void rq988NoneChosen()
    {
        Globals::CurrentModel = QStringLiteral("RQ 988");
        Globals::RQ988Mode = 7;
        ChangeRangeDialog d(Kind::RQ988);
        for (QRadioButton* o : d.NewRangeOption)
            if (o) {
                o->setAutoExclusive(false);
                o->setChecked(false);
            }
        QCOMPARE(d.ChosenOption(), -1);
        QCOMPARE(d.CodeToSend(), int16_t(0));
    }

    // Cancel and Esc close the dialog without an exchange and give back the
    // mouse pointer found at load.
    void cancelSendsNothing()
    {
        Globals::CurrentModel = QStringLiteral("RQ 987");
        Globals::ReadingMode = 1;
        platform::ui::setScreenMousePointer(platform::ui::MousePointer::Arrow);
        {
            ChangeRangeDialog d(Kind::XYZ);
            d.show();
            d.NewRangeOption[3]->click();
            platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        }
        QCOMPARE(platform::ui::screenMousePointer(), platform::ui::MousePointer::Arrow);
        ChangeRangeDialog d(Kind::XYZ);
        d.CancelCmd->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
    }

    // The disconnect closes every range dialog left open, whichever kind it
    // is.
    void disconnectClosesEveryDialog()
    {
        Globals::CurrentModel = QStringLiteral("KT 704");
        Globals::ReadingMode = 1;
        ChangeRangeDialog kt(Kind::KT70X);
        ChangeRangeDialog xyz(Kind::XYZ);
        ChangeRangeDialog rq79x(Kind::RQ79X);
        for (ChangeRangeDialog* d : {&kt, &xyz, &rq79x})
            d->show();
        dialogs::CloseRangeDialogs();
        for (ChangeRangeDialog* d : {&kt, &xyz, &rq79x})
            QVERIFY2(!d->isVisible(), qPrintable(d->objectName()));
    }

    // The serial number: only a number above zero is sent, as eight digits.
    void serialCommand_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("command");
        QTest::newRow("empty") << "________" << "";
        QTest::newRow("zeros") << "00000000" << "";
        QTest::newRow("partly filled") << "1234____" << ":SERNS00001234";
        QTest::newRow("full") << "98765432" << ":SERNS98765432";
        QTest::newRow("leading zeros") << "00000042" << ":SERNS00000042";
    }
    void serialCommand()
    {
        QFETCH(QString, entry);
        QFETCH(QString, command);
        QCOMPARE(dialogs::SerialNumberCommand(entry).value_or(QString()), command);
    }
};

QTEST_MAIN(RangeDialogsTest)
#include "tst_rangedialogs.moc"
