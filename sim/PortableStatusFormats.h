#pragma once
// The status-side replies of the simulated single-lot portable meters: the
// "PAR" reply of the RQ 53704 (fixed fields) and of the RQ 53714 group
// (tokens), their calibrated "GLP" reports, the turbidity meters' stored
// readings as record frames.
#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

// The PAR payload of a meter of the RQ 53704 or RQ 53714 group (ID 0042,
// meter date 15 March 2026, expiry 30 days); empty for other models.
QByteArray SingleLotParPayload(const QString& model);
// A calibrated GLP payload of these models (calibrated 1 March 2026 10:30);
// empty for other models.
QByteArray SingleLotGlpPayload(const QString& model);

// One 20-byte turbidity record frame: year, day, month, hour, minute and
// the 5-character reading.
QByteArray TurbidityRecordFrame(int year, int day, int month, int hour, int minute, const QByteArray& reading);
// The stored readings as the lot reply: one frame per reading, the first
// stored first, dated 12 October 2026 from 10:00 one minute apart.
QByteArray TurbidityLotReply(const QList<QByteArray>& readings);

} // namespace sim
