// The setup program's two windows: the mode from the command line, the
// shipped database put in place, the entries, the confirmation and the seven
// keys written into 8944.ini. Each test runs on a temporary application
// folder.
#include "TestAppFolder.h"

#include "core/Globals.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/profile/Profile.h"
#include "platform/ui/ScriptedPrompts.h"
#include "setup/SetupProgram.h"
#include "setup/frmConfirm.h"
#include "setup/frmOptions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace Mb = platform::ui::Mb;
using platform::ui::ScriptedPrompts;
using quenlow::frmOptions;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The [General] section of an INI file as its key=value lines, in file order.
QStringList generalLines(const QString& path)
{
    QStringList lines;
    bool inGeneral = false;
    for (const QByteArray& raw : readAll(path).split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGeneral = line.compare(QLatin1String("[General]"), Qt::CaseInsensitive) == 0;
        else if (inGeneral && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// The texts a graph draws and the segments of series 1's curve inside the
// plot (right of its axis; plotLeft follows the plot's left edge as the
// drawing moves it).
class GraphRecorder : public graph::GraphCanvas {
public:
    explicit GraphRecorder(const int32_t& plotLeft) : m_plotLeft(plotLeft) {}
    QStringList texts;
    int curveSegments = 0;
    void TextOut(int32_t x, int32_t y, const QString& text) override
    {
        texts << text;
        GraphCanvas::TextOut(x, y, text);
    }
    void LineTo(int32_t x, int32_t y) override
    {
        if (currentPen().color == graph::PaletteColor(graph::SeriesColor(1, 1)) && x != currentX()
            && std::min(x, currentX()) > m_plotLeft + 5)
            ++curveSegments;
        GraphCanvas::LineTo(x, y);
    }

private:
    const int32_t& m_plotLeft;
};

} // namespace

class TestQuenlow : public QObject {
    Q_OBJECT
    QTemporaryDir* m_dir = nullptr;
    QString m_folder;

    QString ini() const { return m_folder + QStringLiteral("8944.ini"); }

    std::unique_ptr<frmOptions> load(const QString& commandLine)
    {
        auto w = std::make_unique<frmOptions>();
        w->Form_Load(commandLine);
        return w;
    }

    // Ok, then OK of the confirmation window.
    static void confirm(frmOptions& w)
    {
        w.b_ok->click();
        w.confirm()->cmdOK->click();
    }

private Q_SLOTS:
    void initTestCase() { quenlow::SetEndProgramHandler([](int) {}); }

    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        bool copied = false;
        m_folder = SetUpTestAppFolder(m_dir->path(), &copied);
        QVERIFY(copied);
        quenlow::ResetProgramEnded();
    }

    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
    }

    // The mode from the whole command-line text; a value other than 0 or 1
    // ends the program before the shipped database is put in place.
    void commandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("mode");   // -1: "Execution error"
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("leading blanks") << "   1" << 1;
        QTest::newRow("letters alone") << "setup" << 0;
        QTest::newRow("1 then letters") << "1abc" << 1;
        QTest::newRow("0.6 rounds up") << "0.6" << 1;
        QTest::newRow("0.5 to even") << "0.5" << 0;
        QTest::newRow("1.5 to even") << "1.5" << -1;
        QTest::newRow("2") << "2" << -1;
        QTest::newRow("-1") << "-1" << -1;
        QTest::newRow("beyond 16 bits") << "70000" << -1;
        QTest::newRow("hexadecimal is no decimal number") << "&H1" << 0;
    }
    void commandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(int, mode);
        const QByteArray shipped = readAll(m_folder + QStringLiteral("newinstr.mdb"));
        QVERIFY(writeAll(m_folder + QStringLiteral("instr.mdb"), "old database"));
        QVERIFY(writeAll(ini(), "[General]\r\nName=Ada Lee\r\nCompany=Water Lab\r\n"));
        ScriptedPrompts script;
        if (mode < 0)
            script.answer(Mb::OK, QStringLiteral("Execution error"));
        auto w = load(commandLine);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (mode < 0) {
            QVERIFY(quenlow::ProgramEnded());
            QCOMPARE(script.asked().first().message.title, QStringLiteral("Setup"));
            QCOMPARE(script.asked().first().message.buttons, Mb::OKOnly);
            QCOMPARE(readAll(m_folder + QStringLiteral("instr.mdb")), QByteArray("old database"));
            QVERIFY(QFile::exists(m_folder + QStringLiteral("newinstr.mdb")));
            return;
        }
        QVERIFY(!quenlow::ProgramEnded());
        QCOMPARE(int(w->SetupMode), mode);
        QCOMPARE(w->windowTitle(), QStringLiteral("KT8944 Setup"));
        QCOMPARE(readAll(m_folder + QStringLiteral("instr.mdb")), shipped);
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("newinstr.mdb")));
        // Mode 0 shows what the previous setup stored; mode 1 starts empty.
        QCOMPARE(w->tb_name->text(), mode == 0 ? QStringLiteral("Ada Lee") : QString());
        QCOMPARE(w->tb_company->text(), mode == 0 ? QStringLiteral("Water Lab") : QString());
        QStringList languages;
        for (int i = 0; i < w->cmb_language->count(); ++i)
            languages << w->cmb_language->itemText(i);
        QCOMPARE(languages, (QStringList{"English", "French", "Italian", "Greek", "Spanish"}));
        QVERIFY(!w->cmb_language->isEditable());
        QCOMPARE(w->cmb_language->currentIndex(), 0);
    }

    // Mode 0 on an installation without the keys shows the missing-key text,
    // and starts from the language stored before.
    void modeZeroStartsFromStoredValues()
    {
        QVERIFY(writeAll(ini(), "[General]\r\nCompany=Water Lab\r\nDictionary= 8944IT.voc \r\n"));
        ScriptedPrompts script;
        auto w = load(QStringLiteral("0"));
        QCOMPARE(w->tb_name->text(), QStringLiteral("Boh!"));
        QCOMPARE(w->cmb_language->currentText(), QStringLiteral("Italian"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A replacement that cannot be made is reported; the installed database
    // stays whole and setup goes on.
    void databaseReplacement()
    {
        const QString installed = m_folder + QStringLiteral("instr.mdb");
        const QString shipped = m_folder + QStringLiteral("newinstr.mdb");
        const QByteArray real = readAll(shipped);
        QVERIFY(writeAll(installed, "old database"));
        QVERIFY(writeAll(installed + QStringLiteral("-journal"), "journal of the old database"));
        {
            ScriptedPrompts script;
            auto w = load(QStringLiteral("1"));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(readAll(installed), real);
        QVERIFY(!QFile::exists(shipped));
        QVERIFY(!QFile::exists(installed + QStringLiteral("-journal")));

        // Without a shipped copy nothing changes.
        {
            ScriptedPrompts script;
            auto w = load(QStringLiteral("1"));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(readAll(installed), real);

        // A folder in the database's place cannot be replaced by a file.
        QVERIFY(QFile::remove(installed));
        QVERIFY(QDir().mkpath(installed + QStringLiteral("/inside")));
        QVERIFY(writeAll(shipped, real));
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("could not be replaced"));
        auto w = load(QStringLiteral("1"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!quenlow::ProgramEnded());
        QVERIFY(QFileInfo(installed).isDir());
        QCOMPARE(readAll(shipped), real);
    }

    // A new database that is damaged or not an instrument database never
    // replaces the installed one: the setup says so and goes on.
    void damagedNewDatabaseKeepsTheOld_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("zero-filled") << "zeros";
        QTest::newRow("cut in half") << "cut";
        QTest::newRow("garbled pages") << "garbled";
        QTest::newRow("without the Printer table") << "noPrinter";
    }
    void damagedNewDatabaseKeepsTheOld()
    {
        QFETCH(QString, kind);
        const QString installed = m_folder + QStringLiteral("instr.mdb");
        const QString shipped = m_folder + QStringLiteral("newinstr.mdb");
        QByteArray bytes = readAll(shipped);
        QVERIFY(bytes.size() > 8192);
        QVERIFY(QFile::copy(shipped, installed + QStringLiteral(".good")));
        QVERIFY(writeAll(installed, readAll(installed + QStringLiteral(".good"))));
        const QByteArray old = readAll(installed);
        if (kind == QLatin1String("text")) {
            bytes = "Model;Baud\r\nRQ 988;9600\r\n";
        } else if (kind == QLatin1String("zeros")) {
            bytes.fill('\0');
        } else if (kind == QLatin1String("cut")) {
            bytes.truncate(bytes.size() / 2);
        } else if (kind == QLatin1String("garbled")) {
            // every page after the first two keeps its place but not its content
            for (qsizetype at = 8192; at < bytes.size(); at += 4096)
                for (int k = 0; k < 64 && at + k < bytes.size(); ++k)
                    bytes[at + k] = char(0xA5 ^ k);
        } else {
            QVERIFY(writeAll(shipped, bytes));
            const QString name = QStringLiteral("quenlow-test");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(shipped);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE Printer")));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
            bytes = readAll(shipped);
        }
        QVERIFY(writeAll(shipped, bytes));
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("stays in use"));
        auto w = load(QStringLiteral("1"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY2(script.asked().first().message.text.contains(shipped), qPrintable(script.asked().first().message.text));
        QVERIFY(!quenlow::ProgramEnded());
        QCOMPARE(readAll(installed), old);
    }

    // OK writes the seven keys of the chosen language's row, name and company
    // without their surrounding blanks, in this order, into a new file.
    void okWritesTheLanguageRow_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << 0 << "en";
        QTest::newRow("French") << 1 << "fr";
        QTest::newRow("Italian") << 2 << "it";
        QTest::newRow("Greek") << 3 << "gr";
        QTest::newRow("Spanish") << 4 << "es";
    }
    void okWritesTheLanguageRow()
    {
        QFETCH(int, index);
        QFETCH(QString, code);
        QVERIFY(!QFile::exists(ini()));
        ScriptedPrompts script;
        auto w = load(QStringLiteral("1"));
        w->tb_name->setText(QStringLiteral("  Ada Lee "));
        w->tb_company->setText(QString());
        w->cmb_language->setCurrentIndex(index);
        w->b_ok->click();
        // The confirmation shows the entries as typed; the options window
        // takes no input meanwhile.
        QVERIFY(w->confirm()->isVisible());
        QVERIFY(!w->isEnabled());
        QCOMPARE(w->confirm()->lblName->text(), QStringLiteral("  Ada Lee "));
        QCOMPARE(w->confirm()->lblLanguage->text(), w->cmb_language->itemText(index));
        QVERIFY(!QFile::exists(ini()));
        w->confirm()->cmdOK->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(quenlow::ProgramEnded());
        QCOMPARE(quenlow::ExitCode(), 0);
        QCOMPARE(generalLines(ini()), (QStringList{
                                          QStringLiteral("Dictionary=8944%1.voc").arg(code),
                                          QStringLiteral("Name=Ada Lee"),
                                          QStringLiteral("Company="),
                                          QStringLiteral("HelpFile=8944%1.htm").arg(code),
                                          QStringLiteral("FontName=Ms Sans Serif"),
                                          QStringLiteral("FontSize=8"),
                                          QStringLiteral("FontBold=0"),
                                      }));
        // The dictionary written is shipped beside the program.
        QVERIFY(QFile::exists(m_folder + QStringLiteral("8944%1.voc").arg(code)));
    }

    // A new installation plots its first graph with lines and axis labels
    // of one decimal, which tell the values apart.
    void firstPlotDrawsLines()
    {
        ScriptedPrompts script;
        auto w = load(QStringLiteral("1"));
        confirm(*w);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        using namespace Globals;
        IniPath = ini();
        AppFolder = m_folder;
        // One series of pH readings between 7.0 and 7.5 over 2 minutes.
        PlotUnitCount = 1;
        GraphStartTime = basic::DateSerial(2026, 12, 14) + basic::TimeSerial(10, 0, 0);
        GraphPointCount = 13;
        for (int i = 1; i <= GraphPointCount; ++i) {
            GraphTimes[i] = (i - 1) * 10.0;
            GraphValues[1][i] = 7.0 + (i % 6) * 0.1;
        }
        GraphEndTime = GraphTimes[GraphPointCount];
        for (int n = 1; n <= 4; ++n) {
            SeriesEnabled[n] = n == 1 ? 1 : 0;
            YMin[n] = 7.0;
            YMax[n] = 7.5;
            PlotUnits[n] = n == 1 ? QStringLiteral("pH") : QStringLiteral("NULL");
        }
        graph::Frmgraph* g = graph::ShowGraphWindow(nullptr);
        QCOMPARE(int(DrawLines), 1);
        QCOMPARE(int(DrawPoints), 0);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(int(GraphDecimals[k]), 1);
        int32_t left = 220;
        GraphRecorder dc(left);
        Modulo3::DrawGraph(dc, left, 30, 620, 300, 1);
        QVERIFY(dc.curveSegments >= 10);
        QStringList labels = dc.texts.filter(QRegularExpression(QStringLiteral("^-?\\d+([.,]\\d+)?$")));
        QCOMPARE(labels.size(), 6);
        QCOMPARE(labels.removeDuplicates(), 0);
        g->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Only the seven keys change in a file that holds more, and the [Graph]
    // keys it lacks are added; the one the user set stays.
    void okKeepsTheRestOfTheFile()
    {
        QVERIFY(writeAll(ini(), "; comment\r\n[Bench]\r\nInstrument=RQ 5469\r\n[General]\r\nName=Old\r\n"
                                "Excel4Format=-1\r\nDictionary=8944fr.voc\r\n[Graph]\r\nCheckLine=0\r\n"
                                "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n"));
        ScriptedPrompts script;
        auto w = load(QStringLiteral("0"));
        QCOMPARE(w->cmb_language->currentText(), QStringLiteral("French"));
        w->tb_name->setText(QStringLiteral("Ada Lee"));
        w->cmb_language->setCurrentIndex(3);
        confirm(*w);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(readAll(ini()),
                 QByteArray("; comment\r\n[Bench]\r\nInstrument=RQ 5469\r\n[General]\r\nName=Ada Lee\r\n"
                            "Excel4Format=-1\r\nDictionary=8944gr.voc\r\nCompany=Boh!\r\nHelpFile=8944gr.htm\r\n"
                            "FontName=Ms Sans Serif\r\nFontSize=8\r\nFontBold=0\r\n[Graph]\r\nCheckLine=0\r\n"
                            "CheckPoint=0\r\nNDec1=1\r\nNDec2=1\r\nNDec3=1\r\nNDec4=1\r\n"
                            "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n"));
    }

    // Back writes nothing and gives the options window back; the next Ok
    // shows the entries as they are then.
    void backWritesNothing()
    {
        ScriptedPrompts script;
        auto w = load(QStringLiteral("1"));
        w->show();
        w->tb_company->setText(QStringLiteral("Water Lab"));
        // Enter presses the button that has the focus.
        w->b_ok->setFocus();
        QTest::keyClick(w->b_ok, Qt::Key_Return);
        QVERIFY(w->confirm()->isVisible());
        QVERIFY(!w->isEnabled());
        w->confirm()->cmdCancel->click();
        QVERIFY(w->isEnabled());
        QVERIFY(!w->confirm()->isVisible());
        QVERIFY(!QFile::exists(ini()));
        QVERIFY(!quenlow::ProgramEnded());
        // The window's own close (the keyboard's close command) is a Back.
        w->tb_company->setText(QStringLiteral("Soil Lab"));
        w->b_ok->click();
        QCOMPARE(w->confirm()->lblCompany->text(), QStringLiteral("Soil Lab"));
        w->confirm()->close();
        QVERIFY(w->isEnabled());
        QVERIFY(!QFile::exists(ini()));
        // The options window refuses every close request.
        w->close();
        QVERIFY(w->isVisible());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Exit Setup asks first (No is the default); Yes ends without writing.
    void exitSetup()
    {
        QVERIFY(writeAll(ini(), "[General]\r\nName=Ada Lee\r\n"));
        ScriptedPrompts script;
        auto w = load(QStringLiteral("0"));
        w->tb_name->setText(QStringLiteral("Changed"));
        script.answer(Mb::No, QStringLiteral("Setup is not complete. Exit Setup?"));
        w->cmdExitSetup->click();
        QVERIFY(!quenlow::ProgramEnded());
        QCOMPARE(w->tb_name->text(), QStringLiteral("Changed"));
        const auto& asked = script.asked().first().message;
        QCOMPARE(asked.buttons, Mb::YesNo);
        QCOMPARE(asked.defaultAnswer(), Mb::No);
        QCOMPARE(asked.icon, platform::ui::MessageIcon::Question);
        QCOMPARE(asked.title, QStringLiteral("KT8944 Setup"));
        script.answer(Mb::Yes);
        w->cmdExitSetup->click();
        QVERIFY(quenlow::ProgramEnded());
        QCOMPARE(quenlow::ExitCode(), 1);
        QCOMPARE(readAll(ini()), QByteArray("[General]\r\nName=Ada Lee\r\n"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A settings file that cannot be written is reported and setup stays
    // open, instead of ending as if it had succeeded.
    void failedWriteIsReported()
    {
        QVERIFY(QDir().mkpath(ini()));
        ScriptedPrompts script;
        auto w = load(QStringLiteral("1"));
        script.answer(Mb::OK, QStringLiteral("could not be written"));
        confirm(*w);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!quenlow::ProgramEnded());
        QVERIFY(w->confirm()->isVisible());
        w->confirm()->cmdCancel->click();
        QVERIFY(w->isEnabled());
    }

    // Pictures of both windows for a look at their layout.
    void screenshots()
    {
        ScriptedPrompts script;
        const QString out = QStringLiteral(APP_BIN_DIR) + QStringLiteral("/../screenshots/");
        QDir().mkpath(out);
        auto w = load(QStringLiteral("1"));
        w->tb_name->setText(QStringLiteral("Ada Lee"));
        w->tb_company->setText(QStringLiteral("Water Lab"));
        w->show();
        QVERIFY(w->grab().save(out + QStringLiteral("setup-options.png")));
        w->b_ok->click();
        QVERIFY(w->confirm()->grab().save(out + QStringLiteral("setup-confirm.png")));
        // Every caption fits its control in the font in use.
        for (QLabel* l : w->findChildren<QLabel*>())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
        for (QLabel* l : w->confirm()->findChildren<QLabel*>())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
};

QTEST_MAIN(TestQuenlow)
#include "tst_quenlow.moc"
