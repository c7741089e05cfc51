#pragma once
// Calibration (GLP) reports of the KTXYZ bench meters and their choice by
// model and firmware generation.
//
// The report texts are built by pure functions from the records they are
// given (lines ended by CR LF, labels from the dictionary); the procedures
// without arguments write the report of the run's records into their text
// box of the GLP information window RQ988GLPFrm, loading the window hidden
// when it is not loaded. A report replaces the whole text of its box.
#include "glp/GlpRecord.h"

#include <QDateTime>
#include <QString>

#include <functional>

// What a report reads besides the dictionary.
struct GlpReportSource {
    QString model;                     // printed without its outer blanks
    GlpRecord& glp;                    // the expiry step writes ExpiryState
    const InstrumentInfoRecord& info;
    QString firmware;                  // the ISE layout of the RQ 986
    QString readingRange1;             // "W": other labels of ISE, EC, NaCl
    QDateTime now;                     // the expiry test, to the minute
};

// Writes the report that `build` makes into RQ988GLPFrm.GLPText (the
// window loaded hidden when it is not loaded): for the families whose
// reports are built elsewhere.
void WriteGlpReport(const std::function<QString()>& build);

// The RQ 1977 / RQ 1979 boxes of RQ988GLPFrm: the calibration (GLP) and
// settings (PAR) report of a channel (1 or 2; the RQ 1977 has one box of
// each, the channel is then not used).
enum class RQ197XReportBox { Glp1977, Par1977, Glp1979, Par1979 };
// Shows `build`'s report in the box. With `load` the window is loaded hidden
// when it is not loaded; without it nothing happens while it is not loaded.
// An RQ 1979 box of a channel other than 1 or 2 stays untouched.
void WriteRQ197XReport(RQ197XReportBox box, int channel, const std::function<QString()>& build, bool load);

// The run's records: CurrentModel, GlpData, InstrumentInfo, FirmwareVersion,
// ReadingRange1 and the wall clock.
GlpReportSource CurrentGlpReportSource();

namespace KTXYZCode {

// The pH report of the RQ 776 / RQ 779 and of the RQ 98X models but the
// RQ 986: head, pH calibration with its expiry, buffers. The layouts differ
// in their buffers, their expiry test and their units.
struct PhReportLayout {
    int lastBuffer;          // the buffers listed: 1 to 3 or 1 to 5
    bool expiryByMoment;     // the expiry moment against now (else the sign of the period alone)
    bool codeLines;          // a line for a buffer whose FlagCode is 1
    const char* offsetUnit;  // after the offset, the slope and each buffer value
    const char* slopeUnit;
    const char* bufferUnit;
    bool resolutionLine;     // closing line with the resolution
};

extern const PhReportLayout PhReportRQ779;     // RQ 779 and RQ 776
extern const PhReportLayout PhReportRQ984New;  // RQ 984 and RQ 987, new firmware
extern const PhReportLayout PhReportRQ981New;
extern const PhReportLayout PhReportRQ984Old;
extern const PhReportLayout PhReportRQ987Old;
extern const PhReportLayout PhReportRQ981Old;

QString PhReportText(const PhReportLayout& layout, const GlpReportSource& s);

// The reports of the RQ 794 / RQ 799, RQ 797 / KT 704, KT 724 and KT 734:
// head, then per quantity its section, or a block saying it is not
// calibrated.
enum class QuantityReport { RQ794, RQ797, KT724, KT734 };
QString QuantityReportText(QuantityReport report, const GlpReportSource& s);

// The RQ 986: pH section (always the newer layout) and ISE section (in the
// layout of the firmware), each or its not-calibrated block.
QString GlpReportTextRQ986(const GlpReportSource& s);

// The KT 754 settings text.
QString KT754InfoText(const QString& model, const InstrumentInfoRecord& info);

// Into RQ988GLPFrm.GLPText.
void GlpReportRQ779();
void GlpReportRQ776();
void GlpReportRQ984();       // by the firmware: New or Old
void GlpReportRQ984New();
void GlpReportRQ984Old();
void GlpReportRQ987();       // by the firmware: New or Old
void GlpReportRQ987New();
void GlpReportRQ987Old();
void GlpReportRQ981();       // by the firmware: New or Old
void GlpReportRQ981New();
void GlpReportRQ981Old();
void GlpReportRQ986();
// Into RQ988GLPFrm.GLPText79X.
void GlpReportRQ794();       // RQ 794, RQ 799
void GlpReportRQ797();       // RQ 797, KT 704
void GlpReportKT724();
void GlpReportKT734();
// The parameter texts of the run's records into RQ988GLPFrm.PARText79X.
void DisplayParametersPh();
void DisplayParametersPhIse();
void DisplayParametersTds();
void DisplayParametersPhTds();

// After a decoded calibration reply: the report of CurrentModel (compared
// without its outer blanks, exactly); nothing for a model without one, the
// KT 754 included. The RQ 987 gets the RQ 984 report here.
void GlpReport();

} // namespace KTXYZCode
