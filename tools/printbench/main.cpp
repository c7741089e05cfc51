// printbench: how long printing long texts takes, and how that time grows
// with the pages printed.
//
// A PH 647 bench sheet laid out as the bench window lays it out, four rows of
// readings, is printed as the Print button prints it (the header block
// appended below the data, the print dialog answered with a PDF file, the
// program's own print path to a PDF printer). One case puts a text of N
// characters into the remarks cell of the first row; the other widens the
// sheet to C columns (3 to 256) and fills its first row with texts of 32,767
// characters after its date and time (columns 1 and 2, which every page
// repeats), C - 2 long texts side by side. Each
// figure is the wall and CPU time of one print, with the pages printed and
// the time per page. --check reads the PDF back (pdftotext) and says whether
// every word of the long texts is printed once, in order.
//
//   printbench [--chars N,N,...] [--columns C,C,...] [--column-chars N] [--check]
//
// Defaults: --chars 100000,1000000 --columns 4,16,64,256 --column-chars 32767.
// The texts are numbered words ("w0000001 w0000002 ..."), so that the
// read-back can tell each one; --letters makes each text one word of letters.
#include "BenchBooks.h"
#include "ToolKit.h"
#include "core/Globals.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The bench window as the printers see it, measuring pH and temperature.
class Bench final : public tools::BenchBooks {
public:
    int nmisure() const override { return 2; }
    QString um(int i) const override { return i == 1 ? QStringLiteral("pH") : QStringLiteral("°C"); }
};

bool g_letters = false;

// A text of `chars` characters: numbered words and blanks (dots to its
// length), the numbers going on from `first`; or one word of letters.
QString longText(int chars, int& first)
{
    if (g_letters)
        return QString(chars, QLatin1Char('L'));
    QString text;
    text.reserve(chars + 8);
    while (text.size() + 9 <= chars)
        text += QStringLiteral("w%1 ").arg(first++, 7, 10, QLatin1Char('0'));
    return text + QString(chars - text.size(), QLatin1Char('.'));
}

// Four rows of readings on the bench sheet, as wide as the sheet shows it.
void readings(Bench& bench)
{
    platform::book::Workbook& b = bench.book1;
    for (int r = 1; r <= 4; ++r) {
        b.SetEntryRC(r, 1, QStringLiteral("2026/12/16"));
        b.SetEntryRC(r, 2, QStringLiteral("18:%1:45").arg(r, 2, 10, QLatin1Char('0')));
        for (int c = 3; c < b.MaxCol(); ++c)
            b.SetTextRC(r, c, QString::number(7.012 + c * 3 - r, 'f', 3));
    }
}

int pdfPages(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count("/Type /Page\n"));
}

// Whether every numbered word of the texts is printed once and each text's
// words in order (a text going on over pages is continued on its own pages,
// among those of the other texts). Text k holds the words from starts[k] to
// before starts[k + 1].
QString wordsInOrder(const QString& pdf, const QList<int>& starts)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed");
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QList<int> next = starts.mid(0, starts.size() - 1);
    for (const auto& m : QRegularExpression(QStringLiteral("w(\\d{7})")).globalMatch(text)) {
        const int word = m.captured(1).toInt();
        const auto k = std::upper_bound(starts.begin(), starts.end(), word) - starts.begin() - 1;
        if (k < 0 || k >= next.size() || next[k] != word)
            return QStringLiteral("word %1 out of order").arg(word);
        ++next[k];
    }
    for (qsizetype k = 0; k < next.size(); ++k)
        if (next[k] != starts[k + 1])
            return QStringLiteral("text %1: %2 words of %3").arg(k + 1).arg(next[k] - starts[k]).arg(starts[k + 1] - starts[k]);
    return QStringLiteral("every word once, in order");
}

// Prints the bench sheet as the Print button does; its figures on a line.
void print(Bench& bench, const QString& what, const QList<int>& starts, bool check, const QString& pdf)
{
    platform::ui::ScriptedPrompts script;
    platform::ui::PrintDialogAnswer answer;
    answer.outputFileName = pdf;
    answer.landscape = true;
    script.print(answer);
    bench.book1.SetSelection(1, 1, 1, 1);
    const tools::Measure m = tools::measure([&] { ArkiFunz::PrintSheetWithHeader(bench.dialog, bench.book1, bench.book2); });
    const int pages = pdfPages(pdf);
    std::printf("  %-34s %6d pages  wall %10.0f ms  cpu %10.0f ms  %8.1f ms/page", qPrintable(what), pages, m.wall,
                m.cpu, pages > 0 ? m.wall / pages : 0.0);
    if (check && !g_letters)
        std::printf("  %s", qPrintable(wordsInOrder(pdf, starts)));
    std::printf("\n");
    std::fflush(stdout);
}

QList<int> numbers(const QString& list)
{
    QList<int> out;
    for (const QString& n : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << n.toInt();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("chars"), QStringLiteral("Lengths of the one long remark."), QStringLiteral("n,..."),
                 QStringLiteral("100000,1000000")});
    p.addOption({QStringLiteral("columns"), QStringLiteral("Column counts of the sheet of long texts."),
                 QStringLiteral("c,..."), QStringLiteral("4,16,64,256")});
    p.addOption({QStringLiteral("column-chars"), QStringLiteral("Length of each text of that sheet."),
                 QStringLiteral("n"), QStringLiteral("32767")});
    p.addOption({QStringLiteral("check"), QStringLiteral("Read the PDF back: every word once, in order.")});
    p.addOption({QStringLiteral("letters"), QStringLiteral("Each text one word of letters.")});
    p.addOption({QStringLiteral("keep"), QStringLiteral("Keep the PDF files in this folder."), QStringLiteral("dir")});
    p.addHelpOption();
    p.process(app);
    const bool check = p.isSet(QStringLiteral("check"));
    g_letters = p.isSet(QStringLiteral("letters"));
    QTemporaryDir tmp;
    const QString dir = p.isSet(QStringLiteral("keep")) ? p.value(QStringLiteral("keep")) : tmp.path();

    Globals::DictTexts = QVector<QString>(Globals::DictTextCount + 1, QStringLiteral("Text"));
    Globals::DictTexts[118] = QStringLiteral("Checksum");
    Globals::CurrentModel = QStringLiteral("PH 647");
    Globals::AppProductName = QStringLiteral("8944");
    Globals::AppVersionText = QStringLiteral("1.0.0");
    Globals::SheetMode = 1;
    Globals::LayoutMode = 1;

    std::printf("printbench: PH 647 sheet printed to PDF as the Print button prints it%s\n",
                g_letters ? " (texts of letters)" : "");
    for (int chars : numbers(p.value(QStringLiteral("chars")))) {
        Bench bench;
        workbook::setBenchWindow(&bench);
        workbook::intesta_foglio(bench);
        readings(bench);
        int word = 1;
        bench.book1.SetTextRC(1, bench.book1.MaxCol(), longText(chars, word));
        print(bench, QStringLiteral("1 remark of %1 characters").arg(chars), {1, word}, check,
              QStringLiteral("%1/remark-%2.pdf").arg(dir).arg(chars));
        workbook::setBenchWindow(nullptr);
    }
    const int columnChars = p.value(QStringLiteral("column-chars")).toInt();
    for (int columns : numbers(p.value(QStringLiteral("columns")))) {
        columns = std::clamp(columns, 3, 256);
        Bench bench;
        workbook::setBenchWindow(&bench);
        workbook::intesta_foglio(bench);
        platform::book::Workbook& b = bench.book1;
        b.SetMaxCol(columns);
        readings(bench);
        int word = 1;
        QList<int> starts{word};
        for (int c = 3; c <= columns; ++c) {
            b.SetTextRC(1, c, longText(columnChars, word));
            starts << word;
        }
        print(bench, QStringLiteral("%1 columns, %2 of %3 chars").arg(columns).arg(columns - 2).arg(columnChars), starts, check,
              QStringLiteral("%1/columns-%2.pdf").arg(dir).arg(columns));
        workbook::setBenchWindow(nullptr);
    }
    return 0;
}
