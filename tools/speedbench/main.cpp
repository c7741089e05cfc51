// speedbench: workbook and start-up speed beside their references, in one run.
//
// For each goal it prints the program's figure, the reference's figure, their
// ratio and the goal:
//  - writing a 16,384 x 12 logging sheet (196,608 cells: dates and times as
//    the bench rows enter them, numbers, texts) as Excel 5 and as Excel 4,
//    against the Python xlwt writer writing the same cells; in process (filling
//    the sheet and writing the file) and as a whole process;
//  - reading the file back, every value, against the Python xlrd reader; in
//    process, as a whole process, and the peak memory of the process;
//  - the first window and the main window after Bench-Top or Portable
//    against a bare Qt Widgets window, as whole processes.
// Every figure is the median of the runs (the machine may be busy).
//
//   speedbench [--runs N] [--rows N] [--app-folder build/bin] [--keep FOLDER]
//              [--only write|read|start]
//
// The Python references run with /usr/bin/python3 and its xlwt and xlrd
// packages. The whole-process workbook figures run speedchild (beside this
// tool), which holds the program's workbook model and Excel codec only, as
// the Python references hold only their writer or reader. The start-up
// figures use the platform plugin in use (offscreen when there is no
// display). The window children are run as
//   speedbench --child window bare|first|bench|portable
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "platform/basic/Basic.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/os/HeapPages.h"
#include "platform/os/Processors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace platform::book;

namespace {

constexpr int kCols = 12;

double nowSec()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// ---------------------------------------------------------------- the sheet

// One row as a bench row holds it: column 1 the date and column 2 the time as
// the clock gives them (entries in the regional short date and hh:mm:ss),
// then readings as numbers, dashes for a reading in error and a remark text.
// Column c of row r: c % 4 == 1 date, 2 time, 3 number, 0 text.
struct SheetCells {
    std::vector<QString> entries; // date and time entries, texts
    std::vector<double> numbers;
};

double serialOf(int r)
{
    // one reading every 10 s from 2026-03-01 08:00
    return 46082.0 + 8.0 / 24 + r * 10.0 / 86400;
}

const char* const kRemarks[] = {"----", "Stable", "Err 3", "Over range", "OK", "Drifting", "Cal. due", "----"};

SheetCells makeCells(int rows)
{
    SheetCells s;
    s.entries.reserve(size_t(rows) * kCols);
    s.numbers.reserve(size_t(rows) * kCols);
    for (int r = 1; r <= rows; ++r) {
        const double when = serialOf(r);
        const QString date = basic::FormatDate(when, QStringLiteral("Short Date"));
        const QString time = basic::FormatDate(when, QStringLiteral("hh:mm:ss"));
        for (int c = 1; c <= kCols; ++c) {
            switch (c % 4) {
            case 1: s.entries.push_back(date); s.numbers.push_back(0); break;
            case 2: s.entries.push_back(time); s.numbers.push_back(0); break;
            case 3: s.entries.emplace_back(); s.numbers.push_back(7 + (r * 37 + c) % 7000 / 1000.0); break;
            default: // a sample name in column 8, remarks in columns 4 and 12
                s.entries.push_back(c == 8 ? QStringLiteral("Sample %1").arg(r)
                                           : QString::fromLatin1(kRemarks[size_t(r * c) % std::size(kRemarks)]));
                s.numbers.push_back(0);
                break;
            }
        }
    }
    return s;
}

void fillBook(Workbook& book, const SheetCells& s, int rows)
{
    size_t i = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c, ++i) {
            switch (c % 4) {
            case 1:
            case 2: book.SetEntryRC(r, c, s.entries[i]); break;
            case 3: book.SetNumberRC(r, c, s.numbers[i]); break;
            default: book.SetTextRC(r, c, s.entries[i]); break;
            }
        }
}

// The same cells for the Python writer: one line per cell "r c kind value"
// (kind d date serial, t time fraction, n number, s text).
QByteArray cellsForPython(const SheetCells& s, int rows)
{
    QByteArray out;
    size_t i = 0;
    for (int r = 1; r <= rows; ++r) {
        const double when = serialOf(r);
        for (int c = 1; c <= kCols; ++c, ++i) {
            out += QByteArray::number(r - 1) + ' ' + QByteArray::number(c - 1) + ' ';
            switch (c % 4) {
            case 1: out += "d " + QByteArray::number(std::floor(when), 'g', 17); break;
            case 2: out += "t " + QByteArray::number(when - std::floor(when), 'g', 17); break;
            case 3: out += "n " + QByteArray::number(s.numbers[i], 'g', 17); break;
            default: out += "s " + s.entries[i].toUtf8(); break;
            }
            out += '\n';
        }
    }
    return out;
}

// ---------------------------------------------------------------- Python

const char* kPyWrite = R"(
import sys, time, datetime, xlwt
cells = [l.split(' ', 3) for l in open(sys.argv[1], encoding='utf-8').read().split('\n') if l]
base = datetime.datetime(1899, 12, 30)
values = []
for r, c, k, v in cells:
    if k == 'd': v = (base + datetime.timedelta(days=float(v))).date()
    elif k == 't': v = (datetime.datetime.min + datetime.timedelta(seconds=round(float(v) * 86400))).time()
    elif k == 'n': v = float(v)
    values.append((int(r), int(c), k, v))
t0 = time.perf_counter()
book = xlwt.Workbook()
sheet = book.add_sheet('Sheet1')
styles = {'d': xlwt.easyxf(num_format_str='yyyy/mm/dd'), 't': xlwt.easyxf(num_format_str='hh:mm:ss'),
          'n': xlwt.easyxf(num_format_str='#0.0###'), 's': xlwt.Style.default_style}
for r, c, k, v in values:
    sheet.write(r, c, v, styles[k])
book.save(sys.argv[2])
print(time.perf_counter() - t0)
)";

const char* kPyRead = R"(
import sys, os, time, xlrd
t0 = time.perf_counter()
book = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w'))
total = 0.0
for sheet in book.sheets():
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            v = sheet.cell_value(r, c)
            total += len(v) if isinstance(v, str) else v
elapsed = time.perf_counter() - t0
peak = [l.split()[1] for l in open('/proc/self/status') if l.startswith('VmHWM:')][0]
print(elapsed, peak)
)";

// ---------------------------------------------------------------- processes

struct ProcessResult {
    bool ok = false;
    double wallSec = 0;
    QByteArray out; // first line of its standard output
};

ProcessResult runProcess(const QStringList& argv)
{
    ProcessResult res;
    char outName[] = "/tmp/speedbench-XXXXXX";
    const int outFd = mkstemp(outName);
    if (outFd < 0)
        return res;
    unlink(outName);
    std::vector<std::string> args;
    for (const QString& a : argv)
        args.push_back(a.toStdString());
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    pid_t pid = 0;
    const double t0 = nowSec();
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        close(outFd);
        return res;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    res.wallSec = nowSec() - t0;
    res.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile out;
    lseek(outFd, 0, SEEK_SET);
    if (out.open(outFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        res.out = out.readAll().split('\n').value(0).trimmed();
    else
        close(outFd);
    return res;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---------------------------------------------------------------- children

// The cells as the program's side reads them: one line per cell, row after
// row, "e ENTRY" (typed entry: date, time), "n NUMBER" or "s TEXT".
QByteArray cellsForProgram(const SheetCells& s, int rows)
{
    QByteArray out;
    size_t i = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c, ++i) {
            switch (c % 4) {
            case 1:
            case 2: out += "e " + s.entries[i].toUtf8(); break;
            case 3: out += "n " + QByteArray::number(s.numbers[i], 'g', 17); break;
            default: out += "s " + s.entries[i].toUtf8(); break;
            }
            out += '\n';
        }
    return out;
}

void waitExposed(QWidget* w)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !(w->windowHandle() && w->windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

QWidget* shownMainWindow(QWidget* besides)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != besides && w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

// A question during start-up would wait for a user: it is answered with its
// default button and named on the error output, so a run shows it.
class DefaultAnswers final : public platform::ui::Prompts {
public:
    int messageBox(const platform::ui::MessageBoxRequest& r) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        return std::nullopt;
    }
    int showModal(QWidget* window) override
    {
        std::fprintf(stderr, "modal window: %s\n", qPrintable(window->objectName()));
        return 0;
    }
};

int childWindow(int argc, char** argv, const QString& which)
{
    // The program's own start (main.cpp); a bare window has none of it.
    if (which != QLatin1String("bare")) {
        // The font configuration is the longest way to the first window's text:
        // its thread starts first. It allocates from a heap of its own.
        platform::ui::LoadFontConfigurationEarly();
        platform::os::GrowHeapInLargePages();
    }
    QApplication app(argc, argv);
    DefaultAnswers answers;
    platform::ui::installPrompts(&answers);
    if (which == QLatin1String("bare")) {
        QWidget w;
        w.resize(400, 300);
        w.show();
        waitExposed(&w);
        std::fflush(stdout);
        _exit(0);
    }
    // As main() starts the program.
    platform::os::KeepApplicationPoolSmall();
    platform::ui::FillFontDatabaseEarly();
    app::RegisterSubsystems();
    auto* startUp = new frmStartUp;
    startUp->Form_Load();
    if (startUp->Unloaded()) {
        std::fprintf(stderr, "another instance is running\n");
        _exit(1);
    }
    startUp->show();
    waitExposed(startUp);
    if (which == QLatin1String("first"))
        _exit(0);
    if (which == QLatin1String("bench"))
        startUp->Command2_Click();
    else
        startUp->Command1_Click();
    QWidget* main = shownMainWindow(startUp);
    if (!main) {
        std::fprintf(stderr, "no main window\n");
        _exit(1);
    }
    waitExposed(main);
    // The windows are left to the end of the process: what is measured is the
    // way to a shown window.
    _exit(0);
}

// ---------------------------------------------------------------- report

void line(const char* goal, double program, double reference, const char* unit, double target, bool higherIsBetter)
{
    const double ratio = higherIsBetter ? (program > 0 ? reference / program : 0) : (reference > 0 ? program / reference : 0);
    const bool met = higherIsBetter ? ratio >= target : ratio <= target;
    std::printf("%-44s %10.3f %s %10.3f %s %8.2fx  goal %s%.1fx  %s\n", goal, program, unit, reference, unit, ratio,
                higherIsBetter ? ">=" : "<=", target, met ? "met" : "NOT MET");
}

bool copyAppFolder(const QString& from, const QString& to)
{
    const QDir src(from);
    for (const QFileInfo& f : src.entryInfoList(QDir::Files)) {
        const QString target = to + QLatin1Char('/') + f.fileName();
        QFile::remove(target);
        if (!QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--child") {
        const std::string mode = argv[2];
        try {
            if (mode == "window" && argc >= 4)
                return childWindow(argc, argv, QString::fromLocal8Bit(argv[3]));
        } catch (const basic::RuntimeError& e) {
            std::fprintf(stderr, "error %d: %s\n", e.number(), e.what());
            return 1;
        }
        return 2;
    }

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name, const QString& fallback) {
        const int at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const int runs = std::max(1, option("--runs", "5").toInt());
    const int rows = std::clamp(option("--rows", "16384").toInt(), 1, kDefaultMaxRow);
    const QString only = option("--only", QString());
    const QString self = QCoreApplication::applicationFilePath();
    const QString workbookChild = QCoreApplication::applicationDirPath() + QStringLiteral("/speedchild");
    if (!QFileInfo::exists(workbookChild)) {
        std::fprintf(stderr, "speedbench needs %s beside it\n", qPrintable(workbookChild));
        return 1;
    }
    QTemporaryDir tmp;
    const QString folder = option("--keep", tmp.path());
    QDir().mkpath(folder);
    const QString appFolder = option("--app-folder", QCoreApplication::applicationDirPath() + "/../bin");
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python)) {
        std::fprintf(stderr, "speedbench needs %s with xlwt and xlrd\n", qPrintable(python));
        return 1;
    }
    // A private application folder and regional settings, so the runs leave
    // the real ones alone and start as a fresh installation does.
    const QString appCopy = folder + "/app";
    QDir().mkpath(appCopy);
    QDir().mkpath(folder + "/windows");
    if (!copyAppFolder(appFolder, appCopy)) {
        std::fprintf(stderr, "cannot copy the application folder %s\n", qPrintable(appFolder));
        return 1;
    }
    qputenv("APP_FOLDER_8944", appCopy.toUtf8());
    qputenv("WINDOWS_FOLDER_8944", (folder + "/windows").toUtf8());
    if (qEnvironmentVariableIsEmpty("INSTANCE_LOCK_8944"))
        qputenv("INSTANCE_LOCK_8944", QByteArray("speedbench-") + QByteArray::number(getpid()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::printf("speedbench: %d x %d cells, %d runs per figure (medians)\n", rows, kCols, runs);
    std::printf("%-44s %12s %12s %9s\n", "goal", "program", "reference", "ratio");
    bool allOk = true;
    try {
        const SheetCells cells = makeCells(rows);
        const QString cellFile = folder + "/cells.txt";
        {
            QFile f(cellFile);
            if (!f.open(QIODevice::WriteOnly) || f.write(cellsForPython(cells, rows)) < 0)
                throw basic::RuntimeError(75, "cannot write " + cellFile);
        }
        const QString pyWritten = folder + "/xlwt.xls";
        const QString programCells = folder + "/entries.txt";
        {
            QFile f(programCells);
            if (!f.open(QIODevice::WriteOnly) || f.write(cellsForProgram(cells, rows)) < 0)
                throw basic::RuntimeError(75, "cannot write " + programCells);
        }

        // ---- writing
        if (only.isEmpty() || only == "write" || only == "read") {
            std::vector<double> pyIn, pyWhole;
            for (int i = 0; i < runs; ++i) {
                const ProcessResult p = runProcess({python, "-c", kPyWrite, cellFile, pyWritten});
                if (!p.ok)
                    throw basic::RuntimeError(1, "the xlwt writer failed (is python3-xlwt installed?)");
                pyIn.push_back(p.out.toDouble());
                pyWhole.push_back(p.wallSec);
            }
            for (int type : {FileExcel5, FileExcel4}) {
                const char* name = type == FileExcel5 ? "Excel 5" : "Excel 4";
                const QString path = folder + QStringLiteral("/program%1.xls").arg(type);
                std::vector<double> in, whole;
                for (int i = 0; i < runs; ++i) {
                    Workbook book;
                    const double t0 = nowSec();
                    fillBook(book, cells, rows);
                    book.Write(path, type);
                    in.push_back(nowSec() - t0);
                    const ProcessResult p = runProcess({workbookChild, "write", programCells, path, QString::number(type)});
                    if (!p.ok)
                        throw basic::RuntimeError(1, "the write child failed");
                    whole.push_back(p.wallSec);
                }
                if (only == "read")
                    continue;
                const QString g1 = QStringLiteral("write %1, in process [s]").arg(name);
                const QString g2 = QStringLiteral("write %1, whole process [s]").arg(name);
                line(qPrintable(g1), median(in), median(pyIn), "s", 10, true);
                line(qPrintable(g2), median(whole), median(pyWhole), "s", 10, true);
                allOk = allOk && median(pyIn) >= 10 * median(in) && median(pyWhole) >= 10 * median(whole);
            }
        }

        // ---- reading
        if (only.isEmpty() || only == "read") {
            for (int type : {FileExcel5, FileExcel4}) {
                const char* name = type == FileExcel5 ? "Excel 5" : "Excel 4";
                const QString path = folder + QStringLiteral("/program%1.xls").arg(type);
                std::vector<double> in, whole, mem, pyIn, pyWhole, pyMem;
                for (int i = 0; i < runs; ++i) {
                    const ProcessResult p = runProcess({workbookChild, "read", path});
                    const ProcessResult q = runProcess({python, "-c", kPyRead, path});
                    if (!p.ok || !q.ok)
                        throw basic::RuntimeError(1, "a reader failed (is python3-xlrd installed?)");
                    in.push_back(p.out.split(' ').value(0).toDouble());
                    whole.push_back(p.wallSec);
                    mem.push_back(p.out.split(' ').value(1).toDouble() / 1024);
                    pyIn.push_back(q.out.split(' ').value(0).toDouble());
                    pyWhole.push_back(q.wallSec);
                    pyMem.push_back(q.out.split(' ').value(1).toDouble() / 1024);
                }
                const QString g1 = QStringLiteral("read %1, every value, in process [s]").arg(name);
                const QString g2 = QStringLiteral("read %1, whole process [s]").arg(name);
                const QString g3 = QStringLiteral("read %1, peak memory [MB]").arg(name);
                line(qPrintable(g1), median(in), median(pyIn), "s", 10, true);
                line(qPrintable(g2), median(whole), median(pyWhole), "s", 10, true);
                line(qPrintable(g3), median(mem), median(pyMem), "MB", 1, false);
                allOk = allOk && median(pyIn) >= 10 * median(in) && median(pyWhole) >= 10 * median(whole)
                    && median(mem) <= median(pyMem);
            }
        }

        // ---- start-up
        if (only.isEmpty() || only == "start") {
            // As on an installed system, the application folder's files were
            // written well before the start (files changed in the last second
            // are read afresh on every look-up).
            QThread::sleep(2);
            std::vector<double> bare, first, bench, portable;
            for (int i = 0; i < runs; ++i) {
                auto run = [&](const char* which, std::vector<double>& into) {
                    const ProcessResult p = runProcess({self, "--child", "window", which});
                    if (!p.ok)
                        throw basic::RuntimeError(1, QStringLiteral("the %1 window child failed").arg(which));
                    into.push_back(p.wallSec * 1000);
                };
                run("bare", bare);
                run("first", first);
                run("bench", bench);
                run("portable", portable);
            }
            line("first window, whole process [ms]", median(first), median(bare), "ms", 1.5, false);
            line("main window after Bench-Top [ms]", median(bench), median(bare), "ms", 2, false);
            line("main window after Portable [ms]", median(portable), median(bare), "ms", 2, false);
            allOk = allOk && median(first) <= 1.5 * median(bare) && median(bench) <= 2 * median(bare)
                && median(portable) <= 2 * median(bare);
        }
    } catch (const basic::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), e.what());
        return 1;
    }
    return allOk ? 0 : 3;
}
