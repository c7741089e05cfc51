#pragma once
// The progress of a portable lot transfer in the main window's status panel:
// the share of the expected length received so far, in whole percent,
// written only when it changes; the panel's caption comes back at the end.
#include <QString>
#include <QtGlobal>

class QLabel;

namespace portable {

class LotProgress {
public:
    explicit LotProgress(QLabel* panel);
    ~LotProgress();
    LotProgress(const LotProgress&) = delete;
    LotProgress& operator=(const LotProgress&) = delete;

    void show(qint64 received, qint64 expected);
    // Shows a whole percent (0 to 100) when it differs from the last one.
    void showPercent(int whole);
    // Ends the progress display and puts the caption back (once).
    void stop();

private:
    QLabel* m_panel = nullptr;
    QString m_caption;
    int m_last = 0;
    bool m_stopped = false;
};

} // namespace portable
