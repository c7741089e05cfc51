#pragma once
// The GLP report and the setup report of the RQ 1977 / RQ 1979: plain text,
// one box of the GLP information window per report (the RQ 1977 one box,
// the RQ 1979 one box per channel), built from the records the family has
// read and decoded. The texts are composed by pure functions; the writers put
// them into the window's boxes.
#include <QString>

namespace RQ197X {

// The whole text of a channel's GLP report (RQ 1979 layout when rq1979).
QString GlpReportText(int channel, bool rq1979);
// The whole text of a channel's setup report.
QString SetupReportText(int channel, bool rq1979);

// Seconds as hh:mm:ss (hours not cut at 24) and as days, hours and minutes.
QString FormatHoursMinutesSeconds(double seconds);
QString FormatDaysHoursMinutes(double seconds);

// Every channel of CurrentModel ("RQ 1977" or "RQ 1979"; other models
// nothing).
void GlpReport();
// Written only while the GLP information window is loaded.
void GlpReport1977(int channel);
// Loads the GLP information window, hidden, when it is not loaded.
void GlpReport1979(int channel);
// Every channel, only while the GLP information window is loaded.
void SetupReport();
void SetupReport1977(int channel);
void SetupReport1979(int channel);

} // namespace RQ197X
