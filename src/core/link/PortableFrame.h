#pragma once
// The frames of the portable port as pure functions: what the program writes
// for a request, a set command and a baud change, how it judges the meter's
// answer, and how each packet reader turns the received bytes into a payload.
// The port, the waits and the window stay outside (Fprinter's link methods).
//
// Bytes on the line are QByteArray; each byte is one character of the texts
// the program works with (Latin-1), null bytes included.
#include "core/link/PrinterCommands.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace portable {

constexpr char STX = 2;
constexpr char ETX = 3;
constexpr char CR = 13;
constexpr char NAK = 21;
constexpr char CAN = 24;

// One write on the port followed by a pause (ms, 0 for none).
struct FrameStep {
    QByteArray bytes;
    int pauseMs = 0;
    bool operator==(const FrameStep&) const = default;
};

// Request: KTXYZ portables write Chr(prefix), requestprefix (not "---"),
// cmd and CR at once; the RQ 501144 family writes Chr(prefix) and
// requestprefix, pauses prefixdelay, then cmd and CR; RQ 1977 / 1979 write
// cmd and CR; every other model writes requestprefix (not "---"), pauses
// prefixdelay, then cmd and CR. A step without bytes is a pause alone.
QList<FrameStep> RequestFrame(const PrinterCommandSet& row, const QString& model, const QString& cmd);

// Set command without its answer check: [Chr(prefix) for the prefix-character
// models] setprefix (as it stands), pause prefixdelay, then cmd, pause
// datadelay, par and CR, or cmd and CR when par is empty. The pause of
// cmd2cmddelay after the answer check is the caller's.
QList<FrameStep> SetFrame(const PrinterCommandSet& row, const QString& model, const QString& cmd,
                          const QString& par);

// Parameter of the baud command for a baud list index: "" for 0 (1200, no
// command), "3" 2400, "4" 4800, "5" 9600, "2" 19200 and any other index.
QString BaudCode(int baudListIndex);

// The text up to the first blank; inpstr loses it and that blank. Blanks are
// not merged; a text without a blank becomes empty.
QString get_token(QString& inpstr);

// The answer to a set command: accepted when any byte is the ACK code. For
// the KTXYZ portables "ERR7" (before "ERR8") anywhere, in any case, gives the
// error code 7 or 8; 0 leaves CommErrorCode as it was.
struct AnswerCheck {
    bool accepted = false;
    int errorCode = 0;
};
AnswerCheck CheckAnswer(const QByteArray& answer, int ack, bool ktxyz);

// Text packet (get_packet): a leading character, the payload and the `end`
// character last. Feed each received chunk; the reader says whether the
// packet is complete or was refused for its length.
class TextPacketReader {
public:
    enum class State { Reading, Done, TooLong };
    // numBytes <= 0: no length announced; 65535 characters are too long
    // whatever numBytes says.
    TextPacketReader(int endChar, int numBytes) : m_end(char(endChar)), m_numBytes(numBytes) {}
    State feed(const QByteArray& chunk);
    const QByteArray& buffer() const { return m_buffer; }
    // The payload of a complete packet: without its first and last character
    // when it has more than 2 characters.
    QByteArray payload() const;
    // Percent of numBytes received, 0 to 100.
    int percent() const;

private:
    char m_end;
    int m_numBytes;
    QByteArray m_buffer;
};

// STX/ETX packet (get_packet_2). Each pass appends what was read and drops a
// leading STX; a final ETX ends the packet. For the portable turbidity
// meters a text of more than 2 characters whose second-to-last character is
// ETX loses ETX and check byte and reception goes on (until silence).
class StxEtxReader {
public:
    explicit StxEtxReader(bool turbidity) : m_turbidity(turbidity) {}
    struct Pass {
        bool done = false;    // ended by ETX
        bool grew = false;    // the buffer grew in this pass
    };
    Pass pass(const QByteArray& chunk);
    const QByteArray& buffer() const { return m_buffer; }

private:
    bool m_turbidity;
    QByteArray m_buffer;
};

// What the binary packet reader (GetPacket3) found. `result` keeps the
// reader's codes (0 nothing or not a frame, 1 one other character, 2 a lone
// CAN, 3 a lone NAK, otherwise the payload length); `kind` says what arrived,
// so that a 2- or 3-character payload is not taken for CAN or NAK.
struct Packet3 {
    enum class Kind { Nothing, Invalid, Char, Can, Nak, Payload };
    int16_t result = 0;
    Kind kind = Kind::Nothing;
    QByteArray payload;
    bool isRefusal() const { return kind == Kind::Can || kind == Kind::Nak; }
};
// cleaned: the model's replies go through CleanTurbidityReply and may carry
// a check byte after ETX (HasCheckByteReplies).
Packet3 UnframePacket3(const QByteArray& reply, bool cleaned);

} // namespace portable

// The STX/ETX check frame: STX, payload, ETX and a check byte that makes the
// payload bytes and itself add up to a multiple of 256.
namespace StxEtxCheckFrame {
uint8_t CheckByte(const QByteArray& payload);
QByteArray Frame(const QByteArray& payload);
// The test of one received record, in its fixed order; the payload on Ok.
enum class Test { Ok, NoStx, NoEtx, BadCheck };
Test TestRecord(const QByteArray& record, QByteArray* payload = nullptr);
} // namespace StxEtxCheckFrame

namespace RQ56246 {
// Trims a received text to its frames: from the first STX to the character
// after the last ETX. Unchanged when it has 3 characters or fewer, holds no
// STX or no ETX, or ends with ETX; also unchanged when no ETX stands after
// its first STX (the end trim would find no stop). The argument takes the
// result too.
QByteArray CleanTurbidityReply(QByteArray& text);
// The number a field of the turbidity replies spells: every byte a digit;
// empty for an empty field or any other byte.
std::optional<int> DigitsValue(const QByteArray& field);
} // namespace RQ56246
