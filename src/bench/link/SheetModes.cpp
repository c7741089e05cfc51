/*
 * Translates a sheet number into the measuring mode it stands for, by position in small constant
 * tables. The model and the sheet mode choose the table and pick reads the entry. The functions
 * keep no state, and an unknown model, sheet mode or sheet number gives nullopt.
 */
#include "bench/link/SheetModes.h"

#include <vector>

namespace benchlink {

namespace {
using Modes = std::vector<std::pair<int, int>>;

// Sheets count from 1 and the table from 0, so sheet 1 reads entry 0; the range test must come
// before the subtraction.
std::optional<std::pair<int, int>> pick(const Modes& modes, int s)
{
    if (s < 1 || s > int(modes.size()))
        return std::nullopt;
    return modes[size_t(s - 1)];
}
} // namespace

std::optional<std::pair<int, int>> KtxyzModeForSheet(const QString& model, int sheetMode, int s)
{
    const QString m = model.trimmed();
    const bool live = sheetMode == 1 || sheetMode == 3;
    const bool log = sheetMode == 2 || sheetMode == 4;
    if (m == QLatin1String("KT 704")) {
        if (live)
            return pick({{1, 0}, {4, 0}, {5, 0}}, s);
        // The same sheet can mean another mode here: sheet 3 is (5, 0) in the live table but (6,
        // 1) in this one.
        if (log)
            return pick({{1, 0}, {4, 0}, {6, 1}, {7, 1}, {8, 0}}, s);
    } else if (m == QLatin1String("KT 724")) {
        if (live || log)
            return pick({{6, 1}, {7, 1}, {8, 0}}, s);
    } else if (m == QLatin1String("KT 734")) {
        if (live || log)
            return pick({{1, 0}, {4, 0}, {6, 1}, {7, 1}, {8, 0}}, s);
    } else if (m == QLatin1String("KT 754")) {
        if (live || log)
            return pick({{10, 1}, {9, 0}}, s);
    } else if (m == QLatin1String("RQ 794") || m == QLatin1String("RQ 797") || m == QLatin1String("RQ 799")) {
        if (sheetMode == 1)
            return pick({{0, 0}, {3, 0}, {4, 0}, {15, 1}, {13, 0}, {14, 0}}, s);
        if (sheetMode == 2)
            return pick({{1, 0}, {4, 0}, {6, 1}, {7, 1}, {8, 0}}, s);
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> RQ988ModeForSheet(int sheetMode, int s)
{
    if (sheetMode == 1)
        return pick({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0}}, s);
    if (sheetMode == 2)
        return pick({{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0}}, s);
    return std::nullopt;
}

std::optional<std::pair<int, int>> RQ197XChannelForSheet(const QString& model, int s)
{
    const QString m = model.trimmed();
    if (s >= 1 && s <= 4 && (m == QLatin1String("RQ 1977") || m == QLatin1String("RQ 1979")))
        return std::make_pair(1, s - 1);
    // Sheet 6 gives channel 2, mode 1.
    if (s >= 5 && s <= 8 && m == QLatin1String("RQ 1979"))
        return std::make_pair(2, s - 5);
    return std::nullopt;
}

} // namespace benchlink
