// The bench window's file commands (Open, Save, Export, Print) and the plot
// hand-over.
#include "bench/Fbench.h"
#include "dialogs/RQ988Operations.h"
#include "families/rq988/RQ988Code.h"
#include "families/photometer/PhotometerSheet.h"

#include "core/ArkiFunzFiles.h"
#include "core/Conversions.h"
#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/ClockPause.h"
#include "core/ModelGroups.h"
#include "workbook/SaveSteps.h"
#include "workbook/WorkbookModelCheck.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "workbook/KTXYZLayouts.h"
#include "families/ktxyz/KTXYZPlot.h"
#include "families/rq197x/RQ197XLayouts.h"
#include "families/rq197x/RQ197XPlotUnits.h"
#include "families/rq56xyz/RQ56XYZPlot.h"
#include "families/rq988/RQ988Plot.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "graph/PlotQuantities.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/book/xls/Xls.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchColumns.h"
#include "workbook/Family.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace bench {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

namespace {

using app::D;

void defaultPointer()
{
    platform::ui::setScreenMousePointer(Globals::DefaultMousePointer);
}

void hourglass()
{
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
}

// Sheet mode found in the header of an opened file: 4 for downloaded log
// data, 3 for live readings.
int16_t logMarker(workbook::Book& book)
{
    return book.TextRC(3, 3) == D(286) ? 4 : 3;
}

} // namespace

void Fbench::b_open_Click()
{
    using namespace Globals;
    try {
        const QString inUse = CurrentModel.trimmed();
        // The sheet holds readings when the first row has its date, whether
        // the date was read as a date or kept as a text.
        const bool holdsReadings = F1Book1->TypeRC(1, 1) != platform::book::TypeEmpty;
        if (holdsReadings && MsgBox(D(64), Mb::YesNo) == Mb::No)
            return;
        dlg_lot.Filter = QStringLiteral("Excel 4.0, 5.0 (*.XLS)|*.XLS");
        dlg_lot.FilterIndex = 1;
        dlg_lot.DefaultExt = QStringLiteral("XLS");
        dlg_lot.InitDir = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("SavePath"), IniPath);
        QString path;
        for (;;) {
            if (!ArkiFunz::ShowOpenDialog(dlg_lot)) {
                defaultPointer();
                return;
            }
            hourglass();
            path = dlg_lot.FileName;
            if (DBAdj::CanOpenFile(path) != 1) {
                MsgBox(D(73), Mb::OKOnly);
                defaultPointer();
                return;
            }
            if (ArkiFunz::IsNotDataSheetName(path)) {
                defaultPointer();
                MsgBox(D(106), Mb::OKOnly);
                return;
            }
            F1Book2->Read(path);
            const int16_t mode = IsRQ197X(CurrentModel) ? 3 : 1;
            const int16_t check = KTXYZCode::CheckWorkbookModel(*F1Book2, mode);
            if (check == 0)
                break;
            // A model not opened in this mode: the message said so; asking
            // for another file of it would change nothing.
            if (check == 255) {
                defaultPointer();
                return;
            }
        }
        // The readings on the sheet go only now that the file will be read
        // in their place, after the save prompt.
        if (holdsReadings) {
            int16_t r = 0;
            if (IsKtxyzFamily(inUse) || IsRQ197X(inUse))
                r = KTXYZCode::ClearLogSheetsBeforeOpen(true);
            else if (IsRQ988(inUse))
                r = RQ988Code::ClearLogSheetsBeforeOpen(true) ? workbook::ClearResult::Cleared
                                                              : workbook::ClearResult::SaveCancelled;
            else
                r = ClearSheet(true);
            // A cancelled save prompt, or a save that did not happen, keeps
            // the readings: nothing is read over them.
            if (r == workbook::ClearResult::Cancelled || r == workbook::ClearResult::SaveCancelled) {
                defaultPointer();
                return;
            }
            hourglass();
        }
        F1Book1->Read(path);
        const QString m = F1Book1->TextRC(3, 2);
        if (IsRQ556XX(m)) {
            const QString kept = CurrentModel;
            CurrentModel = m;
            RQ556XX::MeasureFromSheet(*F1Book1);
            RQ556XX::ApplyMeasureSelection(MeterPanelOf(*this));
            CurrentModel = kept;
        }
        if (IsKtxyzFamily(CurrentModel) || IsRQ988(CurrentModel) || IsRQ197X(CurrentModel)
            || IsThermometer(CurrentModel)) {
            CurrentModel = m;
            cmb_model->setCurrentIndex(SetComboModel(m));
        }

        // Header of the file.
        const QString model = CurrentModel.trimmed();
        int16_t sheetMode = 0;
        const int sheets = F1Book1->NumSheets();
        auto ecUnit = [&](int sheet) {
            F1Book1->SetSheet(sheet);
            FileEcUnit = F1Book1->TextRC(13, 3).contains(D(304)) ? D(304) : QStringLiteral("mS");
        };
        auto tdsUnit = [&](int sheet) {
            F1Book1->SetSheet(sheet);
            FileTdsUnit = F1Book1->TextRC(13, 3).contains(QLatin1String("ppm")) ? QStringLiteral("ppm")
                                                                                 : QStringLiteral("g/L");
        };
        if (model == QLatin1String("RQ 984")) {
            // Always live readings. Both of its layouts have one sheet: the
            // new-protocol one titles an eleventh column in the header
            // block's title row, the old-protocol one ten columns.
            FileHasNewLayout = !F1Book1->TextRC(13, 11).isEmpty();
            sheetMode = 3;
        } else if (model == QLatin1String("RQ 779") || model == QLatin1String("RQ 776") || IsThermometer(model)) {
            FileHasNewLayout = false;
            sheetMode = 3;
        } else if (model == QLatin1String("RQ 794") || model == QLatin1String("RQ 797")
                   || model == QLatin1String("RQ 799") || model == QLatin1String("KT 704")) {
            FileHasNewLayout = sheets == 4;
            sheetMode = logMarker(*F1Book1);
            FileTempHeader = F1Book1->TextRC(13, 5);
        } else if (model == QLatin1String("KT 724") || model == QLatin1String("KT 734")) {
            FileHasNewLayout = sheets == 4;
            sheetMode = logMarker(*F1Book1);
            const bool k724 = model == QLatin1String("KT 724");
            // Sheet 1 is current after the read: the EC sheet of a KT 724
            // file (temperature in column 4), the pH sheet of a KT 734 file
            // (temperature in column 5, column 4 is mV).
            FileTempHeader = F1Book1->TextRC(13, k724 ? 4 : 5);
            ecUnit(k724 ? 1 : 3);
            tdsUnit(k724 ? 2 : 4);
        } else if (model == QLatin1String("KT 754")) {
            FileHasNewLayout = false;
            sheetMode = logMarker(*F1Book1);
            FileTempHeader = F1Book1->TextRC(13, 4);
        } else if (model == QLatin1String("RQ 987") || model == QLatin1String("RQ 981")) {
            // The new-protocol workbooks have three sheets (a log) or four
            // (live readings with the conductivity sheet); the old ones one.
            FileHasNewLayout = sheets >= 3;
            sheetMode = logMarker(*F1Book1);
        } else if (model == QLatin1String("RQ 986")) {
            FileHasNewLayout = sheets == 4;
            sheetMode = logMarker(*F1Book1);
        } else if (IsRQ988(model)) {
            sheetMode = logMarker(*F1Book1);
        } else if (model == QLatin1String("RQ 1977")) {
            FileHasNewLayout = sheets >= 4;
            sheetMode = logMarker(*F1Book1);
            F1Book1->SetSheet(1);
            FileChannelTexts[0] = F1Book1->TextRC(13, 5);
        } else if (model == QLatin1String("RQ 1979")) {
            FileHasNewLayout = sheets >= 4;
            sheetMode = logMarker(*F1Book1);
            auto cell = [&](int sheet) {
                F1Book1->SetSheet(sheet);
                return F1Book1->TextRC(13, 5);
            };
            FileChannelTexts[0] = cell(1);
            FileChannelTexts[1] = cell(5);
            FileIonUnits[0].First = cell(4);
            FileIonUnits[0].Second = cell(8);
        }
        if (IsRQ988(model))
            RQ988SheetMode = sheetMode;
        else if (sheetMode != 0)
            SheetMode = sheetMode;

        UpdateModelAndProgram(*F1Book1, *F1Book2);

        // Layout for the file's model.
        const QString fm = m.trimmed();
        if (IsRQ988(fm))
            RQ988SheetMode = sheetMode;
        else
            SheetMode = sheetMode;
        bool commonEnding = true;
        if (fm == QLatin1String("RQ 779") || fm == QLatin1String("RQ 984")) {
            KTXYZCode::SetLiveSheetLayout();
        } else if (IsKtxyzFamily(fm)) {
            if (sheetMode == 4)
                KTXYZCode::SetLogSheetLayout();
            else
                KTXYZCode::SetLiveSheetLayout();
        } else if (IsRQ988(fm)) {
            if (sheetMode == 4)
                RQ988Code::SetFileSheets();
            else
                RQ988Code::SetConnectedSheets();
            F1Book1->SetSheet(1);
            RQ988Code::SaveSheetLastRows();
            commonEnding = false;
        } else if (fm == QLatin1String("RQ 1977")) {
            if (sheetMode != 4)
                RQ197X::LayoutSheets1977(3);
        } else if (fm == QLatin1String("RQ 1979")) {
            RQ197X::LayoutSheets1979(sheetMode == 3 ? 3 : 1);
        } else if (IsThermometer(fm)) {
            workbook::family::ThermometerSetSheetHeadings(fm);
        } else {
            SheetRow = F1Book1->LastRow();
            commonEnding = false;
        }
        if (commonEnding) {
            F1Book1->SetSheet(1);
            KTXYZCode::SaveSheetLastRows();
            if (fm == QLatin1String("RQ 1979"))
                RQ197X::CollectIonUnits(*F1Book1);
        }
        defaultPointer();
    } catch (const basic::RuntimeError& e) {
        defaultPointer();
        LastError = {e.number(), e.description(), AppProductName};
        if (e.number() == 32755)
            return;
        if (e.number() == 8010 || e.number() == 8012)
            MsgBox(D(26), Mb::OKOnly);
        MsgBox(QStringLiteral("%1   %2 - %3").arg(e.number()).arg(AppProductName, e.description()), Mb::OKOnly);
        restoreLiveLayoutAfterOpenError();
    }
}

void Fbench::restoreLiveLayoutAfterOpenError()
{
    using namespace Globals;
    const QString model = CurrentModel.trimmed();
    if (IsRQ98X(model)) {
        SheetMode = 1;
        basic::PassOver([] { KTXYZCode::SetLiveSheetLayout(); });
    } else if (IsRQ988(model)) {
        RQ988SheetMode = 1;
        basic::PassOver([] { RQ988Code::SetConnectedSheets(); });
    }
}

namespace {

// The rows the longest sheet of the workbook takes in a file, its header
// block included (20 rows for the thermometers, 14 for the others).
int rowsInFile(platform::book::Workbook& book, const QString& model)
{
    const int header = IsThermometer(model) ? 20 : 14;
    const int kept = book.Sheet();
    int most = 0;
    for (int n = 1; n <= book.NumSheets(); ++n) {
        book.SetSheet(n);
        most = std::max(most, book.LastRow());
    }
    book.SetSheet(kept);
    return most > 0 ? most + header : 0;
}

} // namespace

// Save, Export and Print leave the clock running: the live readings due while
// a dialog is open are taken when due (autolog is never on here: its start
// disables these commands). What must not take a row (the header blocks in
// the sheets) holds the clock's steps itself until the blocks are out. When
// the command ends, a live reading is taken at once.
void Fbench::b_save_Click()
{
    using namespace Globals;
    const ReadingAfter reading(*this);
    const QString model = CurrentModel.trimmed();
    // A log longer than an Excel file holds is not saved (nothing is cut
    // from it): the user is told that Export keeps every row.
    if (const int rows = rowsInFile(*F1Book1, model); rows > platform::book::xls::kFileMaxRows) {
        MsgBox(Util::FormatMessage(D(562), {QString::number(rows)}), Mb::OKOnly | Mb::Exclamation);
        return;
    }
    int16_t r = 0;
    try {
        if (IsKtxyzFamily(model))
            r = KTXYZCode::SaveSheetsAsXls(dlg_lot, *F1Book1, *F1Book2);
        else if (IsRQ988(model))
            r = RQ988Code::SaveSheetsAsXls(dlg_lot, *F1Book1, *F1Book2);
        else if (IsRQ197X(model))
            r = workbook::family::RQ197XSaveWorkbook(dlg_lot, *F1Book1, *F1Book2);
        else if (IsThermometer(model))
            r = workbook::family::ThermometerSaveSheetsAsXls(dlg_lot, *F1Book1, *F1Book2);
        else
            r = ArkiFunz::SaveSheetAsXls(dlg_lot, *F1Book1, *F1Book2);
    } catch (...) {
        // A failed save leaves the unsaved flag as it was.
        dlg_lot.FileName.clear();
        throw;
    }
    const QString written = QFileInfo(dlg_lot.FileName).fileName();
    dlg_lot.FileName.clear();
    // Only a written file clears the flag; a cancelled save changes nothing.
    if (r == -1) {
        setToBeSaved(false);
        putmsg(Util::FormatMessage(D(598), {written}));
    }
}

void Fbench::b_export_Click()
{
    using namespace Globals;
    const ReadingAfter reading(*this);
    dlg_lot.Filter = QStringLiteral("Text (*.CSV)|*.CSV");
    dlg_lot.DefaultExt = QStringLiteral("CSV");
    dlg_lot.InitDir = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("SavePath"), IniPath);
    dlg_lot.FileName.clear();
    if (!ArkiFunz::ShowSaveDialog(dlg_lot))
        return;
    const QString path = dlg_lot.FileName;
    dlg_lot.FileName.clear();
    const QString model = CurrentModel.trimmed();
    const int16_t sheet = int16_t(F1Book1->Sheet());
    try {
        if (IsRQ988(model))
            RQ988Code::ExportSheetToCsv(*F1Book1, path, sheet, RQ988SheetTable[size_t(qBound(0, int(sheet), 8))].CurRow);
        else if (IsRQ79X(model) || IsRQ197X(model))
            KTXYZCode::ExportSheetAsSemicolonText(*F1Book1, path, sheet, SheetTable[size_t(qBound(0, int(sheet), 8))].CurRow);
        else
            // The row writers of some models (the RQ 779 and RQ 776, the
            // thermometers, the turbidity meter) keep their own row count and
            // leave SheetRow at 0: their sheet is exported to its last row,
            // not written as an empty file.
            ArkiFunz::ExportSheetAsText(*F1Book1, path,
                                        SheetRow > 0 ? std::optional<int32_t>(SheetRow) : std::nullopt);
    } catch (const basic::RuntimeError& e) {
        // The file could not be written: the message names it and the reason.
        MsgBox(workbook::savesteps::WriteFailureText(e), Mb::OKOnly | Mb::Critical);
    }
}

void Fbench::b_print_Click()
{
    using namespace Globals;
    const ReadingAfter reading(*this);
    const QString model = CurrentModel.trimmed();
    auto operations = [&](bool rq988) {
        if (rq988)
            RQ988SheetOperation = 2;
        else
            SheetOperation = 2;
        platform::ui::ShowModalWindow<dialogs::RQ988Operations>(this);
    };
    if (IsRQ77X(model) || IsRQ79X(model)) {
        operations(false);
    } else if (model == QLatin1String("RQ 987") || model == QLatin1String("RQ 986") || model == QLatin1String("RQ 981")) {
        if (KTXYZCode::IsNewFirmware(FirmwareVersion))
            operations(false);
        else
            ArkiFunz::PrintSheetWithHeader(dlg_lot, *F1Book1, *F1Book2);
    } else if (IsRQ988(model)) {
        operations(true);
    } else if (IsRQ197X(model)) {
        operations(false);
    } else if (IsThermometer(model)) {
        KTXYZCode::PrintSheetWithHeader(dlg_lot, *F1Book1, *F1Book2, 1, true);
    } else {
        ArkiFunz::PrintSheetWithHeader(dlg_lot, *F1Book1, *F1Book2);
    }
}

void Fbench::b_plot_Click()
{
    using namespace Globals;
    using basic::PassOver;
    const QString model = CurrentModel.trimmed();
    GraphSourceSaved = !b_save->isEnabled() && !OperationsFormOpen;
    if (IsPhotometer(model)) {
        int16_t found = 0;
        PassOver([&] {
            found = Modulo1::FindColumnByTitle(*F1Book1) ? 1 : 0;
        });
        if (found == 0 && MsgBox(D(119), Mb::OKCancel, AppProductName) == Mb::Cancel)
            return;
    }
    PassOver([&] { GraphSheetName = F1Book1->SheetName(1); });
    PassOver([&] {
        if (IsKtxyzFamily(model)) {
            GraphTitle = KTXYZCode::GetPlotCaption();
        } else if (IsRQ99X(model)) {
            // The first row's remarks, in the column the model's row gives them.
            GraphTitle = F1Book1->TextRC(1, workbook::RQ99XColumnsOf(BenchCommands.nmisure).remarks);
        } else if (IsRQ988(model)) {
            GraphTitle = RQ988Code::PlotSelection();
        } else if (IsRQ197X(model)) {
            const int sheet = F1Book1->Sheet();
            if (sheet == 4 || sheet == 8) {
                // The channel's rows carry more than one Ion unit: one is chosen.
                const int16_t channel = sheet == 4 ? 1 : 2;
                MixedIonUnits = RQ197X::ChannelHasMixedUnits(channel);
                if (MixedIonUnits)
                    RQ197X::ShowIonUnitChoice(this, channel);
            }
            GraphTitle = KTXYZCode::GetPlotCaption();
        } else if (IsThermometer(model)) {
            RQ56XYZ::ShowItemsSelection(this);
        } else {
            const int col = workbook::StandardRemarksColumn(BenchCommands.nmisure);
            if (std::abs(F1Book1->TypeRC(1, col)) == 2 && !IsPhotometer(model))
                GraphTitle = F1Book1->TextRC(1, col);
            else if (IsPhotometer(model))
                GraphTitle = F1Book1->TextRC(1, 7);
        }
    });
    PassOver([&] {
        PlotUnitCount = BenchCommands.nmisure;
        Modulo3::SetSeriesUnits();
    });
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    PassOver([&] { F1Book1->GetSelection(0, r1, c1, r2, c2); });
    Modulo3::SetSeriesVisibility();
    hourglass();
    const bool whole = r2 <= r1 && c2 <= c1;
    PassOver([&] {
        const int sheet = F1Book1->Sheet();
        GraphSource = {};
        if (IsTurbidity(model)) {
            Modulo3::LoadSeriesFromLot(*F1Book1);
        } else if (IsThermometer(model)) {
            if (whole)
                RQ56XYZ::PlotFill(*F1Book1);
            else
                RQ56XYZ::PlotFillSelection(*F1Book1);
        } else if (model == QLatin1String("RQ 1979") && (sheet == 4 || sheet == 8)) {
            if (whole)
                RQ197X::PlotDataBench(*F1Book1);
            else
                RQ197X::PlotDataSelection(*F1Book1);
        }
        else if (whole) {
            Modulo3::LoadSeriesFromLot(*F1Book1);
        } else {
            Modulo3::LoadSeriesFromSelection(*F1Book1);
        }
    });
    defaultPointer();
    graph::ShowGraphWindow(this);
}

} // namespace bench
