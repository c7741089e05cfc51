#pragma once
// The shapes of the portable meters' answers, for the one-request-in-flight
// rule of the port (platform/comm/OwedAnswers.h): where an answer ends, and
// what can be no answer of the command asked.
#include "platform/comm/OwedAnswers.h"

#include <QByteArray>
#include <QtGlobal>

namespace portable {

// The longest text packet a reader takes when no length is announced.
inline constexpr qint64 TextPacketCeiling = 65534;
// The longest generic lot directory: 99 records of 10 characters between
// the start and the end character.
inline constexpr qint64 GenericStatusLimit = 99 * 10 + 2;

// A text packet: the start character first, the end character last (a line
// feed right after a CR end belongs to it; one left over before the start
// character from the answer before is passed over). Longer than `limit`
// without its end, or starting otherwise, it is no answer of the command.
qsizetype TextPacketEnd(const QByteArray& bytes, char start, char end, qint64 limit);
platform::comm::AnswerShape TextPacketAnswer(int start, int end, qint64 limit, qint64 windowMs);
// The packet of a whole answer without what TextPacketEnd passes over or
// takes after its end character.
QByteArray TextPacketOf(const QByteArray& answer, char end);

// The answer to a set frame: it ends with the ACK or the NAK character.
platform::comm::AnswerShape SetAnswer(int ack, int nak, qint64 windowMs);

// The silence that ends a reply read by Fprinter::GetPacket3.
inline constexpr int Packet3SilenceMs = 2000;

// A framed reply: STX, the payload, ETX and, with checkByte, the one check
// byte after it; with `lone`, a lone CAN or NAK answers too. Longer than
// `limit` without its end, or starting otherwise, it is no answer of the
// command.
qsizetype FramedReplyEnd(const QByteArray& bytes, bool checkByte, bool lone, qint64 limit);
platform::comm::AnswerShape FramedReplyAnswer(bool checkByte, bool lone, qint64 limit, qint64 windowMs, int tries = 1);
// The calibration points of a portable turbidity meter ("RMC"): three
// record frames of 20 bytes, the first beginning with STX.
inline constexpr qint64 CalibrationReplyLength = 3 * 20;
platform::comm::AnswerShape CalibrationAnswer(qint64 windowMs);
// What the framed reply `answer` carries between STX and ETX.
QByteArray FramedPayload(const QByteArray& answer);

// A binary lot packet: STX, a body whose bytes sum to a multiple of 256,
// ETX. It ends at the first ETX from `least` bytes on that closes such a
// body (an ETX inside the data closes none, or one too short); bytes that
// do not start with STX, or more than `limit` of them without that end, are
// no lot packet.
qsizetype BalancedPacketEnd(const QByteArray& bytes, qint64 least, qint64 limit);
// The same with the check byte after the ETX: STX, body, ETX, a check byte
// that balances the body to a multiple of 256.
qsizetype TrailedPacketEnd(const QByteArray& bytes, qint64 least, qint64 limit);

} // namespace portable
