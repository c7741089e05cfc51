// The dialogs the program draws itself, in Greek: the bench settings dialog
// (the sample delay's unit and the LCD periods), the graph's range dialog
// (the bounds of each series) and the RQ 53377 selection window (the
// all-times option) show their texts from the dictionary, none of the
// English words of their designs. The selection window's all-instruments
// choice is a marker that reads "All" in every language and stays.
#include "TestAppFolder.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/link/BenchGlobals.h"
#include "database/FirstRun.h"
#include "database/LoggerDb.h"
#include "database/LoggerModels.h"
#include "database/LoggerWindows.h"
#include "dialogs/Fbsettings.h"
#include "graph/Frmgraph.h"
#include "graph/FrmLim.h"
#include "graph/GraphData.h"
#include "platform/basic/DateTime.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The English words the designs of these dialogs carry.
const QStringList DesignWords{QStringLiteral("sec."),   QStringLiteral("10 sec."), QStringLiteral("15 sec."),
                              QStringLiteral("20 sec."), QStringLiteral("30 sec."), QStringLiteral("1 min."),
                              QStringLiteral("Min"),    QStringLiteral("Max"),     QStringLiteral("All")};

// The title, the captions of the visible controls and the items of the
// visible lists of a window, but the list named skip.
QStringList shownTexts(QWidget* w, const QString& skip = {})
{
    QStringList texts{w->windowTitle()};
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(c))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            texts << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            texts << g->title();
        else if (auto* list = qobject_cast<QComboBox*>(c); list && list->objectName() != skip)
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
    }
    return texts;
}

} // namespace

class TestGreekDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;

    // Text n of a section of the Greek dictionary, loaded as the operation
    // loads it.
    QString greek(const QString& section, int n) const
    {
        return ArkiFunz::ReadDictionaryIni(section, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')),
                                           m_folder + QStringLiteral("8944gr.voc"));
    }
    void loadGreek(const QString& section)
    {
        Globals::DictTexts.fill(QString());
        ArkiFunz::LoadDictionarySection(section, m_folder + QStringLiteral("8944gr.voc"), Globals::DictTexts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        bool ok = false;
        m_folder = SetUpTestAppFolder(m_dir.path(), &ok);
        QVERIFY(ok);
        Globals::AppFolder = m_folder;
        Globals::AppPath = m_folder;
        Globals::IniPath = m_folder + QStringLiteral("8944.ini");
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("bench settings") << "settings";
        QTest::newRow("graph range") << "range";
        QTest::newRow("RQ 53377 selection") << "selection";
    }
    void dialogs()
    {
        QFETCH(QString, dialog);
        QStringList seen;
        QStringList wanted;   // Greek texts the dialog shows
        if (dialog == QLatin1String("settings")) {
            Globals::PortableMode = 0;
            Globals::CurrentModel = QStringLiteral("RQ 5469");
            loadGreek(QStringLiteral("Bench"));
            dialogs::Fbsettings s;
            s.show();
            seen = shownTexts(&s);
            const QString sec = greek(QStringLiteral("Bench"), 564);
            wanted << sec << QStringLiteral("10 ") + sec << QStringLiteral("30 ") + sec
                   << QStringLiteral("1 ") + greek(QStringLiteral("Bench"), 565);
        } else if (dialog == QLatin1String("range")) {
            Globals::PortableMode = 0;
            loadGreek(QStringLiteral("Bench"));
            Globals::PlotUnitCount = 1;
            Globals::GraphStartTime = basic::DateSerial(2026, 3, 15);
            Globals::GraphPointCount = 2;
            Globals::GraphTimes[1] = 0;
            Globals::GraphTimes[2] = 60;
            Globals::GraphEndTime = 60;
            Globals::SeriesEnabled[1] = Globals::SeriesHasData[1] = 1;
            Globals::YMin[1] = 0;
            Globals::YMax[1] = 100;
            Globals::PlotUnits[1] = QStringLiteral("pH");
            graph::Frmgraph* window = graph::ShowGraphWindow(nullptr);
            QVERIFY(window);
            {
                graph::FrmLim d(window);
                d.show();
                seen = shownTexts(&d);
            }
            delete window;
            wanted << greek(QStringLiteral("Bench"), 558) << greek(QStringLiteral("Bench"), 559);
        } else {
            Globals::PortableMode = 1;
            Globals::CurrentModel = QStringLiteral("RQ 53377");
            Globals::RQ53377Query = Globals::LoggerQuery{};
            Globals::RQ53377Query.LastMDBFile = m_folder + QStringLiteral("RQ53377.mdb");
            loadGreek(QStringLiteral("Printer"));
            Globals::WriteLoggerIniDefaults();
            database::LoadLoggerIni(database::RQ53377Model());
            database::SelectFrm select;
            select.show();
            seen = shownTexts(&select, QStringLiteral("InstrIDCombo"));
            wanted << greek(QStringLiteral("Printer"), 570);
        }
        for (const QString& word : DesignWords)
            QVERIFY2(!seen.contains(word), qPrintable(word + QStringLiteral(" in ") + seen.join(QStringLiteral(", "))));
        for (const QString& text : wanted) {
            QVERIFY(!text.isEmpty());
            QVERIFY2(seen.contains(text), qPrintable(text + QStringLiteral(" not in ") + seen.join(QStringLiteral(", "))));
        }
    }
};

QTEST_MAIN(TestGreekDialogs)
#include "tst_greekdialogs.moc"
