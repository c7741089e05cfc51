/*
 * Displays a converted copy of the text, while m_text keeps the original for text() and
 * appendLine().
 */
#include "platform/ui/TextBox.h"

namespace platform::ui {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TextBox::setText(const QString& text)
{
    m_text = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Drops one final line end; "a\r\nb\r\n" would otherwise show an empty third line.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    setPlainText(shown);
}

void TextBox::appendLine(const QString& line)
{
    setText(m_text + line + QLatin1String("\r\n"));
}

} // namespace platform::ui
