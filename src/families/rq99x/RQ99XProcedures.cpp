/*
 * Connects the shared RQ 99X setup reading and the old-protocol RQ 98X painter and row writer to
 * one Link and its bench window. Setup goes through an adapter that turns the reader's questions
 * into link transactions and view calls. Painting and row writing take the texts already in the
 * link's Readings, together with the current model and command set from Globals, so those must be
 * filled first.
 */
#include "families/rq99x/RQ99XProcedures.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "views/FamilyLink.h"
#include "families/rq99x/RQ98XOld.h"
#include "core/link/RQ99X.h"
#include "views/TwipsBox.h"
#include "platform/basic/Basic.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"

#include <QLabel>

namespace benchlink {

namespace {

using app::D;

// The setup reading's view of the bench window and its link.
class Host : public RQ99X::RQ99XSetupHost {
public:
    explicit Host(Link& link) : m_link(link) {}

    std::optional<QString> GetCalStatus(const QString& command) override
    {
        // A failed transaction becomes an empty optional, which stays distinct from a reply that
        // is an empty text.
        if (!m_link.GetCalStatus(command))
            return std::nullopt;
        return m_link.Readings[2];
    }
    void ShowWrongModel() override { platform::ui::MsgBox(D(126), platform::ui::Mb::OKOnly); }
    void SetWrongModelState() override { Globals::CommErrorState = LinkErrorCodes::WrongModel; }
    QString Text(int n) const override { return m_link.view().text(n); }
    void SetText(int n, const QString& text) override { m_link.view().setText(n, text); }
    QString InstInfo() const override { return m_link.view().instInfoCaption(); }
    void SetInstInfo(const QString& caption) override { m_link.view().setInstInfoCaption(caption); }
    void ShowInstInfo() override
    {
        BenchView& v = m_link.view();
        v.placeInstInfo(false);
        v.setVisible(Control::b_LOG_Download, true);
        // An autolog stopped earlier with another model may have greyed it.
        v.setEnabled(Control::b_LOG_Download, true);
        v.setVisible(Control::fraInstInfo, true);
        v.setVisible(Control::lblInstInfo, true);
    }
    QDate Today() const override { return basic::SerialToDate(basic::Today()); }

private:
    Link& m_link;
};

void paintOld(Link& link)
{
    const OldPaint p = PaintRQ98XOld(Globals::CurrentModel, link.Readings, Globals::BenchCommands);
    BenchView& v = link.view();
    // A label without a value in the paint keeps its present caption.
    for (int i = 0; i < 4; ++i) {
        if (p.paint.lcd[i])
            v.setLcd(i, *p.paint.lcd[i]);
        if (p.paint.um[i])
            v.setUm(i, *p.paint.um[i]);
    }
    // Thrown only after the labels are set, so the readings converted before the bad one are
    // already on the panel.
    if (p.error)
        throw *p.error;
}

} // namespace

void SetInstInfoLabelText(QLabel* label, const QString& caption)
{
    if (!label)
        return;
    label->setText(caption);
    // The label grows to hold every line of its text, as captions grow to
    // their width, and its frame with it.
    const double need = platform::ui::pixelsToTwipsY(label->sizeHint().height(), label);
    // The size hint is in pixels and the layout in twips, hence the conversion; a shorter caption
    // never shrinks the label.
    if (need <= bench::tw::height(label))
        return;
    bench::tw::setHeight(label, need);
    if (QWidget* frame = label->parentWidget()) {
        // Leaves 90 twips under the label: top 120 and need 600 give 810, so a frame 700 high
        // grows to 810.
        const double bottom = bench::tw::top(label) + need + 90;
        if (bottom > bench::tw::height(frame))
            bench::tw::setHeight(frame, bottom);
    }
}

bool FormatRQ99XParams(Link& link)
{
    Host host(link);
    return RQ99X::FormatRQ99XParams(host, Globals::CurrentModel);
}

void LcdRefreshRQ98XOld(Link& link)
{
    paintOld(link);
}

void AppendRowRQ98XOld(Link& link)
{
    BenchView& v = link.view();
    // The unit captions are read from the window at this moment, so the row carries the units now
    // shown.
    SheetRefreshRQ98XOld(v.F1Book1(), Globals::CurrentModel, link.Readings, Globals::BenchCommands, v.um(0), v.um(1));
}

} // namespace benchlink
