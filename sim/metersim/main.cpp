// metersim: serves a simulated meter of any family on a pseudo-terminal.
//
//   metersim --db build/bin/instr.mdb --model "RQ 5469"
//   metersim --db build/bin/instr.mdb --model "RQ 996" --firmware 03
//   metersim --db build/bin/instr.mdb --model "RQ 987"     (old-protocol RQ 98X)
//   metersim --prefix 35 --cmd 1=PH? --reading 1=7.01 --set 1=PHR
//   metersim --portable --db build/bin/instr.mdb --model "RQ 53377"
//   metersim --family ktxyz --model "RQ 779" --script RAS=Err7 --mode-at 3=2
//   metersim --family ktxyz --model "KT 734" --log 200 --script "LDEC005=Err6"
//   metersim --family ktxyz --model "RQ 986" --firmware 1002 --log 20
//   metersim --family rq988 --mode-at 4=3 --glp-changed-at 6 --script RAS=ERR
//   metersim --family rq988 --log 250 --script "LOD 005=Err8"
//   metersim --family photometer --model Y644 --status 0,1 --cnq "0123 0010 m"
//   metersim --family thermometer --model "RQ 56869R" --frame-at "5=KT2RH  99.9F T1  70.0 T2  71.5  "
//   metersim --family turbidity --count 25 --value 01001 --unset 500
//   metersim --family rq556xx --model "RQ 9644" --value 1234 --decimals 2 --can 1
//   metersim --family rq197x --model "RQ 1979" --rq-glp-changed-at 1:2 --script ":MES2R=Err7"
//
// The model decides the framing as the program's bench link does: replies of
// the STX models (the RQ 99X, the RQ 98X, the KTXYZ meters) and the RQ 988
// are framed STX ... ETX, the others end with CR. The RQ 997, RQ 999 and
// RQ 996 also answer their identification "MDR", settings "PAR" and
// calibration "GLP" in the layout of their firmware generation. An RQ 98X
// is a KTXYZ meter; of the table (or with --firmware 1002) it speaks the old
// protocol, its live readings the commands of its Bench row.
//
// It prints the device path it serves on the first line of its output; point
// the program at it with 8944.ini:
//   [Ports]
//   COM1=/dev/pts/7
// and runs until interrupted (or until a line-cut fault closes the pty).
#include "core/ModelGroups.h"
#include "core/link/BenchFrame.h"
#include "sim/BenchTableMeter.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "sim/PtyHost.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ99XMeter.h"
#include "sim/metersim/BenchFamilies.h"
#include "sim/metersim/PhotometerMode.h"
#include "sim/metersim/PortableMode.h"
#include "sim/metersim/RQ197XLotOptions.h"
#include "sim/metersim/ThermometerMode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QVariant>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Written by the signal handler and read by the serving loop, which gets it by reference. It is
// atomic because the handler can interrupt the loop at any point.
std::atomic<bool> g_stop{false};

// Stores the flag and does nothing else, since very little is allowed inside a signal handler. The
// message and the clean-up are left to the code that runs after the serving loop returns.
void onSignal(int)
{
    g_stop = true;
}

// Built on first use and then shared, so the messages of this file go through one stream and keep
// their order.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// k=TEXT with k from 1 to 4.
bool indexed(const QString& value, int& k, QString& text)
{
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    // Covers both a missing "=" (-1) and an empty index ("=TEXT", position 0).
    if (eq < 1)
        return false;
    bool ok = false;
    // k and text are written before the checks finish, so a caller may use them only when the
    // result is true. "3=PH?" gives 3 and "PH?"; "5=PH?" is refused although k then holds 5.
    k = value.left(eq).toInt(&ok);
    text = value.mid(eq + 1);
    return ok && k >= 1 && k <= 4;
}

// Looks up the first row of the model in the Bench table and copies it into row. When nothing is
// found, row stays untouched and the result is false. A file or table that cannot be read is
// reported here; a model that is merely absent is left for the caller to report.
bool loadRow(const QString& file, const QString& model, sim::BenchRow& row)
{
    bool found = false;
    {
        // The inner block ends the life of the connection and query objects before removeDatabase
        // below. Qt requires this: removing a connection that is still in use gives a warning and
        // leaves the query unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("metersim"));
        db.setDatabaseName(file);
        // Opened read-only, so serving a meter cannot change the file, and a wrong path fails
        // instead of creating an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // Rows come in table order, so when a model appears twice the first row wins. The
            // comparison is made here and not in SQL because the stored name is trimmed first.
            if (q.exec(QStringLiteral("SELECT * FROM Bench ORDER BY rowid"))) {
                while (q.next()) {
                    if (q.value(QStringLiteral("Model")).toString().trimmed() != model)
                        continue;
                    auto text = [&q](const QString& f) { return q.value(f).toString().trimmed(); };
                    // Goes through double and rounds, so a column stored as 35.0 gives 35. A NULL
                    // gives 0.
                    auto number = [&q](const QString& f) { return qRound(q.value(f).toDouble()); };
                    row.Model = model;
                    row.cmdprefix = number(QStringLiteral("cmdprefix"));
                    row.nmisure = number(QStringLiteral("nmisure"));
                    // The columns are numbered from 1 and the arrays from 0: set1, cmd1 and um1 go
                    // to index 0.
                    for (int k = 0; k < 4; ++k) {
                        const QString n = QString::number(k + 1);
                        row.set[k] = text(QStringLiteral("set") + n);
                        row.cmd[k] = text(QStringLiteral("cmd") + n);
                        row.um[k] = text(QStringLiteral("um") + n);
                    }
                    row.dlyprefix = number(QStringLiteral("dlyprefix"));
                    row.dlyset2cmd = number(QStringLiteral("dlyset2cmd"));
                    row.dlycmd2set = number(QStringLiteral("dlycmd2set"));
                    row.TimeOut = number(QStringLiteral("TimeOut"));
                    found = true;
                    break;
                }
            } else {
                err() << "metersim: cannot read table Bench of " << file << "\n";
            }
            db.close();
        } else {
            err() << "metersim: cannot open " << file << "\n";
        }
    }
    // Frees the connection name, which must wait until the block above has destroyed the objects
    // using it.
    QSqlDatabase::removeDatabase(QStringLiteral("metersim"));
    return found;
}

// "\xNN" stands for the character of code NN (hexadecimal).
QString unescape(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Both hex digits must exist before they are read. An incomplete or invalid escape falls
        // through and its backslash is copied like other text.
        if (text.at(i) == QLatin1Char('\\') && i + 3 < text.size() && text.at(i + 1) == QLatin1Char('x')) {
            const int code = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's increment this passes over the four characters of the
                // escape, so "\x0D" yields a single carriage return.
                i += 3;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Leaves the switch as it is when the option is absent, which lets the meter's own default stand.
// A negative count such as -1 passes through unchanged.
void setFault(sim::FaultSwitch& fault, const QCommandLineParser& p, const QString& name)
{
    if (p.isSet(name))
        fault.times = p.value(name).toInt();
}

// Each CMD=TEXT of an option (the command may hold "=" only in its value
// part), TEXT with its \xNN escapes resolved.
template <typename F>
void forEachCommandText(const QCommandLineParser& p, const char* name, F take)
{
    // Entries are handed on in the order of the command line, which is what makes repeated
    // --script options a sequence.
    for (const QString& v : p.values(QString::fromLatin1(name))) {
        // Splits at the first "=". "PH?=\x15" passes "PH?" and a text of one character; "PH?="
        // passes an empty text; entries with no "=" or no command are skipped.
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq > 0)
            take(v.left(eq), unescape(v.mid(eq + 1)));
    }
}

// --script: replies once to a command, each a framed payload.
void applyScripts(sim::Meter& meter, const QCommandLineParser& p)
{
    forEachCommandText(p, "script", [&meter](const QString& c, const QString& text) { meter.script(c, text); });
}

// A timeline option: N=VALUE (withValue) or N alone, each a change of the
// meter's timeline at its N-th reading.
template <typename Meter, typename Set>
void addTimeline(Meter& meter, const QCommandLineParser& p, const char* name, bool withValue, Set set)
{
    // Works for each meter type that has a Change with a reading number and a timeline list. The
    // set callback fills in what changes, so one parser serves the whole set of timeline options.
    for (const QString& v : p.values(QString::fromLatin1(name))) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        // An option that needs a value is dropped when "=" is missing or comes first. The others
        // accept a bare number, so eq may be -1 from here on.
        if (withValue && eq < 1)
            continue;
        typename Meter::Change c;
        // "3=2" gives reading 3 and the value "2"; a bare "6" gives reading 6 and an empty value.
        c.reading = (eq < 0 ? v : v.left(eq)).toInt();
        set(c, eq < 0 ? QString() : v.mid(eq + 1));
        // Changes are appended, not sorted, so the order of the calls and of the command line is
        // the order in the timeline.
        meter.timeline.append(c);
    }
}

// The options the KTXYZ meters and the RQ 988 share: --prefix,
// --report-model and --script.
template <typename Meter>
void applyPrefixedOptions(Meter& meter, const QCommandLineParser& p)
{
    // Without --prefix or --report-model the meter keeps the values of its constructor.
    if (p.isSet(QStringLiteral("prefix")))
        meter.cmdprefix = p.value(QStringLiteral("prefix")).toInt();
    if (p.isSet(QStringLiteral("report-model")))
        meter.reportedModel = p.value(QStringLiteral("report-model"));
    applyScripts(meter, p);
}

// The KTXYZ meters (--family ktxyz): STX..ETX replies, identify, parameters,
// calibration data, readings per measuring mode, and a timeline of changes.
const QList<QCommandLineOption>& ktxyzOptions()
{
    // Built once and returned by reference. Several of these options are read by the RQ 988 too,
    // and --family, read by main for each run, is registered here with its default "table".
    static const QList<QCommandLineOption> options = {
        {QStringLiteral("family"),
         QStringLiteral("Meter family: table (default: the models of the Bench table, the RQ 99X and the "
                        "old-protocol RQ 98X), ktxyz (the RQ 77X, RQ 79X, KT 7X4 and RQ 98X), rq988, rq197x, "
                        "photometer, thermometer, turbidity or rq556xx; --portable serves a portable logger."),
         QStringLiteral("name"), QStringLiteral("table")},
        {QStringLiteral("report-model"), QStringLiteral("ktxyz: the model the meter reports (a wrong model)."),
         QStringLiteral("name")},
        {QStringLiteral("mode"), QStringLiteral("ktxyz: measuring mode at the start."), QStringLiteral("code")},
        {QStringLiteral("mode-at"), QStringLiteral("ktxyz: the mode from reading N on (N=MODE)."), QStringLiteral("n=mode")},
        {QStringLiteral("glp-changed-at"), QStringLiteral("ktxyz: reading N reports changed calibration data."),
         QStringLiteral("n")},
        {QStringLiteral("params-changed-at"), QStringLiteral("ktxyz: reading N reports changed parameters."),
         QStringLiteral("n")},
        {QStringLiteral("warning-at"), QStringLiteral("ktxyz: reading N carries the pH warning."), QStringLiteral("n")},
        {QStringLiteral("reply-at"), QStringLiteral("ktxyz: reading N is answered with TEXT (N=TEXT, \\xNN escapes)."),
         QStringLiteral("n=text")},
        {QStringLiteral("script-readings"),
         QStringLiteral("ktxyz: reply once to the next reading command with this payload (\\xNN escapes); repeat "
                        "for a sequence."),
         QStringLiteral("text")},
    };
    return options;
}

// The RQ 1977 / RQ 1979 (--family rq197x): checksummed hex-pair replies;
// channel events as C:N (channel C, its N-th reading).
const QList<QCommandLineOption>& rq197xOptions()
{
    static const QList<QCommandLineOption> options = {
        {QStringLiteral("rq-mode-at"), QStringLiteral("rq197x: channel C's mode from its reading N on (C:N=MODE)."),
         QStringLiteral("c:n=mode")},
        {QStringLiteral("rq-bits-at"),
         QStringLiteral("rq197x: status bits set from channel C's reading N on (C:N=BITS, hex; hold 200, alarm 400, "
                        "out of calibration range 800, range states 1000-3F000)."),
         QStringLiteral("c:n=bits")},
        {QStringLiteral("rq-glp-changed-at"), QStringLiteral("rq197x: reading C:N flags new calibration data (bit 8)."),
         QStringLiteral("c:n")},
        {QStringLiteral("rq-setup-changed-at"), QStringLiteral("rq197x: reading C:N flags a new setup (bit 7)."),
         QStringLiteral("c:n")},
        {QStringLiteral("rq-bad-checksum"), QStringLiteral("rq197x: wrong checksum digits, next N replies."), QStringLiteral("n")},
        {QStringLiteral("rq-lower-hex"), QStringLiteral("rq197x: payload in lower-case hex, next N replies."), QStringLiteral("n")},
        {QStringLiteral("rq-odd-digits"), QStringLiteral("rq197x: payload loses its last digit, next N replies."),
         QStringLiteral("n")},
        {QStringLiteral("rq-no-factory"), QStringLiteral("rq197x: \":FACTR\" unanswered, next N (-1 always)."),
         QStringLiteral("n")},
        {QStringLiteral("script-raw"),
         QStringLiteral("rq197x: reply once to a command with these bytes as they stand (CMD=TEXT, \\xNN escapes; "
                        "e.g. \":MES1R=#Er6\\x0D\")); repeat for a sequence."),
         QStringLiteral("cmd=text")},
        {QStringLiteral("rq-lead"), QStringLiteral("rq197x: the leading character of every reply."), QStringLiteral("char")},
        {QStringLiteral("command-log"), QStringLiteral("rq197x: append each command with its time (ms) to FILE."),
         QStringLiteral("file")},
    };
    return options;
}

// The fault options every meter takes, and the switch each one sets.
struct FaultOption {
    const char* name;
    // A pointer to member, so applyFaults can reach a different switch of the meter's fault object
    // for each row.
    sim::FaultSwitch sim::Faults::*fault;
};
// Names and switches are tied together here. A name must also be registered as an option in main,
// since the parser returns a value only for options it knows.
const FaultOption FaultOptions[] = {
    {"silence", &sim::Faults::silence},   {"delay", &sim::Faults::delay},
    {"garbage", &sim::Faults::garbage},   {"cut-short", &sim::Faults::cutShort},
    {"error", &sim::Faults::errorReply},  {"line-cut", &sim::Faults::lineCut},
    {"endless", &sim::Faults::endless},   {"pause", &sim::Faults::pause},
};

// Works on the base class, so it suits a meter of any family. It should run before serving starts,
// as it sets the latency, the fault counts and their timing in one go.
void applyFaults(sim::Meter& meter, const QCommandLineParser& p)
{
    // main gives --latency a default of 20, so a run without the option still waits 20 ms before
    // each reply.
    meter.latencyMs = p.value(QStringLiteral("latency")).toInt();
    for (const FaultOption& f : FaultOptions)
        setFault(meter.faults.*(f.fault), p, QString::fromLatin1(f.name));
    // Default 0: the switches apply from the first reply on. With 3, three replies pass unharmed
    // and the fourth is the first to be affected.
    meter.faults.after = p.value(QStringLiteral("faults-after")).toInt();
    metersim::applyTimeFaults(meter, p);
}

// lineBaud: the rate replies are paced at unless --baud says otherwise (0:
// the option's default).
int serve(sim::Meter& meter, const QCommandLineParser& p, int lineBaud = 0)
{
    // An explicit --baud wins. A call with 2400 and no --baud paces at 2400, while a call with 0
    // falls back to the option's default of 9600.
    const bool given = p.isSet(QStringLiteral("baud")) || lineBaud <= 0;
    sim::PtyHost host(meter, given ? p.value(QStringLiteral("baud")).toInt() : lineBaud);
    if (!host.open()) {
        err() << "metersim: cannot create a pty: " << host.errorText() << "\n";
        return 1;
    }
    // The path is printed once the pty exists and before the loop starts, so a program reading it
    // can connect at once.
    if (!metersim::announce(host, p))
        return 1;

    // The handlers are set just before the loop. An interrupt that arrives earlier ends the
    // process in the ordinary way, as there is nothing to wind down yet.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Returns when the flag is set or when a line-cut fault closes the pty. The flag tells the two
    // apart, and the message is for the second case only.
    host.run(g_stop);
    if (!g_stop)
        err() << "metersim: line cut, pty closed\n";
    return 0;
}

// oldFirmware: the firmware of an RQ 98X when --firmware names none (empty:
// the new protocol's).
int serveKtxyz(const QCommandLineParser& p, const QString& oldFirmware = {})
{
    // An explicit --firmware overrides the caller's choice, so --firmware 1103 with an RQ 98X of
    // the table family replaces the "1002" passed by main.
    const QString firmware = p.isSet(QStringLiteral("firmware")) ? p.value(QStringLiteral("firmware")) : oldFirmware;
    sim::KTXYZMeter meter(p.value(QStringLiteral("model")), firmware);
    // An old-protocol RQ 98X reads its live values with the commands of its
    // Bench row.
    if (bench::IsRQ98X(meter.model) && p.isSet(QStringLiteral("db"))
        && !loadRow(p.value(QStringLiteral("db")), meter.model, meter.tableRow)) {
        // Reached only for an RQ 98X with --db whose row was not loaded. Without --db the meter is
        // served with the table row it was constructed with.
        err() << "metersim: no row for model \"" << meter.model << "\"\n";
        return 2;
    }
    applyPrefixedOptions(meter, p);
    // Set before the timeline is built: it is the mode at the start, and --mode-at entries
    // describe later changes.
    if (p.isSet(QStringLiteral("mode")))
        meter.mode = int16_t(p.value(QStringLiteral("mode")).toInt());
    // These replies are stored by command, whereas --script answers once and then gives way to the
    // usual reply.
    forEachCommandText(p, "reply", [&meter](const QString& c, const QString& text) { meter.replies.insert(c, text); });
    // Takes no command part: the whole text is the payload for the next reading command, and
    // repeated options queue in the order given.
    for (const QString& v : p.values(QStringLiteral("script-readings")))
        meter.scriptReadings(unescape(v));
    using Change = sim::KTXYZMeter::Change;
    // The timeline in this order: a reading's reply comes before the
    // changes listed after it.
    addTimeline(meter, p, "mode-at", true, [](Change& c, const QString& v) { c.mode = int16_t(v.toInt()); });
    addTimeline(meter, p, "reply-at", true, [](Change& c, const QString& v) { c.reply = unescape(v); });
    // For this and the next two options the reading number is the whole information, so the
    // callbacks ignore the value and just raise a flag.
    addTimeline(meter, p, "glp-changed-at", false, [](Change& c, const QString&) { c.glpChanged = true; });
    addTimeline(meter, p, "params-changed-at", false, [](Change& c, const QString&) { c.paramsChanged = true; });
    addTimeline(meter, p, "warning-at", false, [](Change& c, const QString&) { c.warning = true; });
    // The generated records depend on the model and the firmware, so this comes after the meter
    // has been constructed with both.
    if (p.isSet(QStringLiteral("log")))
        sim::InstallLog(meter, sim::LogMemory::Generate(meter.model, p.value(QStringLiteral("log")).toInt(),
                                                        meter.firmware));
    // The fault switches act on the finished meter and are applied last, as in the other serving
    // functions.
    applyFaults(meter, p);
    return serve(meter, p);
}

// The RQ 988 (--family rq988): the ktxyz options --report-model, --firmware
// ("03", "04" or another code), --mode (0 pH to 5 NaCl), --mode-at,
// --glp-changed-at, --reply-at, --script and --script-readings, and its own.
const QList<QCommandLineOption>& rq988Options()
{
    // Lists just what the other groups lack. --mode, --mode-at, --reply-at and --script-readings
    // come from the KTXYZ list, and --status from the photometer options.
    static const QList<QCommandLineOption> options = {
        {QStringLiteral("range-at"), QStringLiteral("rq988: the range digit from reading N on (N=RANGE)."),
         QStringLiteral("n=range")},
        {QStringLiteral("glp"), QStringLiteral("rq988: the calibration reply (\\xNN escapes)."), QStringLiteral("text")},
        {QStringLiteral("temp-code"), QStringLiteral("rq988: the temperature code of the readings."), QStringLiteral("c")},
        {QStringLiteral("log-type"), QStringLiteral("rq988: every record of the log (--log N) of this type (0 to 4)."),
         QStringLiteral("t")},
        {QStringLiteral("count-reply"), QStringLiteral("rq988: the reply to \"NSL\" (e.g. 12A)."), QStringLiteral("text")},
    };
    return options;
}

// The meter starts with its own defaults and takes no model argument; options that are given
// replace single fields. The timeline and the faults follow, and then the meter is served.
int serveRQ988(const QCommandLineParser& p)
{
    sim::RQ988Meter meter;
    applyPrefixedOptions(meter, p);
    if (p.isSet(QStringLiteral("firmware")))
        meter.firmware = p.value(QStringLiteral("firmware"));
    if (p.isSet(QStringLiteral("mode")))
        meter.mode = p.value(QStringLiteral("mode")).toInt();
    if (p.isSet(QStringLiteral("glp")))
        meter.glp = unescape(p.value(QStringLiteral("glp")));
    if (p.isSet(QStringLiteral("temp-code")))
        meter.tempCode = p.value(QStringLiteral("temp-code")).at(0);
    const QString status = p.value(QStringLiteral("status"));
    // Two status characters are needed: "RU" sets R and U. A shorter text, including the empty one
    // of an absent option, leaves both defaults.
    if (status.size() >= 2) {
        meter.status1 = status.at(0);
        meter.status2 = status.at(1);
    }
    // This meter has one reading command, so a scripted reading is an ordinary one-time script for
    // that command.
    for (const QString& v : p.values(QStringLiteral("script-readings")))
        meter.script(meter.readingCommand, unescape(v));
    // Without --log-type the type passed is -1, which lies outside the types 0 to 4 and so names
    // no fixed type for the records.
    if (p.isSet(QStringLiteral("log")))
        meter.logRecords = sim::RQ988Meter::LogRecords(
            p.value(QStringLiteral("log")).toInt(),
            p.isSet(QStringLiteral("log-type")) ? p.value(QStringLiteral("log-type")).toInt() : -1);
    meter.countReply = p.value(QStringLiteral("count-reply"));
    using Change = sim::RQ988Meter::Change;
    // The order of these calls is the order in the timeline: mode, range and reply changes stand
    // before the calibration flags.
    addTimeline(meter, p, "mode-at", true, [](Change& c, const QString& v) { c.mode = v.toInt(); });
    addTimeline(meter, p, "range-at", true, [](Change& c, const QString& v) { c.range = v.toInt(); });
    addTimeline(meter, p, "reply-at", true, [](Change& c, const QString& v) { c.reply = unescape(v); });
    addTimeline(meter, p, "glp-changed-at", false, [](Change& c, const QString&) { c.glpChanged = true; });
    applyFaults(meter, p);
    return serve(meter, p);
}

// Serves both --family rq197x and --portable with one of the two models. The lots are filled in
// either case, so the family can be given a lot memory without --portable.
int serveRq197x(const QCommandLineParser& p)
{
    sim::RQ197XMeter meter(p.value(QStringLiteral("model")));
    if (p.isSet(QStringLiteral("report-model")))
        meter.reportedModel = p.value(QStringLiteral("report-model"));
    // at(0) needs at least one character, so an empty value is treated like an absent option.
    if (p.isSet(QStringLiteral("rq-lead")) && !p.value(QStringLiteral("rq-lead")).isEmpty())
        meter.lead = p.value(QStringLiteral("rq-lead")).at(0);
    // An absent option gives an empty path.
    meter.commandLogPath = p.value(QStringLiteral("command-log"));
    applyScripts(meter, p);
    // Raw replies go out as they stand, so the text must bring its own framing and end character.
    // Those of --script above are payloads that the meter frames.
    forEachCommandText(p, "script-raw", [&meter](const QString& c, const QString& text) {
        meter.script(c, text, 1, sim::Meter::Scripted::Raw);
    });
    // C:N[=VALUE]
    auto event = [](const QString& v, sim::RQ197XMeter::Change& c, QString& value) {
        // For "1:2=3" the colon is at 1 and the "=" at 3, so the reading is the one character
        // between them and the value is "3". For "1:2" there is no "=", and a length of -1 takes
        // the rest of the text.
        const qsizetype colon = v.indexOf(QLatin1Char(':'));
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (colon < 1)
            return false;
        c.channel = v.left(colon).toInt();
        c.reading = v.mid(colon + 1, eq < 0 ? -1 : eq - colon - 1).toInt();
        value = eq < 0 ? QString() : v.mid(eq + 1);
        // Only channels 1 and 2 with a reading of at least 1 are accepted. The change may be
        // partly filled when this is false, so the caller must then drop it.
        return c.channel >= 1 && c.channel <= 2 && c.reading >= 1;
    };
    struct EventOption {
        const char* name;
        // A plain function pointer is enough because the callbacks in the table capture nothing;
        // they receive the change and the value as arguments.
        void (*set)(sim::RQ197XMeter::Change& c, const QString& value);
    };
    static const EventOption events[] = {
        {"rq-mode-at", [](sim::RQ197XMeter::Change& c, const QString& v) { c.mode = v.toInt(); }},
        {"rq-bits-at", [](sim::RQ197XMeter::Change& c, const QString& v) { c.setBits = v.toUInt(nullptr, 16); }},
        {"rq-glp-changed-at", [](sim::RQ197XMeter::Change& c, const QString&) { c.glpChanged = true; }},
        {"rq-setup-changed-at", [](sim::RQ197XMeter::Change& c, const QString&) { c.setupChanged = true; }},
    };
    // Changes are added option by option and within each option in command-line order. The
    // timeline is therefore not sorted by reading number.
    for (const EventOption& e : events) {
        for (const QString& v : p.values(QString::fromLatin1(e.name))) {
            sim::RQ197XMeter::Change c;
            QString value;
            if (event(v, c, value)) {
                e.set(c, value);
                meter.timeline.append(c);
            }
        }
    }
    // These four switches belong to this meter itself and not to the common fault object, so
    // applyFaults does not reach them.
    setFault(meter.badChecksum, p, QStringLiteral("rq-bad-checksum"));
    setFault(meter.lowerHex, p, QStringLiteral("rq-lower-hex"));
    setFault(meter.oddDigits, p, QStringLiteral("rq-odd-digits"));
    setFault(meter.noFactory, p, QStringLiteral("rq-no-factory"));
    metersim::applyRq197xLots(meter, p);
    applyFaults(meter, p);
    return serve(meter, p);
}

} // namespace

// Registers the options of all families, parses them, and then chooses one meter by going through
// the branches in order. The first branch that matches serves its meter and supplies the exit
// code: 0 after serving, 1 when the pty or link fails, 2 for an unknown family or model. What is
// left at the end is the table family.
int main(int argc, char** argv)
{
    // Must exist before the parser processes the arguments, and before Qt looks for its SQL driver
    // plugin in loadRow.
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves a simulated meter of any family on a pty: a bench meter (--family names them) or a "
        "portable logger (--portable)."));
    p.addHelpOption();
    // Holds the options that several families use. A name can be registered once per parser, so
    // --garbage, --log and --prefix stand here and are read by the code of more than one family.
    const QList<QCommandLineOption> options = {
        {QStringLiteral("db"), QStringLiteral("Instrument database to take the model's row from."), QStringLiteral("file")},
        {QStringLiteral("model"), QStringLiteral("Model name."), QStringLiteral("name"), QStringLiteral("BENCH")},
        {QStringLiteral("prefix"), QStringLiteral("Prefix character code."), QStringLiteral("code")},
        {QStringLiteral("set"), QStringLiteral("Set command k (k=TEXT)."), QStringLiteral("k=text")},
        {QStringLiteral("cmd"), QStringLiteral("Query command k (k=TEXT)."), QStringLiteral("k=text")},
        {QStringLiteral("reading"), QStringLiteral("Reply to query k (k=TEXT)."), QStringLiteral("k=text")},
        {QStringLiteral("reply"), QStringLiteral("Reply to a further command (CMD=TEXT)."), QStringLiteral("cmd=text")},
        {QStringLiteral("script"),
         QStringLiteral("Reply once to a command with this payload before its usual reply (CMD=TEXT; "
                        "\\xNN for a character code, e.g. PH?=\\x15 for NAK); repeat for a sequence."),
         QStringLiteral("cmd=text")},
        {QStringLiteral("firmware"),
         QStringLiteral("Firmware of the identification reply. RQ 997 / 999 / 996: a code, 04 (the "
                        "default) the new generation, any other the old one; ktxyz: the firmware text "
                        "(RQ \"1103\" new, \"1002\" old: an old RQ 98X answers the reading commands of its "
                        "Bench row; KT \"01.105\")."),
         QStringLiteral("code")},
        {QStringLiteral("asleep"), QStringLiteral("Answer nothing before the wake-up \"zzzz\".")},
        {QStringLiteral("log"),
         QStringLiteral("Log memory of N generated records of each record type (RQ 99X, RQ 98X, KTXYZ); "
                        "photometer: N records in the log memory (\"?LUR\", \"?LOG\")."),
         QStringLiteral("n")},
        {QStringLiteral("baud"), QStringLiteral("Line rate used to pace replies."), QStringLiteral("rate"), QStringLiteral("9600")},
        {QStringLiteral("link"),
         QStringLiteral("Also serve the meter at this path, a symbolic link to the pty that stays the same "
                        "from run to run (name it once under [Ports] of 8944.ini)."),
         QStringLiteral("path")},
        {QStringLiteral("latency"), QStringLiteral("Milliseconds before a reply starts."), QStringLiteral("ms"), QStringLiteral("20")},
        {QStringLiteral("silence"), QStringLiteral("Fault: no reply, for the next N replies (-1 all)."), QStringLiteral("n")},
        {QStringLiteral("delay"), QStringLiteral("Fault: replies late, for the next N replies."), QStringLiteral("n")},
        {QStringLiteral("delay-ms"), QStringLiteral("How late a delayed reply is (3000 unless given)."), QStringLiteral("ms")},
        {QStringLiteral("delay-secs"), QStringLiteral("How late a delayed reply is, in seconds (decimals taken)."),
         QStringLiteral("s")},
        {QStringLiteral("pause"),
         QStringLiteral("Fault: the reply stops part-way, the line falls quiet, then the rest follows; next N."),
         QStringLiteral("n")},
        {QStringLiteral("pause-after-bytes"), QStringLiteral("Where a paused reply stops (1 unless given)."),
         QStringLiteral("n")},
        {QStringLiteral("pause-secs"), QStringLiteral("How long a paused reply is quiet (3 unless given, decimals taken)."),
         QStringLiteral("s")},
        {QStringLiteral("faults-on"),
         QStringLiteral("The fault switches count and take only the replies to commands containing TEXT "
                        "(e.g. --pause 1 --faults-on \"?LOG\")."),
         QStringLiteral("text")},
        {QStringLiteral("garbage"), QStringLiteral("Fault: garbage instead of the reply, next N."), QStringLiteral("n")},
        {QStringLiteral("cut-short"), QStringLiteral("Fault: the reply loses its last byte, next N."), QStringLiteral("n")},
        {QStringLiteral("error"), QStringLiteral("Fault: the meter's error reply, next N."), QStringLiteral("n")},
        {QStringLiteral("line-cut"), QStringLiteral("Fault: the line is cut during the next reply (1)."), QStringLiteral("n")},
        {QStringLiteral("endless"), QStringLiteral("Fault: a reply that never ends, next N."), QStringLiteral("n")},
        {QStringLiteral("degree-sign"),
         QStringLiteral("Fault: \"\u00B0C\" (byte 0xB0, then C) before the reply's end CR, next N (-1 all; e.g. "
                        "--degree-sign -1 --faults-on \"TE?\")."),
         QStringLiteral("n")},
        {QStringLiteral("silent-set"),
         QStringLiteral("Fault: a set command gets no reply (the query after it is answered), next N set "
                        "commands (-1 all)."),
         QStringLiteral("n")},
        {QStringLiteral("stray"),
         QStringLiteral("Fault: a lone ACK before the whole reply, next N (-1 all)."), QStringLiteral("n")},
        {QStringLiteral("stray-garbage"), QStringLiteral("The stray is garbage without CR instead of an ACK.")},
        {QStringLiteral("stray-gap-ms"),
         QStringLiteral("Quiet between the stray and the reply (0 unless given)."), QStringLiteral("ms")},
        {QStringLiteral("late-cut"),
         QStringLiteral("Fault: the reply's first bytes come late (by --delay-secs / --delay-ms) and the rest "
                        "never, next N."),
         QStringLiteral("n")},
        {QStringLiteral("late-cut-after-bytes"),
         QStringLiteral("How many bytes a late-cut reply sends (1 unless given)."), QStringLiteral("k")},
        {QStringLiteral("faults-after"),
         QStringLiteral("The fault switches wait for N replies first (e.g. --line-cut 1 --faults-after 3: the device "
                        "goes during the fourth reply)."),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("freeze-after-bytes"),
         QStringLiteral("Fault: the meter freezes (as when switched off with its adapter still plugged in) once it "
                        "has sent N bytes: it answers nothing more and the line stays open."),
         QStringLiteral("n")},
        {QStringLiteral("freeze-after-secs"),
         QStringLiteral("Fault: the meter freezes S seconds (decimals taken) after it is switched on (when metersim starts "
                        "serving): it answers nothing more and the line stays open."),
         QStringLiteral("s")},
    };
    // All groups must be registered before process: an option the parser does not know ends the
    // program with an error, even when the chosen family would not use it.
    p.addOptions(options);
    metersim::addPortableOptions(p);
    metersim::addPhotometerOptions(p);
    p.addOptions(ktxyzOptions());
    p.addOptions(rq988Options());
    metersim::addThermometerOptions(p);
    metersim::addBenchFamilyOptions(p);
    p.addOptions(rq197xOptions());
    metersim::addRq197xLotOptions(p);
    // Does not return for --help or for a wrong option; it prints its text and exits. Below this
    // line the values can be read.
    p.process(app);
    const QString family = p.value(QStringLiteral("family"));
    static const QStringList families = {QStringLiteral("table"),       QStringLiteral("ktxyz"),
                                         QStringLiteral("rq988"),       QStringLiteral("rq197x"),
                                         QStringLiteral("photometer"),  QStringLiteral("thermometer"),
                                         QStringLiteral("turbidity"),   QStringLiteral("rq556xx")};
    // Tested before the portable branches, so a misspelt family is refused with --portable as
    // well. Without --family the default "table" passes.
    if (!families.contains(family)) {
        err() << "metersim: unknown family \"" << family << "\" (" << families.join(QStringLiteral(", ")) << ")\n";
        return 2;
    }
    // The RQ 1977 / RQ 1979 in Portable operation: the family's meter with its lots.
    if (p.isSet(QStringLiteral("portable")) && metersim::isRq197xModel(p))
        return serveRq197x(p);
    // Comes after the RQ 1977 / RQ 1979 test, since those two models have their own meter and
    // would otherwise be looked up in the Printer table.
    if (p.isSet(QStringLiteral("portable"))) {
        // runPortable has its own serving loop and does not go through serve, so the handlers that
        // set g_stop are installed here.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        return metersim::runPortable(p, g_stop);
    }
    if (p.value(QStringLiteral("family")) == QLatin1String("ktxyz"))
        return serveKtxyz(p);
    if (p.value(QStringLiteral("family")) == QLatin1String("rq988"))
        return serveRQ988(p);
    if (p.value(QStringLiteral("family")) == QLatin1String("photometer")) {
        // The pointer keeps ownership until serve returns; the meter is passed on by reference.
        const std::unique_ptr<sim::Meter> meter = metersim::makePhotometer(p);
        applyFaults(*meter, p);
        return serve(*meter, p);
    }
    if (p.value(QStringLiteral("family")) == QLatin1String("thermometer")) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // The meter is created inside runThermometer, so the common switches are handed over as a
        // callback, which is called there before the pty is opened.
        return metersim::runThermometer(p, g_stop, [&p](sim::Meter& meter) { applyFaults(meter, p); });
    }
    // Returns nullptr unless the family is turbidity or rq556xx, and the run then goes on to the
    // branches below. For these two the replies are paced at 2400 unless --baud is given.
    if (std::unique_ptr<sim::Meter> meter = metersim::benchFamilyMeter(p)) {
        applyFaults(*meter, p);
        return serve(*meter, p, 2400);
    }
    if (p.value(QStringLiteral("family")) == QLatin1String("rq197x"))
        return serveRq197x(p);
    // The RQ 98X of the table: a meter of the old protocol, identified as
    // the KTXYZ meters are, its readings taken by its Bench row.
    if (bench::IsRQ98X(p.value(QStringLiteral("model"))))
        return serveKtxyz(p, QStringLiteral("1002"));

    // From here on the meter is one of the table family. Without --db the row holds just the
    // model, and the commands come from the options.
    sim::BenchRow row;
    row.Model = p.value(QStringLiteral("model"));
    if (p.isSet(QStringLiteral("db")) && !loadRow(p.value(QStringLiteral("db")), row.Model, row)) {
        err() << "metersim: no row for model \"" << row.Model << "\"\n";
        return 2;
    }
    // The options are applied after the row has been loaded, so they override single values of the
    // database row.
    if (p.isSet(QStringLiteral("prefix")))
        row.cmdprefix = p.value(QStringLiteral("prefix")).toInt();
    int k = 0;
    QString text;
    // The options count commands from 1 and the array from 0: "1=PHR" fills index 0. Entries that
    // indexed refuses are skipped.
    for (const QString& v : p.values(QStringLiteral("set")))
        if (indexed(v, k, text))
            row.set[k - 1] = text;
    for (const QString& v : p.values(QStringLiteral("cmd")))
        if (indexed(v, k, text))
            row.cmd[k - 1] = text;

    // The framing follows the model, as the program's link frames it.
    const QString model = row.Model.trimmed();
    // Held by the base class so that the rest of main can treat both kinds alike, while the RQ 99X
    // behaviour comes from the derived object.
    std::unique_ptr<sim::BenchTableMeter> served;
    if (bench::IsRQ99X(model))
        served = std::make_unique<sim::RQ99XMeter>(
            row, p.isSet(QStringLiteral("firmware")) ? p.value(QStringLiteral("firmware")) : QStringLiteral("04"));
    else
        served = std::make_unique<sim::BenchTableMeter>(
            row, benchlink::IsStxModel(model) || model == QLatin1String("RQ 988") ? sim::Framing::StxEtx
                                                                                 : sim::Framing::CrEnded);
    // The reference stays valid until main returns, because served keeps the object alive.
    sim::BenchTableMeter& meter = *served;
    // The casts below hold only because the same IsRQ99X test on the same model chose the derived
    // class above. If one of the two conditions changes, the other must follow.
    if (p.isSet(QStringLiteral("log")) && bench::IsRQ99X(model))
        sim::InstallLog(static_cast<sim::RQ99XMeter&>(meter),
                        sim::LogMemory::Generate(model, p.value(QStringLiteral("log")).toInt(),
                                                 static_cast<sim::RQ99XMeter&>(meter).firmwareCode));
    // Fills in default readings and so must come before --reading, whose texts then replace single
    // entries. The other way round the defaults would overwrite them.
    meter.useTypicalReadings();
    for (const QString& v : p.values(QStringLiteral("reading")))
        if (indexed(v, k, text))
            meter.readings[k - 1] = text;
    // The text is stored as typed, without resolving \xNN escapes; --script is the option that
    // resolves them.
    for (const QString& v : p.values(QStringLiteral("reply"))) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq > 0)
            meter.extraReplies.insert(v.left(eq), v.mid(eq + 1));
    }
    applyScripts(meter, p);
    // An asleep meter answers nothing before the wake-up text, so the scripts and replies set
    // above wait until then.
    meter.asleep = p.isSet(QStringLiteral("asleep"));
    applyFaults(meter, p);
    return serve(meter, p);
}
