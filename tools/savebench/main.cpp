// savebench: how long saving a full multi-sheet bench workbook takes.
//
// An RQ 1979 live workbook (eight sheets, the pH, mV, Rel mV and Ion rows
// of both channels) is filled to the row limit on every sheet with the
// program's own row writer, then saved as an Excel 5 file (--excel4: Excel
// 4) by the RQ197X saver (title blocks and checksums on every sheet) and,
// beside it, by the KTXYZ multi-sheet saver on the same workbook. Each
// figure is the median wall and CPU time of the runs.
//
//   savebench [--rows N] [--runs N] [--excel4]
//
// N rows per sheet (default 16370: the most an Excel file sheet holds under
// a 14-row block).
#include "BenchBooks.h"
#include "ToolKit.h"
#include "core/Globals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZLiveRows.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XRows.h"
#include "families/rq197x/RQ197XShared.h"
#include "families/rq197x/RQ197XTitle.h"
#include "platform/book/Workbook.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/SaveSteps.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The bench window as the savers and the row writer see it.
class Bench final : public tools::BenchBooks, public KTXYZCode::LiveRowWindow {
public:
    platform::book::Workbook& book() override { return book1; }
    QString unitCaption(int) const override { return {}; }
    void autologStop() override {}
};

void fill(Bench& bench, int rows)
{
    using namespace RQ197X;
    Globals::CurrentModel = QStringLiteral("RQ 1979");
    Globals::SheetMode = 1;
    Globals::LayoutMode = 0;
    for (auto& s : Globals::SheetTable)
        s = {32767, 0};
    Globals::LastSample = {QStringLiteral("12/13/2026"), QStringLiteral("10:11:12"), QString()};
    SetChannelCount(Globals::CurrentModel);
    InitIonUnitNames();
    for (size_t ch = 1; ch <= 2; ++ch) {
        ChannelReadingRecord& r = ChannelReading[ch];
        r.Valid = true;
        r.PhText = QStringLiteral("7.012");
        r.MvText = QStringLiteral("-12.3");
        r.RelMvText = QStringLiteral("4.5");
        r.IonText = QStringLiteral("0.00123");
        r.TemperatureText = QStringLiteral("25.0");
        ChannelGlp[ch].PhSlope = QStringLiteral("98.5");
        ChannelGlp[ch].PhBufferCount = 3;
        ChannelGlp[ch].IseStandardCount = 3;
        PhSetups[ch].Resolution = 1;
        IseSetups[ch].Resolution = 2;
        IseSetups[ch].UnitText = QStringLiteral("ppm");
    }
    for (int mode = 0; mode <= 3; ++mode)
        for (int16_t ch = 1; ch <= 2; ++ch) {
            ChannelMode.Current[size_t(ch)] = int16_t(mode);
            for (int i = 0; i < rows; ++i)
                AppendReading(bench, ch);
        }
}

struct Figure {
    double wall = 0, cpu = 0;
};

Figure median(std::vector<tools::Measure> m)
{
    auto mid = [&](auto key) {
        std::sort(m.begin(), m.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
        return key(m[m.size() / 2]);
    };
    return {mid([](const tools::Measure& x) { return x.wall; }), mid([](const tools::Measure& x) { return x.cpu; })};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("rows"), QStringLiteral("Rows per sheet."), QStringLiteral("n"), QStringLiteral("16370")});
    p.addOption({QStringLiteral("runs"), QStringLiteral("Runs per figure."), QStringLiteral("n"), QStringLiteral("3")});
    p.addOption({QStringLiteral("excel4"), QStringLiteral("Write Excel 4 files.")});
    p.addHelpOption();
    p.process(app);
    const int rows = std::max(1, p.value(QStringLiteral("rows")).toInt());
    const int runs = std::max(1, p.value(QStringLiteral("runs")).toInt());
    Globals::SaveAsExcel4 = p.isSet(QStringLiteral("excel4"));
    Globals::DictTexts = QVector<QString>(Globals::DictTextCount + 1, QStringLiteral("Text"));
    Globals::DictTexts[118] = QStringLiteral("Checksum");

    Bench bench;
    workbook::setBenchWindow(&bench);
    tools::AnsweringPrompts answers;
    fill(bench, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xls"));

    struct Saver {
        const char* name;
        int16_t (*save)(platform::ui::CommonDialog&, platform::book::Workbook&, platform::book::Workbook&);
    };
    const Saver savers[] = {{"RQ197X saver (title blocks)", RQ197X::SaveWorkbook},
                            {"KTXYZ multi-sheet saver", KTXYZCode::SaveSheetsAsXls}};
    std::printf("savebench: RQ 1979, 8 sheets x %d rows, Excel %d, %d runs (medians)\n", rows,
                Globals::SaveAsExcel4 ? 4 : 5, runs);
    for (const Saver& s : savers) {
        std::vector<tools::Measure> m;
        for (int i = 0; i < runs; ++i) {
            platform::ui::ScriptedPrompts script;
            script.save(path);
            int16_t result = 0;
            m.push_back(tools::measure([&] { result = s.save(bench.dialog, bench.book1, bench.book2); }));
            if (result != -1) {
                std::fprintf(stderr, "savebench: %s failed (%d): %s\n", s.name, result, qPrintable(script.report()));
                return 1;
            }
            // The KTXYZ saver leaves the blocks of sheets 7 and 8 in place;
            // they leave before the next run.
            for (int n = 7; n <= 8; ++n) {
                bench.book1.SetSheet(n);
                if (bench.book1.TextRC(9, 1) == QLatin1String("Checksum"))
                    workbook::savesteps::RemoveRowsAbove(bench.book1, 14);
            }
        }
        const Figure f = median(m);
        std::printf("  %-30s wall %9.1f ms  cpu %9.1f ms  file %lld bytes\n", s.name, f.wall, f.cpu,
                    static_cast<long long>(QFileInfo(path).size()));
    }
    workbook::setBenchWindow(nullptr);
    return 0;
}
