// Print from the bench window on a fresh, empty workbook, for every model of
// the shipped instrument database: the header block is printed (to PDF
// here) without a run-time error, and the sheet is left as it was.
#include "BenchFixture.h"
#include "ShippedModels.h"

#include "app/Globals.h"
#include "bench/BenchHooks.h"
#include "bench/link/FbenchLink.h"
#include "platform/book/F1Book.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"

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
private Q_SLOTS:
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
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model);
        benchlink::InstallBenchLink();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
        PrintToPdf prompts(pdf);
        auto w = fx.load();
        QVERIFY(w);
        prompts.messages.clear();   // the families not built yet say so at load
        auto& book = *w->F1Book1;
        QCOMPARE(book.LastRow(), 0);
        const int sheet = book.Sheet();

        w->b_print->click();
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
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(5) == "%PDF-");
        }
        // The sheet is given back empty.
        QCOMPARE(book.Sheet(), sheet);
        QCOMPARE(book.LastRow(), 0);
        QVERIFY(!Globals::DataModified);
        bench::link() = bench::BenchLink{};
    }
};

QTEST_MAIN(TestBenchPrint)
#include "tst_benchprint.moc"
