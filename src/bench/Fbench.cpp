// The bench window's controls, their places and the bottom strip.
#include "bench/Fbench.h"
#include "dialogs/RQ988Operations.h"
#include "families/rq988/RQ988Code.h"
#include "bench/ModelCommands.h"

#include "core/Globals.h"
#include "bench/BenchLogButtons.h"
#include "logs/GetLogCommands.h"
#include "logs/StatusProgress.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "bench/FbenchBusy.h"
#include "core/ModelGroups.h"
#include "database/LoggerDb.h"
#include "database/LoggerSamples.h"
#include "database/LoggerViews.h"
#include "database/LoggerWindows.h"
#include "database/LotSettingForm.h"
#include "views/TwipsBox.h"
#include "families/rq197x/RQ197XLcd.h"
#include "glp/RQ988GLPFrm.h"
#include "graph/Frmgraph.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/basic/RuntimeError.h"
#include "platform/style/LookPictures.h"
#include "platform/ui/FitText.h"
#include "platform/ui/Twips.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace bench {

namespace {

Fbench* g_current = nullptr;

// Design places (twips). The command row runs along the top, the LCD panel
// sits under it on the left with the instrument frames beside it, the
// workbook fills the middle above the file row, and the bottom strip holds the
// status panel, the family buttons and the model list.
constexpr double kButtonHeight = 375;
constexpr double kCommandTop = 60;
constexpr double kPanelTop = 495;
constexpr double kLcdWidth = 5535;
constexpr double kLcdHeight = 1695;
constexpr double kBookTop = kPanelTop + kLcdHeight + 90;
// The frames beside the LCD panel: under the command row, above the workbook.
constexpr double kFrameTop = kCommandTop + kButtonHeight + 30;
constexpr double kFrameHeight = kBookTop - 90 - kFrameTop;
constexpr double kStripHeight = 480;
constexpr double kComboWidth = 2400;
constexpr double kComboHeight = 315;
constexpr double kFileButtonWidth = 1215;
constexpr double kFileButtonStep = 1275;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QFrame* makePanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setLineWidth(2);
    return f;
}

// Text of `w` and of every label in it in `text`, whatever their state; the
// labels stay transparent on the widget's background.
void setTextColour(QWidget* w, const QColor& text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

// A meter's display: `background` under the whole panel, its sunken frame
// shaded from that background, and the text of its labels in `text`. The
// colours are the panel's palette, which every label in it takes up; the
// labels stay transparent.
void paintAsDisplay(QFrame* panel, const QColor& background, const QColor& text)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Light, background.lighter(115));
    p.setColor(QPalette::Midlight, background.lighter(107));
    p.setColor(QPalette::Dark, background.darker(150));
    p.setColor(QPalette::Shadow, background.darker(300));
    p.setColor(QPalette::WindowText, text);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

} // namespace

// The window as the workbook layer reaches it.
class Fbench::WorkbookView final : public workbook::BenchWindow {
public:
    explicit WorkbookView(Fbench& w) : m_w(w) {}
    platform::book::Workbook& F1Book1() override { return *m_w.F1Book1; }
    platform::book::Workbook& F1Book2() override { return *m_w.F1Book2; }
    platform::ui::CommonDialog& dlg_lot() override { return m_w.dlg_lot; }
    bool timerEnabled() const override { return m_w.tmr_lcd->isActive(); }
    void enable_timer(bool on) override { m_w.enable_timer(on); }
    bool modelListEnabled() const override { return m_w.cmb_model->isEnabled(); }
    // The model list stays locked while a meter is connected: choosing
    // another model then would leave the connected meter without readings.
    void setModelListEnabled(bool on) override
    {
        m_w.cmb_model->setEnabled(on && !(m_w.MSComm1 && m_w.MSComm1->PortOpen()));
    }
    void hideInstInfo() override { m_w.fraInstInfo->setVisible(false); }
    void workbookCleared() override
    {
        const QString shown = m_w.status->text();
        for (int n : {117, 198, 199})
            if (!shown.isEmpty() && shown == Globals::DictTexts.value(n))
                m_w.putmsg(QString());
    }
    void enableLogCmd() override { m_w.LogCmd->setEnabled(true); }
    void showOperations() override
    {
        auto* w = new dialogs::RQ988Operations(&m_w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    void SetModeFromSelectedSheet() override { m_w.SetModeFromSelectedSheet(); }
    int nmisure() const override { return Globals::BenchCommands.nmisure; }
    QString um(int i) const override
    {
        return i >= 1 && i <= 4 ? Globals::BenchCommands.um[size_t(i)] : QString();
    }
    int screenWidthTwips() const override { return int(platform::ui::screenSizeTwips(&m_w).width()); }
    void setBookWidth(int twips) override { tw::setWidth(m_w.SSPanel2, twips); }
    void repaintGraph() override
    {
        graph::RepaintGraphWindow();
    }
    QRect topPanelGeometry() const override { return m_w.SSPanel1 ? m_w.SSPanel1->geometry() : QRect(); }
    void loadModeMenuCaptions() override { KTXYZCode::LoadModeMenuCaptions(m_w); }
    QWidget* widget() override { return &m_w; }
    platform::comm::MSComm* port() override { return m_w.MSComm1; }
    QString putmsg(const QString& text) override { return m_w.putmsg(text); }
    void popupLotsMenu() override { m_w.LotsOperations->popup(QCursor::pos()); }
    void lcd_clear() override { m_w.lcd_clear(); }
    void setGlpCaption(const QString& caption) override { m_w.GLPCmd->setText(caption); }

private:
    Fbench& m_w;
};

// The clock's view of the window.
class Fbench::Stepper final : public ClockActions {
public:
    explicit Stepper(Fbench& w) : m_w(w) {}
    bool portOpen() override { return m_w.MSComm1->PortOpen(); }
    void readingUnavailable() override { m_w.readingUnavailable(); }
    int16_t getSample() override { return m_w.get_sample(); }
    void paintReading() override { m_w.paintReading(); }
    void refreshForRow() override { m_w.refreshForRow(); }
    void sheetRefresh() override { m_w.sheet_refresh(); }

private:
    Fbench& m_w;
};

Fbench::Fbench(QWidget* parent)
    : QWidget(parent)
    , dlg_lot(this)
    , m_view(std::make_unique<WorkbookView>(*this))
    , m_stepper(std::make_unique<Stepper>(*this))
{
    setObjectName(QStringLiteral("Fbench"));
    setWindowTitle(QStringLiteral("Bench-Top"));
    tw::markRoot(this);
    buildControls();
    // The buttons are drawn again at each busy look of a reading and back:
    // from pictures of their looks.
    platform::style::DrawButtonsFromPictures(this);
    connectEvents();
    workbook::setBenchWindow(m_view.get());
    g_current = this;
}

Fbench::~Fbench()
{
    if (workbook::benchWindow() == m_view.get())
        workbook::setBenchWindow(nullptr);
    if (g_current == this)
        g_current = nullptr;
}

Fbench* Fbench::current()
{
    return g_current;
}

workbook::BenchWindow& Fbench::workbookView()
{
    return *m_view;
}

void Fbench::buildControls()
{
    MSComm1 = new platform::comm::MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));

    // Command row.
    b_settings = makeButton(this, "b_settings", QStringLiteral("Settings"));
    b_connect = makeButton(this, "b_connect", QStringLiteral("Connect"));
    b_autolog = makeButton(this, "b_autolog", QStringLiteral("Autolog"));
    ShowDBCmd1 = makeButton(this, "ShowDBCmd1", QStringLiteral("Database"));
    b_logsample = makeButton(this, "b_logsample", QStringLiteral("Log Sample"));
    btnGetLot = makeButton(this, "btnGetLot", QStringLiteral("Get Lot"));
    b_exit = makeButton(this, "b_exit", QStringLiteral("Exit"));
    b_LOG_Download = makeButton(this, "b_LOG_Download", QStringLiteral("LOG Download"));
    tw::place(b_settings, 0, kCommandTop, 1395, kButtonHeight);
    tw::place(b_connect, 1410, kCommandTop, 1395, kButtonHeight);
    tw::place(b_autolog, 2820, kCommandTop, 1530, kButtonHeight);
    tw::place(ShowDBCmd1, 2820, kCommandTop, 1530, kButtonHeight);
    tw::place(b_logsample, 4365, kCommandTop, 1515, kButtonHeight);
    tw::place(btnGetLot, 4800, kCommandTop, 1566, kButtonHeight);
    tw::place(b_exit, 5890, kCommandTop, 1138, kButtonHeight);
    tw::place(b_LOG_Download, 7100, kCommandTop, 1500, kButtonHeight);
    btnGetLot->hide();
    b_LOG_Download->hide();
    ShowDBCmd1->hide();
    b_logsample->setEnabled(false);
    b_autolog->setEnabled(false);

    // LCD panels.
    SSPanel1 = makePanel(this, "SSPanel1");
    paintAsDisplay(SSPanel1, QColor(0x18, 0x24, 0x1a), QColor(0xa8, 0xf0, 0x8a));
    tw::place(SSPanel1, 0, kPanelTop, kLcdWidth, kLcdHeight);
    for (int i = 0; i < 4; ++i) {
        LCD[size_t(i)] = new QLabel(QStringLiteral("----"), SSPanel1);
        LCD[size_t(i)]->setObjectName(QStringLiteral("LCD_%1").arg(i));
        LCD[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
        f.setPointSizeF(i == 0 ? 20 : 14);
        f.setBold(true);
        LCD[size_t(i)]->setFont(f);
        platform::ui::KeepDesignWidth(LCD[size_t(i)]);
        um[size_t(i)] = new QLabel(SSPanel1);
        um[size_t(i)]->setObjectName(QStringLiteral("um_%1").arg(i));
        um[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont uf = f;
        uf.setPointSizeF(i == 0 ? 13 : 10);
        uf.setBold(false);
        um[size_t(i)]->setFont(uf);
    }
    // Reading 1 large on top, readings 2 to 4 in a row below it.
    tw::place(LCD[0], 120, 90, 3600, 780);
    tw::place(um[0], 3810, 90, 1560, 780);
    for (int i = 1; i < 4; ++i) {
        const double left = 120 + (i - 1) * 1780.0;
        tw::place(LCD[size_t(i)], left, 1035, 1180, 630);
        tw::place(um[size_t(i)], left + 1210, 1035, 540, 630);
    }
    // The warning of the KT 7X4 group, between the two rows.
    RQ79XMsgLabel = new QLabel(SSPanel1);
    RQ79XMsgLabel->setObjectName(QStringLiteral("RQ79XMsgLabel"));
    setTextColour(RQ79XMsgLabel, QColor(0xf0, 0xe0, 0x40));
    QFont warning = RQ79XMsgLabel->font();
    warning.setBold(true);
    RQ79XMsgLabel->setFont(warning);
    tw::place(RQ79XMsgLabel, 120, 780, 5250, 240);
    RQ79XMsgLabel->hide();
    ThermoSSPanel = makePanel(this, "ThermoSSPanel");
    paintAsDisplay(ThermoSSPanel, QColor(0x3a, 0x3d, 0x3f), QColor(0xe6, 0xe6, 0xe6));
    tw::place(ThermoSSPanel, 0, kPanelTop, kLcdWidth, kLcdHeight);
    {
        QFont value(QStringLiteral("DejaVu Sans Mono"));
        value.setStyleHint(QFont::Monospace);
        value.setBold(true);
        auto label = [&](const QString& name, const QString& caption, double points, bool bold,
                         Qt::Alignment align) {
            auto* l = new QLabel(caption, ThermoSSPanel);
            l->setObjectName(name);
            QFont f = value;
            f.setPointSizeF(points);
            f.setBold(bold);
            l->setFont(f);
            l->setAlignment(align | Qt::AlignVCenter);
            return l;
        };
        for (int i = 0; i < 3; ++i) {
            ThermoLcd[size_t(i)] = label(QStringLiteral("ThermoLcd_%1").arg(i), QStringLiteral("----"),
                                         i == 0 ? 22 : 13, true, Qt::AlignRight);
            platform::ui::KeepDesignWidth(ThermoLcd[size_t(i)]);
            ThermoUM[size_t(i)] = label(QStringLiteral("ThermoUM_%1").arg(i), QString(), i == 0 ? 13 : 10, false,
                                        Qt::AlignLeft);
        }
        setTextColour(ThermoLcd[0], QColor(0x7c, 0xf0, 0x5a));
        Msg1Label = label(QStringLiteral("Msg1Label"), QString(), 10, true, Qt::AlignLeft);
        AvgMsgLabel = label(QStringLiteral("AvgMsgLabel"), QString(), 9, true, Qt::AlignLeft);
        HoldMsgLabel = label(QStringLiteral("HoldMsgLabel"), QString(), 9, true, Qt::AlignLeft);
        ProbeTypeLabel = label(QStringLiteral("ProbeTypeLabel"), QString(), 10, true, Qt::AlignRight);
        T1MsgLabel = label(QStringLiteral("T1MsgLabel"), QString(), 9, false, Qt::AlignLeft);
        T2MsgLabel = label(QStringLiteral("T2MsgLabel"), QString(), 9, false, Qt::AlignLeft);
        // A status line on top, the main value below it, the two small
        // values with their labels in a row at the bottom.
        tw::place(Msg1Label, 120, 45, 1000, 300);
        tw::place(AvgMsgLabel, 1200, 45, 1900, 300);
        tw::place(HoldMsgLabel, 3150, 45, 1200, 300);
        tw::place(ProbeTypeLabel, 4400, 45, 1000, 300);
        tw::place(ThermoLcd[0], 120, 345, 3600, 690);
        tw::place(ThermoUM[0], 3810, 345, 1560, 690);
        for (int i = 1; i < 3; ++i) {
            const double left = 120 + (i - 1) * 2700.0;
            tw::place(i == 1 ? T1MsgLabel : T2MsgLabel, left, 1095, 450, 480);
            tw::place(ThermoLcd[size_t(i)], left + 450, 1095, 1500, 480);
            tw::place(ThermoUM[size_t(i)], left + 1980, 1095, 600, 480);
        }
    }
    ThermoSSPanel->hide();
    for (int i = 0; i < 2; ++i) {
        RQ197XLCDPanel[size_t(i)] = makePanel(this, i == 0 ? "RQ197XLCDPanel_0" : "RQ197XLCDPanel_1");
        tw::place(RQ197XLCDPanel[size_t(i)], 0, kPanelTop, kLcdWidth, kLcdHeight);
        RQ197XLCDPanel[size_t(i)]->hide();
    }
    // Its labels are built when the RQ 1977 / RQ 1979 first needs them.
    RQ197X::AttachLcdPanel(RQ197XLCDPanel[1]);

    // Instrument-settings frame with its ten fields, information frame and
    // the channel frame, beside the LCD panel.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    tw::place(Frame1, kLcdWidth + 90, kFrameTop, 3900, kFrameHeight);
    // Two columns of five rows, each a caption and its read-only box.
    QLineEdit** texts[10] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10};
    QLabel** labels[10] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10};
    static const char* const captions[10] = {"Interval:",  "Alarm:",     "Set Point:", "Min. Conc.:", "Max. Conc:",
                                             "Rec. Min.:", "Rec. Max:", "Delta Set:", "Error code:", "Counter:"};
    for (int i = 0; i < 10; ++i) {
        const double left = 90 + (i / 5) * 1890;
        const double top = 240 + (i % 5) * 300;
        auto* l = new QLabel(QString::fromLatin1(captions[i]), Frame1);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        tw::place(l, left, top + 30, 1020, 255);
        *labels[i] = l;
        auto* t = new QLineEdit(Frame1);
        t->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        t->setReadOnly(true);
        tw::place(t, left + 1050, top, 750, 285);
        *texts[i] = t;
    }
    Frame1->hide();
    fraInstInfo = new QGroupBox(this);
    fraInstInfo->setObjectName(QStringLiteral("fraInstInfo"));
    tw::place(fraInstInfo, kLcdWidth + 90, kFrameTop, 3900, kFrameHeight);
    lblInstInfo = new QLabel(fraInstInfo);
    lblInstInfo->setObjectName(QStringLiteral("lblInstInfo"));
    tw::place(lblInstInfo, 90, 210, 3720, 255);
    platform::ui::KeepDesignWidth(lblInstInfo);
    txtInstInfo = new QPlainTextEdit(fraInstInfo);
    txtInstInfo->setObjectName(QStringLiteral("txtInstInfo"));
    txtInstInfo->setReadOnly(true);
    tw::place(txtInstInfo, 90, 480, 3720, kLcdHeight - 480);
    fraInstInfo->hide();
    Channelfrm = new QGroupBox(this);
    Channelfrm->setObjectName(QStringLiteral("Channelfrm"));
    tw::place(Channelfrm, kLcdWidth + 4080, kFrameTop, 1500, kFrameHeight);
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)] = new QRadioButton(i == 0 ? QStringLiteral("pH") : QStringLiteral("mV"), Channelfrm);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        tw::place(Option1[size_t(i)], 120, 300 + i * 360, 1260, 300);
    }
    for (int i = 1; i <= 2; ++i) {
        ChannelLabel[size_t(i)] = new QLabel(Channelfrm);
        ChannelLabel[size_t(i)]->setObjectName(QStringLiteral("ChannelLabel_%1").arg(i));
        tw::place(ChannelLabel[size_t(i)], 120, 1080 + (i - 1) * 300, 1260, 270);
    }
    Channelfrm->hide();
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    Label11->setFont(arial);
    Label11->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    // Workbook.
    SSPanel2 = makePanel(this, "SSPanel2");
    tw::place(SSPanel2, 0, kBookTop, kLcdWidth + 1600, 3000);
    F1Book1 = new platform::book::F1Book(SSPanel2);
    // A sheet the user shows stays in front of the rows logged elsewhere.
    F1Book1->setKeepsPickedSheet(true);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->setLastColumnFills(true);
    // A sheet's remarks column reaches past the frame: the headings start at
    // their columns' left edges, so that a column the frame's edge cuts still
    // shows its heading (as in the lot and status windows).
    F1Book1->setHeadingsAtLeftEdges();
    // The workbook fills its frame, whatever size the frame is given.
    auto* bookLayout = new QHBoxLayout(SSPanel2);
    bookLayout->setContentsMargins(0, 0, 0, 0);
    bookLayout->addWidget(F1Book1);
    F1Book2 = std::make_unique<platform::book::Workbook>();

    // File row.
    b_open = makeButton(this, "b_open", QStringLiteral("Open"));
    b_save = makeButton(this, "b_save", QStringLiteral("Save"));
    b_export = makeButton(this, "b_export", QStringLiteral("Export"));
    b_print = makeButton(this, "b_print", QStringLiteral("Print"));
    b_clear = makeButton(this, "b_clear", QStringLiteral("Clear"));
    b_plot = makeButton(this, "b_plot", QStringLiteral("Plot"));
    b_about = makeButton(this, "b_about", QStringLiteral("About"));
    b_help = makeButton(this, "b_help", QStringLiteral("Help"));
    QPushButton* fileRow[] = {b_open, b_save, b_export, b_print, b_clear, b_plot, b_about, b_help};
    for (int i = 0; i < 8; ++i)
        tw::place(fileRow[i], i * kFileButtonStep, 6000, kFileButtonWidth, kButtonHeight);
    b_help->hide();

    // Bottom strip.
    SSPanel3 = new QFrame(this);
    SSPanel3->setObjectName(QStringLiteral("SSPanel3"));
    SSPanel3->setFrameShape(QFrame::StyledPanel);
    SSPanel3->setFrameShadow(QFrame::Raised);
    tw::place(SSPanel3, 0, 7000, 12000, kStripHeight);
    status = new QLabel(SSPanel3);
    status->setObjectName(QStringLiteral("status"));
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    status->setIndent(6);
    // The label fills its own background: a message shown at once repaints
    // the label alone, not the panel under it.
    status->setAutoFillBackground(true);
    platform::ui::KeepDesignWidth(status);
    tw::place(status, 0, 0, 9000, kComboHeight + 100);
    cmb_model = new QComboBox(SSPanel3);
    cmb_model->setObjectName(QStringLiteral("cmb_model"));
    cmb_model->setEditable(false);
    cmb_model->installEventFilter(this);
    tw::place(cmb_model, 9500, 60, kComboWidth, kComboHeight);
    FunctionCmd = makeButton(SSPanel3, "FunctionCmd", QStringLiteral("Options"));
    LogCmd = makeButton(SSPanel3, "LogCmd", QStringLiteral("Get Log"));
    GLPCmd = makeButton(SSPanel3, "GLPCmd", QStringLiteral("GLP Info"));
    // They talk to the meter: its connect enables them.
    for (QPushButton* b : {FunctionCmd, LogCmd, GLPCmd}) {
        tw::place(b, 0, 45, 1260, kComboHeight + 30);
        b->hide();
        b->setEnabled(false);
    }

    SSPanel1->installEventFilter(this);
    ThermoSSPanel->installEventFilter(this);

    tmr_lcd = new QTimer(this);
    tmr_lcd->setObjectName(QStringLiteral("tmr_lcd"));
    tmr_lcd->setInterval(TickMs);
    tmrSBTWatchdog = new QTimer(this);
    tmrSBTWatchdog->setObjectName(QStringLiteral("tmrSBTWatchdog"));
    tmrSBTWatchdog->setInterval(30000);

    // Menus.
    LotsOperations = new QMenu(QStringLiteral("Lots Operations"), this);
    LotsOperations->setObjectName(QStringLiteral("LotsOperations"));
    ViewSelectedMeas = LotsOperations->addAction(QStringLiteral("View Selected Measures"));
    ViewAllReadings = LotsOperations->addAction(QStringLiteral("View All Readings"));
    LotsOperations->addSeparator();
    SaveMeasDB = LotsOperations->addAction(QStringLiteral("Save Database As"));
    LoadMeasDB = LotsOperations->addAction(QStringLiteral("Load Database"));
    LoadMeasDB->setVisible(false);
    LotsOperations->addSeparator();
    EmptyDB = LotsOperations->addAction(QStringLiteral("Empty Database"));
    LotsOperations->addSeparator();
    SelectCriteria = LotsOperations->addAction(QStringLiteral("Select Criteria"));
    TagsUpdate = LotsOperations->addAction(QStringLiteral("Tags Update"));
    ChangeRangeMenu = new QMenu(QStringLiteral("Change Mode"), this);
    ChangeRangeMenu->setObjectName(QStringLiteral("ChangeRangeMenu"));
    smnuRes001 = ChangeRangeMenu->addAction(QStringLiteral("0.001"));
    smnuRes001->setCheckable(true);
    smnuRes001->setChecked(true);
    smnuRes01 = ChangeRangeMenu->addAction(QStringLiteral("0.01"));
    smnuRes01->setCheckable(true);
    ChangeRangeMenu->addSeparator();
    mnumV = ChangeRangeMenu->addAction(QStringLiteral("mV"));
    mnuRelmV = ChangeRangeMenu->addAction(QStringLiteral("Rel mV"));
    ChangeRangeMenu->addSeparator();
    mnuEC = ChangeRangeMenu->addAction(QStringLiteral("EC"));
    mnuTDS = ChangeRangeMenu->addAction(QStringLiteral("TDS"));
    mnuNaCl = ChangeRangeMenu->addAction(QStringLiteral("NaCl"));
    for (QAction* a : {mnumV, mnuRelmV, mnuEC, mnuTDS, mnuNaCl})
        a->setCheckable(true);

    resize(platform::ui::twipsToPixelsX(12000, this), platform::ui::twipsToPixelsY(7500, this));
}

void Fbench::connectEvents()
{
    auto on = [this](QPushButton* b, void (Fbench::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, b, handler] { RunOnLink(*this, b, [this, handler] { (this->*handler)(); }); });
    };
    on(b_autolog, &Fbench::b_autolog_Click);
    on(b_logsample, &Fbench::b_logsample_Click);
    on(b_exit, &Fbench::b_exit_Click);
    on(b_connect, &Fbench::b_connect_Click);
    on(b_open, &Fbench::b_open_Click);
    on(b_save, &Fbench::b_save_Click);
    on(b_export, &Fbench::b_export_Click);
    on(b_print, &Fbench::b_print_Click);
    on(b_clear, &Fbench::b_clear_Click);
    on(b_plot, &Fbench::b_plot_Click);
    on(b_about, &Fbench::b_about_Click);
    on(b_settings, &Fbench::b_settings_Click);
    on(GLPCmd, &Fbench::GLPCmd_Click);
    on(FunctionCmd, &Fbench::FunctionCmd_Click);
    on(ShowDBCmd1, &Fbench::ShowDBCmd1_Click);
    // The log buttons report their failures like every other handler of the
    // window.
    connect(btnGetLot, &QPushButton::clicked, this,
            [this] { RunOnLink(*this, btnGetLot, [this] { logs::btnGetLot_Click(*this); }); });
    connect(LogCmd, &QPushButton::clicked, this,
            [this] { RunOnLink(*this, LogCmd, [this] { logs::LogCmdGuarded(*this); }); });
    connect(b_LOG_Download, &QPushButton::clicked, this,
            [this] { RunOnLink(*this, b_LOG_Download, [] { logs::b_LOG_Download_Click(); }); });
    logs::AttachStatusPanel(status);
    connect(cmb_model, &QComboBox::activated, this,
            [this] { RunOnLink(*this, cmb_model, [this] { cmb_model_Click(); }); });
    // The clocks step between the operations on the link: a tick that falls
    // inside one of its waits is left out (the next one comes). Their own
    // waits are operations on the link like the buttons', shown busy only
    // when one lasts.
    connect(tmr_lcd, &QTimer::timeout, this, [this] {
        if (!platform::InsideWait())
            RunOnLink(*this, tmr_lcd, [this] { tmr_lcd_Timer(); }, TickQuietMs);
    });
    connect(tmrSBTWatchdog, &QTimer::timeout, this, [this] {
        if (!platform::InsideWait())
            RunOnLink(*this, tmrSBTWatchdog, [this] { tmrSBTWatchdog_Timer(); }, TickQuietMs);
    });
    // The hidden Change Mode menu: its items send their range codes to the
    // RQ 988.
    QAction* const modeItems[] = {smnuRes001, smnuRes01, mnumV, mnuRelmV, mnuEC, mnuTDS, mnuNaCl};
    for (int16_t code = 0; code < 7; ++code) {
        QAction* item = modeItems[code];
        connect(item, &QAction::triggered, this, [this, item, code] {
            RunOnLink(*this, item, [code] {
                if (bench::IsRQ988(Globals::CurrentModel.trimmed()))
                    RQ988Code::ChangeRange(code);
            });
        });
    }
    connect(ViewSelectedMeas, &QAction::triggered, this, [this] { app::Guarded([this] { LotsReview(false); }); });
    connect(ViewAllReadings, &QAction::triggered, this, [this] { app::Guarded([this] { LotsReview(true); }); });
    connect(SaveMeasDB, &QAction::triggered, this,
            [] { app::Guarded([] { Globals::SaveLoggerDBAs(); }); });
    connect(EmptyDB, &QAction::triggered, this, [this] { app::Guarded([this] { EmptyDB_Click(); }); });
    connect(SelectCriteria, &QAction::triggered, this,
            [this] { app::Guarded([this] { database::ShowSelectFrm(this); }); });
    connect(TagsUpdate, &QAction::triggered, this,
            [this] { app::Guarded([this] { database::ShowLotSettingForm(this); }); });

    // The workbook's events go to the workbook layer's handlers.
    connect(F1Book1, &platform::book::F1Book::DblClick, this,
            [this](int r, int c) { app::Guarded([&] { workbook::OnDoubleClick(*m_view, r, c); }); });
    connect(F1Book1, &platform::book::F1Book::EndEdit, this,
            [](const QString&) { app::Guarded([] { workbook::OnEndEdit(); }); });
    connect(F1Book1, &platform::book::F1Book::EndRecalc, this,
            [this] { app::Guarded([this] { workbook::OnEndRecalc(*m_view); }); });
    connect(F1Book1, &platform::book::F1Book::MouseDown, this, [this](int b, int s, int x, int y) {
        app::Guarded([&] { workbook::OnMouseDown(*m_view, b, s, x, y); });
    });
    connect(F1Book1, &platform::book::F1Book::MouseUp, this, [this](int b, int s, int x, int y) {
        // The mode of the sheet shown is taken once no operation on the
        // meter reads it any more.
        if (platform::InsideWait()) {
            RunOnLink(*this, F1Book1, [this, b, s, x, y] { workbook::OnMouseUp(*m_view, b, s, x, y); });
            return;
        }
        app::Guarded([&] { workbook::OnMouseUp(*m_view, b, s, x, y); });
    });
}

void Fbench::fitDisplays()
{
    // A hidden panel shows nothing; showing it lays the window out again.
    for (QFrame* panel : {SSPanel1, ThermoSSPanel}) {
        if (panel->isHidden())
            continue;
        for (QLabel* l : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (platform::ui::KeepsDesignWidth(l))
                platform::ui::FitDisplayText(l);
    }
}

bool Fbench::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmb_model && event->type() == QEvent::FocusIn)
        cmb_model_GotFocus();
    // A new text on a display or its unit asks its panel to lay it out
    // again.
    if ((watched == SSPanel1 || watched == ThermoSSPanel) && event->type() == QEvent::LayoutRequest)
        fitCaptions();
    return QWidget::eventFilter(watched, event);
}

QString Fbench::putmsg(const QString& message)
{
    const QString previous = status->text();
    logs::ShowMessage(*status, message);
    return previous;
}

void Fbench::restoremsg(const QString& message)
{
    // The label asks for its paint itself.
    status->setText(message);
}

int16_t Fbench::SetComboModel(const QString& model) const
{
    const QString wanted = model.trimmed().toUpper();
    for (int i = 0; i < cmb_model->count(); ++i)
        if (cmb_model->itemText(i).trimmed().toUpper() == wanted)
            return int16_t(i);
    return -1;
}

int Fbench::mainInnerWidthTwips() const
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return 0;
    return int(platform::ui::pixelsToTwipsX(sub->mdiArea()->viewport()->width(), this));
}

int Fbench::mainInnerHeightTwips() const
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return 0;
    return int(platform::ui::pixelsToTwipsY(sub->mdiArea()->viewport()->height(), this));
}

bool Fbench::event(QEvent* event)
{
    // The procedures placed controls at their design sizes: they grow again
    // where their captions need it.
    if (event->type() == QEvent::LayoutRequest)
        fitCaptions();
    return QWidget::event(event);
}

void Fbench::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Fbench::Form_Resize()
{
    using basic::PassOver;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : this;
    if (frame->isMinimized() || frame->isMaximized())
        return;
    if (sub && sub->mdiArea()) {
        // The window only grows: to 98 % of the main window's inner width and
        // to its full inner height.
        const QSize inner = sub->mdiArea()->viewport()->size();
        QSize size = sub->size();
        if (0.98 * inner.width() > size.width())
            size.setWidth(int(0.98 * inner.width()));
        if (size.height() < inner.height())
            size.setHeight(inner.height());
        if (size != sub->size())
            sub->resize(size);
    }
    const double w = platform::ui::pixelsToTwipsX(width(), this);
    const double h = platform::ui::pixelsToTwipsY(height(), this);
    const QString model = Globals::CurrentModel.trimmed();

    PassOver([&] { tw::setTop(status, 0); });
    PassOver([&] {
        const double top = h - 2.6 * tw::height(b_print);
        for (QPushButton* b : {b_print, b_save, b_export, b_clear, b_help, b_about, b_plot, b_open})
            tw::setTop(b, top);
    });
    PassOver([&] { tw::setLeft(SSPanel2, 0); });
    PassOver([&] {
        tw::place(SSPanel3, 0, h - kStripHeight, w, kStripHeight);
    });
    PassOver([&] {
        const bool photometer = IsPhotometer(model);
        const double lcdRight = tw::left(SSPanel1);
        if (photometer && !IsTagLogger(model)) {
            tw::setWidth(SSPanel1, 6088.5);
            tw::setWidth(SSPanel2, lcdRight + tw::width(SSPanel1) + 8000);
        } else if (photometer) {
            tw::setWidth(SSPanel1, 6088.5);
        } else if (IsKtxyzFamily(model) || IsRQ988(model) || IsRQ197X(model) || IsTagLogger(model)) {
            tw::setWidth(SSPanel1, 6088.5);
            tw::setWidth(SSPanel2, lcdRight + tw::width(SSPanel1) + Globals::BookWidth);
        } else {
            tw::setWidth(SSPanel1, kLcdWidth);
            tw::setWidth(SSPanel2, lcdRight + tw::width(SSPanel1) + Globals::BookWidth);
            FunctionCmd->hide();
            LogCmd->hide();
            tw::setLeft(status, 0);
            tw::setWidth(status, tw::left(cmb_model) - 300);
        }
    });
    // The grid never makes the window wider: a window grown past the main
    // window's area is cut off (the grid reaches its edge in fitCaptions).
    PassOver([&] { keepGridInWindow(); });
    PassOver([&] { tw::setHeight(SSPanel2, tw::top(b_print) - tw::top(SSPanel2) - 60); });
    PassOver([&] { tw::setLeft(cmb_model, w - tw::width(cmb_model) - 100); });
    PassOver([&] { SetStatusBarPosition(model); });
    PassOver([&] { F1Book1->SetSheetSelected(1, true); });
    fitCaptions();
}

double Fbench::gridRoomTwips() const
{
    return platform::ui::pixelsToTwipsX(width(), this) - tw::left(SSPanel2);
}

void Fbench::keepGridInWindow()
{
    const double room = gridRoomTwips();
    if (tw::width(SSPanel2) > room)
        tw::setWidth(SSPanel2, room);
}

void Fbench::fitCaptions()
{
    if (m_fitting)
        return;
    m_fitting = true;
    // A grid a procedure widened past the window (a photometer's sheet as it
    // is set up) is cut at the window's edge, as when the window is resized:
    // the window does not grow for it.
    keepGridInWindow();
    // The grid is left where it is while the controls are fitted, and placed
    // once after them: set to its design in between, it would be laid out and
    // painted twice for nothing.
    const int need = platform::ui::FitCaptions(this, [this](const QWidget* w) {
        if (w != SSPanel2)
            return tw::design(w);
        QRect at = SSPanel2->geometry();
        at.setRight(std::min(at.right(), width() - 1));
        return at;
    });
    if (need > width()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->resize(sub->width() + need - width(), sub->height());
        else
            resize(need, height());
    }
    // The workbook reaches the window's right edge, and no further (the
    // window would cut its border and scroll bar off); its last column takes
    // what its columns leave. What is shown where it lies (an information
    // frame beside the display grown with its text, the button under it)
    // pushes its top down; its bottom stays above the file row.
    QRect grid = tw::design(SSPanel2);
    grid.setRight(width() - 1);
    int top = grid.top();
    for (QObject* o : children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c == SSPanel2 || c->isWindow() || c->isHidden())
            continue;
        const QRect g = c->geometry();
        if (g.intersects(grid))
            top = std::max(top, g.bottom() + 7);
    }
    grid.setTop(std::min(top, grid.bottom() - 40));
    if (grid != SSPanel2->geometry())
        SSPanel2->setGeometry(grid);
    fitDisplays();
    m_fitting = false;
}

void Fbench::SetStatusBarPosition(const QString& model)
{
    const auto D = [](int n) { return Globals::DictTexts.value(n); };
    SSPanel1->show();
    ThermoSSPanel->hide();
    RQ197XLCDPanel[0]->hide();
    RQ197XLCDPanel[1]->hide();
    const double l = tw::left(cmb_model);
    const double statusHeight = tw::height(cmb_model) + 100;
    auto row = [&](double w, bool withLog, bool withGlp) {
        // The buttons are at least as wide as their captions need, in the
        // language in use; they are laid out leftwards from the list.
        for (QPushButton* b : {FunctionCmd, LogCmd, GLPCmd})
            w = std::max(w, platform::ui::pixelsToTwipsX(platform::ui::CaptionWidth(b), b) + 15);
        for (QPushButton* b : {FunctionCmd, LogCmd, GLPCmd})
            tw::setWidth(b, w);
        tw::setLeft(FunctionCmd, l - w - 100);
        tw::setLeft(LogCmd, tw::left(FunctionCmd) - w - 100);
        tw::setLeft(GLPCmd, withLog ? tw::left(FunctionCmd) - 2 * w - 100 : tw::left(FunctionCmd) - w - 100);
        FunctionCmd->show();
        LogCmd->setVisible(withLog);
        GLPCmd->setVisible(withGlp);
    };
    auto statusTo = [&](double width, bool setHeight) {
        // It ends before the leftmost family button shown.
        for (QPushButton* b : {FunctionCmd, LogCmd, GLPCmd})
            if (!b->isHidden())
                width = std::min(width, tw::left(b) - 100);
        tw::setLeft(status, 0);
        tw::setWidth(status, width);
        if (setHeight)
            tw::setHeight(status, statusHeight);
    };
    auto resetFlags = [] {
        // The flag says whether the GLP window is loaded; a window that is
        // loaded keeps it, so that closing the dependent windows finds it.
        Globals::GlpFormOpen = RQ988GLPFrm::instance() != nullptr;
        Globals::ChangeRangeFormOpen = false;
    };
    if (model == QLatin1String("Y644")) {
        row(1760, true, false);
        FunctionCmd->setText(D(229));
        ShowDBCmd1->hide();
        statusTo(l - 3820, true);
    } else if (IsTagLogger(model)) {
        row(1760, true, false);
        FunctionCmd->setText(D(229));
        ShowDBCmd1->show();
        placeDatabaseButton();
        statusTo(l - 3820, true);
    } else if (IsRQ77X(model)) {
        row(1260, false, true);
        FunctionCmd->setText(D(310));
        GLPCmd->setText(D(297));
        ShowDBCmd1->hide();
        statusTo(l - 2820, true);
        resetFlags();
    } else if (IsRQ79X(model) || IsRQ98X(model) || IsRQ988(model)) {
        row(1260, true, true);
        FunctionCmd->setText(D(310));
        GLPCmd->setText(model == QLatin1String("KT 754") ? D(553) : D(297));
        ShowDBCmd1->hide();
        statusTo(l - 4080, true);
        resetFlags();
    } else if (IsRQ197X(model)) {
        tw::setWidth(GLPCmd, 1460);
        tw::setLeft(GLPCmd, l - 1460 - 100);
        GLPCmd->setText(D(297));
        GLPCmd->show();
        FunctionCmd->setText(D(310));
        FunctionCmd->hide();
        LogCmd->hide();
        ShowDBCmd1->hide();
        SSPanel1->hide();
        RQ197X::Panel();
        RQ197XLCDPanel[1]->show();
        statusTo(l - 1660, true);
        resetFlags();
    } else if (IsThermometer(model)) {
        for (QPushButton* b : {FunctionCmd, LogCmd, GLPCmd})
            tw::setWidth(b, 1260);
        FunctionCmd->setText(D(310));
        GLPCmd->setText(D(297));
        FunctionCmd->hide();
        GLPCmd->hide();
        LogCmd->hide();
        ShowDBCmd1->hide();
        ThermoSSPanel->show();
        SSPanel1->hide();
        statusTo(l - 300, true);
        resetFlags();
    } else {
        FunctionCmd->hide();
        LogCmd->hide();
        GLPCmd->hide();
        ShowDBCmd1->hide();
        statusTo(l - 300, false);
    }
}

void Fbench::placeDatabaseButton()
{
    // The tag logger's Database button has Autolog's place; with Autolog
    // shown too, it follows Exit on the command row.
    if (!ShowDBCmd1->isHidden() && !b_autolog->isHidden())
        tw::setLeft(ShowDBCmd1, tw::left(b_exit) + tw::width(b_exit) + 15);
}

void Fbench::placeButtonsForModel(bool turbidity)
{
    if (turbidity) {
        tw::place(b_settings, 40, tw::top(b_settings), 1138, tw::height(b_settings));
        tw::place(b_connect, 1218, tw::top(b_connect), 1138, tw::height(b_connect));
        tw::place(b_autolog, 2364, tw::top(b_autolog), 1200, tw::height(b_autolog));
        tw::place(b_logsample, 3580, tw::top(b_logsample), 1200, tw::height(b_logsample));
        tw::place(btnGetLot, 4800, tw::top(btnGetLot), 1566, tw::height(btnGetLot));
        btnGetLot->show();
        tw::place(b_exit, 6375, tw::top(b_exit), 1138, tw::height(b_exit));
    } else {
        tw::place(b_settings, 0, tw::top(b_settings), 1395, tw::height(b_settings));
        tw::place(b_connect, 1410, tw::top(b_connect), 1395, tw::height(b_connect));
        tw::place(b_autolog, 2820, tw::top(b_autolog), 1530, tw::height(b_autolog));
        tw::place(ShowDBCmd1, 2820, tw::top(ShowDBCmd1), 1530, tw::height(ShowDBCmd1));
        tw::place(b_logsample, 4365, tw::top(b_logsample), 1515, tw::height(b_logsample));
        btnGetLot->hide();
        tw::place(b_exit, 5890, tw::top(b_exit), 1138, tw::height(b_exit));
    }
    placeDatabaseButton();
}

void Fbench::closeEvent(QCloseEvent* event)
{
    if (m_exiting || app::ProgramEnded()) {
        event->accept();
        return;
    }
    bool go = false;
    app::Guarded([&] { go = Form_Unload(); });
    if (go)
        event->accept();
    else
        event->ignore();
}

Fbench* OpenBenchWindow(QWidget* parent)
{
    auto* w = new Fbench(parent);
    app::Guarded([w] { w->Form_Load(); });
    return w;
}

} // namespace bench
