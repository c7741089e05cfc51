#include "portable/StatusWindows.h"

#include "core/CenterForm.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "database/LoggerDb.h"
#include "database/LoggerSamples.h"
#include "database/LoggerViews.h"
#include "database/LoggerWindows.h"
#include "database/LotSettingForm.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/ui/OpenedByProgram.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/BenchWindow.h"
#include "workbook/Flot53377.h"
#include "workbook/LotWindow.h"
#include "portable/PortableText.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QKeySequence>
#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QPointer<Fstatus> g_status;
QPointer<FrmGlp> g_glp;

using portable::D;
using portable::isModel;
using portable::model;

QWidget* frameOf(QWidget* w)
{
    return qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
}

int twipsX(int twips, const QWidget* w)
{
    return platform::ui::twipsToPixelsX(twips, w);
}

int twipsY(int twips, const QWidget* w)
{
    return platform::ui::twipsToPixelsY(twips, w);
}

// Runs a step; a run-time error in it is passed over.
template <class F>
void passOver(F&& f)
{
    try {
        f();
    } catch (const basic::RuntimeError&) {
    }
}

// The GLP window beside the status window, level with its top; when the
// status window leaves no room beside it in the main window's area, below
// it at the area's right edge, so that neither covers the other.
void placeGlpByStatus(QWidget* glpFrame)
{
    if (!g_status)
        return;
    const QRect status = frameOf(g_status)->geometry();
    QPoint at(status.right() + 1, status.top());
    auto* sub = qobject_cast<QMdiSubWindow*>(glpFrame);
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) {
        const int room = area->viewport()->width();
        if (room > 0 && at.x() + glpFrame->width() > room)
            at = QPoint(std::max(0, room - glpFrame->width()), status.bottom() + 1);
    }
    glpFrame->move(at);
    ArkiFunz::FitSubWindow(sub);
}

// The GLP window moves off the status window it lies on.
void keepGlpOffStatus()
{
    if (!g_status || !g_glp)
        return;
    QWidget* glpFrame = frameOf(g_glp);
    if (glpFrame->geometry().intersects(frameOf(g_status)->geometry()))
        placeGlpByStatus(glpFrame);
}

} // namespace

Fstatus::Fstatus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Fstatus"));
    platform::ui::resizeTwips(this, 6495, 2670);
    FB1Sts = new platform::book::F1Book(this);
    FB1Sts->setObjectName(QStringLiteral("FB1Sts"));
    platform::ui::setGeometryTwips(FB1Sts, 60, 75, 6315, 2475);
    // The RQ 53377's lot name column reaches past the widest window: the
    // headings start at their columns' left edges, so that a column the
    // window's edge cuts still shows its heading (as in the lot windows).
    FB1Sts->setHeadingsAtLeftEdges();
    F1Book2 = std::make_unique<platform::book::Workbook>();

    LotsOperations = new QMenu(this);
    LotsOperations->setObjectName(QStringLiteral("LotsOperations"));
    ViewSelectDatabase = LotsOperations->addAction(QStringLiteral("View Selected"));
    ViewEntireDatabase = LotsOperations->addAction(QStringLiteral("View All"));
    LotsOperations->addSeparator();
    SaveDatabase = LotsOperations->addAction(QStringLiteral("Save"));
    LoadDatabase = LotsOperations->addAction(QStringLiteral("Load"));
    LoadDatabase->setVisible(false);
    LotsOperations->addSeparator();
    EmptyDB = LotsOperations->addAction(QStringLiteral("Empty"));
    LotsOperations->addSeparator();
    SelectOption = LotsOperations->addAction(QStringLiteral("Select"));
    TagsUpdate = LotsOperations->addAction(QStringLiteral("Tags"));
    connect(ViewSelectDatabase, &QAction::triggered, this, [this] { app::Guarded([this] { viewDatabase(true); }); });
    connect(ViewEntireDatabase, &QAction::triggered, this, [this] { app::Guarded([this] { viewDatabase(false); }); });
    connect(SaveDatabase, &QAction::triggered, this,
            [] { app::Guarded([] { Globals::SaveLoggerDBAs(); }); });
    connect(LoadDatabase, &QAction::triggered, this, [] {
        app::Guarded([] {
            const int16_t r = Globals::LoadLoggerDB();
            if (r != 0 && r != 32755)
                platform::ui::MsgBox(D(250) + QStringLiteral("\r") + D(251), platform::ui::Mb::Critical);
        });
    });
    connect(EmptyDB, &QAction::triggered, this, [] {
        passOver([] {
            QString text = D(211);
            text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            using namespace platform::ui::Mb;
            if (platform::ui::MsgBox(text, YesNo | Exclamation | DefaultButton2, D(186)) != No)
                RQ53377::EmptyDB();
        });
    });
    connect(SelectOption, &QAction::triggered, this,
            [this] { app::Guarded([this] { database::ShowSelectFrm(this); }); });
    connect(TagsUpdate, &QAction::triggered, this,
            [this] { database::ShowLotSettingForm(this); });
    connect(FB1Sts, &platform::book::F1Book::MouseDown, this, [this](int button, int, int, int) {
        if (model() == QLatin1String("RQ 53377"))
            RQ53377_ShowPopupMenu(button);
    });

    // Load.
    setWindowTitle(D(19));
    FB1Sts->SetSheetName(1, D(162));
    if (model() == QLatin1String("RQ 53377"))
        RQ53377_LoadPopupMenuCaption();
    if (isModel({"RQ 1977", "RQ 1979"})) {
        resize(twipsX(6500, this), height());
    } else {
        resize(twipsX(isModel({"RQ 53604", "KT 640", "RQ 9144"}) ? 6400 : 6200, this), height());
    }
    g_status = this;
}

Fstatus::~Fstatus() = default;

Fstatus* Fstatus::instance()
{
    return g_status.data();
}

void Fstatus::RQ53377_ShowPopupMenu(int button)
{
    if (button == 2)
        LotsOperations->popup(QCursor::pos());
}

void Fstatus::RQ53377_LoadPopupMenuCaption()
{
    ViewSelectDatabase->setText(D(220));
    ViewEntireDatabase->setText(D(221));
    SaveDatabase->setText(D(222));
    LoadDatabase->setText(D(223));
    EmptyDB->setText(D(224));
    SelectOption->setText(D(225));
    TagsUpdate->setText(D(226));
}

void Fstatus::viewDatabase(bool selected)
{
    database::OpenView(database::RQ53377Model(), selected, window());
}

bool Fstatus::event(QEvent* e)
{
    // Activated while a meter is connected: Get Lot # is ready.
    if (e->type() == QEvent::WindowActivate && Globals::PortableConnected)
        workbook::mainLotHost().setGetLotEnabled(true);
    return QWidget::event(e);
}

void Fstatus::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The user cannot close the status window by itself: its frame has no
    // close box and its control menu no close; closing the main window or
    // code closes it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        sub && sub->windowFlags().testFlag(Qt::WindowCloseButtonHint)) {
        sub->setWindowFlags((sub->windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint
                            | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
        if (QMenu* menu = sub->systemMenu())
            for (QAction* action : menu->actions())
                if (action->shortcut() == QKeySequence::Close || action->text().contains(QLatin1String("Close")))
                    action->setVisible(false);
    }
    passOver([this] { layoutSheet(); });
}

void Fstatus::layoutSheet()
{
    QWidget* frame = frameOf(this);
    if (frame->isMinimized())
        return;
    const int least = twipsX(1000, this);
    const int leastH = twipsY(1000, this);
    if (frame->width() < least || frame->height() < leastH) {
        frame->resize(std::max(frame->width(), least), std::max(frame->height(), leastH));
        return;   // the resize comes back here
    }
    // The sheet fills the window; its own scroll bars show what does not fit.
    const int left = FB1Sts->x();
    const int sheetWidth = width() - left - twipsX(120, this);
    const int sheetHeight = height() - FB1Sts->y() - twipsY(440, this);
    FB1Sts->setGeometry(left, FB1Sts->y(), std::max(sheetWidth, 1), std::max(sheetHeight, 1));
}

void Fstatus::FitToSheet()
{
    FB1Sts->Refresh();
    const QTableView* view = FB1Sts->view();
    const int sheet = FB1Sts->width() - view->width() + 2 * view->frameWidth()
                      + view->verticalHeader()->sizeHint().width() + view->horizontalHeader()->length()
                      + view->verticalScrollBar()->sizeHint().width();
    QWidget* frame = frameOf(this);
    frame->resize(frame->width() - width() + FB1Sts->x() + sheet + twipsX(120, this), frame->height());
    ArkiFunz::FitSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    keepGlpOffStatus();
}

FrmGlp::FrmGlp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGLP"));
    setWindowTitle(QStringLiteral("GLP"));
    platform::ui::resizeTwips(this, 3225, 5250);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* outer = new QVBoxLayout(Frame1);
    Frame2 = new QGroupBox(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* inner = new QVBoxLayout(Frame2);
    txtGLP = new platform::ui::TextBox(Frame2);
    txtGLP->setObjectName(QStringLiteral("txtGLP"));
    // Read-only to the user: no focus, no selection, no editing; the text
    // keeps its normal colour.
    txtGLP->setTextInteractionFlags(Qt::NoTextInteraction);
    txtGLP->setFocusPolicy(Qt::NoFocus);
    txtGLP->setContextMenuPolicy(Qt::NoContextMenu);
    txtGLP->setText(QStringLiteral("txtGLP"));
    inner->addWidget(txtGLP);
    outer->addWidget(Frame2);
    layout->addWidget(Frame1);
    connect(txtGLP, &QPlainTextEdit::textChanged, this, [this] { fitToContent(); });
    connect(this, &QWidget::windowTitleChanged, this, [this] { fitToContent(); });
    g_glp = this;
}

FrmGlp::~FrmGlp() = default;

void FrmGlp::fitToContent()
{
    QWidget* frame = frameOf(this);
    if (frame->isMinimized() || frame->isMaximized())
        return;
    // The frames around the text box as laid out for the window's size now.
    for (QWidget* w : {frame, static_cast<QWidget*>(this)})
        if (QLayout* l = w->layout())
            l->activate();
    const QFontMetrics metrics(txtGLP->font());
    const QStringList lines = txtGLP->toPlainText().split(QLatin1Char('\n'));
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // A character more than the longest line: the box's cursor and rounding.
    const int margins = 2 * int(txtGLP->document()->documentMargin()) + 2 * txtGLP->frameWidth()
                        + metrics.averageCharWidth();
    int width = frame->width() - txtGLP->width() + longest + margins
                + txtGLP->verticalScrollBar()->sizeHint().width();
    const int height = frame->height() - txtGLP->height() + int(lines.size()) * metrics.lineSpacing() + margins
                       + txtGLP->horizontalScrollBar()->sizeHint().height();
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    if (sub) {
        // The title and the title bar's icon and buttons.
        const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        width = std::max(width, sub->fontMetrics().horizontalAdvance(sub->windowTitle()) + 4 * bar);
    }
    frame->resize(std::max(width, frame->width()), std::max(height, frame->height()));
    ArkiFunz::FitSubWindow(sub);
    keepGlpOffStatus();
}

FrmGlp* FrmGlp::instance()
{
    return g_glp.data();
}

FrmGlp* FrmGlp::load()
{
    if (g_glp)
        return g_glp.data();
    auto* glp = new FrmGlp();
    QMdiArea* area = workbook::mainLotHost().mdiArea();
    QWidget* shown = glp;
    QMdiSubWindow* sub = nullptr;
    if (area) {
        // The frame takes the window's designed size, so that the report
        // shows from the start.
        const QSize designed = glp->size();
        sub = area->addSubWindow(
            glp, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(designed);
        connect(sub, &QWidget::windowTitleChanged, glp, [glp] { glp->fitToContent(); });
        shown = sub;
    } else {
        glp->setAttribute(Qt::WA_DeleteOnClose);
    }
    const bool benchFamily = isModel({"TZ 9444-77", "RQ 55694", "RQ 9644", "RQ 5569", "RQ 5363", "RQ 5362"});
    const workbook::BenchWindow* bench = benchFamily ? workbook::benchWindow() : nullptr;
    if (const QRect panel = bench ? bench->topPanelGeometry() : QRect(); !panel.isEmpty()) {
        // Beside the bench window's top panel, a little below its top.
        shown->move(panel.right() + 1 + twipsX(120, glp), panel.top() + twipsY(400, glp));
    } else if (g_status) {
        placeGlpByStatus(shown);
    } else if (sub) {
        ArkiFunz::CascadeSubWindow(sub);
    }
    // The report leaves the keys where the user is typing them.
    platform::ui::ShowOpenedByProgram(shown);
    glp->fitToContent();
    return glp;
}
