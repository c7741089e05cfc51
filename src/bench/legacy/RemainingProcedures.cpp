/*
 * Turns stored readings into LCD text, strips the bench workbook back to a single sheet and
 * gathers trace lines in memory. The three jobs call nothing of each other; the painter only
 * returns its result, while the other two change state in Globals.
 */
#include "bench/legacy/RemainingProcedures.h"

#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>

namespace benchlegacy {

namespace {
// Settings of the workbook known by number only, which the multi-sheet live
// layouts set to 1.
constexpr int kSheetTabs = 109;
constexpr int kBookSetting6 = 6;
constexpr int kDebugLines = 16000;
} // namespace

benchlink::LcdPaint PaintFixedMasks(const benchlink::ReadingTexts& r, const Globals::BenchCommandSet& c)
{
    benchlink::LcdPaint p;
    const int count = std::clamp<int>(c.nmisure, 0, 4);
    // Reading n is shifted in each array: for n = 1 the text comes from r[2], the unit from
    // c.um[1], and both land in slot 0 of the paint.
    for (int n = 1; n <= count; ++n) {
        const QString& t = r[size_t(n + 1)];
        if (t.trimmed().left(3).toUpper() == QLatin1String("ERR"))
            p.lcd[size_t(n - 1)] = QStringLiteral("----");
        else
            p.lcd[size_t(n - 1)] = basic::Format(basic::Val(t), n == 1 ? QStringLiteral("###0.00") : QStringLiteral("###0.0"));
        p.um[size_t(n - 1)] = c.um[size_t(n)];
    }
    return p;
}

void SetBook2SingleSheet(platform::book::Workbook& book)
{
    // Each step has its own PassOver, so a failing one does not keep the later ones from running.
    basic::PassOver([&] { book.SetNumSheets(1); });
    basic::PassOver([&] { book.SetBookSetting(kSheetTabs, 0); });
    basic::PassOver([&] { book.SetBookSetting(kBookSetting6, 2); });
    basic::PassOver([&] { book.ClearRange(-1, -1, -1, -1, platform::book::ClearAll); });
    Globals::SheetRow = 0;
    Globals::DataModified = false;
}

QString DebugLine(const QTime& now, int32_t tick, const QString& first, const QString& second)
{
    return now.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + QString::number(tick)
           + QStringLiteral("  ") + QStringLiteral(" - ") + first + QStringLiteral(" - ") + second;
}

void StoreDebugString(const QString& first, const QString& second)
{
    if (Globals::DebugStringCount >= kDebugLines) {
        Globals::DebugStringCount = 0;
        return;
    }
    const QTime now = basic::SerialToTime(basic::Now());
    // Narrowing through 32 unsigned bits makes a large count wrap: 2147483648 is written as
    // -2147483648.
    const auto tick = static_cast<int32_t>(static_cast<quint32>(platform::GetTickCount()));
    Globals::DebugStrings[size_t(Globals::DebugStringCount)] = DebugLine(now, tick, first, second);
    ++Globals::DebugStringCount;
}

} // namespace benchlegacy
