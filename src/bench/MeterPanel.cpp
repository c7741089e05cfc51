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

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <QPushButton>

namespace bench {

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
    Fbench* f = &w;
    p.putmsg = [f](const QString& m) { return f->putmsg(m); };
    p.enable_timer = [f](bool on) { return f->enable_timer(on); };
    p.lcd_clear = [f] { f->lcd_clear(); };
    p.autolog_start = [f] { f->autolog_start(); };
    p.autolog_stop = [f] { f->autolog_stop(); };
    p.setToBeSaved = [f](bool v) { f->setToBeSaved(v); };
    return p;
}

std::optional<MeterPanel> CurrentMeterPanel()
{
    if (Fbench* w = Fbench::current())
        return MeterPanelOf(*w);
    return std::nullopt;
}

PointerKeeper::PointerKeeper(int pointer) : m_saved(platform::ui::screenMousePointer())
{
    platform::ui::setScreenMousePointer(pointer);
}

PointerKeeper::~PointerKeeper()
{
    platform::ui::setScreenMousePointer(m_saved);
}

namespace {
constexpr double FrameWidth = 2955, FrameHeight = 4575, LabelWidth = 2685, LabelHeight = 4215;
constexpr double LabelLeft = 135, LabelTop = 240;
} // namespace

void ShowInstInfoFrame(const MeterPanel& p, const QString& caption, double gap, double widthFactor,
                       double heightFactor)
{
    if (!p.fraInstInfo || !p.lblInstInfo)
        return;
    p.fraInstInfo->setVisible(true);
    // The label that shows the information, hidden by a disconnect of
    // another model, is shown with its frame.
    p.lblInstInfo->setVisible(true);
    p.lblInstInfo->setWordWrap(true);
    p.lblInstInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    p.lblInstInfo->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid black; }"));
    tw::place(p.lblInstInfo, LabelLeft, LabelTop, LabelWidth * widthFactor, LabelHeight * heightFactor);
    p.fraInstInfo->setTitle(caption);
    const double left = p.SSPanel1 ? tw::left(p.SSPanel1) + tw::width(p.SSPanel1) + gap : 0;
    const double top = p.SSPanel1 ? tw::top(p.SSPanel1) + 100 : 0;
    tw::place(p.fraInstInfo, left, top, FrameWidth * widthFactor, FrameHeight * heightFactor);
    p.fraInstInfo->raise();
}

void HideInstInfoFrame(const MeterPanel& p)
{
    if (!p.fraInstInfo || !p.lblInstInfo)
        return;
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
    if (auto row = benchlink::ReadBenchRow(*Globals::BenchRecordset, p.cmb_model->currentText()))
        Globals::BenchCommands = *row;
}

void SetAutologButtons(const MeterPanel& p, bool enabled)
{
    SetEnabled({p.b_open, p.b_connect, p.b_settings, p.b_save, p.b_export, p.b_print, p.b_clear, p.b_help, p.b_about,
                p.b_plot},
               enabled);
}

} // namespace bench
