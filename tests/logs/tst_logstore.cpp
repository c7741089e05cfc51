// The log record store and the seconds spread of the sample buffer.
#include "core/Globals.h"
#include "logs/LogRecords.h"
#include "logs/LogSamples.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

class TestLogStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resetEmptiesEveryArray()
    {
        // One record and one sheet row are changed first, so that the reset has something to undo.
        KTXYZCode::AppendLogRecord(1)->Value = QStringLiteral("7.00");
        Globals::SheetTable[3].CurRow = 12;
        KTXYZCode::ResetLogRecords();
        for (int k = 1; k <= 9; ++k) {
            QCOMPARE(Globals::LogRecordCounts[k], int16_t(0));
            // 255 marks an entry without a record; this covers all 200 entries, used or not.
            for (int i = 1; i <= 200; ++i)
                QCOMPARE(Globals::LogRecords[k][i].Kind, int16_t(255));
        }
        // Not every field is emptied: UnitScale starts at 1 and, in this array, Aux1 at "0.00", up
        // to the last entry.
        QCOMPARE(Globals::LogRecords[4][1].UnitScale, int16_t(1));
        QCOMPARE(Globals::LogRecords[4][200].Aux1, QStringLiteral("0.00"));
        QCOMPARE(Globals::LogRecords[1][1].Value, QString());
        QCOMPARE(Globals::SheetTable[3].CurRow, 0);
    }

    // More records than an array holds: the first 200 are kept, every one is
    // counted, and the store says how many it could not keep.
    void fullArrayCountsWhatItCannotKeep()
    {
        KTXYZCode::ResetLogRecords();
        for (int i = 1; i <= 250; ++i) {
            Globals::LogRecord* r = KTXYZCode::AppendLogRecord(7);
            // From the 201st record on there is no entry to fill and the store returns null, so
            // callers must test the pointer as done below.
            QCOMPARE(r != nullptr, i <= 200);
            if (r)
                r->RawText = QString::number(i);
        }
        // A record in an array with room adds nothing to the number left out: 250 - 200 = 50.
        KTXYZCode::AppendLogRecord(1);
        QCOMPARE(Globals::LogRecordCounts[7], int16_t(250));
        // The last entry still holds record 200, so later ones did not overwrite it.
        QCOMPARE(Globals::LogRecords[7][200].RawText, QStringLiteral("200"));
        QCOMPARE(KTXYZCode::StoredLogRecords(7), 200);
        QCOMPARE(KTXYZCode::StoredLogRecords(1), 1);
        QCOMPARE(KTXYZCode::LogRecordsLeftOut(), 50);
        // Arrays run from 1 to 9; a number on either side gives null.
        QCOMPARE(KTXYZCode::AppendLogRecord(0), nullptr);
        QCOMPARE(KTXYZCode::AppendLogRecord(10), nullptr);
    }

    // Samples with the same minute are spread over it, and the step shrinks as the run grows: 15
    // seconds for two, 10 for four, 1 for 58 and 0 for 60.
    void spread_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << QStringList{"10:15"} << QStringList{"10:15:00"};
        QTest::newRow("two then other") << QStringList{"10:15", "10:15", "10:16"}
                                        << QStringList{"10:15:00", "10:15:15", "10:16:00"};
        // Only neighbours form a run: the last 09:00 comes after another minute and starts again
        // at :00.
        QTest::newRow("A A B A") << QStringList{"09:00", "09:00", "09:01", "09:00"}
                                 << QStringList{"09:00:00", "09:00:15", "09:01:00", "09:00:00"};
        QTest::newRow("four") << QStringList{"23:59", "23:59", "23:59", "23:59"}
                              << QStringList{"23:59:00", "23:59:10", "23:59:20", "23:59:30"};
        QStringList run58(58, QStringLiteral("08:30"));
        QStringList seconds58;
        // One second apart, from 08:30:00 to 08:30:57.
        for (int i = 0; i < 58; ++i)
            seconds58 << QStringLiteral("08:30:%1").arg(i, 2, 10, QLatin1Char('0'));
        QTest::newRow("58 one apart") << run58 << seconds58;
        QTest::newRow("60 all zero") << QStringList(60, QStringLiteral("08:30"))
                                     << QStringList(60, QStringLiteral("08:30:00"));
        // An unreadable time keeps what the entry had (empty after emptying).
        QTest::newRow("unreadable") << QStringList{"1x:00", "10:00"} << QStringList{"", "10:00:00"};
    }
    void spread()
    {
        QFETCH(QStringList, times);
        QFETCH(QStringList, expected);
        // Empties what the previous row left; the unreadable row relies on it, as its entry must
        // still be empty afterwards.
        logs::InitLogSamplesArray();
        // Samples are numbered from 1, the lists from 0.
        for (int i = 0; i < times.size(); ++i)
            Globals::LogSamples[i + 1].LogTime = times[i];
        // Held in a variable so that the check after the call can show the count is unchanged.
        int16_t count = int16_t(times.size());
        logs::SetSecondsTimeStamp(count);
        QCOMPARE(count, int16_t(times.size()));
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(Globals::LogSamples[i + 1].LogTimeSec, expected[i]);
        // The entry behind the last sample must stay untouched.
        QCOMPARE(Globals::LogSamples[times.size() + 1].LogTimeSec, QString());
    }
};

QTEST_MAIN(TestLogStore)
#include "tst_logstore.moc"
