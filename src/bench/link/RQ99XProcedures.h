#pragma once
// The bench window's procedures of the RQ 99X and of the old-protocol RQ 98X,
// registered under the names the bench link calls them by:
//   "Fbench.FormatRQ99XParams"            bool()  identification and setup reading
//   "Fbench.LcdRefresh_RQ984" (987/986/981) void() LCD painters
//   "Fbench.sheet_rfrsh_RQ984Old" (...)     void() row writers
// They work on the link's sample texts, its transactions and its window.
#include <QString>

class QLabel;

namespace benchlink {

class Link;

// The caption of the instrument-information label lblInstInfo, which the
// RQ 99X setup reading extends with its listing.
class InstInfoLabel {
public:
    virtual ~InstInfoLabel() = default;
    virtual QString instInfoCaption() const = 0;
    virtual void setInstInfoCaption(const QString& caption) = 0;
};

// The label of the bench window as InstInfoLabel.
class QLabelInstInfo : public InstInfoLabel {
public:
    explicit QLabelInstInfo(QLabel* label) : m_label(label) {}
    QString instInfoCaption() const override;
    void setInstInfoCaption(const QString& caption) override;

private:
    QLabel* m_label;
};

// Registers the procedures; link and label must outlive the registration
// (WithdrawRQ99XProcedures removes it).
void RegisterRQ99XProcedures(Link& link, InstInfoLabel& label);
void WithdrawRQ99XProcedures();

} // namespace benchlink
