// The bench families' live readings soaked over the loop link: a fixed list
// of seeds, each a thousand samples whose replies come late, paused, cut,
// garbled, silent or endless at random, and each further draw on seeds of
// its own (see LinkSoak.h). A failure names the family, the seed and the
// sample; `linksoak --family F --seed S --draws D` replays it and runs
// longer soaks.
#include "LinkSoak.h"

#include "platform/basic/Regional.h"

#include <QHash>
#include <QSet>
#include <QTest>

namespace {

// Rows whose meters the link does not read right yet: each runs and is told
// as an expected failure with what it shows; once the link reads it, the
// row passes unexpectedly and fails the run, and comes off this list.
// - The set-command models (RQ 9144, RQ 50984, RQ 50914): a set command's
//   answer ("OK") that comes after its pause is read as the query's reply,
//   in the base soak and in every draw (the time check's too).
// - The photometers (Y644, RQ 50277) with replies late past the span
//   ("past"): the answer of a request whose every try came later than the
//   span is read as the display word of the next request ("CAP"), and the
//   user is not told.
const QSet<QString>& StillOpen(const char* function)
{
    static const QHash<QString, QSet<QString>> rows = {
        {QStringLiteral("draws"),
         {
             QStringLiteral("crlf rq50914"),
             QStringLiteral("crlf rq50984"),
             QStringLiteral("crlf rq9144"),
             QStringLiteral("cross rq50914"),
             QStringLiteral("cross rq50984"),
             QStringLiteral("cross rq9144"),
             QStringLiteral("high rq50914"),
             QStringLiteral("high rq50984"),
             QStringLiteral("high rq9144"),
             QStringLiteral("past rq50277"),
             QStringLiteral("past y644"),
             QStringLiteral("past rq50914"),
             QStringLiteral("past rq50984"),
             QStringLiteral("past rq9144"),
             QStringLiteral("set rq50914"),
             QStringLiteral("set rq50984"),
             QStringLiteral("set rq9144"),
             QStringLiteral("stray rq50914"),
             QStringLiteral("stray rq50984"),
             QStringLiteral("stray rq9144"),
             QStringLiteral("time rq50914"),
             QStringLiteral("time rq50984"),
             QStringLiteral("time rq9144"),
         }},
        {QStringLiteral("soak"),
         {
             QStringLiteral("rq50914 seed 1"),
             QStringLiteral("rq50914 seed 31337"),
             QStringLiteral("rq50914 seed 4242"),
             QStringLiteral("rq50914 seed 97"),
             QStringLiteral("rq50984 seed 1"),
             QStringLiteral("rq50984 seed 31337"),
             QStringLiteral("rq50984 seed 4242"),
             QStringLiteral("rq50984 seed 97"),
             QStringLiteral("rq9144 seed 1"),
             QStringLiteral("rq9144 seed 31337"),
             QStringLiteral("rq9144 seed 4242"),
             QStringLiteral("rq9144 seed 97"),
         }},
    };
    static const QSet<QString> none;
    const auto it = rows.find(QLatin1String(function));
    return it == rows.end() ? none : *it;
}

// Marks the current row as an expected failure when it is still open.
#define EXPECT_OPEN(function)                                                                                          \
    if (StillOpen(function).contains(QLatin1String(QTest::currentDataTag())))                                          \
        QEXPECT_FAIL("", "not read right yet (see the list above)", Abort);
} // namespace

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
        EXPECT_OPEN("clean")
        QVERIFY2(o.failures.isEmpty(), o.failures.isEmpty() ? "" : qPrintable(o.failures.first().text()));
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
        EXPECT_OPEN("soak")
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
        EXPECT_OPEN("draws")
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
