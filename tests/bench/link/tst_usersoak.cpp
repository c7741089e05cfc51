// The user beside a live meter, a fixed list of seeds of the soak (see
// UserSoak.h) for a model of every family: remarks typed at a person's pace
// and moved by keyboard, clicks on cells and tabs, Save and Export with a
// name typed before their dialog shows, Log Sample, Autolog on and off, a
// change of model and the window closed with rows not saved, through real
// key and mouse events while the readings and autolog rows run. A failure
// names the seed and the step; `usersoak --seed N --family F` runs it again.
#include "UserSoak.h"

#include <QTest>

class TestUserSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void soak_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<quint32>("seed");
        for (const QString& family : usersoak::Families())
            for (const quint32 seed : {1u, 2u, 3u, 4u, 5u})
                QTest::addRow("%s seed %u", qPrintable(family), seed) << family << seed;
    }
    void soak()
    {
        QFETCH(QString, family);
        QFETCH(quint32, seed);
        const usersoak::Outcome o = usersoak::Run(seed, family, 20);
        qInfo("%s", qPrintable(o.summary()));
        QVERIFY2(o.ok(), qPrintable(o.failure));
    }
};

QTEST_MAIN(TestUserSoak)
#include "tst_usersoak.moc"
