// Every row of the shipped instrument database against the heading builder
// and the row writer it meets: the bench workbook's headings are laid out
// for the model, a sample is logged through the row dispatcher, and every
// cell of the row must sit under its own title: reading k under its unit,
// the RQ 99X calibration values under theirs, every remark under the
// remarks heading, nothing beyond the visible columns.
#include "BenchFixture.h"
#include "ShippedModels.h"

#include "core/Globals.h"
#include "core/ModelGroups.h"
#include "core/link/RQ99X.h"
#include "core/PhotometerModels.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

using namespace benchlink;

namespace {

// The models whose sheets and rows belong to their family's own code (the
// heading builder hands them over): their columns are checked with that
// code, not here.
bool familyLayout(const QString& m)
{
    return bench::IsKtxyzFamily(m) || bench::IsRQ988(m) || bench::IsRQ197X(m) || bench::IsThermometer(m)
        || bench::IsRQ556XX(m) || bench::IsTurbidity(m) || bench::IsPhotometer(m);
}

QString D(int n)
{
    return QStringLiteral("D%1").arg(n);
}

struct Bench {
    TestView view;
    LinkEngine link{view};
    WorkbookSide side{view};
    platform::ui::ScriptedPrompts prompts;

    explicit Bench(const Globals::BenchCommandSet& row)
    {
        view.modelText = row.Model;
        Globals::BenchCommands = row;
        Globals::CurrentModel = row.Model;
        Globals::SheetRow = 0;
        Globals::MaxSamples = 100;
        Globals::SheetMode = 1;
        Globals::LayoutMode = 1;
        Globals::DataModified = false;
        Globals::RQ99XGlpData = {};
    }

    // One sample whose every reading is `reply`, logged.
    void log(const QString& reply)
    {
        view.readingSlots.fill(QString());
        view.readingSlots[0] = QStringLiteral("03/15/2026");
        view.readingSlots[1] = QStringLiteral("10:30:00");
        for (int k = 1; k <= Globals::BenchCommands.nmisure; ++k)
            view.readingSlots[k + 1] = reply;
        link.sheet_refresh();
    }
};

} // namespace

class TestShippedRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestView::fillDictionary();
        QVERIFY(ShippedBenchModels().size() > 100);
        // The photometers are the codes of the shipped photometer database.
        Globals::AppFolder = QStringLiteral(APP_BIN_DIR "/");
        Globals::PortableMode = 0;
        Modulo1::LoadPhotometerModelList();
        QVERIFY(Modulo1::IsListedModel(QStringLiteral("Y944")));
    }

    void everyShippedRow_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString& m : ShippedBenchModels())
            QTest::newRow(qPrintable(m)) << m;
    }
    void everyShippedRow()
    {
        QFETCH(QString, model);
        const Globals::BenchCommandSet row = shippedRow(model);
        QVERIFY(row.nmisure >= 0 && row.nmisure <= 4);
        if (familyLayout(model))
            return;   // laid out and written by the family's own code
        Bench b(row);
        auto& book = b.view.book;
        workbook::intesta_foglio(b.side);
        const int n = row.nmisure;
        const bool rq99x = bench::IsRQ99X(model);
        const int last = book.MaxCol();
        QCOMPARE(last, rq99x ? n + 7 : n + 3);
        QCOMPARE(book.ColText(last), D(24));

        // A good sample: each reading under its unit.
        b.view.texts[3] = QStringLiteral("4.01");
        b.view.texts[4] = QStringLiteral("-12.5");
        b.view.texts[5] = QStringLiteral("7.00");
        b.view.texts[6] = QStringLiteral("98.5");
        Globals::RQ99XGlpData.CalDate = basic::Today();
        Globals::RQ99XGlpData.Percent1Text = QStringLiteral("P1");
        b.log(QStringLiteral("123"));
        QVERIFY2(b.prompts.asked().isEmpty(), qPrintable(b.prompts.report()));
        QCOMPARE(Globals::SheetRow, 1);
        for (int k = 1; k <= n; ++k) {
            QVERIFY2(book.TypeRC(1, k + 2) != 0, qPrintable(QStringLiteral("reading %1 not written").arg(k)));
            QCOMPARE(book.ColText(k + 2), row.um[k]);
        }
        if (rq99x) {
            const QMap<int, QString> titles{{86, "-12.5"}, {45, "98.50"}, {85, "4.01"}, {87, "7.00"}};
            for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
                int col = 0;
                for (int c = 1; c <= last; ++c)
                    if (book.ColText(c) == D(it.key()))
                        col = c;
                QVERIFY2(col > n + 2, qPrintable(D(it.key())));
                QCOMPARE(book.TextRC(1, col), it.value());
            }
            if (row.um[1] == QLatin1String("pH"))
                QCOMPARE(book.TextRC(1, last), QStringLiteral("  P1"));
        }

        // An error sample: dashes under the readings (the conductivity
        // meter makes no error test), remarks (where the writer makes any)
        // under the remarks heading.
        b.log(QStringLiteral("ERR 1"));
        QCOMPARE(Globals::SheetRow, 2);
        for (int c = 3; c <= n + 2; ++c)
            QCOMPARE(book.TextRC(2, c), model == QLatin1String("RQ 5469") ? QStringLiteral("0") : QStringLiteral("----"));
        if (model == QLatin1String("RQ 9144"))
            QCOMPARE(book.TextRC(2, last), QStringLiteral("D.O. ") + D(328));

        // Nothing outside the titled columns.
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= book.LastCol(); ++c) {
                if (book.TypeRC(r, c) == 0)
                    continue;
                QVERIFY2(c <= last, qPrintable(QStringLiteral("cell (%1, %2) beyond the last column %3")
                                                   .arg(r).arg(c).arg(last)));
                QVERIFY2(book.ColText(c) != QLatin1String("-"),
                         qPrintable(QStringLiteral("cell (%1, %2) under \"-\"").arg(r).arg(c)));
            }
    }
};

QTEST_MAIN(TestShippedRows)
#include "tst_shippedrows.moc"
