/*
 * Gives the photometer procedures access to the bench window through the Modulo1::PhotometerWindow
 * interface. PhotometerView hands out a View that forwards calls to the window's widgets and
 * members and keeps no data beyond its reference to the window. The View is created on the first
 * request and becomes a child of the window, so later requests find the same one and it is
 * destroyed with the window. Callers may keep its address only as long as the window lives.
 */
#include "bench/FbenchPhotometer.h"

#include "bench/Fbench.h"
#include "views/TwipsBox.h"
#include "platform/book/F1Book.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace bench {

namespace {

// Being a QObject serves ownership and lookup: the window deletes the view as its child, and
// PhotometerView finds it by object name.
class View final : public QObject, public Modulo1::PhotometerWindow {
public:
    // The name must equal the one PhotometerView searches for; otherwise each request would add
    // another view to the window.
    explicit View(Fbench& f) : QObject(&f), m_f(f) { setObjectName(QStringLiteral("PhotometerView")); }

    platform::book::Workbook& F1Book1() override { return *m_f.F1Book1; }
    void setSheetWidthTwips(int twips) override
    {
        // As wide as asked, but cut at the window's edge as a resize of the
        // window cuts it: the window does not grow for its sheet. The
        // workbook fills the panel (its layout sizes it).
        const double width = std::min<double>(twips, m_f.gridRoomTwips());
        // Compared in pixels, the unit the widget keeps, so that a request that comes to the
        // present width causes no resize. With 9000 twips asked and room for 7200, the width
        // compared and set is 7200.
        if (platform::ui::twipsToPixelsX(width, &m_f) != m_f.SSPanel2->width())
            tw::setWidth(m_f.SSPanel2, width);
    }
    int screenWidthTwips() const override { return int(platform::ui::screenSizeTwips(&m_f).width()); }
    void setToBeSaved(bool value) override { m_f.setToBeSaved(value); }

    QString lcd(int i) const override { return m_f.LCD[size_t(i)]->text(); }
    void setLcd(int i, const QString& c) override
    {
        m_f.LCD[size_t(i)]->setText(c);
        // Draws the new value at once, without waiting for the event loop, so that it shows even
        // while a procedure is still running.
        m_f.LCD[size_t(i)]->repaint();
    }
    QString um(int i) const override { return m_f.um[size_t(i)]->text(); }
    void setUm(int i, const QString& c) override { m_f.um[size_t(i)]->setText(c); }
    void showLcd(int i, int points) override
    {
        QLabel* l = m_f.LCD[size_t(i)];
        QFont font = l->font();
        // The size is set before the label is shown, so that it does not first appear in its old
        // size.
        font.setPointSize(points);
        l->setFont(font);
        l->setVisible(true);
    }

    QString putmsg(const QString& text) override { return m_f.putmsg(text); }
    void setEnabled(Modulo1::Control c, bool on) override
    {
        // A control that has no case in widget gives null and is passed over.
        if (QWidget* w = widget(c))
            w->setEnabled(on);
    }
    void setConnectCaption(const QString& caption) override
    {
        m_f.b_connect->setText(caption);
        m_f.fitCaptions();
    }
    void setAutologCaption(const QString& caption) override
    {
        m_f.b_autolog->setText(caption);
        m_f.fitCaptions();
    }
    QString modelListText() const override { return m_f.cmb_model->currentText(); }
    void clearTexts() override
    {
        // Empties the text boxes of all ten rows; their labels and visibility stay as they are.
        for (QLineEdit* t : {m_f.Text1, m_f.Text2, m_f.Text3, m_f.Text4, m_f.Text5, m_f.Text6, m_f.Text7, m_f.Text8,
                             m_f.Text9, m_f.Text10})
            t->clear();
    }

    bool enable_timer(bool on) override { return m_f.enable_timer(on); }
    void stopTimer() override { m_f.tmr_lcd->stop(); }
    void autolog_stop() override { m_f.autolog_stop(); }
    void lcd_clear() override { m_f.lcd_clear(); }

private:
    QWidget* widget(Modulo1::Control c) const
    {
        using Modulo1::Control;
        switch (c) {
        case Control::b_logsample: return m_f.b_logsample;
        case Control::b_autolog: return m_f.b_autolog;
        case Control::LogCmd: return m_f.LogCmd;
        case Control::FunctionCmd: return m_f.FunctionCmd;
        case Control::b_exit: return m_f.b_exit;
        case Control::b_open: return m_f.b_open;
        case Control::b_connect: return m_f.b_connect;
        case Control::b_settings: return m_f.b_settings;
        case Control::b_save: return m_f.b_save;
        case Control::b_export: return m_f.b_export;
        case Control::b_print: return m_f.b_print;
        case Control::b_clear: return m_f.b_clear;
        case Control::b_help: return m_f.b_help;
        case Control::b_about: return m_f.b_about;
        case Control::b_plot: return m_f.b_plot;
        case Control::Channelfrm: return m_f.Channelfrm;
        case Control::Option1_0: return m_f.Option1[0];
        case Control::Option1_1: return m_f.Option1[1];
        case Control::cmb_model: return m_f.cmb_model;
        }
        // Covers a value without a case; setEnabled relies on this null.
        return nullptr;
    }

    Fbench& m_f;
};

} // namespace

Modulo1::PhotometerWindow& PhotometerView(Fbench& window)
{
    // Only direct children are searched, since the view's parent is the window itself. The search
    // is for a plain QObject because View has no Q_OBJECT macro and therefore no type of its own
    // that findChild could match.
    QObject* found = window.findChild<QObject*>(QStringLiteral("PhotometerView"), Qt::FindDirectChildrenOnly);
    // The cast gives null both when nothing was found and when the object found is not a View;
    // either way a new one is made.
    if (auto* v = dynamic_cast<View*>(found))
        return *v;
    // Not a leak: the constructor passes the window as parent, which takes ownership.
    return *new View(window);
}

} // namespace bench
