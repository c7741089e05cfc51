#pragma once
// The serial trace window: the trace writers add a line to SendList for every
// text sent on a serial port and to ReceiveList for every text received,
// while Globals::DebugTraceOn is set. A click on a line shows the character
// codes of its traced text in decimal and hexadecimal. Loading and unloading
// the window clear the switch; the main window's Ctrl+Shift+T opens it and
// then switches the trace on.
#include "core/Trace.h"

#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class DebugWindow : public QWidget, public Util::TraceSink {
    Q_OBJECT
public:
    explicit DebugWindow(QWidget* parent = nullptr);
    ~DebugWindow() override;

    // The loaded window, nullptr when none.
    static DebugWindow* instance();

    void ClearCmd_Click();
    void SendList_Click();
    void ReceiveList_Click();

    // The codes of a clicked line as the two labels show them: the part of
    // the line from its 14th character, from two characters after its first
    // ":" on; a received line up to character 30, then " -:- " and, for a
    // longer part, the codes of the five characters before its last.
    struct Codes {
        QString decimal;
        QString hex;
    };
    static Codes LineCodes(const QString& line, bool received);

    // Util::TraceSink
    void appendSent(const QString& line) override;
    void appendReceived(const QString& line) override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* SendList = nullptr;
    QListWidget* ReceiveList = nullptr;
    QLabel* SendLabel = nullptr;
    QLabel* SendHexLabel = nullptr;
    QLabel* RecvLabel = nullptr;
    QLabel* RecvHexLabel = nullptr;
    QPushButton* ClearCmd = nullptr;
};
