#pragma once
// The serial trace: every text sent to or received from a meter, while
// Globals::DebugTraceOn is set. Each text gives one line in the trace window's
// send or receive list and, with a line of character codes, two quoted records
// appended to debug.log in the application folder.
#include <QByteArray>
#include <QString>
#include <QTime>
#include <functional>

namespace Util {
void TraceSent(const QString& text);
void TraceReceived(const QString& text);

// The two lists of the trace window. The window registers itself here; each
// append adds the line at the end of its list and selects it. Without a
// registered sink the lists are skipped and only debug.log is written.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void appendSent(const QString& line) = 0;
    virtual void appendReceived(const QString& line) = 0;
};
// Registers the sink (nullptr removes it). The caller keeps ownership.
void SetTraceSink(TraceSink* sink);

// Time of day used for the trace lines; an empty function restores the
// system time.
void SetTraceTimeSource(std::function<QTime()> now);

// Pieces of a trace line, public for the window and the tests.
// "hh:mm:ss AMPM": 12-hour clock, then the regional AM or PM designator.
QString TraceTime(const QTime& time);
// " S " / " R " tag, time, " e(" retry ") ", length, " : ": the start of both
// the line and the code line.
QString TracePrefix(bool sent, const QTime& time, int retryCount, int length);
// True when the first "---" of the text starts at its 1st, 2nd or 3rd character.
bool IsTraceMarker(const QString& text);
// The list line: the marker line ("  " + text) or prefix + text.
QString TraceLine(bool sent, const QTime& time, int retryCount, const QString& text);
// " XX" per character (low eight bits, upper-case hex, no leading zero) of the
// part of the line that follows the " : " separator.
QString TraceCodes(const QString& line);
// The bytes the call appends to debug.log for this line and code line; the
// code line record is left out when the line contains "---".
QByteArray TraceRecords(const QString& line, const QString& codeLine);
} // namespace Util
