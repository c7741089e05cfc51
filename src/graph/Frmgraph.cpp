/*
 * Shows the loaded series as a graph in a single window and lets the user scroll, zoom, read
 * values, print and save. PlotLotWindow fills the global plot data from a lot window and then
 * calls ShowGraphWindow, which creates the window or repaints the open one. Form_Paint renders the
 * globals into the image held by GraphPicture, and the cursor line and zoom rectangle are inverted
 * on top of that image. Scrolling and zooming work by changing TimeAxisMin, TimeAxisMax, TimeSpan,
 * YMin and YMax and painting again. Form_Load must run before the layout, because it sets the
 * window's measures and the m_loaded flag that resize events wait for.
 */
#include "graph/Frmgraph.h"

#include "core/CenterForm.h"
#include "core/IniFiles.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "graph/FrmLim.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/PainterCanvas.h"
#include "graph/PictureExport.h"
#include "graph/PlotQuantities.h"
#include "graph/PrintSheet.h"
#include "graph/ViewSettings.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/book/F1Book.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/FitText.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "core/link/PrinterCommands.h"
#include "workbook/Flot50277.h"
#include "workbook/Family.h"
#include "workbook/Flot79X.h"
#include "workbook/LotWindow.h"
#include "workbook/SaveSettings.h"
#include "workbook/WorkbookGlobals.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QKeyEvent>

#include <cmath>

namespace graph {

namespace {

using namespace Globals;
namespace ui = platform::ui;

// A QPointer turns null by itself when the window is destroyed, so after closing, the next plot
// request creates a new window instead of using a dead one.
QPointer<Frmgraph> g_window;

// The load span of a time-scale index (the load's own table).
double loadSpan(int i, double current)
{
    static constexpr double spans[5] = {60, 720, 1800, 2880, 3600};
    if (i >= 0 && i <= 4)
        return spans[i];
    // Indexes 5 to 12 go up in steps of three hours: 5 gives 10800 seconds and 12 gives 86400, a
    // full day.
    if (i >= 5 && i <= 12)
        return (i - 4) * 3.0 * 3600;
    if (i == 13)
        return 172800;
    if (i == 14)
        return 518400;
    // Indexes 15 to 20 count in blocks of 30 days, so 15 gives 2592000 seconds and 20 gives 180
    // days.
    if (i >= 15 && i <= 20)
        return (i - 14) * 30.0 * 86400;
    // An index outside the table leaves the span as it was.
    return current;
}

// Seconds of one scroll step for a span.
double scrollStep(double span)
{
    return span >= 3600 ? 3600 : 60;
}

int px(double twips)
{
    return ui::twipsToPixelsX(twips);
}

int pxY(double twips)
{
    return ui::twipsToPixelsY(twips);
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int rounded(double v)
{
    return int(basic::RoundHalfEven(v));
}

// A read-only box at least as wide as its widest text.
void fitBoxTo(QLineEdit* box, const QString& widest)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    // initFrom does not fill in the frame width, and the style needs it to work out how much room
    // the border takes.
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins m = box->textMargins() + box->contentsMargins();
    // 2 pixels either side are the box's own margin around its text.
    const QSize text(box->fontMetrics().horizontalAdvance(widest) + 4 + m.left() + m.right(), box->height());
    // The style adds the frame to the text size, so the result suits the border of the current
    // style. The box is widened if needed but not narrowed.
    const int need = box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, box).width();
    if (need > box->width())
        box->resize(need, box->height());
}

// Shows a readout from its first character.
void showReadout(QLineEdit* box, const QString& text)
{
    box->setText(text);
    // After setText the cursor stands at the end, and a text wider than the box would be scrolled
    // to its tail.
    box->setCursorPosition(0);
}

} // namespace

// ---- Picture1 ------------------------------------------------------------

GraphPicture::GraphPicture(Frmgraph* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("Picture1"));
    // Without tracking, moves would arrive only while a button is held, and the readout has to
    // follow the bare pointer.
    setMouseTracking(true);
    // paintEvent covers the whole widget itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Copies the finished image and draws nothing of its own, so whatever is to be seen must already
// be in m_image. The white fill covers any part of the widget the image does not reach.
void GraphPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_image);
}

// Does nothing until the owner has finished Form_Load, and skips the redraw when the image already
// has the new size.
void GraphPicture::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The graph is drawn for the picture's size: a picture that the window's
    // frame resizes on its own (an MDI frame settling its size) is drawn
    // anew, so that nothing of it lies beyond its edges.
    if (m_owner->loaded() && m_image.size() != size())
        app::Guarded([this] { m_owner->Form_Paint(); });
}

// A move passes the set of buttons held down, while press and release pass the one button that
// changed. In Qt, button() is empty for move events.
void GraphPicture::mouseMoveEvent(QMouseEvent* e)
{
    app::Guarded([&] { m_owner->Picture1_MouseMove(e->buttons(), rounded(e->position().x()), rounded(e->position().y())); });
}

void GraphPicture::mousePressEvent(QMouseEvent* e)
{
    app::Guarded([&] { m_owner->Picture1_MouseDown(e->button(), rounded(e->position().x()), rounded(e->position().y())); });
}

void GraphPicture::mouseReleaseEvent(QMouseEvent* e)
{
    app::Guarded([&] { m_owner->Picture1_MouseUp(e->button(), rounded(e->position().x()), rounded(e->position().y())); });
}

// ---- the window ------------------------------------------------------------

Frmgraph::Frmgraph(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frmgraph"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);
    buildControls();
}

// Clears the flag as well when the window is destroyed without a close event, for instance
// together with its parent.
Frmgraph::~Frmgraph()
{
    GraphShown = 0;
}

// Creates the controls at fixed places inside Frame2, given in twips. The other parts get their
// geometry from Form_Resize, and the captions are replaced in Form_Load.
void Frmgraph::buildControls()
{
    Picture1 = new GraphPicture(this);
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Presses and moves over the lower frame go to Frame2, not to this window, so they are picked
    // up in eventFilter.
    Frame2->installEventFilter(this);
    Frame2->setMouseTracking(true);

    QFont bold = AppFont;
    bold.setBold(true);
    Label1 = new QLabel(Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    Text1 = new QLineEdit(Frame2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    ui::setGeometryTwips(Label1, 90, 180, 735, 285);
    ui::setGeometryTwips(Text1, 840, 120, 1605, 315);
    const double labelLeft[4] = {2400, 4080, 5640, 7320};
    const double labelWidth[4] = {735, 645, 705, 675};
    const double textLeft[4] = {3240, 4800, 6480, 8100};
    const double textWidth[4] = {795, 825, 795, 825};
    for (int k = 0; k < 4; ++k) {
        Label2[k] = new QLabel(Frame2);
        Label2[k]->setObjectName(QStringLiteral("Label2_%1").arg(k));
        Label2[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::setGeometryTwips(Label2[k], labelLeft[k], 180, labelWidth[k], 255);
        Text2[k] = new QLineEdit(Frame2);
        Text2[k]->setObjectName(QStringLiteral("Text2_%1").arg(k));
        Text2[k]->setReadOnly(true);
        ui::setGeometryTwips(Text2[k], textLeft[k], 150, textWidth[k], 285);
    }
    auto button = [this](const char* name, const char* caption, double left, double width) {
        auto* b = new QPushButton(QString::fromLatin1(caption), Frame2);
        b->setObjectName(QString::fromLatin1(name));
        ui::setGeometryTwips(b, left, 504, width, 348);
        return b;
    };
    Command1 = button("Command1", "RANGE", 72, 1404);
    Command5 = button("Command5", "ZOOM", 1590, 0);
    Command5->setFixedWidth(0);
    // ZOOM is zero wide by design (Enter presses it); the readouts and the
    // series names show values, not captions.
    ui::KeepDesignWidth(Command5);
    ui::KeepDesignWidth(Text1);
    for (int k = 0; k < 4; ++k) {
        ui::KeepDesignWidth(Label2[k]);
        ui::KeepDesignWidth(Text2[k]);
    }
    Command3 = button("Command3", "STAMPA", 1560, 1380);
    Command4 = button("Command4", "SALVA", 3000, 1380);
    Command2 = button("Command2", "CHIUDI", 4440, 1404);

    connect(Command1, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command2_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command5_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command3_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command4_Click(); }); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { app::Guarded([this] { HScroll1_Change(); }); });
}

// Inside an MDI area the sub-window carries the title bar and borders, so moving, sizing, showing
// and closing must address it. Otherwise the window is its own frame.
QWidget* Frmgraph::frameWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

// Reads the settings and picks the time scale for data that is already loaded, so the series must
// be in place before this runs. Cursor and zoom positions start at -1, meaning none.
void Frmgraph::Form_Load()
{
    GraphShown = 1;
    const bool portable = PortableMode != 0;
    setWindowTitle(app::D(53));
    Command1->setText(app::D(2));
    Command2->setText(app::D(58));
    Command3->setText(app::D(56));
    Command4->setText(app::D(57));
    Command5->setText(app::D(portable ? 143 : 125));
    Label1->setText(app::D(portable ? 32 : 193));
    Command5->setEnabled(false);
    // The left edge and width of the last readout plus 300 make 9225 twips, the narrowest window
    // in which that readout is fully seen.
    MinWidth = int16_t(8100 + 825 + 300);
    FixedHeight = 6015;
    Modulo3::InitGraphFont();
    // The time readout shows a whole date and time.
    fitBoxTo(Text1, QStringLiteral("00/00/00 00:00:00"));
    ReadGraphSettings(IniPath, ui::logicalDpiY(this));
    TimeAxisMin = 0;
    // The scale follows the length of the data. GestioneScrollBar derives its range from TimeSpan
    // and so has to come after this.
    const int16_t i = TimeScaleIndex(GraphEndTime);
    TimeSpan = loadSpan(i, TimeSpan);
    m_resolutionIndex = i;
    TimeAxisMax = TimeAxisMin + TimeSpan;
    GestioneScrollBar();
    m_cursorX = -1;
    m_readoutShown = false;
    m_zoomRectShown = false;
    m_anchorX = m_anchorY = m_dragX = m_dragY = m_cornerX = m_cornerY = -1;
    m_readoutEnabled = true;
    for (int k = 0; k < 4; ++k) {
        Label2[k]->setText(k < PlotUnitCount && SeriesEnabled[k + 1] >= 1 ? PlotUnits[k + 1] : QString());
        Text2[k]->clear();
    }
    InitTextColor();
    // These models keep only the first readout box.
    if (app::isModel({"RQ 56246-77", "TZ 9444-77", "Y 791"}))
        for (int k = 1; k < 4; ++k)
            Text2[k]->hide();
    // From here on resize events lay out the window and draw the graph. Earlier ones are ignored
    // because the settings were not yet read.
    m_loaded = true;
}

void Frmgraph::placeWindow()
{
    // Over the window that asked for the plot, or in the middle of the area
    // the window lives in when it is no taller than this one.
    QWidget* frame = frameWindow();
    QWidget* area = frame->parentWidget();
    QWidget* reference = nullptr;
    // A sub-window's parent is the viewport of the area, so the area itself is one level further
    // up.
    if (auto* mdi = qobject_cast<QMdiArea*>(area ? area->parentWidget() : nullptr)) {
        area = mdi->viewport();
        if (QMdiSubWindow* sub = mdi->activeSubWindow(); sub && sub != frame)
            reference = sub;
    }
    const QSize outer = frame->frameGeometry().size();
    const QSize space = area ? area->size() : outer;
    QPoint at(0, 0);
    // The asking window is used for the height only if it is more than 1000 twips shorter than
    // this one. At 96 dpi, with that window at y 200 and 300 pixels high and this one 400 high,
    // 367 is below 400 and the result is 200 - 50 = 150.
    if (reference && reference->height() + pxY(1000) < outer.height())
        at.setY(reference->y() + (reference->height() - outer.height()) / 2);
    else
        at.setY((space.height() - outer.height()) / 2);
    if (reference && outer.width() > reference->width())
        at.setX(reference->x() + (reference->width() - outer.width()) / 2);
    else
        at.setX((space.width() - outer.width()) / 2);
    // A top-level window without a parent stays where the system puts it. Negative positions
    // become 0, so the top left corner stays within the area.
    if (frame != this || area)
        frame->move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
    ArkiFunz::FitSubWindow(qobject_cast<QMdiSubWindow*>(frame));
}

// Sets the scroll range for the current TimeSpan and returns the bar to the start. Call it after
// TimeSpan has changed.
void Frmgraph::GestioneScrollBar()
{
    HScroll1->setMinimum(0);
    static constexpr double spans[] = {10800, 21600, 32400, 43200, 54000, 64800, 75600, 86400, 172800};
    int max = 1290;
    for (double s : spans)
        if (TimeSpan == s)
            max = rounded(1440 - TimeSpan / 3600);
    // For the listed spans one step is an hour, and the maximum is 1440 hours less the span: 10800
    // seconds gives 1437 and 172800 gives 1392. Other spans use 1290.
    HScroll1->setMaximum(max);
    HScroll1->setVisible(max > 0);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(5);
    // If the bar stood elsewhere, this emits valueChanged, and HScroll1_Change moves the time axis
    // back to 0 and repaints.
    HScroll1->setValue(0);
}

void Frmgraph::InitTextColor()
{
    for (int n = 1; n <= 4; ++n) {
        const int k = n - 1;
        if (SeriesEnabled[n] > 0) {
            const QColor c = QColor::fromRgb(PaletteColor(SeriesColor(n, 1)));
            // Both palette roles are set because a label draws its text with WindowText and a line
            // edit with Text.
            for (QWidget* w : {static_cast<QWidget*>(Label2[k]), static_cast<QWidget*>(Text2[k])}) {
                QPalette p = w->palette();
                p.setColor(QPalette::WindowText, c);
                p.setColor(QPalette::Text, c);
                w->setPalette(p);
            }
            Label2[k]->setText(PlotUnits[n]);
        } else {
            Label2[k]->clear();
        }
    }
}

// Renders the graph anew from the globals. Filling the image also wipes the inverted cursor line
// and zoom rectangle, which is why scrolling and zooming clear m_zoomRectShown before they paint.
void Frmgraph::Form_Paint()
{
    const int w = Picture1->scaleWidth();
    const int h = Picture1->scaleHeight();
    QImage& image = Picture1->image();
    // The image is replaced when the picture's size has changed. It is at least one pixel each
    // way, since an image without pixels cannot be painted on.
    if (image.size() != QSize(w, h) || image.isNull())
        image = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the canvas before the picture is asked to show the image.
        PainterCanvas canvas(image);
        int32_t left = 220;
        Modulo3::DrawGraph(canvas, left, 30, w - 20, h - 60, 1);
    }
    Picture1->update();
}

void Frmgraph::Command3_Click()
{
    PrintGraph(this, Picture1->scaleWidth(), Picture1->scaleHeight());
}

void Frmgraph::Command4_Click()
{
    platform::ui::FileDialogRequest request;
    request.save = true;
    request.filters = {QStringLiteral("Windows Bitmap (*.bmp)"), QStringLiteral("Windows Metafile (*.wmf)")};
    request.filterIndex = 0;
    request.defaultSuffix = QStringLiteral("bmp");
    request.fileName = QStringLiteral("*.bmp");
    request.initialDir = platform::ui::CommonDialog::StartFolder(workbook::SavePath());
    request.confirmOverwrite = true;
    request.parent = this;
    const std::optional<platform::ui::FileDialogAnswer> answer = platform::ui::prompts().fileDialog(request);
    if (!answer || answer->fileName.isEmpty())
        return;
    const QString& path = answer->fileName;
    // The name's extension decides; a name without one, the filter chosen.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // With the metafile filter chosen, "a.bmp" still gives a bitmap, while "a" and "a.txt" give a
    // metafile. The name "a.wmf" gives a metafile under either filter.
    const bool metafile = suffix == QLatin1String("wmf") || (suffix != QLatin1String("bmp") && answer->filterIndex == 1);
    const int w = Picture1->scaleWidth();
    const int h = Picture1->scaleHeight();
    platform::ui::HourglassGuard hourglass;
    if (metafile)
        SaveGraphMetafile(path, w, h);
    else
        SaveGraphBitmap(path, w, h);
}

void Frmgraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_loaded)
        app::Guarded([this] { Form_Resize(); });
}

void Frmgraph::keyPressEvent(QKeyEvent* event)
{
    // ZOOM is the default button: Enter presses it while it is enabled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Command5->isEnabled()) {
        Command5->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sets the two corners that SetZoomLimits reads. It neither draws the rectangle nor marks it as
// shown.
void Frmgraph::SetZoomRectangle(int anchorX, int anchorY, int cornerX, int cornerY)
{
    m_anchorX = anchorX;
    m_anchorY = anchorY;
    m_cornerX = cornerX;
    m_cornerY = cornerY;
}

// Enforces the window's size and then lays it out from the bottom up: Frame2, the panel above it,
// the scroll bar over the panel, and the picture in the height that remains. It ends with a
// repaint because the picture may have a new size.
void Frmgraph::Form_Resize()
{
    // Resizing the frame below raises another resize event, which would lead back in here without
    // this flag.
    if (m_inResize)
        return;
    QWidget* frame = frameWindow();
    if (frame->isMinimized())
        return;
    m_inResize = true;
    // In the normal state the window is at least MinWidth wide and exactly
    // FixedHeight high; maximised, the layout follows the window.
    if (!frame->isMaximized()) {
        const int minW = px(MinWidth);
        const int fixedH = pxY(FixedHeight);
        if (width() < minW || height() != fixedH) {
            // The frame around the window (its MDI sub-window) keeps its
            // borders: it is sized so that the window gets its size.
            const QSize borders = frame == this ? QSize(0, 0) : frame->size() - size();
            frame->resize(QSize(std::max(width(), minW), fixedH) + borders);
            // If sizing the frame did not give the window its size, the window is sized directly.
            if (size() != QSize(std::max(width(), minW), fixedH))
                resize(std::max(width(), minW), fixedH);
        }
    }
    const int w = width() - px(200);
    SSPanel1->setGeometry(px(30), 0, std::max(0, w), HScroll1->sizeHint().height() + pxY(10));
    Frame2->setGeometry(0, height() - pxY(915) - pxY(10), std::max(0, w), pxY(915));
    // The panel can be placed only now, because its top depends on where Frame2 has landed.
    SSPanel1->move(px(30), Frame2->y() - SSPanel1->height());
    HScroll1->setGeometry(SSPanel1->x(), Frame2->y() - HScroll1->sizeHint().height() - pxY(15), std::max(0, w),
                          HScroll1->sizeHint().height());
    Picture1->setGeometry(px(30), px(30), std::max(1, w), std::max(1, SSPanel1->y() - px(30)));
    m_inResize = false;
    Form_Paint();
}

void Frmgraph::closeEvent(QCloseEvent* event)
{
    // The window never refuses to close.
    GraphShown = 0;
    event->accept();
}

// The dialog is destroyed before the repaint. The repaint runs whichever way the dialog was left,
// and the OK button relies on it since it does not paint itself.
void Frmgraph::Command1_Click()
{
    {
        FrmLim dialog(this);
        ui::prompts().showModal(&dialog);
    }
    Form_Paint();
}

void Frmgraph::Command2_Click()
{
    GraphShown = 0;
    frameWindow()->close();
}

// ---- zoom, scroll and readout ------------------------------------------------

bool Frmgraph::insidePlot(int x, int y) const
{
    // The left and top edges do not count as inside, the right and bottom ones do. With ZoomLeft
    // 100 and ZoomRight 500, x 100 is outside while 101 and 500 are inside.
    return ZoomLeft < x && x <= ZoomRight && ZoomTop < y && y <= ZoomBottom;
}

// Finds by binary search the last sample before t, or the first sample when none lies before it.
// GraphTimes must ascend and counts from 1. With times 0, 10, 20 and 30 and t = 12, the search
// ends at index 2, the sample taken at 10.
double Frmgraph::GetSampleValue(double t, int16_t series) const
{
    // Nothing is loaded: no point to show (the arrays still hold an older plot).
    if (GraphPointCount < 1)
        return NoValue;
    // Beyond the last sample there is nothing to read, so the readout stays empty instead of
    // repeating the last value.
    if (t > GraphTimes[GraphPointCount])
        return NoValue;
    int32_t lo = 1, hi = GraphPointCount;
    while (hi - lo >= 2) {
        const int32_t mid = (lo + hi) / 2;
        if (t > GraphTimes[mid])
            lo = mid;
        else
            hi = mid;
    }
    if (series < 1 || series > 4)
        return 0;
    return GraphValues[series][lo];
}

// Multiplying and dividing by 10 cancel out, so the zoomed bounds keep their decimals.
double Frmgraph::DblRound(double value)
{
    return value * 10 / 10;
}

void Frmgraph::emptyReadouts()
{
    Text1->clear();
    for (QLineEdit* t : Text2)
        t->clear();
}

// Inverting the same line a second time restores the pixels, so m_cursorX must hold exactly the x
// that was drawn. The value -1 means that no line is there to remove.
void Frmgraph::hideCursor()
{
    emptyReadouts();
    m_readoutShown = false;
    if (m_cursorX >= 0)
        xorCursorLine(m_cursorX);
    m_cursorX = -1;
}

// Turns the pointer's x into a time and shows the values of the enabled series at that time. Boxes
// without a value stay empty, because they are cleared first.
void Frmgraph::fillReadout()
{
    emptyReadouts();
    // Equal plot edges would make the division below a division by zero.
    if (GraphPointCount < 1 || ZoomRight == ZoomLeft)
        return;
    // A linear mapping from pixels to seconds: with an axis from 0 to 3600, plot edges at 100 and
    // 500 and the pointer at 200, t is 900.
    const double t = TimeAxisMin + (TimeAxisMax - TimeAxisMin) * (m_mouseX - ZoomLeft) / double(ZoomRight - ZoomLeft);
    const double s = basic::RoundHalfEven(t);
    // The start time counts in days. Rounding it to a whole second, like s, keeps a tiny binary
    // fraction from shifting the displayed second.
    const double start = std::round(GraphStartTime * 86400.0) / 86400.0;
    showReadout(Text1, basic::FormatDate(start + s / 86400.0, QStringLiteral("dd\\/mm\\/yy hh:mm:ss")));
    const bool ownFormat = app::isModel({"RQ 1977", "RQ 1979", "RQ 1997", "RQ 1999", "RQ 1697", "RQ 1897", "RQ 1899",
                                         "RQ 53739", "RQ 53736", "RQ 53754", "RQ 53707", "RQ 53709", "RQ 53706",
                                         "RQ 53701", "RQ 53708", "RQ 53731", "RQ 53738", "RQ 53757", "RQ 6879"});
    for (int n = 1; n <= 4; ++n) {
        const double v = GetSampleValue(s, int16_t(n));
        if (SeriesEnabled[n] < 1 || v == NoValue)
            continue;
        QString text;
        if (ownFormat) {
            // Two decimals give the mask 0.00, and a first series in a scientific unit gets
            // 0.00E-0. A negative count is treated as 0.
            QString mask = QStringLiteral("0.") + QString(std::max<int>(0, SeriesDecimals(n)), QLatin1Char('0'));
            if (n == 1 && IsScientificUnit(PlotUnits[1]))
                mask += QStringLiteral("E-0");
            text = basic::Format(v, mask);
        } else {
            text = basic::CStr(v);
        }
        showReadout(Text2[n - 1], text);
    }
}

// Steps one pixel along each axis, so it suits horizontal and vertical lines. Erasing needs the
// same direction as drawing: 10 to 15 inverts 10, 12 and 14, while 15 to 10 inverts 15, 13 and 11.
void Frmgraph::xorLine(int x0, int y0, int x1, int y1)
{
    // A dotted line, every other pixel inverted.
    QImage& image = Picture1->image();
    const int dx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int dy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k < steps; k += 2) {
        const int x = x0 + dx * k, y = y0 + dy * k;
        // Pixels outside the image are skipped, because scanLine must not be asked for a row that
        // does not exist.
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The colour bits are inverted and the top byte is left alone, so a second pass gives
            // back the first colour.
            line[x] ^= 0x00FFFFFF;
        }
    }
}

void Frmgraph::xorCursorLine(int x)
{
    xorLine(x, ZoomTop, x, ZoomBottom);
    Picture1->update();
}

// Draws or erases the rectangle between the anchor and the given corner. The sides run round in
// one direction and each leaves out its end point, so no corner is inverted twice. Erasing needs
// the same anchor and corner as drawing.
void Frmgraph::xorRectangle(int cx, int cy)
{
    xorLine(m_anchorX, m_anchorY, cx, m_anchorY);
    xorLine(cx, m_anchorY, cx, cy);
    xorLine(cx, cy, m_anchorX, cy);
    xorLine(m_anchorX, cy, m_anchorX, m_anchorY);
    Picture1->update();
}

// Drives the readout and the zoom band. Moves inside the plot alternate: one draws the cursor line
// and fills the readouts, the next takes both away again.
void Frmgraph::Picture1_MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    Picture1->setCursor(Qt::CrossCursor);
    m_mouseX = x;
    m_mouseY = y;
    if (insidePlot(m_mouseX, m_mouseY)) {
        if (m_readoutShown || !m_readoutEnabled) {
            hideCursor();
        } else {
            fillReadout();
            m_readoutShown = true;
            xorCursorLine(m_mouseX);
            m_cursorX = m_mouseX;
        }
        // The left button must be the only one held, and the drag must have begun inside the plot.
        if (buttons == Qt::LeftButton && m_zoomDragging) {
            // The band alternates too. A shown band is erased at the corner where it was drawn,
            // and the following move draws it at the new place.
            if (m_zoomRectShown) {
                xorRectangle(m_dragX, m_dragY);
                m_zoomRectShown = false;
            } else {
                m_dragX = x;
                m_dragY = y;
                xorRectangle(m_dragX, m_dragY);
                m_zoomRectShown = true;
            }
        }
    } else if (m_readoutShown) {
        hideCursor();
    }
    Picture1->update();
}

// A left press suspends the readout and starts a drag, while another button switches the readout
// back on.
void Frmgraph::Picture1_MouseDown(Qt::MouseButton button, int x, int y)
{
    // Judged by the place of the latest move, not by the press.
    const bool inside = insidePlot(m_mouseX, m_mouseY);
    if (button != Qt::LeftButton) {
        m_readoutEnabled = true;
    } else {
        m_readoutEnabled = false;
        if (!inside)
            m_zoomDragging = false;
        if (m_zoomRectShown) {
            // A press drops the rectangle; after a first drag inside, the
            // moves that follow draw a band from the new anchor.
            xorRectangle(m_cornerX, m_cornerY);
            m_anchorX = x;
            m_anchorY = y;
            m_zoomRectShown = false;
        } else if (inside) {
            m_anchorX = x;
            m_anchorY = y;
            m_zoomDragging = true;
        }
    }
    if (m_readoutShown)
        hideCursor();
}

// Ends a drag: a release outside the plot drops the band, one inside fixes the corner for
// SetZoomLimits. The readout is enabled again in every case.
void Frmgraph::Picture1_MouseUp(Qt::MouseButton button, int x, int y)
{
    if (m_readoutShown)
        hideCursor();
    if (!insidePlot(m_mouseX, m_mouseY)) {
        if (m_zoomRectShown) {
            xorRectangle(m_dragX, m_dragY);
            m_zoomRectShown = false;
        }
        m_readoutEnabled = true;
    } else if (button == Qt::LeftButton && m_zoomDragging) {
        m_cornerX = x;
        m_cornerY = y;
        // Since the band alternates, it may happen to be hidden at release. It is then drawn if
        // both sides exceed 100 pixels: 150 by 120 is drawn, 150 by 80 is not.
        if (!m_zoomRectShown && std::abs(m_cornerX - m_anchorX) > 100 && std::abs(m_cornerY - m_anchorY) > 100) {
            xorRectangle(m_cornerX, m_cornerY);
            m_zoomRectShown = true;
        }
        m_readoutEnabled = true;
    } else {
        m_readoutEnabled = true;
    }
    // ZOOM, and with it the Enter key, works only while a rectangle stands.
    Command5->setEnabled(m_zoomRectShown);
    Picture1->update();
}

void Frmgraph::ResetLastRect()
{
    if (m_zoomRectShown) {
        xorRectangle(m_cornerX, m_cornerY);
        m_zoomRectShown = false;
    }
}

void Frmgraph::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    app::Guarded([this] { Frame2_MouseDown(); });
}

// Only watches: the event is passed on, so Frame2 still handles it in its usual way.
bool Frmgraph::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame2) {
        if (event->type() == QEvent::MouseButtonPress)
            app::Guarded([this] { Frame2_MouseDown(); });
        else if (event->type() == QEvent::MouseMove)
            app::Guarded([this] { Frame2_MouseMove(); });
    }
    return QWidget::eventFilter(watched, event);
}

// A click outside the picture gives up the selected rectangle.
void Frmgraph::Frame2_MouseDown()
{
    ResetLastRect();
}

void Frmgraph::Frame2_MouseMove()
{
    setCursor(Qt::ArrowCursor);
    emptyReadouts();
    if (m_readoutShown) {
        m_readoutShown = false;
        m_zoomRectShown = false;
        Picture1->update();
    }
}

// The bar counts in steps, not seconds: value 5 starts the axis at 18000 seconds for a three-hour
// span and at 300 for one of 1800 seconds. TimeSpan must therefore be right before the bar moves.
void Frmgraph::HScroll1_Change()
{
    TimeAxisMin = HScroll1->value() * scrollStep(TimeSpan);
    TimeAxisMax = TimeAxisMin + TimeSpan;
    m_zoomRectShown = false;
    Form_Paint();
}

// The flag is cleared first because the repaint wipes the rectangle. Without a rectangle this only
// repaints.
void Frmgraph::Command5_Click()
{
    if (m_zoomRectShown) {
        m_zoomRectShown = false;
        SetZoomLimits();
    }
    Form_Paint();
}

void Frmgraph::SetZoomLimits()
{
    // A drag may run in any direction, so the corners are put in order first.
    const int left = std::min(m_anchorX, m_cornerX), right = std::max(m_anchorX, m_cornerX);
    const int top = std::min(m_anchorY, m_cornerY), bottom = std::max(m_anchorY, m_cornerY);
    const double H = ZoomBottom - ZoomTop, W = ZoomRight - ZoomLeft;
    if (H == 0 || W == 0)
        return;
    // The four series share the plot height, so the same fractions apply to each. With bounds 0
    // and 10, a plot from 50 to 250 and a rectangle from 100 to 150, the new bounds are 5 and 7.5.
    // Both old bounds are copied first, since the second formula still needs them.
    for (int n = 1; n <= 4; ++n) {
        const double lo = YMin[n], hi = YMax[n];
        YMax[n] = DblRound(lo + (ZoomBottom - top) / H * (hi - lo));
        YMin[n] = DblRound(lo + (ZoomBottom - bottom) / H * (hi - lo));
    }
    const double width = (right - left) / W * TimeSpan;
    const double oldMin = TimeAxisMin;
    // This still needs the old TimeSpan, so it comes before the new one is set. The new span is an
    // entry of the scale list, not the exact width of the rectangle.
    TimeAxisMin = TimeAxisMin + (left - ZoomLeft) / W * TimeSpan;
    const int index = ZoomScaleIndex(width);
    TimeSpan = TimeScaleSeconds(index);
    m_resolutionIndex = int16_t(index);
    TimeAxisMax = TimeAxisMin + TimeSpan;
    HScroll1->setVisible(HScroll1->maximum() > 0);
    const long long moved = std::llround(TimeAxisMin - oldMin);
    const long long step = TimeSpan >= 3600 ? 3600 : 60;
    // Whole steps are counted and the rest is dropped: a move of 9000 seconds at 3600 per step
    // adds 2.
    long long value = HScroll1->value() + moved / step;
    // A zoom near the right end may ask for more than the bar offers: the
    // window then starts at the bar's end.
    const bool clamped = value > HScroll1->maximum() || value < HScroll1->minimum();
    value = std::clamp<long long>(value, HScroll1->minimum(), HScroll1->maximum());
    // If the value changes, HScroll1_Change runs at once, sets the axis start to a multiple of the
    // step and repaints.
    HScroll1->setValue(int(value));
    // A bar already at its end emits no signal when set to that end again, so the axis is set
    // here: at 1290 with a step of 60 it starts at 77400.
    if (clamped) {
        TimeAxisMin = HScroll1->value() * double(step);
        TimeAxisMax = TimeAxisMin + TimeSpan;
    }
}

// ---- the one window ----------------------------------------------------------

Frmgraph* GraphWindow()
{
    return g_window.data();
}

// Brings up the one graph window. A new one is loaded first, then put into the MDI area if there
// is one, and then sized, laid out, placed and shown.
Frmgraph* ShowGraphWindow(QWidget* reference)
{
    if (Frmgraph* open = g_window.data()) {
        // An open window only comes to the front; the new data show at its
        // next paint, which is now.
        QWidget* frame = open->frameWindow();
        frame->show();
        frame->raise();
        open->setFocus();
        open->Form_Paint();
        return open;
    }
    QMdiArea* mdi = nullptr;
    if (reference)
        mdi = reference->window()->findChild<QMdiArea*>();
    // In an MDI area the window starts without a parent, since addSubWindow gives it one.
    auto* window = new Frmgraph(mdi ? nullptr : reference);
    if (!mdi && reference)
        window->setWindowFlag(Qt::Window, true);
    g_window = window;
    // Before Form_Load this size triggers no layout, because m_loaded is still false.
    window->resize(ui::twipsToPixelsX(9420), ui::twipsToPixelsY(5610));
    window->Form_Load();
    if (mdi) {
        QMdiSubWindow* sub = mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    // MinWidth and FixedHeight are set by Form_Load, so the final size can be given only after it.
    window->resize(ui::twipsToPixelsX(window->MinWidth), ui::twipsToPixelsY(window->FixedHeight));
    // Called directly because a resize to the size the window already has would not bring a resize
    // event.
    window->Form_Resize();
    window->placeWindow();
    window->frameWindow()->show();
    window->frameWindow()->raise();
    window->setFocus();
    window->Form_Paint();
    return window;
}

void RepaintGraphWindow()
{
    if (Frmgraph* w = g_window.data())
        w->Form_Paint();
}

// Collects the source's names, units and visibility, then its data, and shows the window last,
// since Form_Load chooses the time scale from the loaded data. Without a lot window or its sheet
// nothing is changed.
void Frmgraph::PlotLotWindow(QWidget* lotWindow)
{
    using namespace Globals;
    auto* lot = qobject_cast<workbook::LotWindow*>(lotWindow);
    if (!lot || !lot->Sheet1)
        return;
    platform::book::F1Book& sheet = *lot->Sheet1;
    // A disabled save button is read as a lot with nothing left to save.
    GraphSourceSaved = !lot->b_save->isEnabled();
    basic::PassOver([&] { GraphSheetName = sheet.SheetName(1); });
    // Each kind of lot window names its own quantities: the RQ 1977 / 1979
    // and KTXYZ lots by their lot mode, the RQ 50277 readings as the bench
    // window's, the other portable lots by the portable table row.
    auto* rq197x =
        workbook::family::IsRQ197XLotWindow(lot) ? qobject_cast<workbook::ChannelLotWindow*>(lot) : nullptr;
    if (rq197x) {
        basic::PassOver([&] { GraphTitle = workbook::family::RQ197XPlotColumnTitle(rq197x->LotMode, sheet); });
        workbook::family::RQ197XPlotSeriesLot(rq197x->LotMode, workbook::family::RQ197XLotIonUnit(rq197x));
    } else if (auto* ktxyz = qobject_cast<Flot79X*>(lot)) {
        GraphTitle = workbook::family::KtxyzPlotCaption();
        workbook::family::KtxyzSetLotPlotUnits(ktxyz->LotMode);
    } else if (qobject_cast<Flot50277*>(lot)) {
        PlotUnitCount = BenchCommands.nmisure;
        Modulo3::SetSeriesUnits();
    } else {
        PlotUnitCount = std::clamp<int16_t>(PrinterCommands.nch, 0, 4);
        // A lot window showing a stored lot reads "REVIEW" in its Tag.
        ArkiFunz::ApplyTemperatureUnit(lot->Tag == QLatin1String("REVIEW"));
    }
    Modulo3::SetSeriesVisibility();
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    sheet.GetSelection(0, r1, c1, r2, c2);
    {
        platform::ui::HourglassGuard hourglass;
        // A selection of more than one row or column is plotted by itself. A single cell has equal
        // corners, so the whole lot is plotted instead.
        if (r2 - r1 > 0 || c2 - c1 > 0)
            Modulo3::LoadSeriesFromSelection(sheet);
        else if (rq197x)
            workbook::family::RQ197XPlotDataLot(sheet);
        else
            Modulo3::LoadSeriesFromLot(sheet);
    }
    ShowGraphWindow(lotWindow);
}

} // namespace graph
