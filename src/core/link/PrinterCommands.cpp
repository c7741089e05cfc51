/*
 * Sorts the portable models into families and reads the command row of a model from a recordset.
 * The family decides how RequestFrame and SetFrame lay out their writes, and two of the predicates
 * are derived from it; the other two keep lists of their own. LookupPrinterRow finds the row and
 * hands the recordset, still standing on it, to ReadPrinterRow, whose helpers turn null fields
 * into empty texts or zeros.
 */
#include "core/link/PrinterCommands.h"

#include "core/InstrumentDatabase.h"
#include "core/ModelText.h"
#include "platform/basic/Number.h"
#include "platform/db/Database.h"

#include <QVariant>
#include <initializer_list>

namespace portable {

namespace {

using app::IsOneOf;

QString text(const platform::db::Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QLatin1String(field));
    // Trimming means that a prefix or command stored with blanks at its ends is sent without them.
    return v.isNull() ? QString() : v.toString().trimmed();
}

int16_t integer(const platform::db::Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QLatin1String(field));
    return v.isNull() ? int16_t(0) : basic::CInt(v.toDouble());
}

double real(const platform::db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

// No model stands in two lists, so the order of the tests does not matter. A name found in none
// becomes Other, which RequestFrame treats like the numbered groups and the turbidity meters.
Family FamilyOf(const QString& model)
{
    if (IsOneOf(model, {"RQ 501144", "RQ 9144", "PH 647"}))
        return Family::RQ501144;
    if (IsOneOf(model, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"}))
        return Family::KTXYZ;
    if (IsOneOf(model, {"RQ 1977", "RQ 1979"}))
        return Family::RQ197X;
    if (IsOneOf(model, {"RQ 53914", "PH 614", "RQ 53964", "RQ 53314", "RQ 53394", "RQ 53374"}))
        return Family::Group1;
    if (IsOneOf(model, {"RQ 53377", "RQ 53341", "RQ 53347"}))
        return Family::Group2;
    if (IsOneOf(model, {"RQ 55711", "RQ 53784", "RQ 53704", "RQ 53604", "PH 984", "RQ 53714", "KT 640"}))
        return Family::Group3;
    if (IsOneOf(model, {"RQ 56246-77", "Y 791"}))
        return Family::Turbidity;
    return Family::Other;
}

bool IsIdentifiedLogger(const QString& model)
{
    const Family f = FamilyOf(model);
    return f == Family::Group1 || f == Family::Group2 || f == Family::Group3;
}

bool IsPrefixModel(const QString& model)
{
    const Family f = FamilyOf(model);
    return f == Family::RQ501144 || f == Family::KTXYZ;
}

// Group1 without PH 614, plus all of Group2. The list is separate from FamilyOf, so a model added
// there is not picked up here.
bool IsParModel(const QString& model)
{
    return IsOneOf(model, {"RQ 53914", "RQ 53964", "RQ 53314", "RQ 53394", "RQ 53374", "RQ 53377", "RQ 53341",
                         "RQ 53347"});
}

// Cuts across the families: both Turbidity models, but just KT 640 and RQ 53604 out of Group3.
bool HasCheckByteReplies(const QString& model)
{
    return IsOneOf(model, {"KT 640", "RQ 53604", "Y 791", "RQ 56246-77"});
}

PrinterCommandSet ReadPrinterRow(const platform::db::Recordset& rs)
{
    PrinterCommandSet row;
    row.prefix = integer(rs, "prefix");
    row.setprefix = text(rs, "setprefix");
    row.requestprefix = text(rs, "requestprefix");
    row.ACK = integer(rs, "ACK");
    row.NAK = integer(rs, "NAK");
    row.start = integer(rs, "start");
    row.end = integer(rs, "end");
    row.status = text(rs, "status");
    row.setlot = text(rs, "setlot");
    row.getlot = text(rs, "getlot");
    row.endcmd = text(rs, "endcmd");
    row.baudcmd = text(rs, "baudcmd");
    row.prefixdelay = integer(rs, "prefixdelay");
    row.datadelay = integer(rs, "datadelay");
    row.cmd2cmddelay = integer(rs, "cmd2cmddelay");
    row.TimeOut = integer(rs, "TimeOut");
    row.nch = integer(rs, "nch");
    // The numbered columns start at 1, and so do the arrays; index 0 is not filled.
    for (int k = 1; k <= 4; ++k) {
        const QString n = QString::number(k);
        const QVariant d = rs.value(QStringLiteral("descr") + n);
        row.descr[k] = d.isNull() ? QString() : d.toString().trimmed();
        row.q[k] = real(rs, QStringLiteral("q") + n);
        row.m[k] = real(rs, QStringLiteral("m") + n);
    }
    return row;
}

std::optional<PrinterCommandSet> LookupPrinterRow(platform::db::Recordset& rs, const QString& key)
{
    const QString wanted = key.trimmed();
    // An empty recordset is at both ends at once; it is answered here, before any move.
    if (rs.bof() && rs.eof())
        return std::nullopt;
    // Starting from the first row makes the result independent of where an earlier lookup left the
    // recordset. After a match it stays on the matching row.
    rs.MoveFirst();
    while (!rs.eof()) {
        const QString model = rs.value(QStringLiteral("Model")).toString().trimmed();
        // The alias lets one list name use the row stored under another model name. The first row
        // that fits either way wins.
        if (model == wanted
            || (wanted == Globals::PortableAliasListModel && model == Globals::PortableAliasRowModel))
            return ReadPrinterRow(rs);
        rs.MoveNext();
    }
    return std::nullopt;
}

} // namespace portable
