// The two-digit years of the meters: 98 and 99 are 1998 and 1999, every
// other value 20xx, for each decoder that reads a year from a meter reply
// where the meter has no window of its own; the generic lot headers and the
// PH 649 read theirs in their meter's window. A date handed to a sheet to
// parse keeps its century under a short date with a two-digit year.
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

        // Lot header of the KTXYZ portables.
        KTXYZCode::LotHeader79X h;
        KTXYZCode::ParseLotHeaderRQ79X(QStringLiteral("01000010") + two(yy) + QStringLiteral("0315093000000060"), h);
        QCOMPARE(yearOf(h.StartTime), year);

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

    // Meters with a window of their own: the headers of the generic lots
    // (both layouts) give 95 to 99 as 1995 to 1999, the PH 649's setup read
    // gives only 99 as 1999.
    void ownWindows_data()
    {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("year");
        for (const char* datum : {"lot G", "lot S"}) {
            const QString d = QLatin1String(datum);
            QTest::addRow("%s 00", datum) << d << 0 << 2000;
            QTest::addRow("%s 30", datum) << d << 30 << 2030;
            QTest::addRow("%s 94", datum) << d << 94 << 2094;
            QTest::addRow("%s 95", datum) << d << 95 << 1995;
            QTest::addRow("%s 97", datum) << d << 97 << 1997;
            QTest::addRow("%s 99", datum) << d << 99 << 1999;
        }
        QTest::newRow("PH 649 00") << "PH 649" << 0 << 2000;
        QTest::newRow("PH 649 30") << "PH 649" << 30 << 2030;
        QTest::newRow("PH 649 97") << "PH 649" << 97 << 2097;
        QTest::newRow("PH 649 98") << "PH 649" << 98 << 2098;
        QTest::newRow("PH 649 99") << "PH 649" << 99 << 1999;
    }
    void ownWindows()
    {
        QFETCH(QString, datum);
        QFETCH(int, yy);
        QFETCH(int, year);
        if (datum == QLatin1String("PH 649")) {
            // The year at characters 28-29 of a 29-character answer.
            const QString fa = QStringLiteral("0315093007010012340701 0250") + two(yy);
            const std::optional<benchlink::FrameRows> rows = benchlink::ParseFaAnswer(datum, fa);
            QVERIFY(rows && (*rows)[1]);
            QVERIFY2((*rows)[1]->endsWith(QString::number(year)), qPrintable(*(*rows)[1]));
            return;
        }
        // 1 March of the year, 09:30, from the header of an RQ 5569 lot
        // (layout G) or a PH 647 lot (layout S).
        portable::LotSelection lot;
        if (datum == QLatin1String("lot G"))
            portable::DecodeLotHeader(QStringLiteral("RQ 5569"),
                                      QStringLiteral("01001010003009") + QStringLiteral("0103") + two(yy) + QStringLiteral("015"), lot);
        else
            portable::DecodeLotHeader(QStringLiteral("PH 647"),
                                      QStringLiteral("0110003009") + QStringLiteral("0103") + two(yy) + QStringLiteral("30010"), lot);
        QCOMPARE(basic::SerialToDate(lot.FirstSampleTime), QDate(year, 3, 1));
        QCOMPARE(basic::SerialToTime(lot.FirstSampleTime), QTime(9, 30));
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
