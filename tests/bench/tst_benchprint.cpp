// Print from the bench window on an empty workbook, for every model of the
// shipped instrument database chosen in the window's model list: the header
// block is printed (to PDF here) without a run-time error, and the sheet is
// left as it was.
#include "BenchFixture.h"
#include "ShippedModels.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "bench/BenchHooks.h"
#include "bench/FbenchLink.h"
#include "platform/book/F1Book.h"
#include "platform/ui/Prompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::ui;

namespace {

// Prints to a PDF file, closes any window shown, records every message.
class PrintToPdf : public Prompts {
public:
    explicit PrintToPdf(QString path) : m_path(std::move(path)) { installPrompts(this); }
    ~PrintToPdf() override { installPrompts(nullptr); }
    void reset()
    {
        messages.clear();
        windows.clear();
        printDialogs = 0;
        QFile::remove(m_path);
    }
    QStringList messages;
    QStringList windows;
    int printDialogs = 0;
    int messageBox(const MessageBoxRequest& r) override
    {
        messages << r.text;
        return Mb::OK;
    }
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest&) override
    {
        ++printDialogs;
        PrintDialogAnswer a;
        a.landscape = true;
        a.outputFileName = m_path;
        return a;
    }
    int showModal(QWidget* w) override
    {
        windows << w->objectName();
        return 0;
    }

private:
    QString m_path;
};

} // namespace

class TestBenchPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<BenchFixture> m_fx;
    QTemporaryDir m_dir;
    std::unique_ptr<PrintToPdf> m_prompts;
    std::unique_ptr<bench::Fbench> m_w;

    QString pdf() const { return m_dir.filePath(QStringLiteral("empty.pdf")); }

private Q_SLOTS:
    void initTestCase()
    {
        m_fx = std::make_unique<BenchFixture>();
        benchlink::InstallBenchLink();
        m_prompts = std::make_unique<PrintToPdf>(pdf());
        m_w = m_fx->load();
        QVERIFY(m_w);
    }
    void cleanupTestCase()
    {
        m_w.reset();
        m_prompts.reset();
        bench::link() = bench::BenchLink{};
        m_fx.reset();
    }

    void emptyWorkbook_data()
    {
        QTest::addColumn<QString>("model");
        const QStringList models = ShippedBenchModels();
        QVERIFY(models.size() > 100);
        for (const QString& m : models)
            QTest::newRow(qPrintable(m)) << m;
    }
    void emptyWorkbook()
    {
        QFETCH(QString, model);
        PrintToPdf& prompts = *m_prompts;
        // Each model starts from one empty sheet: a family whose layout is
        // not built yet would otherwise print the sheets the model before
        // it laid out.
        KTXYZCode::ResetWorkbook();
        ArkiFunz::SelectComboText(m_w->cmb_model, model);
        if (Globals::CurrentModel.trimmed() != model) {
            // A family not built yet refuses the change: the window is
            // opened again with the model stored as the one chosen.
            m_w.reset();
            m_fx->writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model);
            m_w = m_fx->load();
        }
        QCOMPARE(Globals::CurrentModel.trimmed(), model);
        bench::Fbench& w = *m_w;
        prompts.reset();   // the families not built yet say so when chosen
        auto& book = *w.F1Book1;
        QCOMPARE(book.LastRow(), 0);
        const int sheet = book.Sheet();

        w.b_print->click();
        for (const QString& m : prompts.messages)
            QVERIFY2(!m.contains(QLatin1String("outside the sheet")), qPrintable(m));
        if (prompts.printDialogs == 0) {
            // The multi-sheet families print through their clear/print
            // dialog, which is the only thing the command opens.
            QCOMPARE(prompts.windows.size() + prompts.messages.size(), 1);
            QVERIFY(prompts.windows.contains(QStringLiteral("RQ988Operations"))
                    || prompts.messages.first().contains(QLatin1String("RQ988Operations")));
        } else {
            // Printed by the workbook layer: the header block alone.
            QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(QLatin1Char('\n'))));
            QCOMPARE(prompts.printDialogs, 1);
            QFile f(pdf());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(5) == "%PDF-");
        }
        // The sheet is given back empty.
        QCOMPARE(book.Sheet(), sheet);
        QCOMPARE(book.LastRow(), 0);
        QVERIFY(!Globals::DataModified);
    }
};

QTEST_MAIN(TestBenchPrint)
#include "tst_benchprint.moc"
