#pragma once
// The bench window's earlier parameter reports of the RQ 986, RQ 987 and
// RQ 981 and their dispatchers. No control, timer or port event of the
// program reaches them; the bench window keeps them as members (see
// Fbench.h). A report asks the meter for its parameters ("PAR") and its
// calibration record ("GLP"), the RQ 986 ones first for its identity
// ("MDR"), each through the bench link's GetCalStatus; it leaves the decoded
// values in the window's text boxes and writes the report lines into the
// instrument-information box beside the LCD panel.
//
// One engine reads every member; a row tells the members apart: the old
// protocol's 15-character buffer blocks with values in hundredths, the new
// protocol's 18-character blocks with a seven-character value and a
// resolution digit after them, three or five blocks, and the RQ 986's
// section bits with its ISE section (old: slope in four digits of tenths,
// standard codes 7 to 9 keep the working value; new: slope in hundredths).
// Two-digit years are read as Util::MeterYear reads them (98 and 99 are
// 19xx, every other year 20xx).
#include <QDate>
#include <QString>

namespace benchlink { class Link; }

namespace benchlegacy {

class ReportView;

enum class ReportMember {
    RQ986Old,   // Fbench.FormatRQ986ParamsOld_UNUSED
    RQ986New,   // Fbench.FormatRQ986ParamsNew_UNUSED
    RQ987Old,   // Fbench.FormatRQ987ParamsOld_OLD
    RQ981Old,   // Fbench.FormatRQ981ParamsOld_UNUSED
    RQ987New,   // Fbench.FormatRQ987ParamsNew_OLD
    RQ981New,   // Fbench.FormatRQ981ParamsNew_UNUSED
};

// Runs the report of one member. The RQ 986 members replace meterModel by
// the model text of the meter's identify reply; the others head their
// report with it. `today` decides whether the calibration has expired.
// Result as the window's method gives it: false when the report was
// written to its end, true when the routine stopped earlier (a failed
// exchange, another model, a field that is no number).
bool ParameterReport(ReportMember member, benchlink::Link& link, ReportView& view, QString& meterModel,
                     const QDate& today);

enum class DispatchMember {
    RQ986,   // Fbench.FormatRQ986Params_UNUSED
    RQ987,   // Fbench.FormatRQ987Params_UNUSED
    RQ981,   // Fbench.FormatRQ981Params_UNUSED
};

// Identifies the meter ("MDR"), checks it is the model selected (dictionary
// 126 otherwise), notes its firmware version and hands over to the report
// of its protocol generation; the RQ 987 member lays out the live sheet
// instead and always answers true.
bool ParameterDispatch(DispatchMember member, benchlink::Link& link, ReportView& view, const QDate& today);

// "RQ 986" from an identify reply: characters 2-3, a blank, characters 4-6.
QString ModelTextOf(const QString& identifyReply);

// A seven-character buffer value of the new protocol as the report shows
// it, chosen by the place of its first point: at 4 or 5 (or none, or
// elsewhere) the value itself; at 6 the first nominal buffer whose text
// ("4.0", "7.0", "10.0"; with five buffers also "1.6", "6.8", "9.1", "12.4")
// the value contains, else nothing.
QString NewBufferValueText(const QString& sent, int blocks);

} // namespace benchlegacy
