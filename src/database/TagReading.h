#pragma once
// Reading the identifier of the tag a tag-logging meter reads now, for the
// lot tag settings window. The portable RQ 53377 is asked "TAG" on the
// portable port and answers STX, the identifier and ETX; the bench RQ 50277
// is asked "?TAG" on the bench port (opened and woken for the read when no
// photometer connection holds it) and answers the identifier and CR. Both
// waits let window events run, so that a second click on the window's
// button (TagReadCancel) ends them; 20000 ms without a new byte end them too.
//
// One engine reads for both models; a row per model holds what differs.
// What a reply means is a pure function of the text received and of the
// cancel flag (JudgeTagReply): only an identifier of exactly 14 characters
// is a success.
#include <QString>
#include <cstdint>
#include <functional>

namespace Globals {
// The identifier of the last successful read ("" when a read starts).
inline QString TagReadText;
// The failure message last shown by a read ("" when a read starts).
inline QString TagReadMessage;
// 1 when no read runs, 2 while one runs.
inline int16_t TagReadState = 1;
} // namespace Globals
// The cancel flag is the photometer link's Modulo1::TagReadCancel, which the
// RQ 50277 reply reader watches; the RQ 53377 wait watches the same flag.

namespace database {

// How a model's reply is framed.
enum class TagFraming {
    StxEtx,   // STX, identifier, ETX (RQ 53377)
    CrEnded,  // identifier, CR (RQ 50277)
};

// The verdict on a reply.
enum class TagVerdict {
    Tag,        // an identifier of 14 characters
    NoReply,    // nothing, a lone CAN, a reply out of its frame, the break: the no-reply message
    Nak,        // a lone NAK: the refusal message
    Cancelled,  // the cancel click before any byte: no message
    Failed,     // any other reply (a wrong length): no message
};

struct TagJudgement {
    TagVerdict verdict = TagVerdict::NoReply;
    QString tag;   // the identifier for TagVerdict::Tag
};

// received: every character that arrived, in order (framing included; for
// the RQ 50277 a final CR when the reply was complete). cancelled: the cancel
// flag when the wait ended. A reply that had begun when the user cancelled is
// judged as one that ended by silence.
TagJudgement JudgeTagReply(TagFraming framing, const QString& received, bool cancelled);

struct TagReaderRow {
    const char* model;     // trimmed CurrentModel
    TagFraming framing;
    int statusText;        // status panel while reading
    int noReplyText;       // message of TagVerdict::NoReply
    int nakText;           // message of TagVerdict::Nak
    int readCaption;       // caption of the window's button when idle
    int stopCaption;       // caption of the window's button while reading
    bool benchPanel;       // status on the bench window's panel (else the main window's)
    // Sends the request and collects the reply on the model's port.
    struct Exchange {
        QString received;     // see JudgeTagReply
        bool broken = false;  // the line broke or could not be used: the no-reply message
        bool told = false;    // the exchange failed and has told the user itself: no message
    };
    Exchange (*exchange)();
};

const TagReaderRow& RQ53377TagReader();
const TagReaderRow& RQ50277TagReader();
// The row of the trimmed CurrentModel; nullptr for any other model.
const TagReaderRow* CurrentTagReader();

// The engine: the status text and the hourglass, the exchange, the verdict
// and its message (critical icon, the application's title), and at the end,
// whatever the outcome, the idle state (TagReadState 1, TagReadCancel false,
// the button's idle caption through setIdleCaption when given). True when
// no identifier was read; false when TagReadText holds the new one.
bool ReadTagID(const TagReaderRow& row, const std::function<void(const QString&)>& setIdleCaption = {});

} // namespace database

namespace RQ53377 {
// The RQ 53377 read; true when no identifier was read.
bool ReadTagID();
// Sends "TAG" with the portable request frame on the main window's port and
// collects the reply (in binary input mode) until it ends with ETX, 20000 ms
// pass without a new byte, the cancel flag is set or the port's break event
// comes (broken).
database::TagReaderRow::Exchange ReadTagReply();
} // namespace RQ53377

namespace RQ50277 {
// The RQ 50277 read; true when no identifier was read.
bool ReadTagID();
// Opens and wakes the bench port when no photometer connection holds it
// (9600 baud, "zzzz"; closed again afterwards), sends "?TAG" and reads the
// reply with the photometer link's reader (the text in Modulo1::YxxReply).
// The reader's result; 1 when a sample exchange was running (nothing is
// sent) or the exchange failed before the reply. A port failure shows
// dictionary 25 and ends the photometer link. told (when given) is set when
// no reply was read: nothing was sent, or the failure was told.
int QueryTag(bool* told = nullptr);
} // namespace RQ50277
