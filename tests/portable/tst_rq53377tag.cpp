// Read Tag ID of the lot tag settings window against the simulated RQ 53377
// on an in-process line, on the virtual clock: a new tag fills the first
// free entry, a known tag selects its entry, each failure of the meter gives
// its message (or none), a tag that fails the typed-tag test or finds a full
// table changes nothing, and a second click cancels a silent read at once.
#include "core/Globals.h"
#include "app/MainWindow.h"
#include "database/LotSettingForm.h"
#include "database/LotTags.h"
#include "database/TagReading.h"
#include "families/photometer/PhotometerLink.h"
#include "platform/clock/Clock.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/LoggerLots.h"
#include "PortableFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using platform::ui::ScriptedPrompts;
using TagFault = sim::TagOptions::Fault;
namespace Mb = platform::ui::Mb;

Q_DECLARE_METATYPE(TagFault)

namespace {

QString tagOf(int n)
{
    return QStringLiteral("%1").arg(n, 14, 16, QLatin1Char('0')).toUpper();
}

// The table as read once a window needs it, then holding `used` tags.
void fillTable(int used)
{
    Util::EnsureLotTags();
    Globals::LotTags.fill(Globals::LotTagEntry{});
    for (int n = 1; n <= used; ++n)
        Globals::LotTags[size_t(n)] = {int16_t(n), tagOf(n), QStringLiteral("Lot %1").arg(n)};
}

} // namespace

class TagReadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-tagread-"); }

    // What the meter answers and what the window does with it. message: the
    // dictionary number shown (0: none); entry: where the tag lands (0:
    // nowhere).
    void readTag_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<TagFault>("fault");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("fullWait");
        QTest::newRow("new tag") << QByteArray("ABCDEF01234567") << TagFault::None << 2 << 0 << 3 << false;
        QTest::newRow("known tag") << tagOf(2).toLatin1() << TagFault::None << 4 << 0 << 2 << false;
        QTest::newRow("NAK") << QByteArray() << TagFault::Nak << 2 << 231 << 0 << true;
        QTest::newRow("CAN") << QByteArray() << TagFault::Can << 2 << 230 << 0 << true;
        QTest::newRow("silence") << QByteArray() << TagFault::Silence << 2 << 230 << 0 << true;
        QTest::newRow("unframed") << QByteArray("ABCDEF01234567") << TagFault::Unframed << 2 << 230 << 0 << true;
        QTest::newRow("13 characters") << QByteArray("ABCDEF0123456") << TagFault::None << 2 << 0 << 0 << false;
        QTest::newRow("2 characters") << QByteArray("AB") << TagFault::None << 2 << 0 << 0 << false;
        QTest::newRow("not a typed tag") << QByteArray("ABCDEF0123456G") << TagFault::None << 2 << 257 << 0 << false;
        QTest::newRow("full table") << QByteArray("ABCDEF01234567") << TagFault::None << 200 << 229 << 0 << false;
    }
    void readTag()
    {
        QFETCH(QByteArray, tag);
        QFETCH(TagFault, fault);
        QFETCH(int, used);
        QFETCH(int, message);
        QFETCH(int, entry);
        QFETCH(bool, fullWait);
        PortableFixture fx;
        QVERIFY(fx.setUp());
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QVERIFY(f && f->MSComm1->PortOpen());
        fx.meter->tagOptions.tag = tag;
        fx.meter->tagOptions.fault = fault;
        fillTable(used);
        const auto before = Globals::LotTags;
        if (message != 0)
            script.answer(Mb::OK, message == 257 ? QString() : D(message));
        database::LotSettingForm w;
        w.show();
        QApplication::setActiveWindow(&w);
        const QString statusBefore = f->status->text();
        const qint64 start = platform::clock().now();
        w.CmdReadTag->click();
        const qint64 took = platform::clock().now() - start;
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(fx.meter->commands.contains(QStringLiteral("TAG")));
        if (message != 0) {
            QCOMPARE(script.asked().last().message.icon, platform::ui::MessageIcon::Critical);
            if (message == 257) {
                QCOMPARE(script.asked().last().message.text, w.InvalidTagText);
                QCOMPARE(script.asked().last().message.title, D(77));
            }
        }
        // The silence limit: 20000 ms without a byte.
        QCOMPARE(took >= 20000, fullWait);
        QVERIFY(took < 25000);
        // The reader always ends idle.
        QCOMPARE(w.CmdReadTag->text(), D(227));
        QCOMPARE(Globals::TagReadState, int16_t(1));
        QVERIFY(!Modulo1::TagReadCancel);
        QCOMPARE(f->status->text(), statusBefore);
        if (entry == 0) {
            for (int n = 1; n <= 200; ++n)
                QCOMPARE(Globals::LotTags[size_t(n)].LotTag, before[size_t(n)].LotTag);
            return;
        }
        QCOMPARE(Globals::TagReadText, QString::fromLatin1(tag));
        QCOMPARE(w.CurrentRow, int16_t(entry));
        QCOMPARE(w.InstrIDLabel->text(), QString::number(entry));
        QCOMPARE(Globals::LotTags[size_t(entry)].LotTag, QString::fromLatin1(tag));
        QCOMPARE(w.TagIdText->text(), QString::fromLatin1(tag));
        QCOMPARE(w.LotGrid->item(entry + 1, 1)->text(), QString::fromLatin1(tag));
        if (entry > used) {
            // A new tag: the user types its lot name next, and Update stores it.
            QCOMPARE(QApplication::focusWidget(), w.LotNameText);
            w.LotNameText->setText(QStringLiteral("Cold room"));
            w.CmdUpdate_Click();
            QCOMPARE(Globals::GetLotNameByTag(QString::fromLatin1(tag)), QStringLiteral("Cold room"));
        }
    }

    // A second click while the meter is silent ends the wait in the next
    // pass, without a message; the next click reads again.
    void secondClickCancels()
    {
        PortableFixture fx;
        QVERIFY(fx.setUp());
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QVERIFY(f);
        fx.meter->tagOptions.fault = TagFault::Silence;
        fillTable(1);
        database::LotSettingForm w;
        w.show();
        QString captionWhileReading;
        QTimer::singleShot(0, &w, [&] {
            captionWhileReading = w.CmdReadTag->text();
            w.CmdReadTag->click();
        });
        const qint64 start = platform::clock().now();
        w.CmdReadTag->click();
        QVERIFY(platform::clock().now() - start < 1000);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(captionWhileReading, D(12));
        QCOMPARE(w.CmdReadTag->text(), D(227));
        QCOMPARE(Globals::TagReadState, int16_t(1));
        QVERIFY(!Modulo1::TagReadCancel);
        QVERIFY(Globals::LotTags[2].LotTag.isEmpty());

        fx.meter->tagOptions.fault = TagFault::None;
        w.CmdReadTag->click();
        QCOMPARE(Globals::LotTags[2].LotTag, QStringLiteral("0123456789ABCD"));
        QVERIFY(fx.meter->commands.contains(QStringLiteral("TAG")));
    }
};

QTEST_MAIN(TagReadTest)
#include "tst_rq53377tag.moc"
