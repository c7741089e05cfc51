#pragma once
// Sections of the calibration (GLP) reports, one per measured quantity, and
// the parameter (setup) texts of the KTXYZ bench meters. A section appends
// its lines (each ended by CR LF) to the text of a report; the report
// builder has emptied the text box and written its head first. A section
// that meets a conversion it cannot make (an expiry period that is no
// number, a Fahrenheit conversion of a text that is no number) raises the
// run-time error there; the lines it appended stay, and the builder goes on
// with its next step.
#include "workbook/KTXYZFormats.h"
#include "glp/GlpRecord.h"

#include <QDateTime>
#include <QString>

namespace KTXYZCode {

// GetECUnitText comes with the family's number formats (included above).

// Report of the RQ 794 / RQ 799, RQ 797 / KT 704, KT 724 and KT 734.
// The pH section decides the expiry state against `now` (to the minute).
void DisplayGLPInfoPh(QString& text, GlpRecord& glp, const InstrumentInfoRecord& info, const QDateTime& now);
void DisplayGLPInfoIse(QString& text, const GlpRecord& glp);
void DisplayGLPInfoRelMv(QString& text, const GlpRecord& glp);
// Temperatures in Fahrenheit when the meter's unit is dictionary 450.
void DisplayGLPInfoEc(QString& text, const GlpRecord& glp, const InstrumentInfoRecord& info);
void DisplayGLPInfoNaCl(QString& text, const GlpRecord& glp, const InstrumentInfoRecord& info);

// Report of the RQ 986: the pH section with the days since expiry, and the
// ISE section in the layout of the firmware generation.
void DisplayGLPInfoPhNew(QString& text, GlpRecord& glp, const InstrumentInfoRecord& info, const QDateTime& now);
void DisplayGLPInfoIseOld(QString& text, const GlpRecord& glp);
void DisplayGLPInfoIseNew(QString& text, const GlpRecord& glp);
void DisplayGLPInfoIseByFirmware(QString& text, const GlpRecord& glp, const QString& firmwareVersion);

// The whole parameter text of a model (its name is shown trimmed), built
// from the instrument information: pH (RQ 794 / RQ 799), pH and ISE
// (RQ 797 / KT 704), TDS (KT 724), pH and TDS (KT 734, KT 754).
QString DisplayParametersPh(const QString& model, const InstrumentInfoRecord& info);
QString DisplayParametersPhIse(const QString& model, const InstrumentInfoRecord& info);
QString DisplayParametersTds(const QString& model, const InstrumentInfoRecord& info);
QString DisplayParametersPhTds(const QString& model, const InstrumentInfoRecord& info);

} // namespace KTXYZCode
