#pragma once
// The RQ 997, RQ 999 and RQ 996 bench meters outside their live readings:
// their command set, the identification by "MDR", and the setup ("PAR") and
// calibration ("GLP") readings of both firmware generations, which fill the
// hidden Instrument Settings text boxes and write the instrument-information
// listing of the bench window. The replies are decoded here; the bench
// window lends the transaction and its controls through RQ99XSetupHost.
#include "core/link/LinkGlobals.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace Globals {

// The reported model name of a connected RQ 997 / 999 / 996.
inline QString RQ99XMeterModel;

// Calibration summary of a new-firmware RQ 99X (read by its row writer).
struct RQ99XGlpRecord {
    double CalDate = 0;     // date serial
    double CalTime = 0;     // date serial (time of day)
    QString OffsetText;
    QString SlopeText;
    QString Buffer1Text;
    QString Message1Text;
    QString Buffer2Text;
    QString Message2Text;
    QString ExtraText1, ExtraText2, ExtraText3, ExtraText4, ExtraText5, ExtraText6;
    QString Percent1Code;
    QString Percent1Text;
    QString Percent2Code;
    QString Percent2Text;
};

// Characters 9-10 of the "MDR" reply of an accepted meter; "04" is the new
// firmware (the log download chooses its loader by it).
inline QString RQ99XFirmwareCode;
inline RQ99XGlpRecord RQ99XGlpData;

// RQ99XMeterModel (LinkGlobals.h) is set from every "MDR" reply.

} // namespace Globals

namespace RQ99X {

// Commands of the RQ 99X outside the live readings (sent in the bench frame).
inline const QString ModelRequest = QStringLiteral("MDR");
inline const QString SetupRequest = QStringLiteral("PAR");
inline const QString GlpRequest = QStringLiteral("GLP");
inline const QString LogSizeRequest = QStringLiteral("NSL");
// "LOD 007", "LOD 042", "LOD 120".
QString LogRecordCommand(int record);

// The "MDR" reply: characters 2-3, a blank and characters 4-6 make the model
// name; characters 9-10 the firmware code.
QString ReportedModel(const QString& mdrReply);
QString FirmwareCode(const QString& mdrReply);
// The meter is the model chosen: the first six characters of the model
// equal the reported name exactly.
bool ModelMatches(const QString& currentModel, const QString& reported);

// Text of a calibration message code (three decimal digits, compared as a
// number); empty for an unknown code or a field that is no number.
QString CalMessageText(const QString& code);
// Text of a percent code ("-01", "+01".."+10"); label is the dictionary
// entry of the code (225 the first, 226 the second).
QString PercentText(const QString& code, int labelEntry);

// Calibration state of a new-firmware meter.
enum class Expiry { Valid, Expired, CheckOff };
// validityDays 0: CheckOff; else expired when the calibration date plus the
// validity days is today or earlier.
Expiry ExpiryOf(int twoDigitYear, int month, int day, int validityDays, const QDate& today);

// What the setup readings need of the bench window.
class RQ99XSetupHost {
public:
    virtual ~RQ99XSetupHost() = default;
    // Fbench.GetCalStatus: the reply text, or nullopt when the exchange
    // failed (the transaction has then closed the link itself).
    virtual std::optional<QString> GetCalStatus(const QString& command) = 0;
    // The message box with dictionary entry 126 (OK button only, no icon).
    virtual void ShowWrongModel() = 0;
    // CommErrorState := 255.
    virtual void SetWrongModelState() = 0;
    // Text1 to Text8 of the Instrument Settings frame.
    virtual QString Text(int n) const = 0;
    virtual void SetText(int n, const QString& text) = 0;
    // lblInstInfo.Caption
    virtual QString InstInfo() const = 0;
    virtual void SetInstInfo(const QString& caption) = 0;
    // fraInstInfo placed beside SSPanel1; it, lblInstInfo and b_LOG_Download
    // made visible.
    virtual void ShowInstInfo() = 0;
    virtual QDate Today() const = 0;
};

// Fbench.FormatRQ99XParams: identification and the setup reading of the
// meter's firmware; false when connected, true on failure.
bool FormatRQ99XParams(RQ99XSetupHost& host, const QString& currentModel);
// Fbench.FormatNewRQ99XParams (firmware "04").
bool FormatNewRQ99XParams(RQ99XSetupHost& host);
// Fbench.FormatOldRQ99XParams (any other firmware). A conversion error of a
// field that must be a number (ID, flag, offset, slope) is raised to the
// caller: the bench connect's error handler ends the connection.
bool FormatOldRQ99XParams(RQ99XSetupHost& host, const QString& currentModel);

} // namespace RQ99X
