#pragma once
// A multi-line, read-only text box of an information window: plain text
// only (a meter's texts are never taken for markup), both scroll bars, no
// wrapping. Its text is kept exactly as set, lines ended by CR LF, and shown
// one line per line.
#include <QPlainTextEdit>
#include <QString>

namespace platform::ui {

class TextBox : public QPlainTextEdit {
public:
    explicit TextBox(QWidget* parent = nullptr);

    // The whole text as set (CR LF line ends included).
    QString text() const { return m_text; }
    void setText(const QString& text);
    // Appends a line and its CR LF.
    void appendLine(const QString& line);

private:
    QString m_text;
};

} // namespace platform::ui
