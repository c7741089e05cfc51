/*
 * Lets the link engine drive the bench window. FbenchView answers the engine's BenchView calls
 * with the window's widgets, a Binding joins such a view to a LinkEngine and to the window's
 * signals, and InstallBenchLink puts lambdas into the slots of bench::link(). A slot call goes
 * through linkFor, which makes the binding on a window's first use and returns the same engine on
 * later calls. From there the engine reads and writes the window through the view. One binding
 * exists at a time, held by g_current: a call for another window replaces it, and
 * UninstallBenchLink drops it.
 */
#include "bench/FbenchLink.h"

#include "core/ShellGlobals.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "bench/FbenchPhotometer.h"
#include "bench/ModelCommands.h"
#include "glp/RQ988GLPFrm.h"
#include "families/ktxyz/KTXYZLink.h"
#include "views/TwipsBox.h"
#include "bench/link/BenchLink.h"
#include "families/rq99x/RQ99XProcedures.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "dialogs/ChangeRange.h"
#include "dialogs/RQ988Operations.h"
#include "workbook/Workbook.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace benchlink {

namespace {

// The link's view of the bench window Fbench.
class FbenchView final : public BenchView {
public:
    explicit FbenchView(bench::Fbench& f) : m_f(f) {}

    bench::Fbench& window() { return m_f; }

    platform::comm::MSComm& MSComm1() override { return *m_f.MSComm1; }
    platform::book::Workbook& F1Book1() override { return *m_f.F1Book1; }
    // Returned by reference, so what the engine stores here lands in the window's own Readings and
    // no copying back is needed.
    std::array<QString, 11>& readings() override { return m_f.Readings; }

    QString modelListText() const override { return m_f.cmb_model->currentText(); }
    int phMvOption() const override
    {
        // Gives the index of the checked button, or -1 when neither is checked.
        if (m_f.Option1[0]->isChecked())
            return 0;
        return m_f.Option1[1]->isChecked() ? 1 : -1;
    }
    void setPhMvOption(int index) override
    {
        // Only 1 selects the second button; 0 or another value selects the first.
        QRadioButton* b = m_f.Option1[size_t(index == 1 ? 1 : 0)];
        // Without the blocker, setChecked would emit toggled and the handler connected in Binding
        // would run Option1_Click, as if the user had chosen. The other button may still emit
        // toggled(false), which that handler ignores.
        const QSignalBlocker block(b);
        b->setChecked(true);
    }

    // The index is used as given for the LCD and um arrays, so the caller must keep it within
    // them.
    QString lcd(int i) const override { return m_f.LCD[size_t(i)]->text(); }
    void setLcd(int i, const QString& c) override { m_f.LCD[size_t(i)]->setText(c); }
    QString um(int i) const override { return m_f.um[size_t(i)]->text(); }
    void setUm(int i, const QString& c) override { m_f.um[size_t(i)]->setText(c); }
    void setLcdFontSize(int i, int points) override
    {
        // The label's own font is copied and given back with only the size changed, so family and
        // weight stay as they were.
        QFont f = m_f.LCD[size_t(i)]->font();
        f.setPointSize(points);
        m_f.LCD[size_t(i)]->setFont(f);
    }
    // repaint draws at once, where setText alone waits for the event loop; a caller busy in a long
    // exchange needs this to show a new value.
    void refreshLcd(int i) override { m_f.LCD[size_t(i)]->repaint(); }
    void setLcdPanelWidthTwips(int twips) override
    {
        bench::tw::setWidth(m_f.SSPanel1, twips);
        // Comes after the width change, so that the captions are fitted to the new panel width.
        m_f.fitCaptions();
    }

    QString putmsg(const QString& text) override { return m_f.putmsg(text); }
    void restoremsg(const QString& text) override { m_f.restoremsg(text); }

    void setThermoLabel(int label, const QString& caption) override
    {
        // The position in this table is the label number: 0 to 2 are the values, 3 to 5 their
        // units, 6 to 11 the messages and the probe type. Label 4, for example, sets ThermoUM[1].
        // Reordering the entries would send captions to the wrong labels; a number outside 0 to 11
        // is ignored.
        QLabel* const labels[] = {m_f.ThermoLcd[0], m_f.ThermoLcd[1], m_f.ThermoLcd[2], m_f.ThermoUM[0],
                                  m_f.ThermoUM[1],  m_f.ThermoUM[2],  m_f.Msg1Label,   m_f.AvgMsgLabel,
                                  m_f.HoldMsgLabel, m_f.T1MsgLabel,   m_f.T2MsgLabel,  m_f.ProbeTypeLabel};
        if (label >= 0 && label < int(std::size(labels)))
            labels[label]->setText(caption);
    }
    void setThermoDisplayVisible(int i, bool on) override
    {
        // Display 0 cannot be hidden or shown through this call; only the second and third
        // displays can.
        if (i < 1 || i > 2)
            return;
        m_f.ThermoLcd[size_t(i)]->setVisible(on);
        m_f.ThermoUM[size_t(i)]->setVisible(on);
    }

    void setEnabled(Control c, bool on) override
    {
        if (QWidget* w = widget(c))
            w->setEnabled(on);
    }
    void setVisible(Control c, bool on) override
    {
        if (QWidget* w = widget(c))
            w->setVisible(on);
        m_f.fitCaptions();
    }
    void setConnectCaption(const QString& caption) override
    {
        m_f.b_connect->setText(caption);
        m_f.fitCaptions();
    }
    void clearInstInfoLabel() override { m_f.lblInstInfo->clear(); }
    QString instInfoCaption() const override { return m_f.lblInstInfo->text(); }
    void setInstInfoCaption(const QString& caption) override
    {
        using namespace bench::tw;
        SetInstInfoLabelText(m_f.lblInstInfo, caption);
        // The frame grew with its text: the button placed under it moves
        // down with its bottom.
        QGroupBox* box = m_f.fraInstInfo;
        QPushButton* button = m_f.b_LOG_Download;
        // The button counts as under the frame when its left edge lies within the frame's width.
        // With a frame at left 6000 and width 2000, a button at 6500 qualifies and one at 8000
        // does not.
        const bool under = left(button) >= left(box) && left(button) < left(box) + width(box);
        // Moves the button down only, to 40 twips below the frame. With the frame at top 100 and
        // height 3000, a button at 2500 goes to 3140, while one at 3500 stays.
        if (under && top(button) < top(box) + height(box) + 40)
            setTop(button, top(box) + height(box) + 40);
    }
    void placeInstInfo(bool textBox) override
    {
        using namespace bench::tw;
        // Text box and frame are alternatives for the same place, so both get the same position
        // beside SSPanel1.
        QWidget* box = textBox ? static_cast<QWidget*>(m_f.txtInstInfo) : static_cast<QWidget*>(m_f.fraInstInfo);
        // Sets the box 40 twips to the right of the panel: a panel at left 120 and width 5535 puts
        // it at 5695. The box must be placed before the button, whose position is worked out from
        // it.
        setLeft(box, left(m_f.SSPanel1) + width(m_f.SSPanel1) + 40);
        setTop(box, top(m_f.SSPanel1));
        if (!textBox)
            setLeft(m_f.lblInstInfo, 100);
        // Centres the button on the box. A box 2400 wide and a button 1400 wide leave 500 on
        // either side; a button wider than the box gets a negative offset and sticks out equally
        // on both sides.
        setLeft(m_f.b_LOG_Download, left(box) + (width(box) - width(m_f.b_LOG_Download)) / 2);
        setTop(m_f.b_LOG_Download, top(box) + height(box) + 40);
        m_f.fitCaptions();
    }
    void clearInstInfoText() override { m_f.txtInstInfo->clear(); }

    QString frameCaption() const override { return m_f.Frame1->title(); }
    void setFrameCaption(const QString& caption) override
    {
        m_f.Frame1->setTitle(caption);
        m_f.fitCaptions();
    }
    void setFrameRow(int n, const QString& caption, bool visible) override
    {
        // The visible flag governs the text box alone. The label keeps its visibility, so an
        // unused row needs an empty caption to look blank.
        if (QLabel* l = label(n)) {
            l->setFont(Globals::AppScreenFont());
            l->setText(caption);
        }
        if (QLineEdit* t = textBox(n)) {
            // The text box has no caption of its own; the accessible name gives it the row's
            // caption for screen readers.
            t->setAccessibleName(caption);
            t->setVisible(visible);
        }
        m_f.fitCaptions();
    }
    QString text(int n) const override
    {
        // textBox is not const because it hands out a widget that can be changed; here it is only
        // read. A row outside 1 to 10 gives a null string, which isEmpty cannot tell from an empty
        // box.
        const QLineEdit* t = const_cast<FbenchView*>(this)->textBox(n);
        return t ? t->text() : QString();
    }
    void setText(int n, const QString& text) override
    {
        if (QLineEdit* t = textBox(n))
            t->setText(text);
        m_f.fitCaptions();
    }

    bool enable_timer(bool on) override { return m_f.enable_timer(on); }
    void stopTimer() override { m_f.tmr_lcd->stop(); }
    void autolog_stop() override { m_f.autolog_stop(); }
    int16_t ClearSheet(bool ask) override { return m_f.ClearSheet(ask); }
    int16_t ClearSheetBeforeSampleLog(bool ask) override { return m_f.ClearSheetBeforeSampleLog(ask); }
    int16_t ClearSheetBeforeConnect(bool ask) override { return workbook::ClearSheetBeforeNewLog(m_f.workbookView(), ask); }
    void intesta_foglio() override { m_f.intesta_foglio(); }
    void setRQ79XMsgLabel(const QString& caption, bool visible) override
    {
        m_f.RQ79XMsgLabel->setText(caption);
        m_f.RQ79XMsgLabel->setVisible(visible);
    }
    void setModeMenuChecked(benchlink::ModeMenuItem item, bool on) override
    {
        using benchlink::ModeMenuItem;
        QAction* a = nullptr;
        switch (item) {
        case ModeMenuItem::Res001: a = m_f.smnuRes001; break;
        case ModeMenuItem::Res01: a = m_f.smnuRes01; break;
        case ModeMenuItem::mV: a = m_f.mnumV; break;
        case ModeMenuItem::RelmV: a = m_f.mnuRelmV; break;
        case ModeMenuItem::EC: a = m_f.mnuEC; break;
        case ModeMenuItem::TDS: a = m_f.mnuTDS; break;
        case ModeMenuItem::NaCl: a = m_f.mnuNaCl; break;
        }
        // Stays null for an item without a case, and then nothing changes. setChecked emits
        // toggled but not triggered, so a handler on triggered does not take this for a user's
        // menu choice.
        if (a)
            a->setChecked(on);
    }
    void EnableBenchCommands() override { KTXYZCode::EnableBenchCommands(m_f); }
    void SetBenchSheetNames(int16_t sheetMode) override { KTXYZCode::SetBenchSheetNames(m_f, sheetMode); }
    void unloadForm(const QString& name) override
    {
        // Forms are chosen by name; both range form names lead to the same call, and an unknown
        // name does nothing.
        if (name == QLatin1String("RQ988GLPFrm"))
            RQ988GLPFrm::Unload();
        else if (name == QLatin1String("ChangeRngXYZForm") || name == QLatin1String("ChangeRangeForm"))
            dialogs::CloseRangeDialogs();
        else if (name == QLatin1String("RQ988Operations"))
            dialogs::CloseOperationsDialog();
    }

private:
    QWidget* widget(Control c) const
    {
        switch (c) {
        case Control::b_open: return m_f.b_open;
        case Control::b_connect: return m_f.b_connect;
        case Control::b_exit: return m_f.b_exit;
        case Control::b_settings: return m_f.b_settings;
        case Control::b_logsample: return m_f.b_logsample;
        case Control::b_autolog: return m_f.b_autolog;
        case Control::LogCmd: return m_f.LogCmd;
        case Control::GLPCmd: return m_f.GLPCmd;
        case Control::FunctionCmd: return m_f.FunctionCmd;
        case Control::b_LOG_Download: return m_f.b_LOG_Download;
        case Control::cmb_model: return m_f.cmb_model;
        case Control::Channelfrm: return m_f.Channelfrm;
        case Control::Option1_0: return m_f.Option1[0];
        case Control::Option1_1: return m_f.Option1[1];
        case Control::fraInstInfo: return m_f.fraInstInfo;
        case Control::lblInstInfo: return m_f.lblInstInfo;
        case Control::txtInstInfo: return m_f.txtInstInfo;
        case Control::Frame1: return m_f.Frame1;
        }
        // Reached by a value without a case. setEnabled and setVisible test for this null, so a
        // new Control stays without effect until it gets a case above.
        return nullptr;
    }
    QLabel* label(int n)
    {
        QLabel* labels[] = {m_f.Label1, m_f.Label2, m_f.Label3, m_f.Label4, m_f.Label5,
                            m_f.Label6, m_f.Label7, m_f.Label8, m_f.Label9, m_f.Label10};
        // Rows count from 1 and the table from 0: row 10 is labels[9]. The range is tested before
        // the table is read.
        return n >= 1 && n <= 10 ? labels[n - 1] : nullptr;
    }
    QLineEdit* textBox(int n)
    {
        QLineEdit* boxes[] = {m_f.Text1, m_f.Text2, m_f.Text3, m_f.Text4, m_f.Text5,
                              m_f.Text6, m_f.Text7, m_f.Text8, m_f.Text9, m_f.Text10};
        return n >= 1 && n <= 10 ? boxes[n - 1] : nullptr;
    }

    bench::Fbench& m_f;
};

// The link of a bench window.
struct Binding {
    // The engine is built on the view, so the view member must stay declared before link: members
    // are built in declaration order and destroyed in reverse.
    explicit Binding(bench::Fbench& f) : view(f), link(view)
    {
        Modulo1::AttachWindow(&bench::PhotometerView(f));
        // The pH / mV option buttons: selecting one (by the user, or by the
        // window's SelectPhOption) raises the option's click.
        for (int i = 0; i < 2; ++i) {
            QRadioButton* b = f.Option1[size_t(i)];
            // A change from button 0 to button 1 emits toggled(false) from the first and
            // toggled(true) from the second. Only the latter counts, so Option1_Click runs once,
            // with 1.
            QObject::connect(b, &QRadioButton::toggled, b, [this, i](bool on) {
                if (on)
                    link.Option1_Click(int16_t(i));
            });
        }
        // The bench port's receive event.
        QObject::connect(f.MSComm1, &platform::comm::MSComm::OnComm, f.MSComm1, [this] { link.MSComm1_OnComm(); });
    }
    ~Binding()
    {
        Modulo1::AttachWindow(nullptr);
    }
    // A copy would leave the signal handlers pointing at the first binding through their captured
    // this.
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    FbenchView view;
    LinkEngine link;
};

// The binding belongs to its window: a child object of the window holds it,
// so that it goes, with the procedures it registered, when the window goes.
class BindingHolder final : public QObject {
public:
    explicit BindingHolder(bench::Fbench& f) : QObject(&f), binding(f) {}
    Binding binding;
};

// The holder of the bench window now shown (one bench window at a time).
QPointer<BindingHolder> g_current;

LinkEngine& linkFor(bench::Fbench& f)
{
    // The QPointer turns null when the holder is destroyed with its window, so a later window at
    // the same address still gets a binding of its own.
    if (!g_current || &g_current->binding.view.window() != &f) {
        // The old holder must go before the new one is built: its destructor detaches the
        // photometer window, and run afterwards it would undo the new binding's AttachWindow.
        delete g_current.data();
        g_current = new BindingHolder(f);
    }
    return g_current->binding.link;
}

// The key presses of a bench window's Connect button go to its KeyDown
// handler: the Space key marks the click that the button makes of it on
// release, and that click neither connects nor disconnects. Watched for the
// whole program, so that it holds from the moment the window exists.
class ConnectKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of its objects, so the cheap
        // tests on type and name come first.
        if (event->type() != QEvent::KeyPress || watched->objectName() != QLatin1String("b_connect"))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding the key down sends repeats; only the first press is passed on.
        if (key->key() != Qt::Key_Space || key->isAutoRepeat())
            return false;
        for (QObject* p = watched->parent(); p; p = p->parent()) {
            if (auto* f = qobject_cast<bench::Fbench*>(p)) {
                // The name alone does not prove the button, so it is compared with the window's
                // own b_connect.
                if (watched != f->b_connect)
                    return false;
                int16_t keyCode = 32;
                linkFor(*f).b_connect_KeyDown(keyCode);
                // The event is not consumed. The filter runs before the button receives the key,
                // so the engine knows of the press before the button makes its click.
                return false;
            }
        }
        return false;
    }
};

} // namespace

void UninstallBenchLink()
{
    // Deleting a null pointer does nothing, so this also holds when no window has used the link
    // yet.
    delete g_current.data();
    bench::link() = bench::BenchLink{};
}

void InstallBenchLink()
{
    static bool keysWatched = false;
    // A second filter would report each Space press twice, hence the flag. Without an application
    // object the flag stays false, and a later call tries again.
    if (!keysWatched && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(new ConnectKeyFilter(QCoreApplication::instance()));
        keysWatched = true;
    }
    auto& slots = bench::link();
    // The lambdas capture nothing and look the engine up on each call, so they remain usable after
    // a window has been closed and another opened.
    slots.get_sample = [](bench::Fbench& f) { return linkFor(f).get_sample(); };
    slots.lcd_refresh = [](bench::Fbench& f) { linkFor(f).lcd_refresh(); };
    slots.sheet_refresh = [](bench::Fbench& f) { linkFor(f).sheet_refresh(); };
    slots.lcd_clear = [](bench::Fbench& f) { linkFor(f).lcd_clear(); };
    slots.connect = [](bench::Fbench& f) { linkFor(f).b_connect_Click(); };
    slots.bench_unconnect = [](bench::Fbench& f) { linkFor(f).bench_unconnect(); };
    slots.SetModeFromSelectedSheet = [](bench::Fbench& f) { linkFor(f).SetModeFromSelectedSheet(); };
    slots.FormatFrame1 = [](bench::Fbench& f) { linkFor(f).FormatFrame1(); };
    slots.CloseAllOpenedForms = [](bench::Fbench& f) { linkFor(f).CloseAllOpenedForms(); };
}

} // namespace benchlink
