// What all the log downloads share.
#include "logs/LogDownload.h"
#include "logs/StatusProgress.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "logs/LogParsers.h"
#include "logs/LogRecords.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"

#include <QLabel>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

namespace logs {

namespace Mb = platform::ui::Mb;

namespace {

ProgressPanel* g_panel = nullptr;
// The label a download draws its progress on now.
const QLabel* g_runningLabel = nullptr;
// The share of a long wait drawn on a label now.
StatusProgress* g_waitShare = nullptr;

using app::D;

} // namespace

void SetProgressPanel(ProgressPanel* panel)
{
    g_panel = panel;
}

ProgressPanel* CurrentProgressPanel()
{
    return g_panel;
}

// ---- the status label as a progress bar ----------------------------------

namespace {

// A label that fills its own background and has no style sheet carries the
// bar in its palette: a new share then repaints the label alone, with no
// style sheet to parse and apply at every step. Any other label (one its
// window styles, or whose panel shows through) is drawn by a style sheet.
bool barInPalette(const QLabel& label)
{
    return label.autoFillBackground() && label.styleSheet().isEmpty();
}

} // namespace

LabelLook::LabelLook(const QLabel& label)
    : m_styleSheet(label.styleSheet()),
      m_palette(label.palette()),
      m_ownPalette(label.testAttribute(Qt::WA_SetPalette)),
      m_barInPalette(barInPalette(label)),
      m_alignment(label.alignment())
{
}

void LabelLook::restore(QLabel& label) const
{
    if (m_barInPalette) {
        label.setPalette(m_ownPalette ? m_palette : QPalette());
        if (label.styleSheet() != m_styleSheet)
            label.setStyleSheet(m_styleSheet);
    } else {
        label.setStyleSheet(m_styleSheet);
    }
    label.setAlignment(m_alignment);
}

void PaintProgress(QLabel& label, int percent, const QString& text)
{
    const qreal stop = std::clamp(percent, 0, 100) / 100.0;
    const qreal rest = std::min<qreal>(1, stop + 0.0001);
    label.setText(text);
    label.setAlignment(Qt::AlignCenter);
    if (barInPalette(label)) {
        // Left to right across the whole label, frame included, as the
        // style sheet's gradient.
        QLinearGradient bar(0, 0, 1, 0);
        bar.setCoordinateMode(QGradient::ObjectBoundingMode);
        const QColor navy(0, 0, 128);
        const QColor gray(128, 128, 128);
        bar.setColorAt(0, navy);
        bar.setColorAt(stop, navy);
        bar.setColorAt(rest, gray);
        bar.setColorAt(1, gray);
        QPalette palette = label.palette();
        palette.setBrush(label.backgroundRole(), bar);
        palette.setColor(label.foregroundRole(), Qt::white);
        label.setPalette(palette);
    } else {
        label.setStyleSheet(QStringLiteral("color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                           "stop:0 navy, stop:%1 navy, stop:%2 gray, stop:1 gray);")
                                .arg(stop)
                                .arg(rest));
    }
    label.repaint();
}

void LabelProgress::begin()
{
    // The share of the wait before it gives way: the caption under it is
    // the one to put back.
    if (g_waitShare && g_waitShare->label() == m_label)
        g_waitShare->hide();
    m_caption = m_label->text();
    m_drawn = m_caption;
    m_look = LabelLook(*m_label);
    g_runningLabel = m_label;
    setPercent(0);
}

void LabelProgress::setPercent(int percent)
{
    const int p = std::clamp(percent, 0, 100);
    if (m_label->text() != m_drawn)
        m_caption = m_label->text();
    m_drawn = QStringLiteral("%1%").arg(p);
    PaintProgress(*m_label, p, m_drawn);
}

void LabelProgress::end()
{
    if (g_runningLabel == m_label)
        g_runningLabel = nullptr;
    m_look.restore(*m_label);
    m_label->setStyleSheet(QString());
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A message put up while the bar showed (a disconnect's) is the caption.
    if (m_label->text() != m_drawn)
        m_caption = m_label->text();
    m_label->setText(m_caption);
    m_label->repaint();
}

bool DownloadProgressOn(const QLabel* label)
{
    return label && g_runningLabel == label;
}

void ShowMessage(QLabel& label, const QString& text)
{
    label.setText(text);
    if (!(g_waitShare && g_waitShare->label() == &label && g_waitShare->shown()))
        label.repaint();
}

bool StatusProgress::inUse() const
{
    return DownloadProgressOn(m_label);
}

QWidget* StatusProgress::bar() const
{
    return m_label;
}

void StatusProgress::show(int percent)
{
    if (!m_label || inUse())
        return;
    g_waitShare = this;
    // The waits offer the share at every hand-over: a bar that shows it
    // already is not drawn again.
    if (m_shown && percent == m_percent && m_label->text() == m_drawn)
        return;
    // A message put up since the last drawing is what the bar says now.
    if (!m_shown || m_label->text() != m_drawn) {
        if (!m_shown)
            m_look = LabelLook(*m_label);
        m_caption = m_label->text();
    }
    m_shown = true;
    m_percent = percent;
    m_drawn = m_caption.isEmpty() ? QStringLiteral("%1%").arg(percent)
                                  : QStringLiteral("%1  %2%").arg(m_caption).arg(percent);
    PaintProgress(*m_label, percent, m_drawn);
}

void StatusProgress::hide()
{
    if (g_waitShare == this)
        g_waitShare = nullptr;
    if (!m_shown || !m_label)
        return;
    m_shown = false;
    m_look.restore(*m_label);
    if (m_label->text() == m_drawn)
        m_label->setText(m_caption);
    m_label->repaint();
}

void LabelProgress::takeFocus()
{
    m_label->setFocus();
}

// ---- commands, counts, progress -------------------------------------------

QString RecordCommand(const QString& prefix, int record)
{
    return prefix + QStringLiteral("%1").arg(record, 3, 10, QLatin1Char('0'));
}

namespace {

bool countReadable(const QString& reply)
{
    return basic::IsNumeric(reply.left(3));
}

} // namespace

std::optional<int16_t> RecordCount(const QString& reply)
{
    if (!countReadable(reply))
        return std::nullopt;
    std::optional<int16_t> count;
    basic::PassOver([&] { count = basic::CInt(basic::Val(reply)); });
    return count;
}

std::optional<std::vector<int16_t>> RecordCounts(const QString& reply, int fields)
{
    if (!countReadable(reply))
        return std::nullopt;
    std::vector<int16_t> counts;
    for (int k = 0; k < fields; ++k) {
        const QString field = basic::Mid(reply, 1 + 4 * k, 4).trimmed();
        bool whole = !field.isEmpty();
        for (const QChar c : field)
            whole = whole && c.isDigit();
        if (!whole)
            return std::nullopt;
        const int value = field.toInt();
        if (value > 32767)
            return std::nullopt;
        counts.push_back(int16_t(value));
    }
    return counts;
}

int RoundedPercent(int done, int total)
{
    if (total <= 0)
        return 100;
    return std::clamp(int(basic::RoundHalfEven(done * 100.0 / total)), 0, 100);
}

int TruncatedPercent(int done, int total)
{
    if (total <= 0)
        return 100;
    return std::clamp(done * 100 / total, 0, 100);
}

// ---- closing messages ---------------------------------------------------------

void ShowDownloadFailure(int16_t errorState, Failure reason, bool alreadyShown)
{
    const QString cr = QStringLiteral("\r");
    switch (errorState) {
    case 6:
        platform::ui::MsgBox(D(215) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
        return;
    case 7:
        platform::ui::MsgBox(D(210) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
        return;
    case 8:
        platform::ui::MsgBox(D(217) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
        return;
    case 0:
        switch (reason) {
        case Failure::Link:
            if (!alreadyShown)
                platform::ui::MsgBox(D(25), Mb::OKOnly + Mb::Critical);
            return;
        case Failure::Unreadable:
            platform::ui::MsgBox(D(591), Mb::OKOnly + Mb::Exclamation);
            return;
        case Failure::Unsupported:
            platform::ui::MsgBox(D(592), Mb::OKOnly + Mb::Exclamation);
            return;
        }
        return;
    default:
        platform::ui::MsgBox(D(25), Mb::OKOnly + Mb::Critical);
        return;
    }
}

QString RecordCountLines(int kept, int leftOut)
{
    return QStringLiteral("\r%1 %2\r%3 %4").arg(D(594)).arg(kept).arg(D(595)).arg(leftOut);
}

void ShowRecordsLeftOut(int leftOut, int kept)
{
    if (leftOut <= 0)
        return;
    platform::ui::MsgBox(D(593) + RecordCountLines(kept, leftOut),
                         Mb::OKOnly + Mb::Exclamation);
}

} // namespace logs
