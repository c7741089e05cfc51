/*
 * Packs the bench window's controls and some of its actions into a plain value, so that callers
 * can drive the window without its class, and offers helpers that work on such a value. A caller
 * takes the value from a given window or from the loaded one and passes it on. Showing and hiding
 * the info frame share the frame, its label and a scroll box made on first need: showing moves the
 * label into the box, hiding moves it back and restores the standard sizes. Smaller helpers keep
 * the mouse pointer, take port input, load the chosen model's command row and switch buttons.
 */
#include "views/MeterPanel.h"

#include "bench/Fbench.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/TwipsBox.h"
#include "core/link/BenchCommands.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include <QPushButton>

namespace bench {

// Copies the pointers as they stand at the call. The panel owns none of the controls and must not
// outlive the window.
MeterPanel MeterPanelOf(Fbench& w)
{
    MeterPanel p;
    p.window = &w;
    p.port = w.MSComm1;
    p.book = w.F1Book1;
    p.SSPanel1 = w.SSPanel1;
    p.SSPanel2 = w.SSPanel2;
    p.LCD = w.LCD;
    p.um = w.um;
    p.fraInstInfo = w.fraInstInfo;
    p.lblInstInfo = w.lblInstInfo;
    p.Channelfrm = w.Channelfrm;
    p.Option1 = w.Option1;
    p.cmb_model = w.cmb_model;
    p.btnGetLot = w.btnGetLot;
    p.b_logsample = w.b_logsample;
    p.b_autolog = w.b_autolog;
    p.b_exit = w.b_exit;
    p.b_open = w.b_open;
    p.b_connect = w.b_connect;
    p.b_settings = w.b_settings;
    p.b_save = w.b_save;
    p.b_export = w.b_export;
    p.b_print = w.b_print;
    p.b_clear = w.b_clear;
    p.b_help = w.b_help;
    p.b_about = w.b_about;
    p.b_plot = w.b_plot;
    p.tmr_lcd = w.tmr_lcd;
    p.tmrSBTWatchdog = w.tmrSBTWatchdog;
    p.Text = {w.Text1, w.Text2, w.Text3, w.Text4, w.Text5, w.Text6, w.Text7, w.Text8, w.Text9, w.Text10};
    // The lambdas capture this pointer by value, so copies of the panel keep working after the
    // function returns, as long as the window lives.
    Fbench* f = &w;
    p.putmsg = [f](const QString& m) { return f->putmsg(m); };
    p.enable_timer = [f](bool on) { return f->enable_timer(on); };
    p.lcd_clear = [f] { f->lcd_clear(); };
    p.autolog_start = [f] { f->autolog_start(); };
    p.autolog_stop = [f] { f->autolog_stop(); };
    p.setToBeSaved = [f](bool v) { f->setToBeSaved(v); };
    return p;
}

// Gives nullopt when no bench window is loaded, so callers must test the result before use.
std::optional<MeterPanel> CurrentMeterPanel()
{
    if (Fbench* w = Fbench::current())
        return MeterPanelOf(*w);
    return std::nullopt;
}

// Reads the present pointer in the initializer, before the body replaces it. The destructor puts
// it back on any way out of the scope, an exception included, and nested keepers unwind in reverse
// order.
PointerKeeper::PointerKeeper(int pointer) : m_saved(platform::ui::screenMousePointer())
{
    platform::ui::setScreenMousePointer(pointer);
}

PointerKeeper::~PointerKeeper()
{
    platform::ui::setScreenMousePointer(m_saved);
}

namespace {
// Sizes in twips. The frame is higher than its label's top and height together: 4575 - 240 - 4215
// leaves 120 below the label, and the layout keeps that rest at other heights too.
constexpr double FrameWidth = 2955, FrameHeight = 4575, LabelWidth = 2685, LabelHeight = 4215;
constexpr double LabelLeft = 135, LabelTop = 240;
// Below the frame the grid keeps at least this much room above the file
// buttons; a text taller than what is left scrolls.
constexpr double LeastGridHeight = 1500;
// The frame's box that scrolls its label.
constexpr const char* ScrollName = "scrInstInfo";

// Looks the box up by object name among the frame's direct children, so no pointer to it has to be
// kept. With make false the result may be null. The frame is the parent and deletes the box.
QScrollArea* scrollBox(QGroupBox* frame, bool make)
{
    auto* box = frame->findChild<QScrollArea*>(QLatin1String(ScrollName), Qt::FindDirectChildrenOnly);
    if (!box && make) {
        box = new QScrollArea(frame);
        box->setObjectName(QLatin1String(ScrollName));
        box->setFrameShape(QFrame::NoFrame);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setWidgetResizable(false);
    }
    return box;
}
} // namespace

void ShowInstInfoFrame(const MeterPanel& p, const QString& caption, const QString& text, double gap,
                       double widthFactor)
{
    if (!p.fraInstInfo || !p.lblInstInfo)
        return;
    // Blank text hides the frame instead of showing an empty one. Hiding comes first because it
    // also brings the label back from the scroll box.
    if (text.trimmed().isEmpty()) {
        HideInstInfoFrame(p);
        p.lblInstInfo->clear();
        return;
    }
    QLabel* label = p.lblInstInfo;
    QScrollArea* box = scrollBox(p.fraInstInfo, true);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid black; }"));
    label->setText(text);
    // The label as high as its lines need at its width.
    const double width = LabelWidth * widthFactor;
    const int widthPx = int(platform::ui::twipsToPixelsX(width, label));
    // The width must be set before measuring: contentsRect then gives the text width inside the
    // border, and the height difference is what the border takes and has to be added to the text's
    // own height.
    label->resize(widthPx, label->height());
    const int margins = label->height() - label->contentsRect().height();
    const int needPx = label->heightForWidth(label->contentsRect().width()) + margins;
    p.fraInstInfo->setTitle(caption);
    const double left = p.SSPanel1 ? tw::left(p.SSPanel1) + tw::width(p.SSPanel1) + gap : 0;
    const double top = p.SSPanel1 ? tw::top(p.SSPanel1) + 100 : 0;
    // The box shows it whole where the window leaves room; the frame is
    // sized round the box.
    const double need = platform::ui::pixelsToTwipsY(needPx, label);
    // Without a print button nothing limits the height and nothing scrolls. With b_print at 9000
    // and top at 600 the room is 9000 - 60 - 1500 - 600 - 240 - 120 = 6480; it never falls below a
    // quarter of LabelHeight, 1053.75.
    double room = need;
    if (p.b_print)
        room = std::max(LabelHeight / 4, tw::top(p.b_print) - 60 - LeastGridHeight - top - LabelTop
                                             - (FrameHeight - LabelTop - LabelHeight));
    const double shown = std::min(need, room);
    const bool scrolls = shown < need;
    // The bar's width is added to box and frame, so a scrolling text keeps the width its height
    // was measured for.
    const int scrollBar = scrolls ? box->verticalScrollBar()->sizeHint().width() : 0;
    if (label->parentWidget() != box->viewport())
        box->setWidget(label);
    tw::place(label, 0, 0, width, need);
    // Moving a widget to another parent hides it, so the label has to be shown again.
    label->setVisible(true);
    tw::place(box, LabelLeft, LabelTop, width + platform::ui::pixelsToTwipsX(scrollBar, box), shown);
    box->show();
    tw::place(p.fraInstInfo, left, top, FrameWidth * widthFactor + platform::ui::pixelsToTwipsX(scrollBar, box),
              LabelTop + shown + (FrameHeight - LabelTop - LabelHeight));
    p.fraInstInfo->setVisible(true);
    // Placed anew, it asks the window to lay itself out: the grid starts
    // below it.
    p.fraInstInfo->raise();
}

void HideInstInfoFrame(const MeterPanel& p)
{
    if (!p.fraInstInfo || !p.lblInstInfo)
        return;
    // The label goes back into the frame, where the other families place it.
    if (QScrollArea* box = scrollBox(p.fraInstInfo, false)) {
        // takeWidget gives up ownership and leaves the label without a parent, so it goes to the
        // frame at once. Its position below then counts from the frame again, not from the scroll
        // area.
        if (box->widget() == p.lblInstInfo) {
            box->takeWidget();
            p.lblInstInfo->setParent(p.fraInstInfo);
        }
        box->hide();
    }
    tw::place(p.lblInstInfo, LabelLeft, LabelTop, LabelWidth, LabelHeight);
    tw::setWidth(p.fraInstInfo, FrameWidth);
    tw::setHeight(p.fraInstInfo, FrameHeight);
    p.fraInstInfo->setVisible(false);
}

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* c : controls)
        if (c)
            c->setEnabled(enabled);
}

// Latin-1 turns each byte into one character, so the trace matches the input byte for byte. The
// caller gets the raw bytes.
QByteArray TakeInput(platform::comm::MSComm& port)
{
    const QByteArray in = port.InputBytes();
    Util::TraceReceived(QString::fromLatin1(in));
    return in;
}

void LoadPanelCommands(const MeterPanel& p)
{
    if (!p.cmb_model)
        return;
    // The bench window closes table Bench after its load: it is opened
    // again as the window's own copy of the row does.
    if (!Globals::BenchRecordset || !Globals::BenchRecordset->isOpen())
        Globals::OpenInstrumentTable(Globals::AppPath, Globals::BenchTable, Globals::BenchRecordset);
    // When no row is found for the chosen model, BenchCommands keeps its earlier content.
    if (auto row = benchlink::ReadBenchRow(*Globals::BenchRecordset, p.cmb_model->currentText()))
        Globals::BenchCommands = *row;
}

// b_exit, b_logsample, b_autolog and btnGetLot are not in the list, so their state stays as it
// was.
void SetAutologButtons(const MeterPanel& p, bool enabled)
{
    SetEnabled({p.b_open, p.b_connect, p.b_settings, p.b_save, p.b_export, p.b_print, p.b_clear, p.b_help, p.b_about,
                p.b_plot},
               enabled);
}

} // namespace bench
