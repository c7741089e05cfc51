#pragma once
// The log downloads of the bench meters: one engine for the KTXYZ family
// (a row of the member table per group of models sharing a command set) and
// the bench window's own downloads of the RQ 997, RQ 999, RQ 996 and of the
// RQ 98X meters with old firmware, with what they share: the progress shown
// in the status panel, the record commands, the count replies and the
// closing message.
//
// Every download runs to its end on the GUI thread; the acquisition clock is
// off while it runs and back in its former state on every way out, so a
// failed download never leaves the live readings stopped. Every download
// that fails says so, with the meter's error when it sent one; a download
// that had more records than the program can hold writes what it holds and
// says how many records it left out.
#include "logs/LogSamples.h"
#include "logs/StatusProgress.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace logs {

// The status panel as a progress bar.
class ProgressPanel {
public:
    virtual ~ProgressPanel() = default;
    // Progress fill on, white percentage text, 0 %.
    virtual void begin() = 0;
    // Fill percentage (0 to 100), repainted at once.
    virtual void setPercent(int percent) = 0;
    // Back to the normal panel: no fill, black text, no percentage.
    virtual void end() = 0;
    virtual void takeFocus() {}
};

// The panel the downloads use (the bench window registers its status panel;
// nullptr: none is shown).
void SetProgressPanel(ProgressPanel* panel);
ProgressPanel* CurrentProgressPanel();

// A status label drawn as a progress bar.
class LabelProgress final : public ProgressPanel {
public:
    explicit LabelProgress(QLabel* label) : m_label(label) {}
    void begin() override;
    void setPercent(int percent) override;
    void end() override;
    void takeFocus() override;
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label;
    QString m_caption;
    // The bar's text last drawn: a text other than it on the label is a
    // message put up since, the caption the panel shows at the end.
    QString m_drawn;
    LabelLook m_look;
};

// "LOD 007", "LODP042", "LDPH100", "LOD 1000": the number with at least
// three digits after the prefix.
QString RecordCommand(const QString& prefix, int record);

// The count reply: its first three characters (all of it when shorter)
// must form a number. nullopt otherwise.
// One number ("NSL", "NSLP"), rounded half to even; nullopt also when it
// does not fit 16 bits.
std::optional<int16_t> RecordCount(const QString& reply);
// "SAM": fields of 4 characters, as many as asked for; nullopt when a field
// is not a whole number of 16 bits.
std::optional<std::vector<int16_t>> RecordCounts(const QString& reply, int fields);

// Progress after record i of count: rounded (halves to even), or the
// remainder dropped; limited to 0 ... 100.
int RoundedPercent(int done, int total);
int TruncatedPercent(int done, int total);

// Why a download failed.
enum class Failure {
    Link,        // an exchange failed (the transaction has told the user when it lost the meter)
    Unreadable,  // the meter's count or a record could not be read
    Unsupported, // the meter's firmware offers no log download the program can read
};

// The lines under a log download's message that says records are missing:
// how many were kept and how many were left out (dictionary 594, 595).
QString RecordCountLines(int kept, int leftOut);
// The closing message of a failed download, by the meter's error state:
// Err7 / Err8 (210 or 217 with 211), Err6 (215 with 211), a state of 0 by the
// reason (Link: dictionary 25 unless the transaction already said so), any
// other state dictionary 25.
void ShowDownloadFailure(int16_t errorState, Failure reason, bool alreadyShown);
// The message that the program could keep only part of the log.
void ShowRecordsLeftOut(int leftOut, int kept);

// How often a record whose year cannot be read is asked for again before
// the download gives up.
constexpr int YearRetries = 3;

// ---- the download loop of the bench-window downloads (BenchLogDownloads.cpp)

// How a download's progress is shown, and what a download brings to the loop.
enum class Progress { None, Rounded, TruncatedWithFocus };

struct Plan {
    bool progressBar = true;
    Progress progress = Progress::Rounded;
    int pauseBeforeRecord = 0;                               // ms
    // Decodes record i; may throw to end the download (a record that
    // cannot be read) or to ask for the record again (its year).
    std::function<void(int i, const QString& reply)> decode;
    // Writes the rows of records 1 to count (may be empty).
    std::function<void(int16_t& count)> finish;
    int capacity = Globals::LogSampleCapacity;               // records the program keeps
    // A family's own save prompt (true: go on), exchange and word on whether
    // its transaction has told the user of a lost meter; the bench window's
    // when empty.
    std::function<bool()> clear;
    std::function<std::optional<QString>(const QString& command)> exchange;
    std::function<bool()> failureShown;
};

// Runs a download: the save prompt, the count, every record, the closing
// messages.
void run(const Plan& plan);

} // namespace logs

namespace KTXYZCode {

// The KTXYZ log downloads: count request, every record, the parser of the
// family, and the sheet writers at the end.
void GetLogRQ98X();   // RQ 984, RQ 987, RQ 986, RQ 981 with new firmware
void GetLogRQ794();   // RQ 794, RQ 799
void GetLogRQ797();   // RQ 797, KT 704
void GetLogKT724();
void GetLogKT734();
void GetLogKT754();

} // namespace KTXYZCode

namespace RQ988Code {

// Downloads the whole log memory ("NSL", then "LOD 001" ...) into the
// arrays, with the progress in the status panel; says why when it stops
// early and how many replies it left out. The arrays keep what came before
// a failure.
void GetLog();

} // namespace RQ988Code

namespace logs {

// The bench window's own downloads (their Fbench procedures).
void GetLogRQ99X();      // firmware code "04"
void GetLogRQ99XOld();   // other firmware codes
void GetLogRQ984Old();
void GetLogRQ987Old();
void GetLogRQ981Old();
void GetLogRQ986Old();
// The bench window's earlier RQ 986 download (no control reaches it): the
// RQ 986 record read without the sign at character 36, no pause before a
// record, the progress rounded.
void GetLogRQ986Superseded();

} // namespace logs
