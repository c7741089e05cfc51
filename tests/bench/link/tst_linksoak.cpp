// The bench families' live readings soaked over the loop link: a fixed list
// of seeds, each a thousand samples whose replies come late, paused, cut,
// garbled, silent or endless at random (see LinkSoak.h). A failure names the
// family, the seed and the sample; `linksoak --family F --seed S` replays it
// and runs longer soaks.
#include "LinkSoak.h"

#include "platform/basic/Regional.h"

#include <QTest>

class TestLinkSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { basic::regional() = basic::RegionalSettings{}; }

    // The soak's own check against meters that never fail, only answer
    // within 0 to 250 ms: every sample read, nobody told.
    void clean_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString& family : CiFamilies)
            QTest::newRow(qPrintable(family)) << family;
    }
    void clean()
    {
        QFETCH(QString, family);
        const linksoak::Outcome o = linksoak::Soak(family, 7, 50, {}, true);
        if (!o.failures.isEmpty())
            QFAIL(qPrintable(o.failures.first().text()));
        QCOMPARE(o.read, 50);
        QCOMPARE(o.faulted, 0);
    }

    void soak_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<quint64>("seed");
        for (const QString& family : CiFamilies)
            for (const quint64 seed : {1u, 97u, 4242u, 31337u})
                QTest::addRow("%s seed %llu", qPrintable(family), static_cast<unsigned long long>(seed)) << family << seed;
    }
    void soak()
    {
        QFETCH(QString, family);
        QFETCH(quint64, seed);
        const linksoak::Outcome o = linksoak::Soak(family, seed, Samples);
        QVERIFY2(o.failures.isEmpty(), o.failures.isEmpty() ? "" : qPrintable(o.failures.first().text()));
        QCOMPARE(o.samples, Samples);
        // The faults reached the replies, and both ways out were taken.
        QVERIFY(o.faulted > o.replies / 4);
        QVERIFY(o.read > 0);
        QVERIFY(o.told > 0);
    }

private:
    static constexpr int Samples = 1000;
    static inline const QStringList CiFamilies{QStringLiteral("ph647"),  QStringLiteral("rq997"),    QStringLiteral("ktxyz"),
                                               QStringLiteral("rq988"),  QStringLiteral("rq1979"),   QStringLiteral("tz944477"),
                                               QStringLiteral("rq556xx"), QStringLiteral("y644"),    QStringLiteral("rq50277")};
};

QTEST_MAIN(TestLinkSoak)
#include "tst_linksoak.moc"
