#pragma once
// The shape of a CR-ended reading as a meter writes it: its sign, how many
// characters stand before its decimal point (blanks and sign included), how
// many digits after it, and what follows the number (a unit, nothing). A
// meter writes the readings of one command in one shape while they stay in
// one range, so a reply that does not look like the meter's earlier answer
// to the same command may be two replies run together ("7" of a reply cut
// short and "6.99" read as "76.99") or a tail without its start ("03").
#include <QString>

namespace benchlink {

struct ReplyShape {
    QChar sign;            // '+' or '-' written before the digits; null without one
    qsizetype before = 0;  // characters up to the decimal point (the whole number without one)
    qsizetype after = -1;  // digits after the decimal point; -1 without a point
    QString end;           // what follows the number, its final CR left out
    bool operator==(const ReplyShape&) const = default;
    // One number, followed by no digit and no decimal point: what a reading
    // looks like ("25.3\xB0C"); not two run together ("24.024.0").
    bool oneReading() const;
};

// The shape of a reply (a final CR is not part of it).
ReplyShape ShapeOf(const QString& reply);

} // namespace benchlink
