#include "workbook/HeaderContent.h"

#include "app/Globals.h"
#include "app/IniFiles.h"

namespace workbook {

QString Dict(int n)
{
    if (n < 0 || n >= Globals::DictTexts.size())
        return {};
    return Globals::DictTexts.at(n);
}

QString ChecksumStateText(int state, bool portable)
{
    switch (state) {
    case 1: return Dict(portable ? 131 : 115);
    case 2: return Dict(portable ? 130 : 116);
    case 3: return Dict(portable ? 140 : 117);
    default: return {};
    }
}

bool IsThermometerModel(const QString& m)
{
    return m == QLatin1String("RQ 56867R") || m == QLatin1String("RQ 56887R")
        || m == QLatin1String("RQ 56869R") || m == QLatin1String("RQ 56889R");
}

int AnsiCodePage()
{
    return ArkiFunz::IsGreekLanguageName(Globals::LanguageName) ? 1253 : 1252;
}

namespace {

bool inList(const QString& m, std::initializer_list<const char*> list)
{
    for (const char* s : list)
        if (m == QLatin1String(s))
            return true;
    return false;
}

const std::initializer_list<const char*> kLotModeModels = {
    "RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754", "RQ 1977", "RQ 1979"};

} // namespace

QVector<HeaderCell> HeaderBlockCells(const HeaderInput& in)
{
    QVector<HeaderCell> cells;
    const bool p = in.portable;
    const QString model = in.model.trimmed();
    auto text = [&](int r, int c, const QString& t) { cells.append({r, c, t, false}); };
    auto entry = [&](int r, int c, const QString& t) { cells.append({r, c, t, true}); };

    text(1, 1, in.productLine);
    text(3, 1, Dict(p ? 135 : 110));
    if (!p) {
        const QString marker = Dict(286);
        if (in.multiSheet) {
            text(3, 3, (in.sheetMode == 2 || in.sheetMode == 4) ? marker : QString());
        } else if (model == QLatin1String("Y644")) {
            text(3, 3, in.yxxLayoutKind == 2 ? marker : QString());
        } else if (inList(model, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"})) {
            text(3, 3, in.sheetMode == 2 ? marker : QString());
        } else if (inList(model, {"RQ 984", "RQ 987", "RQ 986", "RQ 981"})) {
            text(3, 3, in.rq988SheetMode == 2 ? marker : QString());
        }
    }
    text(3, 2, model);
    if (p) {
        text(4, 1, Dict(144));
        text(4, 2, in.instrumentId.trimmed());
        text(5, 1, Dict(13));
        if (!in.multiSheet) {
            if (inList(model, kLotModeModels)) {
                text(5, 3, Dict(150));
                text(5, 4, QString::number(in.headerLotMode));
            } else if (model == QLatin1String("RQ 53377") && in.lotNumber >= 1 && in.lotNumber <= 16) {
                text(5, 3, Dict(187) + QLatin1String(":  ") + in.lotTag);
                text(6, 3, Dict(188) + QLatin1String(":  ") + in.lotName);
            }
        }
        text(5, 2, QString::number(in.lotNumber));
    }
    text(6, 1, Dict(p ? 136 : 112));
    text(6, 2, QString::number(in.lastRow));
    text(7, 1, Dict(p ? 137 : 113));
    entry(7, 2, in.firstDate);
    text(8, 1, Dict(p ? 138 : 114));
    entry(8, 2, in.firstTime);
    text(9, 1, Dict(p ? 139 : 118));
    for (int c = 1; c <= in.columnTitles.size(); ++c)
        text(13, c, in.columnTitles.at(c - 1));
    entry(9, 3, ChecksumStateText(in.checksumState, p));
    return cells;
}

} // namespace workbook
