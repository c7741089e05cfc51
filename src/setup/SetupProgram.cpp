/*
 * Turns the command line into a setup mode, supplies the language rows and records how the program
 * ends. The end is kept in file-level state that the windows query through ProgramEnded when they
 * are asked to close.
 */
#include "setup/SetupProgram.h"

#include "platform/basic/Number.h"

#include <QCoreApplication>
#include <cmath>

namespace quenlow {

namespace {
bool g_ended = false;
int g_exitCode = 0;
std::function<void(int)> g_handler;
} // namespace

std::optional<int16_t> SetupModeFromCommandLine(const QString& commandLine)
{
    QString text = commandLine;
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    // Only decimal numbers count: "&H1" has no leading decimal number.
    const double value = text.startsWith(QLatin1Char('&')) ? 0.0 : basic::Val(text);
    // Rounding comes before the test: "0.5" gives mode 0, "1.5" gives 2 and so no mode, and an
    // empty command line gives 0.
    const double mode = basic::RoundHalfEven(value);
    if (mode == 0.0 || mode == 1.0)
        return int16_t(mode);
    return std::nullopt;
}

const std::array<LanguageRow, 5>& LanguageTable()
{
    static const std::array<LanguageRow, 5> table{{
        {QStringLiteral("English"), QStringLiteral("8944en.voc"), QStringLiteral("8944en.htm")},
        {QStringLiteral("French"), QStringLiteral("8944fr.voc"), QStringLiteral("8944fr.htm")},
        {QStringLiteral("Italian"), QStringLiteral("8944it.voc"), QStringLiteral("8944it.htm")},
        {QStringLiteral("Greek"), QStringLiteral("8944gr.voc"), QStringLiteral("8944gr.htm")},
        {QStringLiteral("Spanish"), QStringLiteral("8944es.voc"), QStringLiteral("8944es.htm")},
    }};
    return table;
}

void EndProgram(int exitCode)
{
    // Flag and code are set before the handler or Qt's exit runs, so close events caused by either
    // already see the program as ended.
    g_ended = true;
    g_exitCode = exitCode;
    if (g_handler)
        g_handler(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

bool ProgramEnded()
{
    return g_ended;
}

int ExitCode()
{
    return g_exitCode;
}

void SetEndProgramHandler(std::function<void(int)> handler)
{
    g_handler = std::move(handler);
}

void ResetProgramEnded()
{
    // An installed handler stays in place.
    g_ended = false;
    g_exitCode = 0;
}

} // namespace quenlow
