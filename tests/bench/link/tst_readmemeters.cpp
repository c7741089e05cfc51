// The README's example line of each meter family, run as it stands with
// --link added: the tool serves the meter at the link, and the bench window,
// its COM1 being the link, connects to it and disconnects again.
#include "SimBench.h"

#include "bench/Fbench.h"
#include "platform/comm/MSComm.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestReadmeMeters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exampleLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("model");
        // The bench model of the lines that name none.
        const QHash<QString, QString> implied = {{QStringLiteral("rq988"), QStringLiteral("RQ 988")},
                                                 {QStringLiteral("turbidity"), QStringLiteral("TZ 9444-77")}};
        QStringList families;
        for (const ReadmeMeterExample& e : ReadmeMeterExamples()) {
            if (e.family == QLatin1String("portable"))
                continue;
            const qsizetype at = e.args.indexOf(QStringLiteral("--model"));
            const QString model = at >= 0 && at + 1 < e.args.size() ? e.args.at(at + 1) : implied.value(e.family);
            QTest::newRow(qPrintable(e.family)) << e.args << model;
            families << e.family;
        }
        // Every family metersim serves has its line.
        QCOMPARE(families, QStringList({"table", "ktxyz", "rq988", "rq197x", "photometer", "thermometer", "turbidity",
                                        "rq556xx"}));
    }
    void exampleLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, model);
        QVERIFY(!model.isEmpty());
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("meter1"));
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), args + QStringList{QStringLiteral("--link"), link});
        QCOMPARE(WaitForFirstLine(tool), link);
        QVERIFY(QFileInfo(link).symLinkTarget().startsWith(QLatin1String("/dev/")));
        {
            WindowRoad road(model, link);
            MeterSimPrompts prompts;
            bench::Fbench w;
            const QString failed = LoadAndConnect(w, prompts.script);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QCOMPARE(w.b_connect->text(), D(4));
            w.b_connect->click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QCOMPARE(w.b_connect->text(), D(3));
        }
        tool.terminate();
        QVERIFY(tool.waitForFinished(10000));
        QVERIFY(!QFileInfo(link).isSymLink());
    }
};

QTEST_MAIN(TestReadmeMeters)
#include "tst_readmemeters.moc"
