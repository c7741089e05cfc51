// metersim: serves a simulated bench meter on a pseudo-terminal.
//
//   metersim --db build/bin/instr.mdb --model "RQ 5469"
//   metersim --prefix 35 --cmd 1=PH? --reading 1=7.01 --set 1=PHR
//   metersim --portable --db build/bin/instr.mdb --model "RQ 53377"
//
// It prints the device path it serves on the first line of its output; point
// the program at it with 8944.ini:
//   [Ports]
//   COM1=/dev/pts/7
// and runs until interrupted (or until a line-cut fault closes the pty).
#include "sim/BenchTableMeter.h"
#include "sim/PtyHost.h"
#include "sim/metersim/PortableMode.h"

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

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop = true;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// k=TEXT with k from 1 to 4.
bool indexed(const QString& value, int& k, QString& text)
{
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    if (eq < 1)
        return false;
    bool ok = false;
    k = value.left(eq).toInt(&ok);
    text = value.mid(eq + 1);
    return ok && k >= 1 && k <= 4;
}

bool loadRow(const QString& file, const QString& model, sim::BenchRow& row)
{
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("metersim"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT * FROM Bench ORDER BY rowid"))) {
                while (q.next()) {
                    if (q.value(QStringLiteral("Model")).toString().trimmed() != model)
                        continue;
                    auto text = [&q](const QString& f) { return q.value(f).toString().trimmed(); };
                    auto number = [&q](const QString& f) { return qRound(q.value(f).toDouble()); };
                    row.Model = model;
                    row.cmdprefix = number(QStringLiteral("cmdprefix"));
                    row.nmisure = number(QStringLiteral("nmisure"));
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
    QSqlDatabase::removeDatabase(QStringLiteral("metersim"));
    return found;
}

// "\xNN" stands for the character of code NN (hexadecimal).
QString unescape(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        if (text.at(i) == QLatin1Char('\\') && i + 3 < text.size() && text.at(i + 1) == QLatin1Char('x')) {
            const int code = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

void setFault(sim::FaultSwitch& fault, const QCommandLineParser& p, const QString& name)
{
    if (p.isSet(name))
        fault.times = p.value(name).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Serves a simulated table-driven bench meter on a pty."));
    p.addHelpOption();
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
        {QStringLiteral("stx"), QStringLiteral("Frame replies with STX and ETX instead of ending them with CR.")},
        {QStringLiteral("asleep"), QStringLiteral("Answer nothing before the wake-up \"zzzz\".")},
        {QStringLiteral("baud"), QStringLiteral("Line rate used to pace replies."), QStringLiteral("rate"), QStringLiteral("9600")},
        {QStringLiteral("latency"), QStringLiteral("Milliseconds before a reply starts."), QStringLiteral("ms"), QStringLiteral("20")},
        {QStringLiteral("silence"), QStringLiteral("Fault: no reply, for the next N replies (-1 all)."), QStringLiteral("n")},
        {QStringLiteral("delay"), QStringLiteral("Fault: replies late, for the next N replies."), QStringLiteral("n")},
        {QStringLiteral("delay-ms"), QStringLiteral("How late a delayed reply is."), QStringLiteral("ms")},
        {QStringLiteral("garbage"), QStringLiteral("Fault: garbage instead of the reply, next N."), QStringLiteral("n")},
        {QStringLiteral("cut-short"), QStringLiteral("Fault: the reply loses its last byte, next N."), QStringLiteral("n")},
        {QStringLiteral("error"), QStringLiteral("Fault: the meter's error reply, next N."), QStringLiteral("n")},
        {QStringLiteral("line-cut"), QStringLiteral("Fault: the line is cut during the next reply (1)."), QStringLiteral("n")},
        {QStringLiteral("endless"), QStringLiteral("Fault: a reply that never ends, next N."), QStringLiteral("n")},
    };
    p.addOptions(options);
    metersim::addPortableOptions(p);
    p.process(app);
    if (p.isSet(QStringLiteral("portable"))) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        return metersim::runPortable(p, g_stop);
    }

    sim::BenchRow row;
    row.Model = p.value(QStringLiteral("model"));
    if (p.isSet(QStringLiteral("db")) && !loadRow(p.value(QStringLiteral("db")), row.Model, row)) {
        err() << "metersim: no row for model \"" << row.Model << "\"\n";
        return 2;
    }
    if (p.isSet(QStringLiteral("prefix")))
        row.cmdprefix = p.value(QStringLiteral("prefix")).toInt();
    int k = 0;
    QString text;
    for (const QString& v : p.values(QStringLiteral("set")))
        if (indexed(v, k, text))
            row.set[k - 1] = text;
    for (const QString& v : p.values(QStringLiteral("cmd")))
        if (indexed(v, k, text))
            row.cmd[k - 1] = text;

    sim::BenchTableMeter meter(row, p.isSet(QStringLiteral("stx")) ? sim::Framing::StxEtx : sim::Framing::CrEnded);
    meter.useTypicalReadings();
    for (const QString& v : p.values(QStringLiteral("reading")))
        if (indexed(v, k, text))
            meter.readings[k - 1] = text;
    for (const QString& v : p.values(QStringLiteral("reply"))) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq > 0)
            meter.extraReplies.insert(v.left(eq), v.mid(eq + 1));
    }
    for (const QString& v : p.values(QStringLiteral("script"))) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq > 0)
            meter.script(v.left(eq), unescape(v.mid(eq + 1)));
    }
    meter.asleep = p.isSet(QStringLiteral("asleep"));
    meter.latencyMs = p.value(QStringLiteral("latency")).toInt();
    setFault(meter.faults.silence, p, QStringLiteral("silence"));
    setFault(meter.faults.delay, p, QStringLiteral("delay"));
    if (p.isSet(QStringLiteral("delay-ms")))
        meter.faults.delayMs = p.value(QStringLiteral("delay-ms")).toInt();
    setFault(meter.faults.garbage, p, QStringLiteral("garbage"));
    setFault(meter.faults.cutShort, p, QStringLiteral("cut-short"));
    setFault(meter.faults.errorReply, p, QStringLiteral("error"));
    setFault(meter.faults.lineCut, p, QStringLiteral("line-cut"));
    setFault(meter.faults.endless, p, QStringLiteral("endless"));

    sim::PtyHost host(meter, p.value(QStringLiteral("baud")).toInt());
    if (!host.open()) {
        err() << "metersim: cannot create a pty: " << host.errorText() << "\n";
        return 1;
    }
    std::printf("%s\n", host.slavePath().toLocal8Bit().constData());
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    host.run(g_stop);
    if (!g_stop)
        err() << "metersim: line cut, pty closed\n";
    return 0;
}
