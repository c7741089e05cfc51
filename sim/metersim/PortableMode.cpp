// metersim --portable --db build/bin/instr.mdb --model "RQ 53377"
//
// Serves a portable logger of the model on a pty, with the protocol values of
// its Printer row. Switches: --mod-reply (another model's answer to "MOD"),
// --fahrenheit, --meter-baud (the meter's own rate: bytes at another rate
// are lost), --refuse-baud, --lots "1:25:1,2:8:11" (number:samples:channel
// flags), --count (sample count of the single-lot meters), --lod (records
// of the lot-0 memory), --wrong-sums N (lot replies with a spoilt byte sum),
// the KTXYZ portables' lot faults (--can-replies N, --open-end N,
// --missing-records N, --out-of-range; their --lots give the mode code in
// place of the channel flags, e.g. "1:25:1,3:15:13"), --noise HEX
// (bytes after every STX/ETX reply), --script CMD=TEXT (a reply used once,
// "\xNN" for a character code; an empty text is a silence), and the fault
// switches of every simulated meter (--silence, --delay, --delay-ms,
// --pause, --garbage, --cut-short, --line-cut). A pty carries no break: breaks are
// injected only on the in-process line.
#include "sim/metersim/PortableMode.h"

#include "platform/db/Database.h"
#include "core/link/PrinterCommands.h"
#include "sim/PortableMeter.h"
#include "sim/PtyHost.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace metersim {

namespace {

// Turns option text into raw bytes, resolving "\xNN" escapes. "A\x15" becomes the two bytes 41 and
// 15 (hexadecimal). A backslash that does not start a complete, valid escape is copied as an
// ordinary character.
QByteArray unescapeBytes(const QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // The test on i + 3 makes sure that both hex digits exist before they are read, so a text
        // ending in "\x1" is copied unchanged.
        if (text.at(i) == QLatin1Char('\\') && i + 3 < text.size() && text.at(i + 1) == QLatin1Char('x')) {
            const int code = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(code);
                // Skips three characters; the loop's own increment skips the fourth of the escape.
                i += 3;
                continue;
            }
        }
        // Keeps just the low byte of the character: U+00B0 becomes B0, while a character above
        // U+00FF loses its high byte.
        out += char(text.at(i).unicode() & 0xFF);
    }
    return out;
}

// The counted faults of the lot replies (N replies, -1 every one).
struct LotOptionRow {
    // The name serves as the option name both when the option is registered and when it is read
    // back, so the two cannot drift apart.
    const char* name;
    const char* help;
    // A pointer to member, so one loop can write a different int of LotOptions for each row.
    int sim::LotOptions::*field;
};
// Drives both addPortableOptions and runPortable: a new row here is enough to register a counted
// lot fault and to copy its value into the meter.
const LotOptionRow LotOptionRows[] = {
    {"wrong-sums", "Portable: lot replies sent with a wrong byte sum.", &sim::LotOptions::wrongSums},
    {"can-replies", "Portable KTXYZ: lot replies with a CAN in their first record.", &sim::LotOptions::canReplies},
    {"open-end", "Portable KTXYZ: lot replies that end by silence, without the end character.",
     &sim::LotOptions::openEndReplies},
    {"missing-records", "Portable KTXYZ: records fewer than the header's count in every lot reply.",
     &sim::LotOptions::missingRecords},
};

} // namespace

void addPortableOptions(QCommandLineParser& p)
{
    p.addOptions({
        {QStringLiteral("portable"), QStringLiteral("Serve a portable logger (needs --db and --model).")},
        {QStringLiteral("mod-reply"), QStringLiteral("Portable: payload of the MOD reply."), QStringLiteral("text")},
        {QStringLiteral("fahrenheit"), QStringLiteral("Portable: the PAR reply says degrees Fahrenheit.")},
        {QStringLiteral("meter-baud"), QStringLiteral("Portable: the meter's own line rate."), QStringLiteral("rate")},
        {QStringLiteral("refuse-baud"), QStringLiteral("Portable: NAK to the baud command.")},
        {QStringLiteral("lots"), QStringLiteral("Portable: lots as number:samples:flags,..."), QStringLiteral("list")},
        {QStringLiteral("count"), QStringLiteral("Portable: sample count of a single-lot meter. turbidity: records in the log."), QStringLiteral("n")},
        {QStringLiteral("noise"), QStringLiteral("Portable: hex bytes sent after every STX/ETX reply."),
         QStringLiteral("hex")},
        {QStringLiteral("lod"), QStringLiteral("Portable: records of the lot-0 memory."), QStringLiteral("n")},
        {QStringLiteral("tag-fault"),
         QStringLiteral("Portable RQ 53377: the \"TAG\" reply is nak, can, silence or unframed (no STX/ETX)."),
         QStringLiteral("kind")},
    });
    // Each row takes a number. These options have no default, so an absent one later reads as 0,
    // meaning no faulty replies.
    for (const LotOptionRow& o : LotOptionRows)
        p.addOption({QString::fromLatin1(o.name), QString::fromLatin1(o.help), QStringLiteral("n")});
    p.addOption({QStringLiteral("out-of-range"),
                 QStringLiteral("Portable KTXYZ: range marks in samples 2 to 8 of every lot.")});
}

// The link is made before anything is printed, so when it fails no path reaches standard output
// and a caller reading the first line is not given a path that does not exist.
bool announce(sim::PtyHost& host, const QCommandLineParser& p)
{
    QString path = host.slavePath();
    if (p.isSet(QStringLiteral("link"))) {
        if (!host.linkAs(p.value(QStringLiteral("link")))) {
            QTextStream(stderr) << "metersim: cannot make the link: " << host.errorText() << "\n";
            return false;
        }
        path = p.value(QStringLiteral("link"));
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
    // Standard output is buffered when it goes to a pipe or file. Without the flush, a program
    // waiting for the path would see nothing while the meter is being served.
    std::fflush(stdout);
    return true;
}

// Shared by the portable mode and the general fault setup of the main program. Nearly all fields
// are written only when their option is given, so the defaults of the fault object stay.
void applyTimeFaults(sim::Meter& meter, const QCommandLineParser& p)
{
    if (p.isSet(QStringLiteral("delay-ms")))
        meter.faults.delayMs = p.value(QStringLiteral("delay-ms")).toInt();
    // Comes after --delay-ms and writes the same field, so the seconds win when both are given.
    // The value is read as a double: 0.5 becomes 500 ms.
    if (p.isSet(QStringLiteral("delay-secs")))
        meter.faults.delayMs = int(p.value(QStringLiteral("delay-secs")).toDouble() * 1000);
    // A negative count is raised to 0. The stray gap and the late cut below are limited in the
    // same way.
    if (p.isSet(QStringLiteral("pause-after-bytes")))
        meter.faults.pauseAfterBytes = std::max(0, p.value(QStringLiteral("pause-after-bytes")).toInt());
    if (p.isSet(QStringLiteral("pause-secs")))
        meter.faults.pauseMs = int(p.value(QStringLiteral("pause-secs")).toDouble() * 1000);
    // Pairs an option name with a pointer to the switch it sets; the loop writes the switch's
    // count only when the option is present.
    for (const auto& [name, fault] : {std::pair{"degree-sign", &sim::Faults::degreeSign},
                                      std::pair{"silent-set", &sim::Faults::silentSet},
                                      std::pair{"stray", &sim::Faults::stray},
                                      std::pair{"late-cut", &sim::Faults::lateCut}})
        if (p.isSet(QLatin1String(name)))
            (meter.faults.*fault).times = p.value(QLatin1String(name)).toInt();
    meter.faults.strayGarbage = p.isSet(QStringLiteral("stray-garbage"));
    if (p.isSet(QStringLiteral("stray-gap-ms")))
        meter.faults.strayGapMs = std::max(0, p.value(QStringLiteral("stray-gap-ms")).toInt());
    if (p.isSet(QStringLiteral("late-cut-after-bytes")))
        meter.faults.lateCutAfterBytes = std::max(0, p.value(QStringLiteral("late-cut-after-bytes")).toInt());
    if (p.isSet(QStringLiteral("faults-on")))
        meter.faults.onCommand = p.value(QStringLiteral("faults-on")).toLatin1();
    // Read as a 64-bit number, so a long run can be given a byte count beyond the range of int.
    if (p.isSet(QStringLiteral("freeze-after-bytes")))
        meter.faults.freezeAfterBytes = p.value(QStringLiteral("freeze-after-bytes")).toLongLong();
    if (p.isSet(QStringLiteral("freeze-after-secs")))
        meter.faults.freezeAfterMs = qint64(p.value(QStringLiteral("freeze-after-secs")).toDouble() * 1000);
}

// Returns 2 when the database or the model's row fails, 1 when the pty or the link cannot be made,
// and 0 after serving. It installs no signal handlers itself: the caller must arrange for stop to
// be set.
int runPortable(const QCommandLineParser& p, const std::atomic<bool>& stop)
{
    QTextStream err(stderr);
    const QString model = p.value(QStringLiteral("model"));
    std::optional<PrinterCommandSet> row;
    // The database and its recordset live only inside this block. The row is kept in the optional
    // outside it, so the database objects are gone before serving starts.
    try {
        platform::db::Database db = platform::db::Database::open(p.value(QStringLiteral("db")));
        platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
        row = portable::LookupPrinterRow(rs, model);
    } catch (const std::exception& e) {
        err << "metersim: " << e.what() << "\n";
        return 2;
    }
    // An empty optional means that the lookup worked but found no row; errors thrown by the
    // database were handled above.
    if (!row) {
        err << "metersim: no Printer row for model \"" << model << "\"\n";
        return 2;
    }
    sim::PortableMeter meter(model, *row);
    meter.modReply = p.value(QStringLiteral("mod-reply"));
    meter.fahrenheit = p.isSet(QStringLiteral("fahrenheit"));
    // Without the option the text is empty and the rate becomes 0.
    meter.meterBaud = p.value(QStringLiteral("meter-baud")).toInt();
    meter.acceptBaud = !p.isSet(QStringLiteral("refuse-baud"));
    if (p.isSet(QStringLiteral("count")))
        meter.sampleCount = p.value(QStringLiteral("count")).toInt();
    if (p.isSet(QStringLiteral("lots"))) {
        // The list replaces the lots the meter was constructed with instead of adding to them.
        meter.lots.clear();
        for (const QString& item : p.value(QStringLiteral("lots")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList f = item.split(QLatin1Char(':'));
            sim::PortableMeter::Lot lot;
            // value(i) returns an empty text or the given default when a part is missing. "2:8"
            // thus gives lot 2 with 8 samples and channels "1", and "2" alone gives lot 2 with 0
            // samples.
            lot.number = f.value(0).toInt();
            lot.samples = f.value(1).toInt();
            lot.channels = f.value(2, QStringLiteral("1"));
            meter.lots.append(lot);
        }
    }
    meter.lot0Samples = p.value(QStringLiteral("lod")).toInt();
    for (const LotOptionRow& o : LotOptionRows)
        meter.lotOptions.*(o.field) = p.value(QString::fromLatin1(o.name)).toInt();
    meter.lotOptions.outOfRange = p.isSet(QStringLiteral("out-of-range"));
    // Pairs of hex digits become bytes and other characters are skipped, so "15 06" and "1506"
    // both give two bytes.
    meter.trailingNoise = QByteArray::fromHex(p.value(QStringLiteral("noise")).toLatin1());
    // --tag is registered with the photometer options, so those must be on the parser as well.
    if (p.isSet(QStringLiteral("tag")))
        meter.tagOptions.tag = p.value(QStringLiteral("tag")).toLatin1();
    using TagFault = sim::TagOptions::Fault;
    const QString tagFault = p.value(QStringLiteral("tag-fault"));
    // A word that matches none of the four, or an absent option, leaves the fault as the meter was
    // constructed.
    for (const auto& [name, fault] : {std::pair{"nak", TagFault::Nak}, std::pair{"can", TagFault::Can},
                                      std::pair{"silence", TagFault::Silence}, std::pair{"unframed", TagFault::Unframed}})
        if (tagFault == QLatin1String(name))
            meter.tagOptions.fault = fault;
    for (const QString& v : p.values(QStringLiteral("script"))) {
        // The first "=" divides command from text, so the command cannot contain one but the text
        // can. "MOD=" passes an empty text, which is a silence; an entry without "=" or without a
        // command is skipped.
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq > 0)
            meter.script(v.left(eq), unescapeBytes(v.mid(eq + 1)));
    }
    meter.latencyMs = p.value(QStringLiteral("latency")).toInt();
    // Sets how many replies a switch affects, and leaves the switch alone when its option is
    // absent.
    auto fault = [&p](sim::FaultSwitch& f, const char* name) {
        if (p.isSet(QLatin1String(name)))
            f.times = p.value(QLatin1String(name)).toInt();
    };
    fault(meter.faults.silence, "silence");
    fault(meter.faults.delay, "delay");
    fault(meter.faults.pause, "pause");
    fault(meter.faults.garbage, "garbage");
    fault(meter.faults.cutShort, "cut-short");
    fault(meter.faults.lineCut, "line-cut");
    meter.faults.after = p.value(QStringLiteral("faults-after")).toInt();
    applyTimeFaults(meter, p);

    // The host is declared after the meter and so is destroyed before it; keep this order, because
    // the host works on the meter while it runs.
    sim::PtyHost host(meter, p.value(QStringLiteral("baud")).toInt());
    if (!host.open()) {
        err << "metersim: cannot create a pty: " << host.errorText() << "\n";
        return 1;
    }
    if (!announce(host, p))
        return 1;
    // Blocks until stop is set or the line is cut. If it returns with stop still false, the line
    // cut is what ended it, and the message below says so.
    host.run(stop);
    if (!stop)
        err << "metersim: line cut, pty closed\n";
    return 0;
}

} // namespace metersim
