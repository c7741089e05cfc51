#pragma once
// The log memory and clock of a simulated Y644 or RQ 50277 photometer.
//
// Generated records: three to a minute (the seconds get spread), a tag per
// block of four records (RQ 50277), every 5th record flagged (RQ 50277),
// divisors 1, 10, 100, 1000 and 5 in turn, methods 1 to 9. Served as:
//   "?LUR"            the record count in four digits
//   "?LOG"            all records in one reply (16 or 22 bytes each; the
//                     RQ 50277 without a lead)
//   "/LD" n           erases record number n
//   "/LAL", "/LDA"    erase everything (the RQ 50277 answers after 20 s)
//   "?DAT", "?TIM"    the clock in BCD (Y644); "?GDT" date and time (RQ 50277)
//   "/Y" hi lo, "/YR" yy, "/D" m d, "/T" h m   set the clock (plain bytes)
// Commands with a payload are framed by their length: a payload byte may be
// 13 (CR).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace sim {

struct PhotometerLogRecord {
    int number = 0;          // record number byte
    int sample = 0;          // Y644 sample number
    QByteArray tag;          // RQ 50277: 7 bytes
    int method = 1;
    QDateTime when;          // to the minute
    float value = 0;         // the float the record carries
    int raw = 0;             // 15-bit count
    bool flagged = false;
    int divisor = 1;
};

class PhotometerLogMemory {
public:
    explicit PhotometerLogMemory(int family = 644) : m_family(family) {}

    // count generated records (replacing the memory).
    void generate(int count);
    // The record bytes in the family's format.
    QByteArray encode(const PhotometerLogRecord& r) const;

    QList<PhotometerLogRecord> records;
    QDateTime clock{QDate(2024, 5, 17), QTime(9, 41)};

    // Faults.
    int zeroCounts = 0;          // the next n "?LUR" answer 0
    bool badCount = false;       // "?LUR" answers a count that is no number
    bool silentLog = false;      // "?LOG" gets no answer
    int nakLogs = 0;             // the next n "?LOG" are refused with NAK CR (-1: every one)
    QList<int> cutLogs;          // the next "?LOG" replies, one each, end after this many bytes
    bool logWithoutCr = false;   // "?LOG" replies lose their end CR
    bool nakErase = false;       // erases are refused
    bool invalidDate = false;    // "/D" answered "Invalid Date"
    bool invalidTime = false;    // "/T" answered "Invalide Time"

    // Characters a command needs before the CR that ends it (0: the first
    // CR ends it).
    int framedLength(const QByteArray& line) const;

    struct Reply {
        QByteArray payload;
        bool lead = true;        // the meter's ACK lead
        int delayMs = 0;
        bool silent = false;
        bool endCr = true;       // the meter's end CR
        int keepBytes = -1;      // >= 0: the reply ends after this many bytes
    };
    // The answer to a log or clock command; nullopt for other commands.
    std::optional<Reply> answer(const QString& command);

private:
    int m_family;
};

} // namespace sim
