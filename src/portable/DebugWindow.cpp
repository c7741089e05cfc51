/*
 * Shows sent and received trace lines in two lists and, for a clicked line, its character codes in
 * decimal and hex. The constructor registers the window in g_window and as the trace sink of Util,
 * and the destructor withdraws both. New lines come in through appendSent() and appendReceived().
 * The click handlers pass the current row through LineCodes() and put the result in the pair of
 * labels for that list.
 */
#include "portable/DebugWindow.h"

#include "core/Globals.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

DebugWindow* g_window = nullptr;

QString colour(int r, int g, int b)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b);
}

QFont courier()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.25);
    return f;
}

void appendCode(DebugWindow::Codes& codes, QChar c)
{
    // Only the low byte is shown: U+0141 gives 65 and 41. Hex codes have no leading zero, so 10
    // appears as A.
    const int code = c.unicode() & 0xFF;
    codes.decimal += QLatin1Char(' ') + QString::number(code);
    codes.hex += QLatin1Char(' ') + QString::number(code, 16).toUpper();
}

} // namespace

DebugWindow::DebugWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("DebugWindow"));
    // Closing the window deletes it, which runs the destructor and ends the registration.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Debug Window"));
    platform::ui::resizeTwips(this, 14715, 8565);
    // Fixes the size just set from twips, so it has to follow the resize.
    setFixedSize(size());
    const QString sendBack = colour(192, 255, 255);
    const QString recvBack = colour(255, 255, 192);
    auto label = [this](const char* name, const QString& caption, int left, int top, const QString& back) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("background: %1;").arg(back));
        l->move(platform::ui::twipsToPixelsX(left, this), platform::ui::twipsToPixelsY(top, this));
        l->adjustSize();
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Send message"), 240, 120, sendBack);
    Label2 = label("Label2", QStringLiteral("Receive message"), 7320, 120, recvBack);
    SendList = new QListWidget(this);
    SendList->setObjectName(QStringLiteral("SendList"));
    platform::ui::setGeometryTwips(SendList, 240, 360, 3375, 6105);
    SendList->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(sendBack, colour(0, 0, 192)));
    SendList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ReceiveList = new QListWidget(this);
    ReceiveList->setObjectName(QStringLiteral("ReceiveList"));
    platform::ui::setGeometryTwips(ReceiveList, 3840, 360, 10575, 6150);
    ReceiveList->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(recvBack, colour(128, 0, 0)));
    ReceiveList->setFont(courier());
    ReceiveList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto codeLabel = [&](const char* name, int top, const QString& back) {
        QLabel* l = label(name, QStringLiteral("0"), 240, top, back);
        l->setFont(courier());
        // The label was sized for the default font, so it is measured again after the change to
        // Courier.
        l->adjustSize();
        return l;
    };
    SendLabel = codeLabel("SendLabel", 6600, sendBack);
    SendHexLabel = codeLabel("SendHexLabel", 6960, sendBack);
    RecvLabel = codeLabel("RecvLabel", 7440, recvBack);
    RecvHexLabel = codeLabel("RecvHexLabel", 7800, recvBack);
    ClearCmd = new QPushButton(QStringLiteral("Clear"), this);
    ClearCmd->setObjectName(QStringLiteral("ClearCmd"));
    platform::ui::setGeometryTwips(ClearCmd, 6120, 8040, 2175, 375);

    connect(ClearCmd, &QPushButton::clicked, this, &DebugWindow::ClearCmd_Click);
    connect(SendList, &QListWidget::itemClicked, this, &DebugWindow::SendList_Click);
    connect(ReceiveList, &QListWidget::itemClicked, this, &DebugWindow::ReceiveList_Click);

    // Form_Load
    Globals::DebugTraceOn = false;
    // A window opened later takes over both the pointer and the sink.
    g_window = this;
    Util::SetTraceSink(this);
}

DebugWindow::~DebugWindow()
{
    // Form_Unload
    Globals::DebugTraceOn = false;
    // If a newer window has taken over, the registration belongs to that one and has to stay.
    if (g_window == this) {
        g_window = nullptr;
        Util::SetTraceSink(nullptr);
    }
}

DebugWindow* DebugWindow::instance()
{
    return g_window;
}

// Skips the first 13 characters and begins two places after the first colon in the rest, or at
// index 1 without a colon. If the rest is "AB: xyz", the colon is at 2, the start is 4, and the
// decimal codes are 120 121 122.
DebugWindow::Codes DebugWindow::LineCodes(const QString& line, bool received)
{
    Codes codes;
    const QString kept = line.mid(13);
    const qsizetype colon = kept.indexOf(QLatin1Char(':'));
    const qsizetype start = colon < 0 ? 1 : colon + 2;   // 0-based index of position Start
    const qsizetype length = kept.size();
    // The end is exclusive: a received line gives codes up to index 29 of the kept text, a sent
    // line to its end.
    const qsizetype end = received ? std::min<qsizetype>(30, length) : length;
    for (qsizetype i = start; i < end; ++i)
        appendCode(codes, kept.at(i));
    if (received) {
        codes.decimal += QStringLiteral(" -:- ");
        codes.hex += QStringLiteral(" -:- ");
        // Long received lines also show five codes from near the end. pos counts from 1: with 40
        // characters kept it runs from 35 to 39, which is index 34 to 38. At 31 characters these
        // are index 25 to 29, already listed before the separator.
        if (length > 30)
            for (qsizetype pos = length - 5; pos <= length - 1; ++pos)
                appendCode(codes, kept.at(pos - 1));
    }
    return codes;
}

void DebugWindow::ClearCmd_Click()
{
    ReceiveList->clear();
    SendList->clear();
    for (QLabel* l : {SendLabel, SendHexLabel, RecvLabel, RecvHexLabel})
        l->clear();
}

void DebugWindow::SendList_Click()
{
    // Several rows can be selected, but the codes are those of the current one.
    const QListWidgetItem* item = SendList->currentItem();
    // Without a row the text is empty; the start then lies past the end and no codes come out.
    const Codes codes = LineCodes(item ? item->text() : QString(), false);
    SendLabel->setText(codes.decimal);
    SendHexLabel->setText(codes.hex);
    // The labels are in no layout, so they have to be resized to fit the new text.
    SendLabel->adjustSize();
    SendHexLabel->adjustSize();
}

void DebugWindow::ReceiveList_Click()
{
    const QListWidgetItem* item = ReceiveList->currentItem();
    // A received line has the separator even when it is short or empty.
    const Codes codes = LineCodes(item ? item->text() : QString(), true);
    RecvLabel->setText(codes.decimal);
    RecvHexLabel->setText(codes.hex);
    RecvLabel->adjustSize();
    RecvHexLabel->adjustSize();
}

void DebugWindow::appendSent(const QString& line)
{
    SendList->addItem(line);
    // Scrolls to the newest line and makes it current. No itemClicked comes from this, so the
    // labels keep the codes of the line clicked last.
    SendList->setCurrentRow(SendList->count() - 1);
}

void DebugWindow::appendReceived(const QString& line)
{
    ReceiveList->addItem(line);
    ReceiveList->setCurrentRow(ReceiveList->count() - 1);
}
