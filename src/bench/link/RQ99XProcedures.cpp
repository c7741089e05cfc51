/*
 * Publishes the RQ 99X setup reading and the LCD painters and row writers of four old models as
 * named callbacks in the workbook services. Each callback works on the link given at registration
 * and reads the current model from Globals when it runs, so a later change of model needs no new
 * registration. The setup reading reaches the window, the transactions and the label through a
 * Host built afresh for each call. The callbacks hold references, so withdrawal has to come before
 * the link or the label is destroyed.
 */
#include "bench/link/RQ99XProcedures.h"

#include "app/Globals.h"
#include "app/ModelText.h"
#include "bench/link/BenchLink.h"
#include "bench/link/RQ98XOld.h"
#include "bench/link/RQ99X.h"
#include "bench/TwipsBox.h"
#include "platform/basic/Basic.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/Services.h"

#include <QLabel>

namespace benchlink {

namespace {

// Registration and withdrawal both walk this list, so a model added here is covered by both.
const char* const OldModels[] = {"RQ984", "RQ987", "RQ986", "RQ981"};

using app::D;

// The setup reading's view of the bench window and its link.
class Host : public RQ99X::RQ99XSetupHost {
public:
    Host(Link& link, InstInfoLabel& label) : m_link(link), m_label(label) {}

    std::optional<QString> GetCalStatus(const QString& command) override
    {
        // The link leaves the answer in slot 2 of Readings, which the next transaction may
        // overwrite, so it is handed on at once. An empty optional keeps a failed transaction
        // apart from an empty answer.
        if (!m_link.GetCalStatus(command))
            return std::nullopt;
        return m_link.Readings[2];
    }
    void ShowWrongModel() override { platform::ui::MsgBox(D(126), platform::ui::Mb::OKOnly); }
    void SetWrongModelState() override { Globals::CommErrorState = LinkErrorCodes::WrongModel; }
    QString Text(int n) const override { return m_link.view().text(n); }
    void SetText(int n, const QString& text) override { m_link.view().setText(n, text); }
    QString InstInfo() const override { return m_label.instInfoCaption(); }
    void SetInstInfo(const QString& caption) override { m_label.setInstInfoCaption(caption); }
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
    InstInfoLabel& m_label;
};

void paintOld(Link& link)
{
    const OldPaint p = PaintRQ98XOld(Globals::CurrentModel, link.Readings, Globals::BenchCommands);
    BenchView& v = link.view();
    for (int i = 0; i < 4; ++i) {
        // A text or unit without a value leaves its panel field as it was.
        if (p.paint.lcd[i])
            v.setLcd(i, *p.paint.lcd[i]);
        if (p.paint.um[i])
            v.setUm(i, *p.paint.um[i]);
    }
    // Thrown only after the loop, so the texts produced before the error are already on the panel.
    if (p.error)
        throw *p.error;
}

} // namespace

QString QLabelInstInfo::instInfoCaption() const
{
    return m_label ? m_label->text() : QString();
}

void QLabelInstInfo::setInstInfoCaption(const QString& caption)
{
    if (!m_label)
        return;
    m_label->setText(caption);
    // The label grows to hold every line of its text, as captions grow to
    // their width, and its frame with it.
    const double need = platform::ui::pixelsToTwipsY(m_label->sizeHint().height(), m_label);
    // The label only grows: a shorter caption later keeps the height reached before.
    if (need <= bench::tw::height(m_label))
        return;
    bench::tw::setHeight(m_label, need);
    if (QWidget* frame = m_label->parentWidget()) {
        // Leaves 90 twips below the label. With its top at 120 and a need of 600 the bottom is
        // 810, so a frame 700 high grows to 810 and one 900 high stays.
        const double bottom = bench::tw::top(m_label) + need + 90;
        if (bottom > bench::tw::height(frame))
            bench::tw::setHeight(frame, bottom);
    }
}

void RegisterRQ99XProcedures(Link& link, InstInfoLabel& label)
{
    auto& s = workbook::services();
    s.provide<bool()>(QStringLiteral("Fbench.FormatRQ99XParams"), std::function<bool()>([&link, &label] {
        Host host(link, label);
        return RQ99X::FormatRQ99XParams(host, Globals::CurrentModel);
    }));
    for (const char* m : OldModels) {
        const QString model = QString::fromLatin1(m);
        s.provide<void()>(QStringLiteral("Fbench.LcdRefresh_") + model,
                          std::function<void()>([&link] { paintOld(link); }));
        s.provide<void()>(QStringLiteral("Fbench.sheet_rfrsh_") + model + QStringLiteral("Old"),
                          std::function<void()>([&link] {
                              BenchView& v = link.view();
                              // The units are taken from the panel's first two unit fields as they
                              // stand at this moment, not from the painter's result.
                              SheetRefreshRQ98XOld(v.F1Book1(), Globals::CurrentModel, link.Readings,
                                                   Globals::BenchCommands, v.um(0), v.um(1));
                          }));
    }
}

void WithdrawRQ99XProcedures()
{
    auto& s = workbook::services();
    s.withdraw(QStringLiteral("Fbench.FormatRQ99XParams"));
    // The names must be built exactly as at registration, or a callback would stay behind with a
    // reference to the link.
    for (const char* m : OldModels) {
        const QString model = QString::fromLatin1(m);
        s.withdraw(QStringLiteral("Fbench.LcdRefresh_") + model);
        s.withdraw(QStringLiteral("Fbench.sheet_rfrsh_") + model + QStringLiteral("Old"));
    }
}

} // namespace benchlink
