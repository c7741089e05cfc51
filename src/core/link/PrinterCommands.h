#pragma once
// The protocol row of the selected portable model (table Printer of
// instr.mdb) and the model families that the portable link tells apart.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace platform::db {
class Recordset;
}

// The row of table Printer held in memory; fields in the order of the row.
// descr, q and m are indexed by channel number 1 to 4 (element 0 unused).
struct PrinterCommandSet {
    int16_t prefix = 0;          // code of the character sent ahead of some frames
    QString setprefix;           // text sent ahead of every set command
    QString requestprefix;       // text sent ahead of every request; "---" = none
    int16_t ACK = 0;
    int16_t NAK = 0;             // held, never looked for
    int16_t start = 0;           // held, never looked for
    int16_t end = 0;             // last character of a text packet
    QString status;
    QString setlot;
    QString getlot;
    QString endcmd;
    QString baudcmd;
    int16_t prefixdelay = 0;     // ms
    int16_t datadelay = 0;       // ms
    int16_t cmd2cmddelay = 0;    // ms
    int16_t TimeOut = 0;         // ms
    int16_t nch = 0;
    std::array<QString, 5> descr{};
    std::array<double, 5> q{};
    std::array<double, 5> m{};
};

namespace Globals {
// The row of CurrentModel; only Fprinter::get_printercmd writes it.
inline PrinterCommandSet PrinterCommands;
// The connected portable meter reports temperatures in degrees Celsius.
inline bool PortableCelsius = false;
// [53377] LastTempDegree: the temperature title last shown for the RQ 53377.
inline QString RQ53377LastTempDegree;
// The instrument ID of the connected RQ 53377, from its calibration reply.
inline QString RQ53377InstrId;
} // namespace Globals

namespace portable {

// The command row of the model in use.
inline const PrinterCommandSet& row()
{
    return Globals::PrinterCommands;
}

// The families of the portable models, by the trimmed model name.
enum class Family {
    RQ501144,     // RQ 501144, RQ 9144, PH 647: prefix character, no identification
    KTXYZ,        // RQ 794 .. KT 754: prefix character, their own connect
    RQ197X,       // RQ 1977, RQ 1979: their own frame
    Group1,       // identified loggers that keep the port's rate
    Group2,       // identified loggers at the configured rate
    Group3,       // identified loggers fixed at 2400 baud
    Turbidity,    // RQ 56246-77, Y 791
    Other,        // every other row of table Printer
};
Family FamilyOf(const QString& model);

bool IsIdentifiedLogger(const QString& model);    // groups 1, 2 and 3
bool IsPrefixModel(const QString& model);         // RQ 501144 family and KTXYZ
bool IsParModel(const QString& model);            // "PAR" read at identification
// Models whose replies carry a check byte after ETX (the binary reader).
bool HasCheckByteReplies(const QString& model);

// Reads one row into a command set: texts trimmed, integers rounded to
// 16 bits (raises the overflow error beyond), empty cells as "" and 0.
PrinterCommandSet ReadPrinterRow(const platform::db::Recordset& rs);

// Walks the recordset from its first row in table order and returns the
// first row whose trimmed Model equals the trimmed key (case counts); the
// key "RQ 56246-77" also matches the row "RQ 5624677". The recordset stays
// on the found row (past the last one when none matched).
std::optional<PrinterCommandSet> LookupPrinterRow(platform::db::Recordset& rs, const QString& key);

} // namespace portable
