// One rule for the two-digit year of every meter: 98 and 99 are 1998 and
// 1999, every other value 20xx. Each decoder that reads a year from a meter
// reply takes the same table, and a date handed to a sheet to parse keeps
// its century under a short date with a two-digit year.
#include "core/Conversions.h"
#include "families/benchtable/SetupParsers.h"
#include "families/ktxyz/KTXYZLotDecode.h"
#include "families/rq988/RQ988Code.h"
#include "workbook/RQ988Globals.h"
#include "glp/GlpFields.h"
#include "logs/LogParsers.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"
#include "platform/book/Workbook.h"
#include "portable/LotDownload.h"
#include "portable/LotFormats.h"
#include "portable/RQ53377Lot.h"
#include "sim/LoggerLots.h"
#include "sim/RQ988Meter.h"

#include <QTest>

namespace {

int yearOf(double serial)
{
    return basic::SerialToDate(serial).year();
}

// The year the sheet reads back from a cell entry.
int enteredYear(const QString& entry)
{
    platform::book::Workbook sheet;
    sheet.SetEntryRC(1, 1, entry);
    return yearOf(sheet.NumberRC(1, 1));
}

QString two(int yy)
{
    return QStringLiteral("%1").arg(yy, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestMeterYears : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
        basic::regional().sShortDate = QStringLiteral("M/d/yy");
    }

    void decoders_data()
    {
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("year");
        QTest::newRow("00") << 0 << 2000;
        QTest::newRow("29") << 29 << 2029;
        QTest::newRow("30") << 30 << 2030;
        QTest::newRow("97") << 97 << 2097;
        QTest::newRow("98") << 98 << 1998;
        QTest::newRow("99") << 99 << 1999;
    }
    void decoders()
    {
        QFETCH(int, yy);
        QFETCH(int, year);
        const QByteArray digits = two(yy).toLatin1();
        QCOMPARE(Util::MeterYear(yy), year);

        // Calibration (GLP) records and reports of the bench meters.
        QCOMPARE(yearOf(glpfields::calendarDate(yy, 3, 15)), year);

        // Log records of the KTXYZ and RQ 99X meters (date written in full).
        QCOMPARE(logs::LogDateText(two(yy), QStringLiteral("03"), QStringLiteral("15")).value_or(QString()),
                 QStringLiteral("03/15/%1").arg(year));

        // RQ 988 log record: day and month of record 1 kept, its year
        // replaced; the sheet reads the date back in the same year.
        QString record = sim::RQ988Meter::LogRecord(1, 1);
        record.replace(23, 2, two(yy));
        const Globals::RQ988LogEntry e = RQ988Code::DecodeLogRecord(record);
        QCOMPARE(enteredYear(e.DateText), year);

        // Setup read of the PH 649: the year at characters 28-29.
        const QString fa = QStringLiteral("0315093007010012340701 0250") + two(yy);
        const std::optional<benchlink::FrameRows> rows = benchlink::ParseFaAnswer(QStringLiteral("PH 649"), fa);
        QVERIFY(rows && (*rows)[1]);
        QVERIFY2((*rows)[1]->endsWith(QString::number(year)), qPrintable(*(*rows)[1]));

        // Lot header of the KTXYZ portables.
        KTXYZCode::LotHeader79X h;
        KTXYZCode::ParseLotHeaderRQ79X(QStringLiteral("01000010") + two(yy) + QStringLiteral("0315093000000060"), h);
        QCOMPARE(yearOf(h.StartTime), year);

        // Lot header of the generic portable lot (layout G).
        portable::LotSelection lot;
        portable::DecodeLotHeader(QStringLiteral("RQ 5569"), QStringLiteral("010010000130091503") + two(yy) + QStringLiteral("000"), lot);
        QCOMPARE(yearOf(lot.FirstSampleTime), year);

        // RQ 53377 lot-0 record.
        const RQ53377::LogRecord r = RQ53377::ParseLogRecord("1503" + digits + "0930" + QByteArray(15, 'x'));
        QCOMPARE(yearOf(r.when), year);

        // Lot-0 records of the binary loggers; an RQ 53347 lot's first row
        // is read back by its sheet in the same year.
        const QByteArray stamp = "1503" + digits + "0930";
        QCOMPARE(yearOf(portable::lots::RecordTimeStamp(stamp, 0)), year);
        Globals::PortableLot entry;
        entry.SampleCount = 1;
        const portable::lots::DecodedLot decoded = portable::lots::DecodeTemperatureLot(
            stamp + sim::lotbytes::Word(700) + sim::lotbytes::Word(0) + sim::lotbytes::Word(0) + sim::lotbytes::Word(0)
                + QByteArray(1, 0),
            0, entry, 1, {0, 0.1, 0.1, 0.1, 0.1}, false, portable::lots::Range53341);
        QVERIFY(!decoded.cells.isEmpty() && decoded.cells.first().col == 1);
        QCOMPARE(enteredYear(decoded.cells.first().text), year);
    }

    // The entry keeps four year digits whatever year digits the short date
    // shows, and the rest of the short date as it is.
    void dateEntry_data()
    {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("entry");
        QTest::newRow("M/d/yy") << "M/d/yy" << "3/15/2030";
        QTest::newRow("dd.MM.yy") << "dd.MM.yy" << "15.03.2030";
        QTest::newRow("yy/MM/dd") << "yy/MM/dd" << "2030/03/15";
        QTest::newRow("four digits kept") << "dd/MM/yyyy" << "15/03/2030";
    }
    void dateEntry()
    {
        QFETCH(QString, shortDate);
        QFETCH(QString, entry);
        basic::regional().sShortDate = shortDate;
        QCOMPARE(Util::DateEntry(basic::DateSerial(2030, 3, 15)), entry);
    }
};

QTEST_MAIN(TestMeterYears)
#include "tst_meteryears.moc"
