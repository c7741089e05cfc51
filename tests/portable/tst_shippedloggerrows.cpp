// The shipped Printer rows of the binary loggers decode their meters' lot
// replies to the values the decoding rules give: one reply per model,
// decoded with that model's own row of the shipped database, compared with
// the worked examples (pH 02 BC = 7.00, mV 0F A0 = 400.0, temperature 08 48
// = 212.0 °F = 100.0 °C, FF 9C = −10.0 °F, 61 A8 = 2500.0 °F = 1371.1 °C,
// 770 = 25.0 °C (RQ 53377: 7700 in hundredths), 07 CF = 19.99). The remarks column the downloads write
// (nch + 3) is the lot window's last column, and the channels the status
// read flags are channels the row has.
#include "ShippedModels.h"
#include "portable/LotFormats.h"
#include "portable/StatusDecode.h"
#include "sim/LoggerLots.h"

#include <QTest>

using namespace portable::lots;
using namespace sim::lotbytes;

namespace {

// Expected strings can name the dictionary entry a decoder asked for: a remark taken from entry
// 124 reads "<124>", whatever the wording of the real dictionary.
QString dict(int n)
{
    return QStringLiteral("<%1>").arg(n);
}

QString cellText(const DecodedLot& lot, int row, int col)
{
    for (const LotCell& c : lot.cells)
        if (c.row == row && c.col == col)
            return c.text;
    return QStringLiteral("<none>");
}

// Selects the decoder call in decode(). The data table carries it as an int, and the test casts it
// back.
enum class Kind { Temperature, WideTemperature, Ph, Flagged, FlaggedTwo, RQ53704, Ranged };

// Column texts of row 1 ("col=text;col=text") decoded with the row.
QString decode(Kind kind, const PrinterCommandSet& row, const QString& model, const QByteArray& body,
               const Globals::PortableLot& e, bool celsius)
{
    DecodedLot lot;
    // The two temperature kinds differ in the range they pass, and the two flagged kinds in one
    // bool. nch and m come from the shipped row in each case that uses them, so a wrong value
    // there shows up in the decoded text.
    switch (kind) {
    case Kind::Temperature:
        lot = DecodeTemperatureLot(body, e.LotNumber, e, row.nch, row.m, celsius, Range53314);
        break;
    case Kind::WideTemperature:
        lot = DecodeTemperatureLot(body, e.LotNumber, e, row.nch, row.m, celsius, Range53341);
        break;
    case Kind::Ph:
        lot = DecodePhLot(body, e.LotNumber, e, model, row.nch, row.m, celsius, dict);
        break;
    case Kind::Flagged:
    case Kind::FlaggedTwo:
        lot = DecodeFlaggedRecords(body, 1, kind == Kind::FlaggedTwo, row.m, dict);
        break;
    // SampleCells lays the fields out in list order from column 1: Date is 1, Time 2, Value1 3.
    // Remarks must therefore stay last to land in column nch + 3, which is 6 here.
    case Kind::RQ53704:
        lot = SampleCells(DecodeRQ53704Records(body, 1, row.m, dict),
                          {SampleField::Date, SampleField::Time, SampleField::Value1, SampleField::Value2,
                           SampleField::Value3, SampleField::Remarks});
        break;
    // This list has Temperature after three value columns, so the temperature lands in column 6
    // and the remarks in column 7.
    case Kind::Ranged:
        lot = SampleCells(DecodeRQ53604Records(body, 1),
                          {SampleField::Date, SampleField::Time, SampleField::Value1, SampleField::Value2,
                           SampleField::Value3, SampleField::Temperature, SampleField::Remarks});
        break;
    }
    QStringList parts;
    // Columns 1 and 2 hold date and time and are left out. The loop ends on the remarks column, so
    // the length of the result also pins nch: a row with nch 1 gives "3=...;4=...", and a changed
    // nch fails the comparison even when the values are right.
    for (int col = 3; col <= row.nch + 3; ++col)
        parts << QStringLiteral("%1=%2").arg(col).arg(cellText(lot, 1, col));
    return parts.join(QLatin1Char(';'));
}

} // namespace

// Ties the decoders to the shipped database: the tests take nch, m and the channel titles from the
// model's own row instead of repeating them here, so an edit to a row that breaks decoding fails
// in this class.
class ShippedLoggerRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The model name is passed as the failure message, so a missing row is named directly.
    void everyLoggerHasARow()
    {
        const QStringList models = ShippedPortableModels();
        for (const char* m : {"RQ 53914", "PH 614", "RQ 53964", "RQ 53314", "RQ 53394", "RQ 53374", "RQ 53341",
                              "RQ 53347", "RQ 53377", "RQ 55711", "RQ 53784", "PH 984", "RQ 53714", "RQ 53704",
                              "RQ 53604", "KT 640"})
            QVERIFY2(models.contains(QLatin1String(m)), m);
    }

    void decodesWithItsRow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("lot");
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<bool>("celsius");
        QTest::addColumn<QString>("cells");
        // Bodies of lot 0 and of the single-lot meters carry this stamp with the sample. The
        // bodies of numbered lots below start straight with the measured words.
        const QByteArray lod = Stamp(15, 1, 4, 9, 30);
        const QByteArray z(1, 0);
        auto row = [](const char* name, Kind k, const QByteArray& body, int lot, QList<int> ch, bool c,
                      const char* cells) {
            // The model is the part of the row name before the first comma: "PH 614, lot 0 without
            // T" looks up "PH 614". A new row must therefore begin with the exact model name, and
            // anything else goes after a comma.
            QTest::newRow(name) << QString::fromLatin1(name).section(QLatin1Char(','), 0, 0) << int(k) << body << lot
                                << ch << c << QString::fromLatin1(cells);
        };
        // pH loggers: timed samples are a temperature word and a measured word.
        row("RQ 53914, pH and T", Kind::Ph, Word(0x0848) + Word(0x02BC) + z, 1, {1, 3}, false,
            "3=7.00;4=<none>;5=212.0;6=<none>");
        // Channels 2 and 3 are flagged, so the measured word is mV: 0x0FA0 = 4000 gives 400.0 in
        // column 4, and the pH column gets no cell at all.
        row("RQ 53914, mV and T in C", Kind::Ph, Word(0x0848) + Word(0x0FA0) + z, 1, {2, 3}, true,
            "3=<none>;4=400.0;5=100.0;6=<none>");
        // Lot 0 is decoded without channel flags: the three words after the stamp fill pH, mV and
        // temperature by themselves.
        row("PH 614, lot 0", Kind::Ph, lod + Word(0x02BC) + Word(0x0FA0) + Word(0x0848) + Word(0) + z, 0, {}, true,
            "3=7.00;4=400.0;5=100.0;6=<none>");
        // A temperature word of 30000 shows as dashes and puts entry 124 into the remarks, while
        // pH and mV of the same sample stay.
        row("PH 614, lot 0 without T", Kind::Ph, lod + Word(0x02BC) + Word(0x0FA0) + Word(30000) + Word(0) + z, 0, {},
            true, "3=7.00;4=400.0;5=----;6=<124>");
        // The reply still has the mV word 0x0FA0, but this model shows pH and temperature only, so
        // temperature moves up to column 4.
        row("RQ 53964, lot 0", Kind::Ph, lod + Word(0x02BC) + Word(0x0FA0) + Word(0x0848) + Word(0) + z, 0, {}, true,
            "3=7.00;4=100.0;5=<none>");
        row("RQ 53964, pH and T", Kind::Ph, Word(0x0848) + Word(0x02BC) + z, 1, {1, 2}, false,
            "3=7.00;4=212.0;5=<none>");
        // Temperature loggers: tenths of °F on every channel.
        row("RQ 53314", Kind::Temperature, Word(-100) + Word(-100) + Word(0x0848) + Word(770) + z, 1, {1, 2, 3, 4},
            true, "3=-23.3;4=-23.3;5=100.0;6=25.0;7=<none>");
        // Without celsius the words are shown as sent, in tenths: -100 gives -10.0. The RQ 53314
        // row above converts the same word: (-10 - 32) * 5 / 9 = -23.3.
        row("RQ 53394", Kind::Temperature, Word(-100) + Word(0x0848) + z, 1, {1, 2}, false,
            "3=-10.0;4=212.0;5=<none>");
        row("RQ 53374", Kind::Temperature, Word(770) + z, 1, {1}, true, "3=25.0;4=<none>");
        // Same decoder, range, lot and channel count as the RQ 53374 row, yet 7700 must read as
        // 25.0 where 770 does there. Of what decode() passes besides the body, row.m alone can
        // tell the two scales apart.
        row("RQ 53377", Kind::Temperature, Word(7700) + z, 1, {1}, true, "3=25.0;4=<none>");
        // Checks the upper limit: 25000 still reads as 2500.0, and 25001, one tenth more, becomes
        // dashes. -3000 is still within range.
        row("RQ 53341", Kind::WideTemperature, Word(0x61A8) + Word(0x61A8) + Word(-3000) + Word(25001) + z, 1,
            {1, 2, 3, 4}, false, "3=2500.0;4=2500.0;5=-300.0;6=----;7=<none>");
        row("RQ 53347", Kind::WideTemperature, Word(0x61A8) + z, 1, {1}, true, "3=1371.1;4=<none>");
        row("RQ 53341, lot 0", Kind::WideTemperature, lod + Word(0x61A8) + Word(770) + Word(-100) + Word(0x0848) + z,
            0, {}, true, "3=1371.1;4=25.0;5=-23.3;6=100.0;7=<none>");
        // Single-lot meters: flag, stamp, mV, pH, temperature.
        const QByteArray flagged = Flagged(0x01, lod, -1234, 0x07CF, 250) + z;
        // The bytes hold mV before pH, but the columns show pH first: 0x07CF = 1999 gives 19.99 in
        // column 3, and -1234 gives -123.4 in column 4.
        row("RQ 55711", Kind::Flagged, flagged, 0, {}, false, "3=19.99;4=-123.4;5=25.0;6=<none>");
        row("RQ 53784", Kind::Flagged, flagged, 0, {}, false, "3=19.99;4=-123.4;5=25.0;6=<none>");
        // With flag byte 0x08 the pH cell turns to dashes and the remark is entry 124, although
        // the pH word is the same as above.
        row("PH 984", Kind::Flagged, Flagged(0x08, lod, -1234, 0x07CF, 250) + z, 0, {}, false,
            "3=----;4=-123.4;5=25.0;6=<124>");
        // The two-value form drops the mV word, so temperature takes column 4. Flag byte 0x20
        // leaves the values alone and sets remark 123.
        row("RQ 53714", Kind::FlaggedTwo, Flagged(0x20, lod, -1234, 0x07CF, 250) + z, 0, {}, false,
            "3=19.99;4=25.0;5=<123>");
        // The second value has no decimal here: 6000 reads as 600. The remarks cell exists but is
        // empty, unlike the missing cell of the flagged kinds.
        row("RQ 53704", Kind::RQ53704, Flagged(0x01, lod, 6000, 0x07CF, 250) + z, 0, {}, false,
            "3=19.99;4=600;5=25.0;6=");
        // The first byte selects both column and scale: 0x09 puts 9999 into column 3 as 99.99, and
        // 0x04 in the next row puts 4000 into column 5 as 400.0. The other value columns get empty
        // cells.
        row("RQ 53604", Kind::Ranged, Ranged(0x09, lod, 9999, 250), 0, {}, false, "3=99.99;4=;5=;6=25.0;7=");
        row("KT 640", Kind::Ranged, Ranged(0x04, lod, 4000, -200), 0, {}, false, "3=;4=;5=400.0;6=-20.0;7=");
    }
    void decodesWithItsRow()
    {
        QFETCH(QString, model);
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, lot);
        QFETCH(QList<int>, channels);
        QFETCH(bool, celsius);
        QFETCH(QString, cells);
        const PrinterCommandSet row = ShippedPrinterRow(model);
        QCOMPARE(row.nch > 0, true);
        Globals::PortableLot e;
        e.LotNumber = int16_t(lot);
        // One sample, because each body above holds exactly one.
        e.SampleCount = 1;
        for (int c : channels) {
            // Checked before Channel is written: a flag past nch would belong to a column that the
            // row does not have.
            QVERIFY2(c <= row.nch, "a flagged channel beyond the row's channels");
            e.Channel[c] = true;
        }
        QCOMPARE(decode(Kind(kind), row, model, body, e, celsius), cells);
    }

    // The channels that the status read sets from the flag bits are all
    // within the row's channel count, and each flagged bit reaches a channel.
    void statusChannelsWithinRow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");   // channels the flag bits 0..3 reach
        QTest::newRow("RQ 53914") << "RQ 53914" << 3;
        QTest::newRow("PH 614") << "PH 614" << 3;
        QTest::newRow("RQ 53964") << "RQ 53964" << 2;
        QTest::newRow("RQ 53314") << "RQ 53314" << 4;
        QTest::newRow("RQ 53341") << "RQ 53341" << 4;
        QTest::newRow("RQ 53394") << "RQ 53394" << 2;
        QTest::newRow("RQ 53374") << "RQ 53374" << 1;
        QTest::newRow("RQ 53347") << "RQ 53347" << 1;
    }
    void statusChannelsWithinRow()
    {
        QFETCH(QString, model);
        QFETCH(int, channels);
        const PrinterCommandSet row = ShippedPrinterRow(model);
        QCOMPARE(int(row.nch), channels);
        portable::LotDirectory d;
        d.entryCount = 1;
        portable::DirectoryEntry all;
        all.byteCount = 400;
        all.day = 1;
        all.month = 1;
        all.year = 2026;
        // All four low bits are set, so every channel the model can map is switched on at once,
        // and a bit that wrongly reaches a channel past nch is seen.
        all.flags = 0x0F;
        d.entries << all;
        const auto lots = portable::DirectoryLots(d, model, row.nch);
        QVERIFY(lots.has_value());
        int on = 0;
        // Runs to 4 and not to nch, or a channel set outside the row would go unnoticed. For the
        // RQ 53374 channel 1 must be on and 2 to 4 off.
        for (int c = 1; c <= 4; ++c)
            if (lots->front().Channel[c]) {
                QVERIFY(c <= row.nch);
                ++on;
            }
        QCOMPARE(on, channels);
        // Every temperature channel is titled for the unit rule.
        for (int c = 1; c <= row.nch; ++c)
            QVERIFY(!row.descr[c].isEmpty());
    }
};

QTEST_GUILESS_MAIN(ShippedLoggerRowsTest)
#include "tst_shippedloggerrows.moc"
