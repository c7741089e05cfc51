// The lot window engine shared by the five lot window classes.
#include "workbook/LotWindow.h"

#include "core/ArkiFunzFiles.h"
#include "core/CenterForm.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/OpenedByProgram.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/Family.h"
#include "workbook/SaveSettings.h"
#include "workbook/SaveSteps.h"
#include "workbook/Workbook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVariant>
#include <algorithm>

namespace workbook {

using platform::book::F1Book;
using platform::ui::CommonDialog;
namespace Mb = platform::ui::Mb;

namespace {

using app::D;

std::function<int16_t()>& channelSource()
{
    static std::function<int16_t()> source;
    return source;
}

// The rows a lot window shows whole: those that hold readings (a sheet
// read from a file keeps the grid's full extent as MaxRow, and a save
// leaves the rows of its header block counted), or MaxRow before any row
// is written.
int rowsToShow(const F1Book& sheet)
{
    const int used = sheet.LastRow();
    return used > 0 ? std::min(used, sheet.MaxRow()) : sheet.MaxRow();
}

// As tall as the sheet's rows need, never below the designed height,
// within the main window's area; again each time the number of rows
// changes while the sheet is filled, so that a size the user chose stays
// once the rows are there.
void fitRows(LotWindow& w)
{
    QMdiSubWindow* sub = w.subWindow();
    const int rows = rowsToShow(*w.Sheet1);
    if (!sub || sub->isMinimized() || sub->isMaximized() || rows == w.property("fittedRows").toInt())
        return;
    w.setProperty("fittedRows", rows);
    // The grid takes the sheet's rows first.
    w.Sheet1->Refresh();
    // Each fit starts from the place the window opened at.
    if (!w.property("openedAt").isValid())
        w.setProperty("openedAt", sub->pos());
    const QTableView* view = w.Sheet1->view();
    const QHeaderView* header = view->verticalHeader();
    const int shown = rows > 0 && rows <= header->count()
                          ? header->sectionPosition(rows - 1) + header->sectionSize(rows - 1)
                          : header->length();
    const int wanted = sub->height() + shown - view->viewport()->height();
    const int least = platform::ui::twipsToPixelsY(w.design().height, &w);
    sub->setGeometry(QRect(w.property("openedAt").toPoint(), QSize(sub->width(), std::max(wanted, least))));
    ArkiFunz::FitSubWindow(sub);
}

// True when a key that reached a lot sheet's grid, no cell's editor open,
// would type over a cell that holds something (a character or a space opens
// the current cell's editor on what it types) or clear one (Delete, over the
// selected cells). The values a meter sent are changed only
// by a deliberate edit: a double click (or F2) opens the cell; typing goes
// into empty cells alone (the remarks of a row, say).
bool typesOverValue(const F1Book& sheet, const QEvent* event)
{
    const QTableView* view = sheet.view();
    // An editor open in a cell takes what is typed; a key it leaves on to
    // the grid types nothing.
    if (const QWidget* focus = QApplication::focusWidget(); focus && view->viewport()->isAncestorOf(focus))
        return false;
    QModelIndexList cells;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Delete)
            cells = view->selectionModel()->selectedIndexes();
        else if (!key->text().isEmpty() && key->text().at(0).isPrint())
            cells = {view->currentIndex()};
        else
            return false;
    } else if (event->type() == QEvent::InputMethod) {
        if (static_cast<const QInputMethodEvent*>(event)->commitString().isEmpty())
            return false;
        cells = {view->currentIndex()};
    } else {
        return false;
    }
    return std::any_of(cells.cbegin(), cells.cend(), [&sheet](const QModelIndex& i) {
        return i.isValid() && sheet.TypeRC(i.row() + 1, i.column() + 1) != platform::book::TypeEmpty;
    });
}

} // namespace

QString TrimmedModel()
{
    return Globals::CurrentModel.trimmed();
}

const LotTexts& OperationLotTexts()
{
    return Globals::PortableMode == 1 ? PortableLotTexts : BenchLotTexts;
}

int16_t PortableChannelCount()
{
    return channelSource() ? channelSource()() : int16_t(0);
}

void setPortableChannelCountSource(std::function<int16_t()> source)
{
    channelSource() = std::move(source);
}

// ---------------------------------------------------------------------------

LotWindow::LotWindow(const LotWindowDesign& design, QWidget* parent)
    : QWidget(parent), m_design(design)
{
    setObjectName(QString::fromLatin1(design.name));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lot #"));

    Sheet1 = new F1Book(this);
    Sheet1->setObjectName(QStringLiteral("Sheet1"));
    // The remarks column reaches far past the window: the headings start at
    // their columns' left edges, so that a column the window's edge cuts
    // still shows its heading.
    Sheet1->setHeadingsAtLeftEdges();
    F1Book2 = new F1Book(this);
    F1Book2->setObjectName(QStringLiteral("F1Book2"));
    F1Book2->hide();

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    b_print = button("b_print", "Print");
    b_save = button("b_save", "Save");
    b_export = button("b_export", "Export");
    b_discard = button("b_discard", "Discard");
    b_plot = button("b_plot", "Plot");
    b_plot->hide();

    m_sheet = design.sheet;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = {design.buttonLefts[i], design.buttonTop, design.buttonWidth, design.buttonHeight};

    connect(b_save, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_save_Click(); }); });
    connect(b_export, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_export_Click(); }); });
    connect(b_print, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_print_Click(); }); });
    connect(b_discard, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_discard_Click(); }); });
    connect(b_plot, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_plot_Click(); }); });
    connect(Sheet1, &F1Book::DblClick, this,
            [this](int r, int c) { app::Guarded([=, this] { Sheet1_DblClick(r, c); }); });
    connect(Sheet1, &F1Book::EndEdit, this, [this](const QString&) { Sheet1_EndEdit(); });
    // Stray typing never replaces a value of the lot (typesOverValue).
    Sheet1->view()->installEventFilter(this);
    connect(Sheet1, &F1Book::MouseDown, this, [this](int button, int, int, int) {
        app::Guarded([=, this] { sheetMouseDown(button); });
    });

    // The window grows to show the rows the sheet is given as it opens and
    // as its readings are written.
    connect(Sheet1->view()->model(), &QAbstractItemModel::modelReset, this,
            [this] { fitRows(*this); }, Qt::QueuedConnection);
    connect(Sheet1->view()->model(), &QAbstractItemModel::dataChanged, this,
            [this] { fitRows(*this); }, Qt::QueuedConnection);

    platform::ui::resizeTwips(this, design.width, design.height);
    placeControls();
}

LotWindow::~LotWindow() = default;

// ---- members reached by name ------------------------------------------------

void LotWindow::setToBeSaved(bool value)
{
    m_toBeSaved = value ? -1 : 0;
}

void LotWindow::setToBeSavedFlag(int16_t value)
{
    // A Boolean flag keeps True as -1 whatever non-zero value it is given.
    if (m_design.flagStoredUnchanged)
        m_toBeSaved = value;
    else
        m_toBeSaved = value != 0 ? -1 : 0;
}

QVariant LotWindow::ToBeSavedValue() const
{
    if (m_design.flagStoredUnchanged)
        return QVariant::fromValue<int>(m_toBeSaved);
    return QVariant(m_toBeSaved != 0);
}

void LotWindow::setToBeSavedValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        setToBeSaved(value.toBool());
    else
        setToBeSavedFlag(int16_t(value.toInt()));
}

int16_t LotWindow::CurrentLotNumber() const
{
    if (m_design.lotNumberOneForSomeModels) {
        const QString model = TrimmedModel();
        if (model == QLatin1String("Y 791") || model == QLatin1String("RQ 56246-77"))
            return 1;
    }
    return m_lotNumber;
}

void LotWindow::setCurrentLotNumber(int16_t n)
{
    m_lotNumber = n;
}

void LotWindow::setCurrentLotNumberValue(int n)
{
    setCurrentLotNumber(int16_t(n));
}

// ---- window -------------------------------------------------------------------

QMdiSubWindow* LotWindow::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QWidget* LotWindow::outer() const
{
    if (QMdiSubWindow* sub = subWindow())
        return sub;
    return const_cast<LotWindow*>(this);
}

double LotWindow::WidthTwips() const
{
    return platform::ui::pixelsToTwipsX(outer()->width(), this);
}

double LotWindow::HeightTwips() const
{
    return platform::ui::pixelsToTwipsY(outer()->height(), this);
}

void LotWindow::setWidthTwips(double twips)
{
    outer()->resize(platform::ui::twipsToPixelsX(twips, this), outer()->height());
    ArkiFunz::FitSubWindow(subWindow());
}

void LotWindow::setHeightTwips(double twips)
{
    outer()->resize(outer()->width(), platform::ui::twipsToPixelsY(twips, this));
    ArkiFunz::FitSubWindow(subWindow());
}

void LotWindow::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_design.loggerLoad)
        setWidthTwips(m_sheet.width + 200);
    loadCaptions();
    setToBeSaved(false);
    if (m_design.loggerLoad)
        b_plot->setEnabled(true);
    const QFont font = Globals::AppScreenFont();
    for (QPushButton* b : {b_print, b_save, b_export, b_discard, b_plot})
        b->setFont(font);
}

void LotWindow::Show()
{
    Load();
    if (!subWindow()) {
        if (QMdiArea* area = mainLotHost().mdiArea()) {
            // The window's outer size stays as designed or as set.
            const QSize size = this->size();
            QMdiSubWindow* sub = area->addSubWindow(this);
            sub->resize(size);
            ArkiFunz::CascadeSubWindow(sub);
        }
    }
    attachToSubWindow();
    // The window does not take the keys the user is typing into another
    // window meanwhile (a lot that opens at the end of a download).
    platform::ui::ShowOpenedByProgram(outer());
    // A window hidden while its file was read shows with its frame.
    if (outer() != this)
        QWidget::show();
    Form_Resize();
    QMetaObject::invokeMethod(this, [this] { fitRows(*this); }, Qt::QueuedConnection);
}

bool LotWindow::Close()
{
    return outer()->close();
}

void LotWindow::attachToSubWindow()
{
    QMdiSubWindow* sub = subWindow();
    if (!sub || sub == m_watched)
        return;
    m_watched = sub;
    sub->installEventFilter(this);
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                    app::Guarded([this] { Form_Activate(); });
                if ((now & Qt::WindowMinimized) != (before & Qt::WindowMinimized))
                    Form_Resize();
            });
}

void LotWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Load();
    attachToSubWindow();
}

void LotWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!subWindow())
        Form_Resize();
}

void LotWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (subWindow())
        return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        app::Guarded([this] { Form_Activate(); });
    else if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

bool LotWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        Form_Resize();
    if (watched == Sheet1->view() && typesOverValue(*Sheet1, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void LotWindow::Form_Activate()
{
    mainLotHost().setGetLotEnabled(false);
}

void LotWindow::Form_Resize()
{
    if (outer()->isMinimized())
        return;
    const double height = HeightTwips();
    const double width = WidthTwips();
    TwipsBox& print = m_buttons[0];
    print.top = height - print.height - 500;
    for (size_t i = 1; i < m_buttons.size(); ++i)
        m_buttons[i].top = print.top;
    TwipsBox& discard = m_buttons[3];
    discard.left = width - discard.width - 120;
    // A step that would give a negative size is skipped; the next one runs.
    if (const double w = width - m_sheet.left - 120; w >= 0)
        m_sheet.width = w;
    if (const double h = print.top - m_sheet.top - 100; h >= 0)
        m_sheet.height = h;
    placeControls();
}

void LotWindow::placeControls()
{
    using platform::ui::setGeometryTwips;
    setGeometryTwips(Sheet1, m_sheet.left, m_sheet.top, m_sheet.width, m_sheet.height);
    const TwipsBox& h = m_design.header;
    setGeometryTwips(F1Book2, h.left, h.top, h.width, h.height);
    QPushButton* buttons[] = {b_print, b_save, b_export, b_discard, b_plot};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const TwipsBox& b = m_buttons[i];
        setGeometryTwips(buttons[i], b.left, b.top, b.width, b.height);
    }
}

// ---- close request -----------------------------------------------------------

void LotWindow::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    bool mayClose = true;
    if (!Globals::NoDiscardPrompt && b_save->isEnabledTo(this)) {
        // A failure inside the check keeps the window open.
        mayClose = false;
        app::Guarded([&] { mayClose = can_discard(); });
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    m_unloaded = true;
    event->accept();
    if (QMdiSubWindow* sub = subWindow())
        sub->deleteLater();
    app::Guarded([this] { unload(); });
}

bool LotWindow::can_discard()
{
    const bool marked = m_design.flagStoredUnchanged ? m_toBeSaved == -1 : m_toBeSaved != 0;
    bool result = true;
    if (marked) {
        if (!mayAskOnClose()) {
            result = false;
        } else {
            const int style = Mb::YesNoCancel + (m_design.questionIcon ? Mb::Question : 0);
            const int answer = platform::ui::MsgBox(Caption() + QStringLiteral(": ") + closeQuestion(), style);
            if (answer == Mb::No)
                result = true;
            else if (answer == Mb::Yes)
                result = saveOnClose() == -1;
            else
                result = false;
        }
    }
    setToBeSavedFlag(result ? 0 : -1);
    return result;
}

QString LotWindow::closeQuestion() const
{
    return D(OperationLotTexts().question);
}

void LotWindow::unload()
{
    LotHost& main = mainLotHost();
    const bool reopenedFile = Caption() == D(ReopenedFileCaption);
    if (reopenedFile)
        main.setOpenEnabled(true);
    if (m_design.givesBackOpen) {
        if (Globals::PortableConnected) {
            main.setGetLotEnabled(true);
        } else {
            main.setModelListEnabled(true);
            main.setOpenEnabled(true);
        }
    } else if (Globals::PortableConnected) {
        main.setGetLotEnabled(true);
    }
}

// ---- captions ----------------------------------------------------------------

void LotWindow::setButtonCaptions(const LotTexts& t)
{
    b_save->setText(D(t.save));
    b_print->setText(D(t.print));
    b_export->setText(D(t.exportFile));
    b_discard->setText(D(t.discard));
    b_plot->setText(D(t.plot));
}

void LotWindow::loadCaptions()
{
    const LotTexts& t = OperationLotTexts();
    setCaption(D(t.caption) + QStringLiteral(" - ") + QString::number(m_lotNumber));
    setButtonCaptions(t);
}

// ---- buttons -------------------------------------------------------------------

LotHost& LotWindow::dialogHost() const
{
    return m_design.benchSide ? benchLotHost() : mainLotHost();
}

CommonDialog& LotWindow::dialog() const
{
    return dialogHost().dlg_lot();
}

int16_t LotWindow::saveSheet()
{
    int16_t result = 99;
    app::Guarded([&] { result = ArkiFunz::SaveSheetAsXls(dialog(), *Sheet1, *F1Book2); });
    return result;
}

int16_t LotWindow::saveLot()
{
    return saveSheet();
}

void LotWindow::b_save_Click()
{
    CommonDialog& dlg = dialog();
    dlg.CancelError = true;
    dlg.InitDir = SavePath();
    const int16_t result = saveLot();
    dlg.FileName = QString();
    // Only a written file clears the flag; a cancelled or failed save leaves
    // it as it was.
    if (result == -1)
        setToBeSaved(false);
}

void LotWindow::b_export_Click()
{
    CommonDialog& dlg = dialog();
    dlg.Filter = QStringLiteral("Text [*.CSV]|*.CSV");
    dlg.DefaultExt = QStringLiteral("CSV");
    dlg.InitDir = SavePath();
    if (!ArkiFunz::ShowSaveDialog(dlg))
        return;
    const QString path = dlg.FileName;
    dlg.FileName = QString();
    try {
        ArkiFunz::ExportSheetAsText(*Sheet1, path);
    } catch (const basic::RuntimeError& e) {
        // The file could not be written: the message names it and the reason.
        platform::ui::MsgBox(savesteps::WriteFailureText(e), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    }
}

void LotWindow::b_print_Click()
{
    ArkiFunz::PrintSheetWithHeader(dialog(), *Sheet1, *F1Book2);
}

void LotWindow::b_discard_Click()
{
    Close();
    afterDiscard();
}

void LotWindow::afterDiscard()
{
    dialogHost().setModelListEnabled(true);
    if (m_design.givesBackOpen)
        mainLotHost().setOpenEnabled(true);
}

void LotWindow::b_plot_Click()
{
    workbook::family::PlotLotWindow(this);
}

// ---- sheet events ----------------------------------------------------------------

int LotWindow::remarksColumn() const
{
    return PortableChannelCount() + 3;
}

void LotWindow::Sheet1_DblClick(int row, int col)
{
    const int c = remarksColumn();
    if (c <= 0 || col != c || row <= 0)
        return;
    Sheet1->SetSelection(row, col, row, col + 1);
    Sheet1->SetProtection(false, false);
}

void LotWindow::Sheet1_EndEdit()
{
    setToBeSaved(true);
}

void LotWindow::sheetMouseDown(int /*button*/) {}

// ---- logger lot windows ----------------------------------------------------------

bool LoggerLotWindow::mayAskOnClose() const
{
    return TrimmedModel() == QLatin1String(design().ownModel);
}

int LoggerLotWindow::remarksColumn() const
{
    const int nch = PortableChannelCount();
    switch (LotType) {
    case 1: return nch + 5;
    case 2: return nch + 3;
    case 3: return nch + 7;
    default: return 0;
    }
}

} // namespace workbook
