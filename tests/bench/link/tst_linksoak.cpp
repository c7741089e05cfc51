// The bench families' live readings soaked over the loop link: a fixed list
// of seeds, each a thousand samples whose replies come late, paused, cut,
// garbled, silent or endless at random, and each further draw on seeds of
// its own (see LinkSoak.h). A failure names the family, the seed and the
// sample; `linksoak --family F --seed S --draws D` replays it and runs
// longer soaks.
#include "LinkSoak.h"

#include "platform/basic/Regional.h"

#include <QTest>

class TestLinkSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { basic::regional() = basic::RegionalSettings{}; }

    // The soak's own check against meters that never fail, only answer
    // within 0 to 250 ms: every sample read, nobody told; and with the time
    // of every reading checked, each no slower than its protocol. The
    // meters write a degree or micro sign after their numbers, end their
    // lines CR LF where they may, and leave set commands unanswered at
    // random: a working meter is read whatever it does of these.
    void clean_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<unsigned>("draws");
        for (const QString& family : linksoak::Families()) {
            QTest::addRow("%s", qPrintable(family)) << family << 0u;
            unsigned draws = linksoak::Timing;
            for (const linksoak::Draw d : {linksoak::HighBytes, linksoak::CrLf, linksoak::UnansweredSet})
                if (linksoak::FamiliesReached(d).contains(family))
                    draws |= d;
            QTest::addRow("%s %s", qPrintable(family), qPrintable(linksoak::DrawsText(draws))) << family << draws;
        }
    }
    void clean()
    {
        QFETCH(QString, family);
        QFETCH(unsigned, draws);
        const linksoak::Outcome o = linksoak::Soak(family, 7, 50, {}, true, draws);
        if (!o.failures.isEmpty())
            QFAIL(qPrintable(o.failures.first().text()));
        QCOMPARE(o.read, 50);
        QCOMPARE(o.faulted, 0);
        if (draws & linksoak::Timing)
            QVERIFY(o.healthy >= 40);
    }

    void soak_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<quint64>("seed");
        for (const QString& family : linksoak::Families())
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

    // Each further draw on the families it reaches, on a seed of its own:
    // the base draws of the seeds above stay what they were.
    void draws_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<unsigned>("draws");
        for (const QString& name : linksoak::DrawNames()) {
            const unsigned draw = *linksoak::ParseDraws(name);
            for (const QString& family : linksoak::FamiliesReached(linksoak::Draw(draw)))
                QTest::addRow("%s %s", qPrintable(name), qPrintable(family)) << family << draw;
        }
    }
    void draws()
    {
        QFETCH(QString, family);
        QFETCH(unsigned, draws);
        const linksoak::Outcome o = linksoak::Soak(family, DrawSeed, DrawSamples, {}, false, draws);
        QVERIFY2(o.failures.isEmpty(), o.failures.isEmpty() ? "" : qPrintable(o.failures.first().text()));
        QCOMPARE(o.samples, DrawSamples);
        QVERIFY(o.read > 0);
    }

private:
    static constexpr int Samples = 1000;
    static constexpr quint64 DrawSeed = 11;
    static constexpr int DrawSamples = 200;
};

QTEST_MAIN(TestLinkSoak)
#include "tst_linksoak.moc"
