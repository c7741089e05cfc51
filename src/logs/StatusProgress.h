#pragma once
// A window's status label as the progress of a long operation on the link.
#include "platform/ui/LinkBusy.h"

#include <QPalette>
#include <QString>

class QLabel;

namespace logs {

// What a label shows besides its text and a bar drawn on it changes: kept
// when the bar comes, put back when it goes.
class LabelLook {
public:
    LabelLook() = default;
    explicit LabelLook(const QLabel& label);
    void restore(QLabel& label) const;

private:
    QString m_styleSheet;
    QPalette m_palette;
    bool m_ownPalette = false;
    bool m_barInPalette = false;
    Qt::Alignment m_alignment;
};

// What the label says and the share done, drawn as the log downloads draw
// theirs; the label as it was when the operation is over (a message it put
// up last stays). In use while a download shows its own progress there.
class StatusProgress final : public platform::ui::BusyProgress {
public:
    // The label is looked up at every use (a window may build it later).
    explicit StatusProgress(QLabel*& label) : m_label(label) {}
    ~StatusProgress() override { StatusProgress::hide(); }
    StatusProgress(const StatusProgress&) = delete;
    StatusProgress& operator=(const StatusProgress&) = delete;
    bool inUse() const override;
    void show(int percent) override;
    void hide() override;
    QWidget* bar() const override;
    const QLabel* label() const { return m_label; }
    bool shown() const { return m_shown; }

private:
    QLabel*& m_label;
    bool m_shown = false;
    int m_percent = -1;
    QString m_caption;
    QString m_drawn;
    LabelLook m_look;
};

// Draws the label as a bar filled to percent (0 to 100) with the text on it
// in white, repainted at once.
void PaintProgress(QLabel& label, int percent, const QString& text);

// True while a log download draws its progress on the label.
bool DownloadProgressOn(const QLabel* label);

// A message on a status label, drawn at once. While a wait draws its share
// on the label the message waits for the bar: the next share draws it with
// the bar, or the label shows it when the operation is over. (Drawn at once,
// it would show in the bar's look without the share.)
void ShowMessage(QLabel& label, const QString& text);

} // namespace logs
