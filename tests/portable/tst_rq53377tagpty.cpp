// Read Tag ID of the RQ 53377 end to end over a pseudo-terminal with the
// metersim tool on the real clock: a new tag lands in the first free entry
// with the focus in the name box, the same tag read again selects its entry,
// and a second click cancels a silent read at once, without a message.
#include "core/Globals.h"
#include "app/MainWindow.h"
#include "database/LotSettingForm.h"
#include "database/LotTags.h"
#include "database/TagReading.h"
#include "platform/ui/ScriptedPrompts.h"
#include "PortableFixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::ui::ScriptedPrompts;

class TagReadPtyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-tagreadpty-"); }

    void newThenKnownTag()
    {
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 53377"), {QStringLiteral("--tag"), QStringLiteral("0A1B2C3D4E5F60")});
        QVERIFY(f && f->MSComm1->PortOpen());
        Util::EnsureLotTags();   // read as a window needs it, then replaced
        Globals::LotTags.fill(Globals::LotTagEntry{});
        Globals::LotTags[1] = {1, QStringLiteral("11111111111111"), QStringLiteral("first")};
        database::LotSettingForm w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.CmdReadTag->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::LotTags[2].LotTag, QStringLiteral("0A1B2C3D4E5F60"));
        QCOMPARE(w.CurrentRow, int16_t(2));
        QCOMPARE(QApplication::focusWidget(), w.LotNameText);
        w.LotNameText->setText(QStringLiteral("Cold room"));
        w.CmdUpdate->click();
        QCOMPARE(Util::FindLotTag(QStringLiteral("0a1b2c3d4e5f60")).value_or(QString()), QStringLiteral("Cold room"));

        // The same tag again: its entry is selected, nothing is added.
        w.MoveCmd[0]->click();
        w.CmdReadTag->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w.CurrentRow, int16_t(2));
        QCOMPARE(w.LotNameText->text(), QStringLiteral("Cold room"));
        QVERIFY(Globals::LotTags[3].LotTag.isEmpty());
        QCOMPARE(w.CmdReadTag->text(), D(227));
    }

    void secondClickCancelsSilentRead()
    {
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 53377"), {QStringLiteral("--tag-fault"), QStringLiteral("silence")});
        QVERIFY(f && f->MSComm1->PortOpen());
        Util::EnsureLotTags();   // read as a window needs it, then replaced
        Globals::LotTags.fill(Globals::LotTagEntry{});
        database::LotSettingForm w;
        w.show();
        QTimer::singleShot(300, &w, [&] { w.CmdReadTag->click(); });
        QElapsedTimer clock;
        clock.start();
        w.CmdReadTag->click();
        // Well within the 20 s silence limit, even on a loaded machine.
        QVERIFY(clock.elapsed() < 15000);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w.CmdReadTag->text(), D(227));
        QCOMPARE(Globals::TagReadState, int16_t(1));
        QVERIFY(Globals::LotTags[1].LotTag.isEmpty());
    }
};

QTEST_MAIN(TagReadPtyTest)
#include "tst_rq53377tagpty.moc"
