#include "BenchFixture.h"

#include "core/Globals.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

FakeBench::FakeBench()
{
    // The layout, both books and the button are children of window, a member, so they go with it
    // and need no delete.
    auto* layout = new QVBoxLayout(&window);
    book1 = new platform::book::F1Book(&window);
    book2 = new platform::book::F1Book(&window);
    book2->hide();
    layout->addWidget(book1);
    b_save = new QPushButton(QStringLiteral("Save"), &window);
    b_save->setObjectName(QStringLiteral("b_save"));
    layout->addWidget(b_save);
    dialog.Owner = &window;
    workbook::setBenchWindow(this);
}

FakeBench::~FakeBench()
{
    // The destructor body runs before the members are destroyed, so the global is cleared while
    // window and dialog still exist.
    workbook::setBenchWindow(nullptr);
}

void resetGlobals(const QString& model)
{
    // The dictionary is filled from index 1; entry 7 becomes "D007".
    for (int i = 1; i <= Globals::DictTextCount; ++i)
        Globals::DictTexts[i] = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
    Globals::DictTexts[118] = Globals::DictTexts[139] = QStringLiteral("Checksum");
    Globals::CurrentModel = model;
    Globals::PortableMode = 0;
    Globals::AppProductName = QStringLiteral("8944");
    Globals::AppVersionText = QStringLiteral("1.0.0");
    Globals::IniPath = QString();
    Globals::LanguageName = QString();
    Globals::ChecksumState = 0;
    Globals::SaveAsExcel4 = false;
    Globals::DataModified = false;
    Globals::SheetRow = 0;
    Globals::SheetMode = 1;
    Globals::LayoutMode = 1;
    Globals::MeterLogCount = 0;
    Globals::KtxyzConnected = false;
    Globals::OperationsFormOpen = false;
    Globals::SheetTable = {};
    Globals::HeaderLotMode = 0;
}

void fillReadings(platform::book::Workbook& book, int rows, int values, int firstRow)
{
    // The sheet shows its columns up to the remarks column, as the layouts set it.
    book.SetMaxCol(3 + values);
    for (int i = 0; i < rows; ++i) {
        const int r = firstRow + i;
        // Days run from 10 to 19 and repeat after ten rows; the minutes below repeat after fifty.
        book.SetEntryRC(r, 1, QStringLiteral("2026/12/%1").arg(10 + i % 10));
        book.SetEntryRC(r, 2, QStringLiteral("10:%1:05").arg(10 + i % 50));
        for (int v = 0; v < values; ++v)
            book.SetNumberRC(r, 3 + v, 7.01 + i + v * 0.5);
        book.SetTextRC(r, 3 + values, QStringLiteral("remark %1").arg(r));
    }
}

QStringList sheetEntries(platform::book::Workbook& book)
{
    QStringList out;
    for (int r = 1; r <= book.LastRow(); ++r) {
        QStringList row;
        // Each row is read to its own last column, and an empty row still adds a string, so index
        // r - 1 stays row r.
        for (int c = 1; c <= book.LastColForRow(r); ++c)
            row << book.EntryRC(r, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

QString runPython(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // False also when the program could not start. qFail only records the failure, so the caller
    // goes on with an empty string.
    if (!p.waitForFinished(60000)) {
        QTest::qFail("python3 did not finish", __FILE__, __LINE__);
        return {};
    }
    if (p.exitCode() != 0) {
        QTest::qFail(qPrintable(QString::fromUtf8(p.readAllStandardError())), __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
