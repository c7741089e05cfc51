// The lot directory dialog: where it opens, what Ok and Cancel write to
// [General] SavePath, its captions in both modes, and its opening from the
// portable settings dialog.
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "app/MainWindow.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/Fpsettings.h"
#include "dialogs/LotDir.h"
#include "PortableFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::ui::ScriptedPrompts;

class LotDirTest : public QObject {
    Q_OBJECT

    PortableFixture fx;
    QString m_cwd;

    void useFolder(int mode)
    {
        Globals::PortableMode = mode;
        Globals::AppFolder = fx.folder();
        Globals::IniPath = fx.folder() + QStringLiteral("8944.ini");
        ArkiFunz::LoadDictionarySection(mode ? QStringLiteral("Printer") : QStringLiteral("Bench"),
                                        fx.folder() + QStringLiteral("8944en.voc"), Globals::DictTexts);
    }
    QString savePath() const { return fx.ini(QStringLiteral("General"), QStringLiteral("SavePath")); }
    static QString clean(const QString& p) { return QDir::cleanPath(p); }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-lotdir"); }
    void init()
    {
        m_cwd = QDir::currentPath();
        QVERIFY(fx.setUp());
    }
    void cleanup()
    {
        QDir::setCurrent(m_cwd);
        fx.tearDown();
    }

    // Where the lists open: the saved folder, or the program's folder when
    // the key is missing or its folder is gone.
    void opensAt_data()
    {
        QTest::addColumn<QString>("saved");   // "" : no key; relative to the folder
        QTest::addColumn<QString>("shown");
        QTest::newRow("no key") << QString() << QString();
        QTest::newRow("saved folder") << "lots" << "lots";
        QTest::newRow("folder gone") << "gone" << QString();
    }
    void opensAt()
    {
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        useFolder(1);
        QDir(fx.folder()).mkdir(QStringLiteral("lots"));
        if (!saved.isEmpty())
            fx.writeIni(QStringLiteral("General"), QStringLiteral("SavePath"), fx.folder() + saved);
        LotDir dialog;
        const QString expected = clean(fx.folder() + shown);
        QCOMPARE(dialog.Dir1->path(), expected);
        QCOMPARE(dialog.Text1->text(), QDir::toNativeSeparators(expected));
        QVERIFY(!dialog.Text1->isEnabled());
        QVERIFY(!dialog.Drive1->currentData().toString().isEmpty());
        // Ok writes the folder shown, whatever the key held.
        dialog.b_ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(clean(savePath()), expected);
    }

    // A folder chosen, then Ok: the key holds it; Cancel after a drive and
    // folder change: the key keeps its value, the current folder follows the
    // drive.
    void okAndCancel()
    {
        useFolder(1);
        QDir(fx.folder()).mkpath(QStringLiteral("a/b"));
        fx.writeIni(QStringLiteral("General"), QStringLiteral("SavePath"), fx.folder() + QStringLiteral("a"));
        {
            LotDir dialog;
            // Activating the subfolder entry opens it.
            QListWidgetItem* sub = dialog.Dir1->item(dialog.Dir1->count() - 1);
            Q_EMIT dialog.Dir1->itemActivated(sub);
            QCOMPARE(dialog.Dir1->path(), clean(fx.folder() + QStringLiteral("a/b")));
            QCOMPARE(dialog.Text1->text(), QDir::toNativeSeparators(dialog.Dir1->path()));
            dialog.b_ok->click();
        }
        QCOMPARE(clean(savePath()), clean(fx.folder() + QStringLiteral("a/b")));
        {
            LotDir dialog;
            const QString root = dialog.Drive1->currentData().toString();
            dialog.Drive1_Change();
            QCOMPARE(dialog.Dir1->path(), clean(root));
            QCOMPARE(clean(QDir::currentPath()), clean(root));
            dialog.Command1->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(clean(savePath()), clean(fx.folder() + QStringLiteral("a/b")));
    }

    void captions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("entries");
        QTest::newRow("portable") << 1 << QList<int>{146, 11, 12};
        // Cancel in Bench-Top operation is the Cancel of the other dialogs:
        // [Bench] 020 is the lot marker files carry and reads "Lot".
        QTest::newRow("bench") << 0 << QList<int>{128, 19, 311};
    }
    void captions()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, entries);
        useFolder(mode);
        LotDir dialog;
        QCOMPARE(dialog.windowTitle(), D(entries[0]));
        QCOMPARE(dialog.b_ok->text(), D(entries[1]));
        QCOMPARE(dialog.Command1->text(), D(entries[2]));
        for (const QString& t : {dialog.windowTitle(), dialog.b_ok->text(), dialog.Command1->text()})
            QVERIFY2(!t.isEmpty() && !t.startsWith(QLatin1String("Text ")), qPrintable(t));
    }

    // The Lot Directory button of the portable settings dialog opens it by
    // its window name; its Ok writes the key.
    void fromPortableSettings()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QVERIFY(f);
        QDir(fx.folder()).mkdir(QStringLiteral("lots"));
        script.modal(
            [this](QWidget* w) {
                auto* d = qobject_cast<LotDir*>(w);
                QVERIFY(d);
                d->Dir1->setPath(fx.folder() + QStringLiteral("lots"));
                d->b_ok->click();
            },
            QStringLiteral("LotDir"));
        Fpsettings settings(f);
        settings.Command3_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(clean(savePath()), clean(fx.folder() + QStringLiteral("lots")));
    }
};

QTEST_MAIN(LotDirTest)
#include "tst_lotdir.moc"
