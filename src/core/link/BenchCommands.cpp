/*
 * Finds a model's row in an open recordset and turns it into the command set the bench link uses.
 * LoadBenchCommands reads the whole row into a local copy first, then replaces
 * Globals::BenchCommands and last applies the pH / mV choice. A conversion error therefore leaves
 * the old commands in force.
 */
#include "core/link/BenchCommands.h"

#include "core/Globals.h"
#include "platform/basic/Number.h"
#include "platform/db/Database.h"

namespace benchlink {

namespace {

QVariant field(platform::db::Recordset& rs, const QString& name)
{
    const QVariant v = rs.value(name);
    if (v.isNull())
        throw basic::RuntimeError(basic::Err::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return v;
}

int16_t number(platform::db::Recordset& rs, const QString& name)
{
    const QVariant v = field(rs, name);
    bool ok = false;
    // A value Qt can read as a number is rounded directly; other text goes through CInt's own text
    // conversion, which raises its error when that fails too.
    const double d = v.toDouble(&ok);
    if (!ok)
        return basic::CInt(v.toString());
    return basic::CInt(d);
}

QString text(platform::db::Recordset& rs, const QString& name)
{
    return field(rs, name).toString().trimmed();
}

} // namespace

std::optional<BenchCommandSet> ReadBenchRow(platform::db::Recordset& rs, const QString& model)
{
    const QString wanted = model.trimmed();
    // An empty recordset is at both ends at once; it is left here before MoveFirst asks for a row
    // that does not exist.
    if (rs.bof() && rs.eof())
        return std::nullopt;
    rs.MoveFirst();
    while (!rs.eof()) {
        // A null Model raises error 94 even in a row that would not have matched, since each row
        // is read up to the match.
        if (field(rs, QStringLiteral("Model")).toString().trimmed() == wanted) {
            BenchCommandSet row;
            row.Model = wanted;
            row.cmdprefix = number(rs, QStringLiteral("cmdprefix"));
            row.nmisure = number(rs, QStringLiteral("nmisure"));
            // Columns are numbered from 1 and the arrays follow them: set3 goes into set[3], and
            // element 0 is not filled.
            for (int k = 1; k <= 4; ++k) {
                const QString n = QString::number(k);
                row.set[k] = text(rs, QStringLiteral("set") + n);
                row.cmd[k] = text(rs, QStringLiteral("cmd") + n);
                row.um[k] = text(rs, QStringLiteral("um") + n);
            }
            row.dlyprefix = number(rs, QStringLiteral("dlyprefix"));
            row.dlyset2cmd = number(rs, QStringLiteral("dlyset2cmd"));
            row.dlycmd2set = number(rs, QStringLiteral("dlycmd2set"));
            row.TimeOut = number(rs, QStringLiteral("TimeOut"));
            return row;
        }
        rs.MoveNext();
    }
    return std::nullopt;
}

void ApplyPhMvOption(BenchCommandSet& row, int option)
{
    if (option == 1) {
        row.set[1] = QStringLiteral("MVR");
        row.cmd[1] = QStringLiteral("MV?");
        row.um[1] = QStringLiteral("mV");
    } else {
        row.set[1] = QStringLiteral("PHR");
        row.cmd[1] = QStringLiteral("PH?");
        row.um[1] = QStringLiteral("pH");
    }
}

bool LoadBenchCommands(platform::db::Recordset& rs, const QString& modelListText, int phMvOption)
{
    const auto row = ReadBenchRow(rs, modelListText);
    if (!row)
        return false;
    Globals::BenchCommands = *row;
    // The model tested is CurrentModel, not the list text that chose the row. The option is
    // checked here because ApplyPhMvOption takes every value but 1 as pH, so -1 would overwrite
    // the first pair.
    if (Globals::CurrentModel.trimmed() == QLatin1String("RQ 50984") && (phMvOption == 0 || phMvOption == 1))
        ApplyPhMvOption(Globals::BenchCommands, phMvOption);
    return true;
}

} // namespace benchlink
