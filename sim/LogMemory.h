#pragma once
// The log memory of the simulated bench meters: generated records in the
// record format of each model and firmware, served as the answers to the
// count request ("NSL", "NSLP" or "SAM") and to the record requests ("LOD ",
// "LODP", "LDPH", ... with the record number in at least three digits).
//
// Generated records run three to a minute (so that seconds are spread over
// them), every 7th is under its range, every 11th over it, and some carry a
// failed field (an invalid reading, a missing temperature probe, no
// calibration). Faults (silence at record k, a count that is no number, a
// record whose year is no number, the meter's Err6/7/8) are scripted on the
// meter per command.
#include <QMap>
#include <QString>
#include <QStringList>

namespace sim {

class KTXYZMeter;
class RQ99XMeter;

struct LogMemory {
    QString countCommand;        // "NSL", "NSLP" or "SAM"
    QStringList prefixes;        // one per record type, in the meter's order
    QList<QStringList> records;  // per record type, record n at index n - 1

    // The reply to the count request.
    QString countReply() const;
    // Every reply of the log by command ("NSL" -> "3", "LOD 001" -> ...).
    QMap<QString, QString> replies() const;
    // The command of record n (from 1) of type t (from 0).
    QString recordCommand(int type, int n) const;
    int total() const;
    // Bytes a full download moves: every command (prefix character, text,
    // CR) and every framed reply (STX, payload, ETX).
    qint64 wireBytes() const;

    // The log of a model: count records of each record type. firmware: for
    // the RQ 98X "1103" (new) or "1002" (old); for the RQ 99X the firmware
    // code ("04" the new record). Empty: the model's usual one.
    static LogMemory Generate(const QString& model, int count, const QString& firmware = {});
};

// Puts the log into the meter's replies.
void InstallLog(KTXYZMeter& meter, const LogMemory& log);
void InstallLog(RQ99XMeter& meter, const LogMemory& log);

} // namespace sim
