#include "core/Trace.h"

#include "core/Globals.h"
#include "platform/basic/Regional.h"
#include "platform/os/AppFolder.h"
#include "platform/basic/CodePage.h"
#include "core/PhotometerGlobals.h"

#include <QFile>
#include <QFileInfo>

namespace Util {

namespace {

TraceSink* g_sink = nullptr;
std::function<QTime()> g_now;

QTime currentTime()
{
    return g_now ? g_now() : QTime::currentTime();
}

// debug.log is restarted once it has grown past this many bytes.
constexpr qint64 TraceFileLimit = 1000000;

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A traced text holds the line's bytes one per character; other characters
// (from the dictionary, say) are written in the ANSI code page.
QByteArray toFileBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() <= 0xFF)
            out.append(char(c.unicode()));
        else
            out.append(platform::os::encodeAnsi(QString(c)));
    }
    return out;
}

// One quoted record as the run time's record writer produces it: quotes
// inside are not doubled.
void appendRecord(QByteArray& out, const QString& text)
{
    out.append('"');
    out.append(toFileBytes(text));
    out.append("\"\r\n");
}

void trace(bool sent, const QString& text)
{
    if (!sent && text.isEmpty())
        return;
    if (!Globals::DebugTraceOn)
        return;
    try {
        const QString line = TraceLine(sent, currentTime(), Globals::YxxRetryCount, text);
        if (g_sink) {
            if (sent)
                g_sink->appendSent(line);
            else
                g_sink->appendReceived(line);
        }
        const QString codeLine =
            TracePrefix(sent, currentTime(), Globals::YxxRetryCount, int(text.size())) +
            TraceCodes(line);

        const QString folder =
            Globals::AppPath.isEmpty() ? platform::os::appFolder() : Globals::AppPath;
        const QString path = folder + QStringLiteral("debug.log");
        const QFileInfo info(path);
        if (info.exists() && info.size() > TraceFileLimit)
            QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.write(TraceRecords(line, codeLine));
        file.close();
    } catch (...) {
        // A trace never disturbs the caller's own operation.
    }
}

} // namespace

void SetTraceSink(TraceSink* sink)
{
    g_sink = sink;
}

void SetTraceTimeSource(std::function<QTime()> now)
{
    g_now = std::move(now);
}

QString TraceTime(const QTime& time)
{
    const int h = time.hour();
    int h12 = h % 12;
    if (h12 == 0)
        h12 = 12;
    const basic::RegionalSettings& r = basic::regional();
    return twoDigits(h12) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') +
           twoDigits(time.second()) + QLatin1Char(' ') + (h < 12 ? r.s1159 : r.s2359);
}

QString TracePrefix(bool sent, const QTime& time, int retryCount, int length)
{
    return (sent ? QStringLiteral(" S ") : QStringLiteral(" R ")) + TraceTime(time) +
           QStringLiteral(" e(") + QString::number(retryCount) + QStringLiteral(") ") +
           QString::number(length) + QStringLiteral(" : ");
}

bool IsTraceMarker(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral("---"));
    return at >= 0 && at <= 2;
}

QString TraceLine(bool sent, const QTime& time, int retryCount, const QString& text)
{
    if (IsTraceMarker(text))
        return QStringLiteral("  ") + text;
    return TracePrefix(sent, time, retryCount, int(text.size())) + text;
}

QString TraceCodes(const QString& line)
{
    // The text starts two characters after the first ":" from the 13th
    // character on, which is the ":" of " : " (the time's own colons come
    // before it).
    const qsizetype colon = line.indexOf(QLatin1Char(':'), 12);
    if (colon < 0)
        return {};
    QString codes;
    for (qsizetype i = colon + 2; i < line.size(); ++i)
        codes += QLatin1Char(' ') +
                 QString::number(line.at(i).unicode() & 0xFF, 16).toUpper();
    return codes;
}

QByteArray TraceRecords(const QString& line, const QString& codeLine)
{
    QByteArray out;
    appendRecord(out, line + QLatin1Char('\r'));
    if (!line.contains(QStringLiteral("---")))
        appendRecord(out, codeLine);
    return out;
}

void TraceSent(const QString& text)
{
    trace(true, text);
}

void TraceReceived(const QString& text)
{
    trace(false, text);
}

} // namespace Util
