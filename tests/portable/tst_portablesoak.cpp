// The user beside a portable logger, a fixed list of seeds of the soak (see
// PortableSoak.h): a note typed into the status grid while a lot download
// ends and its lot window opens, through real key and mouse events. A
// failure names the seed and the step; `usersoak --seed N --family portable`
// runs it again.
#include "PortableFixture.h"
#include "PortableSoak.h"

#include <QTest>

class TestPortableSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-portablesoak-"); }

    void soak_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 2u, 3u, 4u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void soak()
    {
        QFETCH(quint32, seed);
        const portablesoak::Outcome o = portablesoak::Run(seed, 6);
        qInfo("%s", qPrintable(o.summary()));
        QVERIFY2(o.ok(), qPrintable(o.failure));
    }
};

QTEST_MAIN(TestPortableSoak)
#include "tst_portablesoak.moc"
