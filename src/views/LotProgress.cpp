/*
 * Borrows the label's text from construction until stop or destruction, so a non-null label must
 * outlive the object.
 */
#include "views/LotProgress.h"

#include <QLabel>

namespace portable {

LotProgress::LotProgress(QLabel* panel) : m_panel(panel)
{
    if (m_panel) {
        m_caption = m_panel->text();
        m_panel->setText(QStringLiteral("0 %"));
    }
}

LotProgress::~LotProgress()
{
    stop();
}

void LotProgress::show(qint64 received, qint64 expected)
{
    // Without a positive expected length this gives 100; 50 of 200 gives 25.
    const double p = expected > 0 ? double(received) / double(expected) * 100 : 100;
    showPercent(p > 100 ? 100 : int(p));
}

void LotProgress::showPercent(int whole)
{
    if (!m_panel || m_stopped || whole == m_last)
        return;
    m_last = whole;
    m_panel->setText(QStringLiteral("%1 %").arg(whole));
    // Paints at once, without waiting for the event loop.
    m_panel->repaint();
}

void LotProgress::stop()
{
    if (m_panel && !m_stopped)
        m_panel->setText(m_caption);
    m_stopped = true;
}

} // namespace portable
