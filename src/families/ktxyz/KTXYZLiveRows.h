#pragma once
// Live rows of the KTXYZ bench meters and the new-protocol RQ 98X meters:
// each logged sample (an autolog step or Log Sample) becomes one row on the
// sheet of the measuring mode of the last decoded reading, with the date and
// time of the sample, the values, the temperature, a status text, range
// remarks and the calibration data in force.
//
// Four engines carry the writers: one for the rows written as plain texts
// (RQ 779, RQ 776 and the new-protocol RQ 984 / RQ 987 / RQ 986 / RQ 981),
// one for the rows written as entries with number formats (RQ 794, RQ 797,
// RQ 799, KT 704, KT 734), one for the conductivity rows (KT 724 and the
// EC/TDS/NaCl rows of the KT 734) and one for the dissolved-oxygen rows of
// the KT 754. Each model is a row of data; the order in which a row's cells
// are written is kept, so a failing write leaves the cells before it.
//
// Every writer ends in its own error handler: a run-time error marks the
// workbook modified, lands in Globals::LastError and is shown in a message
// box (a cancelled dialog, 32755, silently); nothing escapes a writer.
#include <QString>
#include <array>
#include <cstdint>

namespace platform::book { class Workbook; }

namespace Globals {
// Status text of the row being written; kept from row to row (and across
// models) until a reading's flag chooses another.
inline QString RowStatusText;
} // namespace Globals

namespace KTXYZCode {

// What a row writer needs of the bench window.
class LiveRowWindow {
public:
    virtual ~LiveRowWindow() = default;
    virtual platform::book::Workbook& book() = 0;   // the bench workbook
    virtual QString unitCaption(int i) const = 0;   // caption of the LCD unit label i
    virtual void autologStop() = 0;                 // stops automatic logging
};

// The row writers on the bench window of the attached bench link (nothing
// without one). AppendReadingRQ776 and AppendReadingRQ987New are one writer.
void AppendReadingRQ779();
void AppendReadingRQ776();
void AppendReadingRQ79X();
void AppendReadingKT754();
void AppendReadingKT724();
void AppendReadingRQ984New();
void AppendReadingRQ987New();
void AppendReadingRQ986New();
void AppendReadingRQ981New();

// The same writers on a given window.
void AppendReadingRQ779(LiveRowWindow& w);
void AppendReadingRQ776(LiveRowWindow& w);
void AppendReadingRQ79X(LiveRowWindow& w);
void AppendReadingKT754(LiveRowWindow& w);
void AppendReadingKT724(LiveRowWindow& w);
void AppendReadingRQ984New(LiveRowWindow& w);
void AppendReadingRQ987New(LiveRowWindow& w);
void AppendReadingRQ986New(LiveRowWindow& w);
void AppendReadingRQ981New(LiveRowWindow& w);

// The sheet (from 1) that a live row of the trimmed model in a measuring
// mode goes to; 0 when the model's writer logs no row in that mode, or the
// model has no live-row writer (the old-protocol RQ 98X meters).
int LiveRowSheet(const QString& model, int16_t mode, bool newProtocol);

} // namespace KTXYZCode
