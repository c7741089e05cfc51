// The bench model choice, the switch to the model of an opened file, and the
// window's members that the workbook layer provides.
#include "bench/Fbench.h"
#include "families/rq988/RQ988Code.h"
#include "bench/FbenchPhotometer.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerSheet.h"

#include "core/ArkiFunzFiles.h"
#include "core/PortSettings.h"
#include "database/LoggerDb.h"
#include "database/LoggerWindows.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "core/ModelGroups.h"
#include "views/TwipsBox.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "workbook/KTXYZLayouts.h"
#include "families/rq197x/RQ197XLcd.h"
#include "families/rq197x/RQ197XTitle.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Prompts.h"
#include "workbook/Family.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/PhotometerGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace bench {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

namespace {

using app::D;

bool cancelled(int16_t r)
{
    return r == workbook::ClearResult::Cancelled || r == workbook::ClearResult::SaveCancelled;
}

// Puts the list on the entry whose trimmed text equals the text (else the
// first entry) without running the model choice.
void selectQuietly(QComboBox* list, const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).trimmed() == wanted) {
            list->setCurrentIndex(i);
            return;
        }
    }
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

// The model's headings on the sheet in front: the photometers' sheet of
// readings, the RQ556XX columns, the bench headings of every other model.
void layHeadings(Fbench& w, const QString& model)
{
    if (IsPhotometer(model))
        Modulo1::SetupFamilySheet(PhotometerView(w), 1);
    else if (IsRQ556XX(model))
        // The settings dialog sets its measure options when it opens.
        RQ556XX::SetupColumns(*w.F1Book1);
    else
        w.intesta_foglio();
}

} // namespace

int16_t Fbench::ClearSheet(bool ask) { return workbook::ClearSheet(*m_view, ask); }
int16_t Fbench::ClearSheetBeforeLogDownload(bool ask) { return workbook::ClearSheetBeforeLogDownload(*m_view, ask); }
int16_t Fbench::ClearSheetBeforeInstrumentChange(bool ask) { return workbook::ClearSheetBeforeInstrumentChange(*m_view, ask); }
int16_t Fbench::ClearSheetBeforeSampleLog(bool ask) { return workbook::ClearSheetBeforeSampleLog(*m_view, ask); }
void Fbench::intesta_foglio() { workbook::intesta_foglio(*m_view); }
void Fbench::SetF1BookWidth() { workbook::SetF1BookWidth(*m_view); }
void Fbench::SetF1BookSheets() { workbook::SetF1BookSheets(*m_view); }
bool Fbench::ToBeSaved() const { return workbook::ToBeSaved(); }
void Fbench::setToBeSaved(bool value) { workbook::setToBeSaved(value); }
void Fbench::b_clear_Click() { workbook::ClearButton(*m_view); }

void Fbench::SetModeFromSelectedSheet()
{
    static const QStringList withModes = {
        QStringLiteral("KT 704"), QStringLiteral("KT 724"), QStringLiteral("KT 734"), QStringLiteral("KT 754"),
        QStringLiteral("RQ 794"), QStringLiteral("RQ 797"), QStringLiteral("RQ 799"), QStringLiteral("RQ 988"),
        QStringLiteral("RQ 1977"), QStringLiteral("RQ 1979")};
    if (!withModes.contains(Globals::CurrentModel.trimmed()))
        return;
    CallSlot(link().SetModeFromSelectedSheet, *this, QStringLiteral("Fbench.SetModeFromSelectedSheet"));
}

void Fbench::FormatFrame1()
{
    CallSlot(link().FormatFrame1, *this, QStringLiteral("Fbench.FormatFrame1"));
}

void Fbench::SelectPhOption()
{
    Option1[0]->setChecked(true);
}

void Fbench::CloseAllOpenedForms()
{
    if (auto& f = link().CloseAllOpenedForms)
        f(*this);
}

void Fbench::cmb_model_GotFocus()
{
    Globals::ModelTextOnFocus = cmb_model->currentText();
}

void Fbench::cmb_model_Click()
{
    using namespace Globals;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fbsettings"))
            w->deleteLater();
    // Leaving the turbidity meter offers to save and clears its readings,
    // except while the list is set from code over readings that must stay
    // (the file just opened, or the readings a refused change kept).
    if (IsTurbidity(CurrentModel) && !m_keepReadings)
        ClearSheet(true);

    const QString text = cmb_model->currentText();
    // Unsaved readings are offered for saving while the workbook still
    // belongs to the model that took them: a file saved here names that
    // model and its columns. Refused, nothing changes. Without readings to
    // offer, the clear below for the new model is all there is to do.
    if (!m_keepReadings && Globals::DataModified && text.trimmed() != CurrentModel.trimmed()) {
        if (cancelled(clearForModel(CurrentModel.trimmed()))) {
            selectQuietly(cmb_model, CurrentModel);
            return;
        }
    }
    if (text.contains(QLatin1String("Y6"))) {
        PhotometerFamily = 644;
        YxxSortKey = 1;
        YxxSortOrder = 5;
    } else if (text.contains(QLatin1String("Y9"))) {
        PhotometerFamily = 944;
    } else if (text.contains(QLatin1String("502"))) {
        PhotometerFamily = 502;
        YxxSortKey = 1;
        YxxSortOrder = 5;
        RQ50277_LoadPopupMenuCaption();
    }
    const QString chosen = text.trimmed();
    const QString before = CurrentModel;
    SetStatusBarPosition(chosen);

    if (chosen != CurrentModel.trimmed()) {
        if (IsTagLogger(chosen))
            RQ50277::SaveIni();
        const int16_t r = ClearSheet(m_keepReadings ? false : m_clearBeforeModelChange);
        if (r != workbook::ClearResult::SaveCancelled) {
            CurrentModel = chosen;
            // The new model's family buttons wait for its connect.
            for (QPushButton* b : {GLPCmd, FunctionCmd, LogCmd})
                b->setEnabled(false);
            get_benchcmd();
            if (IsRQ556XX(chosen)) {
                RQ556XX::ApplyMeasureSelection(MeterPanelOf(*this));
            } else {
                SetModeFromSelectedSheet();
                lcd_clear();
            }
        } else {
            selectQuietly(cmb_model, CurrentModel);
        }
        const QString model = CurrentModel.trimmed();
        b_autolog->setVisible(!IsPhotometer(model));
        if (IsPhotometer(model)) {
            YxxWarnNoAnswer = true;
            Modulo1::LoadMethodTable();
        }
        layHeadings(*this, model);
        if (IsPhotometer(model)) {
            if (!IsTagLogger(model))
                tw::setWidth(SSPanel1, 6365.25);
        } else if (!IsRQ556XX(model)) {
            tw::setWidth(SSPanel1, 5535);
        }
        if (!IsKtxyzFamily(model) && !IsRQ988(model)) {
            if (IsRQ197X(model))
                RQ197X::LayoutLcdPanel();
            else if (!IsTagLogger(model))
                tw::setWidth(SSPanel2, tw::left(SSPanel1) + tw::width(SSPanel1));
        }
    }

    // The workbook of the model in use is cleared after a save prompt. While
    // the window switches to the model of a file it has just read, or puts the
    // list back after a refused change, the readings it shows are kept.
    const QString model = CurrentModel.trimmed();
    if (!m_keepReadings) {
        if (cancelled(clearForModel(model))) {
            revertModelChoice(ModelTextOnFocus.isEmpty() ? before : ModelTextOnFocus);
            return;
        }
        if (IsKtxyzFamily(model) || IsRQ197X(model) || IsThermometer(model) || IsRQ988(model))
            SetF1BookSheets();
        else
            resetToOneSheet();
    }

    if (IsInstrumentSettingsModel(model)) {
        Frame1->show();
        FormatFrame1();
    } else {
        if (IsTagLogger(model))
            Globals::TellRefusedSettings(RQ50277::LoadIni());
        Frame1->hide();
    }
    if (model == QLatin1String("RQ 50984")) {
        Channelfrm->show();
        SelectPhOption();
    } else {
        Channelfrm->hide();
    }
    if (IsTurbidity(model)) {
        SbtRequestPending = false;
        btnGetLot->show();
        intesta_foglio();
        tw::setWidth(SSPanel1, 5535);
    } else {
        btnGetLot->hide();
    }
    placeButtonsForModel(IsTurbidity(model));
}

int16_t Fbench::clearForModel(const QString& model)
{
    if (IsKtxyzFamily(model) || IsRQ197X(model) || IsThermometer(model))
        return KTXYZCode::ClearLogSheetsOnModelChange(true);
    if (IsRQ988(model))
        return RQ988Code::ClearLogSheetsOnModelChange(true);
    return ClearSheetBeforeInstrumentChange(true);
}

void Fbench::revertModelChoice(const QString& previous)
{
    // The readings stay; the list goes back to the model it showed when it
    // received the focus, and that model's command row, headings and panels
    // come back with it.
    selectQuietly(cmb_model, previous);
    const bool keep = m_keepReadings;
    m_keepReadings = true;
    try {
        cmb_model_Click();
    } catch (...) {
        m_keepReadings = keep;
        throw;
    }
    m_keepReadings = keep;
}

void Fbench::resetToOneSheet()
{
    RQ988Code::ResetSheets();
    // The sheet left is the workbook's first. The headings the choice laid
    // before the clear went on the sheet in front, which a model of several
    // sheets may have had on another (a tab the user clicked, the channel a
    // connect brought forward): the model's own are laid on the sheet left,
    // so that its readings are never saved under another model's headings.
    layHeadings(*this, Globals::CurrentModel.trimmed());
}

void Fbench::applyOpenedLayout(bool photometer)
{
    if (photometer) {
        Globals::YxxWarnNoAnswer = true;
        Modulo1::LoadMethodTable();
        Modulo1::SetupFamilySheet(PhotometerView(*this), 1);
        tw::setWidth(SSPanel1, 6365.25);
    } else {
        intesta_foglio();
        tw::setWidth(SSPanel1, 5535);
    }
}

void Fbench::UpdateModelAndProgram(platform::book::F1Book& book, platform::book::Workbook& buffer)
{
    using namespace Globals;
    ChecksumState = 1;
    QString model = CurrentModel.trimmed();
    if (IsKtxyzFamily(model) || IsRQ197X(model)) {
        for (int n = 1; n <= F1Book1->NumSheets(); ++n)
            KTXYZCode::VerifySheetChecksum(book, buffer, int16_t(n));
    } else if (IsRQ988(model)) {
        for (int n = 1; n <= F1Book1->NumSheets(); ++n)
            RQ988Code::VerifySheetChecksum(book, buffer, int16_t(n));
    } else {
        Modulo1::VerifySheetChecksum(book, buffer);
    }

    const QString title = AppProductName;
    if (ChecksumState == 3) {
        putmsg(D(117));
        if (MsgBox(D(117) + QStringLiteral("\r\n") + D(124), Mb::YesNo, title) == Mb::No) {
            if (IsKtxyzFamily(model) || IsRQ197X(model))
                KTXYZCode::ClearLogSheetsBeforeOpen(true);
            else if (IsRQ988(model))
                RQ988Code::ClearLogSheetsBeforeOpen(true);
            else
                ClearSheet(true);
            putmsg(QString());
        }
        applyOpenedLayout(IsPhotometer(model));
        book.show();
        platform::book::Workbook::ClearClipboard();
        return;
    }

    const QString fileModel = book.TextRC(3, 2);
    if (fileModel != model) {
        int found = -1;
        for (int i = 0; i < cmb_model->count(); ++i) {
            if (cmb_model->itemText(i).trimmed() == fileModel.trimmed()) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            const int selected = cmb_model->currentIndex();
            ClearSheet(true);
            cmb_model->setCurrentIndex(selected);
            MsgBox(D(120) + QLatin1Char(' ') + fileModel + QStringLiteral("\r\n") + D(121) + QStringLiteral("\r\n")
                       + D(122),
                   Mb::OKOnly);
            if (IsKtxyzFamily(model) || IsRQ197X(model) || IsThermometer(model)) {
                SheetMode = 1;
                KTXYZCode::SetLiveSheetLayout();
            } else if (IsRQ988(model)) {
                RQ988SheetMode = 1;
                RQ988Code::SetConnectedSheets();
            }
            putmsg(QString());
            book.show();
            applyOpenedLayout(IsPhotometer(model));
            platform::book::Workbook::ClearClipboard();
            return;
        }
        // The file's model is chosen as a user would choose it; the readings
        // just read stay in the workbook.
        m_clearBeforeModelChange = false;
        const bool keep = m_keepReadings;
        m_keepReadings = true;
        cmb_model->setCurrentIndex(found);
        try {
            cmb_model_Click();
        } catch (...) {
            m_keepReadings = keep;
            throw;
        }
        m_keepReadings = keep;
        m_clearBeforeModelChange = true;
        model = CurrentModel.trimmed();
    }

    applyOpenedLayout(IsPhotometer(model));
    cmb_model->setEnabled(false);
    b_save->setEnabled(true);
    b_export->setEnabled(true);
    if (ChecksumState == 2) {
        putmsg(D(199));
        if (MsgBox(D(199) + QStringLiteral("\r\n") + D(124), Mb::YesNo | Mb::Critical, title) == Mb::No) {
            ClearSheet(true);
            putmsg(QString());
        } else {
            b_save->setEnabled(false);
            b_export->setEnabled(false);
        }
    } else if (ChecksumState == 1) {
        putmsg(D(198));
    }
    applyOpenedLayout(IsPhotometer(model));
    book.show();

    if (IsKtxyzFamily(model) || IsRQ988(model) || IsRQ197X(model)) {
        for (int n = 1; n <= book.NumSheets(); ++n) {
            book.SetSheet(n);
            if (std::abs(book.TypeRC(1, 1)) != 2)
                continue;
            if (IsRQ988(model))
                RQ988Code::MoveSheetHeaderToBuffer(book, buffer, int16_t(n));
            else if (IsRQ197X(model))
                RQ197X::CutSheetTitle(book, buffer, int16_t(n));
            else
                KTXYZCode::MoveSheetHeaderToBuffer(book, buffer, int16_t(n));
        }
    } else {
        ArkiFunz::UpdateSheetHeader(book, buffer);
    }
    platform::book::Workbook::ClearClipboard();
}

void Fbench::RQ50277_LoadPopupMenuCaption()
{
    ViewSelectedMeas->setText(D(332));
    ViewAllReadings->setText(D(333));
    SaveMeasDB->setText(D(334));
    LoadMeasDB->setText(D(335));
    EmptyDB->setText(D(336));
    SelectCriteria->setText(D(337));
    TagsUpdate->setText(D(338));
}

} // namespace bench
