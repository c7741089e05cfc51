/*
 * Supplies fixed reply texts for the single-lot meters and frames the turbidity readings. The two
 * payload functions choose by trimmed model name and return an empty array for other models, which
 * PortableMeter takes as the sign to use its general reply. They return bare payloads that the
 * caller still has to frame, while the turbidity functions return finished frames.
 */
#include "sim/PortableStatusFormats.h"

#include "core/link/PortableFrame.h"

namespace sim {

namespace {

bool isGroup53714(const QString& m)
{
    return m == QLatin1String("RQ 53714") || m == QLatin1String("PH 984") || m == QLatin1String("RQ 53784")
           || m == QLatin1String("RQ 55711");
}

} // namespace

QByteArray SingleLotParPayload(const QString& model)
{
    const QString m = model.trimmed();
    if (m == QLatin1String("RQ 53704")) {
        // Ten fields of 7 characters: one (fields 1-3) or two (4-10) leading
        // characters before the 4 that count.
        const char* values[10] = {"0000", "0000", "0030", "0000", "0000", "1503", "2026", "0042", "0000", "0000"};
        // Two blanks come before the first field. Short prefixes are padded at the end, so "P0030"
        // and "PQ1503" both fill 7 characters.
        QByteArray p = "  ";
        for (int i = 0; i < 10; ++i)
            p += (QByteArray(i < 3 ? "P" : "PQ") + values[i]).leftJustified(7, ' ');
        return p;
    }
    if (isGroup53714(m))
        return "100042 X 991503 002026 0030";
    return {};
}

QByteArray SingleLotGlpPayload(const QString& model)
{
    const QString m = model.trimmed();
    if (m == QLatin1String("RQ 53704"))
        return "1 95 010326 1030 -12 57.5 4.01 7.00 1 01032026 1045 100 200 N";
    if (isGroup53714(m))
        return "1 010326 1030 -12.3 57.5 4.01 7.00 0";
    return {};
}

QByteArray TurbidityRecordFrame(int year, int day, int month, int hour, int minute, const QByteArray& reading)
{
    // The day comes before the month, both here and in the arguments. A short reading is filled
    // with blanks, "0.50" to five characters, and a longer one is cut.
    const QByteArray payload = QByteArray::number(year).rightJustified(4, '0') +
                               QByteArray::number(day).rightJustified(2, '0') +
                               QByteArray::number(month).rightJustified(2, '0') +
                               QByteArray::number(hour).rightJustified(2, '0') +
                               QByteArray::number(minute).rightJustified(2, '0') + reading.leftJustified(5, ' ').left(5);
    return StxEtxCheckFrame::Frame(payload);
}

QByteArray TurbidityLotReply(const QList<QByteArray>& readings)
{
    QByteArray reply;
    // Reading 61 is dated 11:00. The day does not advance, so the hours stay within 23 for up to
    // 840 readings.
    for (int i = 0; i < readings.size(); ++i)
        reply += TurbidityRecordFrame(2026, 12, 10, 10 + i / 60, i % 60, readings.at(i));
    return reply;
}

} // namespace sim
