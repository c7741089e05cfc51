// Sheet layouts of the KTXYZ and RQ 98X meters: every model of the shipped
// instrument database, live and log, new and old protocol, built on the bench
// window's workbook; the protocol choice; saved and reopened files.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "workbook/KTXYZLayouts.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QProcess>
#include <QTest>

using platform::ui::ScriptedPrompts;
using platform::book::Workbook;

namespace {

// One sheet as "name|column count|title;title;...|width,width,..."; a
// dictionary title dN is dictionary entry N (the tests' dictionary holds
// "dN"), T the temperature title of the case. Widths are those of the titled
// columns.
using Shape = QStringList;

// Thirteen titles in column order, used by the RQ 779 live sheet. The blanks around pH belong to
// the title, since titles are compared character by character.
const char* kPh13 = "d22;d23; pH ;d102;d290;d86;d45;d85;d87;d89;d213;d214;d24";

// The shapes the models' sheets must have, by model group, kind and protocol.
struct Expected {
    // Models of one entry share the same shape. Names stand here without surrounding blanks, and
    // expectedShape() matches them exactly.
    QStringList models;
    bool log;
    // RQ 98X entries carry 1 or 2, because these models have a different layout for each protocol.
    // The other meters use 0, which lets an entry match whatever the firmware is.
    int protocol; // 0 either, 1 new, 2 old
    // One string per sheet, in workbook order. An empty list is a real expectation: the layout
    // call must leave the workbook as it was.
    Shape shape;
};

// Builds the table that both the shape test and the save test read. A combination of model, kind
// and protocol matches at most one entry, so the order of entries does not matter, while the order
// of sheets within an entry does.
QList<Expected> expectations()
{
    // The %1 is the temperature title: d102 where the title is fixed, T where it follows the unit
    // or the file. The list has 14 titles, so it pairs with the 14 widths of w14.
    const QString ph14 = QStringLiteral("d22;d23; pH ; mV ;%1;d290;d86;d45;d85;d87;d89;d213;d214;d24");
    const QString w14 = QStringLiteral("3000,2000,2000,2000,2000,3000,2000,2000,2000,2000,2000,2000,2000,10240");
    const QString ec = QStringLiteral("  EC  |9|d22;d23;EC;d102;d290;d291;d292;d159;d24|3000,2000,2500,2000,3000,3300,3300,3000,10240");
    // Starts at the separator so that each meter can put its own sheet name in front, " Ch1 - ISE"
    // or " ISE ". The rq98x strings below are built the same way.
    const QString ise = QStringLiteral("|10|d22;d23; ppm ; mV  ;T;d549;d45;d85;d87;d24|3000,2800,2500,2000,2000,3000,3000,3000,3000,10240");
    // Live conductivity sheets. The argument is the width of column 2, which is 2000 on the KT 724
    // and 2500 on the KT 734. E and D stand for unit titles that shapeOf() puts in place of the
    // real ones.
    const auto kt = [](const QString& time) {
        return Shape{QStringLiteral("  EC  |9|d22;d23;E;T;d290;d291;d292;d159;d24|3000,%1,2500,2000,3000,3300,3300,3000,10240").arg(time),
                     QStringLiteral(" TDS  |10|d22;d23;D;T;d290;d291;d292;d159;d170;d24|3000,%1,2500,2000,3000,3300,3300,3000,3000,10240").arg(time),
                     QStringLiteral(" NaCl |10|d22;d23;NaCl ( % );T;d290;d291;d292;d159;d293;d24|3000,%1,2500,2000,3000,3300,3300,3000,3000,10240").arg(time)};
    };
    // Log form of the conductivity sheets, shared by the KT 724 and KT 734. Column 5 of the TDS
    // sheet depends on the TDS unit and so has a placeholder, while column 5 of the NaCl sheet is
    // literally "EC ( mS )".
    const Shape ktLog = {
        QStringLiteral("  EC  |10|d22;d23;EC ( E );T;d290;d292;d582;d580;d159;d24|3000,2000,2500,2000,2800,3000,3000,2500,2900,10240"),
        QStringLiteral(" TDS  |11|d22;d23;TDS ( D );T;TDSEC;d290;d582;d580;d159;d170;d24|3000,2000,2600,2000,2500,3000,3000,3000,3000,3000,10240"),
        QStringLiteral(" NaCl |10|d22;d23;NaCl ( % );T;EC ( mS );d290;d582;d293;d159;d24|3000,2000,2500,2000,2500,3000,3000,3000,3000,10240")};
    const QString rq98xPh = QStringLiteral("|8|d22;d23; pH ; mV ;d102;d86;d45;d24|3000,2800,2000,2000,2000,2000,2000,15240");
    // Serves both the mV and the Rel mV sheet of the new log layout: the two differ in name but
    // have the same seven columns.
    const QString rq98xMv = QStringLiteral("|7|d22;d23;Rel mV; mV ;d102;d86;d24|3000,2800,2000,2000,2000,2000,17740");
    const QString rq984Log = QStringLiteral("|7|d22;d23; pH ;d102;d86;d45;d24|3000,2800,2000,2000,2000,2000,15240");

    QList<Expected> e;
    // Live readings.
    e << Expected{{"RQ 779"}, false, 0,
                  {QStringLiteral("  pH  |13|") + QLatin1String(kPh13)
                   + QStringLiteral("|3000,2000,2000,2000,3000,2000,2000,2000,2000,2000,2000,2000,10240")}};
    e << Expected{{"RQ 776"}, false, 0,
                  {QStringLiteral("  pH  |14|") + ph14.arg(QStringLiteral("d102")) + QLatin1Char('|') + w14,
                   QStringLiteral("  mV  |5|d22;d23; mV ;d102;d24|3000,2800,2800,2800,20240"),
                   QStringLiteral("Rel mV|7|d22;d23;Rel mV; mV ;d102;d86;d24|3000,2800,2800,2800,2800,2800,15740"), ec}};
    e << Expected{{"RQ 794", "RQ 799"}, false, 0,
                  {QStringLiteral(" Ch1 - pH |14|") + ph14.arg(QStringLiteral("T")) + QLatin1Char('|') + w14,
                   QStringLiteral(" Ch1 - mV |5|d22;d23; mV ;T;d24|3000,2800,2800,2800,20240"),
                   QStringLiteral("Ch1-Rel mV|7|d22;d23;Rel mV; mV ;T;d86;d24|3000,2800,2800,2800,2800,2800,15740"),
                   QStringLiteral(" Ch1 - ISE") + ise}};
    e << Expected{{"RQ 797", "KT 704"}, false, 0,
                  {QStringLiteral(" pH |14|d22;d23; pH ; mV ;T;d290;d86;d45;d85;d87;d89;d24;d213;d214|3000,2800,2000,2000,2000,3000,2000,2000,2000,2000,2000,10240,2000,2000"),
                   QStringLiteral(" Rel mV |8|d22;d23;Rel mV; mV ;T;d549;d86;d24|3000,2800,2800,2800,2800,2800,2800,15740"),
                   QStringLiteral(" ISE ") + ise}};
    e << Expected{{"KT 724"}, false, 0, kt(QStringLiteral("2000"))};
    // Five sheets, the most of any entry here: two of its own followed by the three conductivity
    // sheets. The shape test starts from seven sheets so that even this layout has to remove some.
    e << Expected{{"KT 734"}, false, 0,
                  Shape{QStringLiteral("  pH  |14|d22;d23; pH ; mV ;T;d290;d86;d45;d85;d87;d89;d24;d213;d214|3000,2500,2000,2000,2000,3000,2000,2000,2000,2000,2000,10240,2000,2000"),
                        QStringLiteral("Rel mV|8|d22;d23;Rel mV; mV ;T;d549;d86;d24|3000,2800,2800,2800,2800,2800,2800,15740")}
                      + kt(QStringLiteral("2500"))};
    e << Expected{{"KT 754"}, false, 0,
                  {QStringLiteral(" D.O.[ppm] |5|d22;d23; ppm ;T;d24|3000,3000,3000,3000,18240"),
                   QStringLiteral("  D.O.[%]  |5|d22;d23;%;T;d24|3000,3000,3000,3000,18240")}};
    e << Expected{{"RQ 984"}, false, 1,
                  {QStringLiteral("  pH  |11|d22;d23; pH ;d102;d290;d86;d45;d85;d87;d89;d24|3000,2000,2000,2000,3000,2000,2000,2000,2000,2000,15240")}};
    e << Expected{{"RQ 987", "RQ 981"}, false, 1,
                  {QStringLiteral("  pH  |14|") + ph14.arg(QStringLiteral("d102")) + QLatin1Char('|') + w14,
                   QStringLiteral("  mV  |5|d22;d23; mV ;d102;d24|3000,2800,2800,2800,20240"),
                   QStringLiteral("Rel mV|7|d22;d23;Rel mV; mV ;d102;d86;d24|3000,3000,3000,3000,3000,3000,15740"), ec}};
    e << Expected{{"RQ 986"}, false, 1,
                  {QStringLiteral("  pH  |12|d22;d23; pH ; mV ;d102;d290;d86;d45;d85;d87;d89;d24|3000,2000,2000,2000,2000,3000,2000,2000,2000,2000,2000,10240"),
                   QStringLiteral("  mV  |5|d22;d23; mV ;d102;d24|3000,2800,2800,2800,20240"),
                   QStringLiteral("Rel mV|6|d22;d23;Rel mV; mV ;d102;d24|3000,2800,2800,2800,2800,15740"),
                   QStringLiteral("  ppm  |10|d22;d23; ppm ; mV  ;d102;d290;d45;d85;d87;d24|3000,2000,2500,2000,2000,3000,3000,3000,3000,10240")}};
    // From here on the old protocol: one sheet named after the model and without the d290 column,
    // where the new protocol spreads the modes over several sheets, except on the RQ 984, which
    // has one sheet either way.
    e << Expected{{"RQ 984"}, false, 2,
                  {QStringLiteral(" RQ 984 |10|d22;d23; pH ;d102;d86;d45;d85;d87;d89;d24|3000,2000,2000,2000,2000,2000,2000,2000,2000,10240")}};
    e << Expected{{"RQ 987"}, false, 2,
                  {QStringLiteral(" RQ 987 |11|d22;d23; pH ; mV ;d102;d86;d45;d85;d87;d89;d24|3000,2000,2000,2000,2000,2000,2000,2000,2000,2000,10240")}};
    e << Expected{{"RQ 986"}, false, 2,
                  {QStringLiteral(" RQ 986 |12|d22;d23; pH ; mV ;d102; ppm ;d86;d45;d85;d87;d89;d24|3000,2000,2000,2000,2000,2000,2000,2000,2000,2000,2000,10240")}};
    e << Expected{{"RQ 981"}, false, 2,
                  {QStringLiteral(" RQ 981 |13|d22;d23; pH ; mV ;d102;d86;d45;d85;d87;d89;d213;d214;d24|3000,2000,2000,2000,2000,2000,2000,2000,2000,2000,2000,2000,10240")}};

    // Downloaded logs.
    e << Expected{{"RQ 779", "RQ 776"}, true, 0, {}};
    e << Expected{{"RQ 794", "RQ 799"}, true, 0,
                  {QStringLiteral(" Ch1 - pH |9|d22;d23; pH ; mV ;T;d290;d86;d45;d24|3000,2000,2000,2000,2000,3000,2000,2000,10240"),
                   QStringLiteral("Ch1-Rel mV|8|d22;d23;Rel mV; mV ;T;d290;d86;d24|3000,2800,2800,2800,2800,2800,2800,15740")}};
    e << Expected{{"RQ 797", "KT 704"}, true, 0,
                  {QStringLiteral("   pH   |9|d22;d23; pH ; mV ;T;d290;d86;d45;d24|3000,2800,2000,2000,2000,3000,2000,2000,13240"),
                   QStringLiteral(" Rel mV |8|d22;d23;Rel mV; mV ;T;d549;d86;d24|3000,2800,2800,2800,2800,2800,2800,15740"),
                   QStringLiteral("  ISE   |8|d22;d23; ppm ; mV  ;T;d549;d45;d24|3000,2800,2500,2000,2000,3000,3000,13240")}};
    e << Expected{{"KT 724"}, true, 0, ktLog};
    e << Expected{{"KT 734"}, true, 0,
                  Shape{QStringLiteral("  pH  |9|d22;d23; pH ; mV ;T;d290;d86;d45;d24|3000,2000,2000,2000,2000,3000,2000,2000,10240"),
                        QStringLiteral("Rel mV|8|d22;d23;Rel mV; mV ;T;d549;d86;d24|3000,2800,2800,2800,2800,2800,2800,15740")}
                      + ktLog};
    e << Expected{{"KT 754"}, true, 0,
                  {QStringLiteral(" D.O.[ppm] |7|d22;d23; ppm ;T;d556;d557;d24|3000,2800,2800,2800,2800,2800,16240"),
                   QStringLiteral(" D.O. [%]|7|d22;d23; % ;T;d556;d557;d24|3000,2800,2800,2800,2800,2800,16240")}};
    e << Expected{{"RQ 984"}, true, 2, {QStringLiteral(" RQ 984 ") + rq984Log}};
    e << Expected{{"RQ 984"}, true, 1, {QStringLiteral("  pH  ") + rq984Log}};
    // The old-protocol sheet offers a ninth column without a title.
    e << Expected{{"RQ 987"}, true, 2, {QStringLiteral(" RQ 987 |9|d22;d23; pH ; mV ;d102;d86;d45;d24;I|3000,2800,2000,2000,2000,2000,2000,15240")}};
    // Like the RQ 987 entry above, this one counts nine columns but lists eight widths. The ninth
    // title reads I, the letter a spreadsheet gives column nine. The doubled ampersand is part of
    // the sheet name.
    e << Expected{{"RQ 981"}, true, 2, {QStringLiteral("pH && mV|9|d22;d23; pH ; mV ;d102;d86;d45;d24;I|3000,2800,2000,2000,2000,2000,2000,15240")}};
    e << Expected{{"RQ 987", "RQ 981"}, true, 1,
                  {QStringLiteral("  pH  ") + rq98xPh, QStringLiteral("  mV  ") + rq98xMv, QStringLiteral("Rel mV") + rq98xMv}};
    e << Expected{{"RQ 986"}, true, 2,
                  {QStringLiteral("RQ 986|9|d22;d23; pH ; mV ;d102;ppm;d86;d45;d24|3000,2800,2000,2000,2000,2000,2000,2000,15240")}};
    e << Expected{{"RQ 986"}, true, 1,
                  {QStringLiteral("  pH   ") + rq98xPh, QStringLiteral("  mV   ") + rq98xMv, QStringLiteral("Rel mV ") + rq98xMv,
                   QStringLiteral("  ppm  |7|d22;d23; ppm ; mV ;d102;d45;d24|3000,2800,2000,2000,2000,2000,15240")}};
    return e;
}

// These four are the models with separate new and old entries in the table, so shapes_data() gives
// them a row for each protocol.
bool isRQ98X(const QString& m)
{
    return m == u"RQ 984" || m == u"RQ 987" || m == u"RQ 986" || m == u"RQ 981";
}

// Looks up the entry for one case. An empty result has two meanings, no entry or an entry that
// expects no change, and found tells them apart.
Shape expectedShape(const QString& model, bool log, bool newProtocol, bool* found = nullptr)
{
    for (const Expected& e : expectations()) {
        if (!e.models.contains(model) || e.log != log)
            continue;
        // Entries with protocol 0 pass for both firmwares. Otherwise 1 needs newProtocol true and
        // 2 needs it false: an entry with 2 and newProtocol true compares false with true and is
        // skipped.
        if (e.protocol != 0 && (e.protocol == 1) != newProtocol)
            continue;
        if (found)
            *found = true;
        return e.shape;
    }
    if (found)
        *found = false;
    return {};
}

// The models of the shipped instrument database that have these layouts.
QStringList shippedFamilyModels()
{
    QStringList models;
    Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::BenchTable, Globals::BenchRecordset);
    auto& rs = *Globals::BenchRecordset;
    for (rs.MoveFirst(); !rs.eof(); rs.MoveNext()) {
        // The lookup compares whole strings, so blanks around the database value would hide a
        // model from the test.
        const QString m = rs.value(QStringLiteral("Model")).toString().trimmed();
        bool found = false;
        // Live and new protocol is enough to recognise a model, because each one in the table has
        // a live entry with protocol 0 or 1. A log lookup would also find them, but the RQ 779 and
        // RQ 776 with an empty shape.
        expectedShape(m, false, true, &found);
        // A model listed in several database rows is taken once; otherwise the count of 13 in
        // shapes_data() would be off and row names would repeat.
        if (found && !models.contains(m))
            models << m;
    }
    // The names are already copied into models, so the recordset is no longer needed.
    Globals::CloseInstrWorkspace();
    return models;
}

// The shape of the workbook as built, in the notation of the expectations:
// the temperature title of the case reads T; on the conductivity sheets of
// the KT 724 and KT 734 (units set) the unit parts read E and D, and column
// 5 of the TDS log sheet TDSEC when it follows the TDS unit part.
Shape shapeOf(Workbook& book, const Shape& expected, const QString& t, bool units, const QString& e, const QString& d)
{
    // Walks the sheets by making each one current, so the last sheet is current on return. Callers
    // that go on to read cells select their sheet again.
    Shape shape;
    for (int k = 1; k <= book.NumSheets(); ++k) {
        book.SetSheet(k);
        // A sheet beyond the expected ones gets an empty string here and no widths, but it is
        // still added to the result, so the comparison fails on the number of sheets.
        const QStringList parts = expected.value(k - 1).split(QLatin1Char('|'));
        // The number of widths to read comes from the expectation. That leaves out the untitled
        // ninth column of the old RQ 987 and RQ 981 logs, whose width is not listed.
        const int widths = parts.size() == 4 ? int(parts[3].split(QLatin1Char(',')).size()) : 0;
        // The live TDS sheet has the same name but 10 columns; the eleventh marks the log form.
        const bool tdsLog = book.SheetName(k) == u" TDS  " && book.MaxCol() == 11;
        QStringList titles;
        for (int c = 1; c <= book.MaxCol(); ++c) {
            QString title = book.ColText(c);
            if (units && tdsLog && c == 5) {
                // With the TDS unit ppm the column must read "EC ( d304 )", with another text "EC
                // ( mS )". A title that does not fit keeps its real text, so the failed comparison
                // shows what was built.
                if (title == (d == u"ppm" ? QStringLiteral("EC ( d304 )") : QStringLiteral("EC ( mS )")))
                    title = QStringLiteral("TDSEC");
            } else if (units && c == 3) {
                // The first two forms are log titles, the last two live ones. With e set to
                // "d304", "EC ( d304 )" becomes "EC ( E )" and a bare "d304" becomes "E". The NaCl
                // title matches none of them and stays.
                if (title == QStringLiteral("EC ( %1 )").arg(e))
                    title = QStringLiteral("EC ( E )");
                else if (title == QStringLiteral("TDS ( %1 )").arg(d))
                    title = QStringLiteral("TDS ( D )");
                else if (title == e)
                    title = QStringLiteral("E");
                else if (title == d)
                    title = QStringLiteral("D");
            }
            // The titles passed as t are "file T", "lcd T", "d441" or "d181", so a fixed d102 is
            // never mistaken for the varying title. A sheet that shows d102 where T is expected
            // therefore fails.
            if (!t.isEmpty() && title == t)
                title = QStringLiteral("T");
            titles << title;
        }
        QStringList w;
        for (int c = 1; c <= widths; ++c)
            w << QString::number(book.ColWidth(c));
        // Titles and widths go in with a single two-argument call, which does not scan the
        // inserted text again for place markers. Titles such as "NaCl ( % )" contain a percent
        // sign.
        shape << QStringLiteral("%1|%2|%3|%4").arg(book.SheetName(k)).arg(book.MaxCol()).arg(titles.join(QLatin1Char(';')), w.join(QLatin1Char(',')));
    }
    return shape;
}

// Gives each dictionary entry a text that names its own index, so entry 102 reads "d102" and a
// wrong index shows up in the failure message. Entry 0 stays empty.
void setDictionary()
{
    Globals::DictTexts.fill(QString());
    for (int n = 1; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QStringLiteral("d%1").arg(n);
    // The checksum label files carry.
    Globals::DictTexts[118] = Globals::DictTexts[139] = QStringLiteral("Checksum");
}

} // namespace

// One bench window and its workbook serve the whole run, and the layout code works on global
// state. Each test therefore sets the globals its case depends on and resets the workbook before
// it builds a layout, or lets the window's model choice come first.
class KtxyzLayoutsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<BenchFixture> m_fx;
    // Declared after the fixture so that it is destroyed before it, the same order
    // cleanupTestCase() follows.
    std::unique_ptr<bench::Fbench> m_w;

    // Valid from the end of initTestCase() until cleanupTestCase() destroys the window.
    Workbook& book() { return *m_w->F1Book1; }

private Q_SLOTS:
    void initTestCase()
    {
        m_fx = std::make_unique<BenchFixture>();
        m_fx->writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 779"));
        // The mode of a selected sheet belongs to the family's link.
        bench::link().SetModeFromSelectedSheet = [](bench::Fbench&) {};
        // No answers are queued. The script has to exist while the window loads, and the check
        // below reports anything that did not go as scripted.
        ScriptedPrompts script;
        m_w = m_fx->load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    void cleanupTestCase()
    {
        // The window goes first, while the fixture that loaded it still exists.
        m_w.reset();
        m_fx.reset();
    }

    // Every model of the shipped database with these layouts, live and log,
    // new and old firmware, live readings or a download and an opened file,
    // Fahrenheit and another unit.
    void shapes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("log");
        QTest::addColumn<bool>("newProtocol");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("unit");
        const QStringList models = shippedFamilyModels();
        // Guards the test against quietly covering fewer meters: 13 is the number of different
        // models among the live entries. The rows come to 136, 4 RQ 98X models with 16 cases each
        // and 9 others with 8.
        QCOMPARE(models.size(), 13);
        for (const QString& m : models)
            for (bool log : {false, true})
                for (bool newProtocol : isRQ98X(m) ? QList<bool>{true, false} : QList<bool>{true})
                    for (bool opened : {false, true})
                        for (int unit : {0, 2})
                            QTest::addRow("%s %s %s%s unit %d", qPrintable(m), log ? "log" : "live",
                                          newProtocol ? "new" : "old", opened ? " file" : "", unit)
                                << m << log << newProtocol << opened << unit;
    }
    void shapes()
    {
        QFETCH(QString, model);
        QFETCH(bool, log);
        QFETCH(bool, newProtocol);
        QFETCH(bool, opened);
        QFETCH(int, unit);
        setDictionary();
        Globals::CurrentModel = QStringLiteral(" %1 ").arg(model);  // compared trimmed
        Globals::FirmwareVersion = newProtocol ? QStringLiteral("1103") : QStringLiteral("1002");
        // Kept false even for opened files, so in this test the firmware alone selects the
        // protocol. protocolChoice() covers the flag.
        Globals::FileHasNewLayout = false;
        Globals::TemperatureUnit = unit;
        // 1 is live readings, 2 a download, 3 an opened live file and 4 an opened log file.
        Globals::SheetMode = int16_t(log ? (opened ? 4 : 2) : (opened ? 3 : 1));
        Globals::ReadingMode = 0;
        // The possible sources of a title hold different texts here, so a title taken from the
        // wrong global cannot pass as the right one.
        Globals::FileTempHeader = QStringLiteral("file T");
        Globals::TempUnitLabel = QStringLiteral("lcd T");
        Globals::FileEcUnit = QStringLiteral("d304");
        Globals::FileTdsUnit = QStringLiteral("ppm");
        Globals::EcUnit = QStringLiteral("uS");
        Globals::TdsUnit = QStringLiteral("ppm");
        // A workbook with more sheets than any layout, not on sheet 1.
        KTXYZCode::ResetWorkbook();
        book().SetNumSheets(7);
        book().SetSheet(3);
        // A marker value. After the build it shows which entries the layout reset and which it
        // left alone.
        for (auto& info : Globals::SheetTable)
            info.CurRow = 7;

        if (log)
            KTXYZCode::SetLogSheetLayout();
        else
            KTXYZCode::SetLiveSheetLayout();

        const Shape expected = expectedShape(model, log, newProtocol);
        // Reached by the RQ 779 and RQ 776 logs, which have no sheets of their own: the seven
        // sheets set up above must still be there.
        if (expected.isEmpty()) {
            QCOMPARE(book().NumSheets(), 7);
            return;
        }
        const bool fileTitles = opened;
        // The KT 754 log takes the unit label the LCD panel last showed.
        const QString byUnit = unit == 0 ? QStringLiteral("d441") : QStringLiteral("d181");
        // An opened file's own header wins over the other sources. After that comes the KT 754 log
        // with the panel's label, and the rest follow TemperatureUnit, 0 giving d441 and 2 giving
        // d181.
        const QString t = fileTitles ? Globals::FileTempHeader
                          : model == u"KT 754" && log ? Globals::TempUnitLabel
                                                       : byUnit;
        // Without a file the unit titles are the plain words EC and TDS, although EcUnit and
        // TdsUnit hold "uS" and "ppm" at this point.
        const QString e = fileTitles ? Globals::FileEcUnit : QStringLiteral("EC");
        const QString d = fileTitles ? Globals::FileTdsUnit : QStringLiteral("TDS");
        const bool units = model == u"KT 724" || model == u"KT 734";
        QCOMPARE(shapeOf(book(), expected, t, units, e, d), expected);

        const int n = int(expected.size());
        for (int k = 1; k <= n; ++k) {
            // View settings belong to the current sheet, so each sheet is selected before its
            // protection, scale and selection are read.
            book().SetSheet(k);
            QVERIFY(book().SheetSelected(k));
            QVERIFY(book().EnableProtection());
            QCOMPARE(book().ViewScale(), 90);
            QCOMPARE(book().SelStartRow(), 2);
            QCOMPARE(book().SelEndRow(), 2);
            QVERIFY(book().ShowVScrollBar());
        }
        // Entries are numbered like the sheets, from 1. For the KT 734 live layout n is 5, so
        // entries 1 to 5 must be 0 and 6 to 8 must still hold 7. Entry 0 belongs to no sheet and
        // stays untouched.
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(Globals::SheetTable[k].CurRow, k <= n ? 0 : 7);
        QCOMPARE(Globals::SheetTable[0].CurRow, 7);
        // The live layout of the KT 734 sets both units back to mS and g/L. The KT 734 log and the
        // other models must leave them as they were.
        const bool unitsReset = model == u"KT 734" && !log;
        QCOMPARE(Globals::EcUnit, unitsReset ? QStringLiteral("mS") : QStringLiteral("uS"));
        QCOMPARE(Globals::TdsUnit, unitsReset ? QStringLiteral("g/L") : QStringLiteral("ppm"));
        // Built twice over rows of its own: the same shape, nothing cleared.
        book().SetSheet(1);
        book().SetTextRC(1, 1, QStringLiteral("kept"));
        Globals::SheetTable[1].CurRow = 1;
        if (log)
            KTXYZCode::SetLogSheetLayout();
        else
            KTXYZCode::SetLiveSheetLayout();
        // Checked before shapeOf() runs, which moves to the last sheet.
        QCOMPARE(book().Sheet(), 1);
        QCOMPARE(shapeOf(book(), expected, t, units, e, d), expected);
        book().SetSheet(1);
        QCOMPARE(book().TextRC(1, 1), QStringLiteral("kept"));
        // The row counter starts over although the text in row 1 is kept: a layout call resets the
        // counter without clearing cells.
        QCOMPARE(Globals::SheetTable[1].CurRow, 0);
    }

    // New or old layout of the RQ 98X: the firmware of the identified meter,
    // or the shape of the file the workbook shows; an opened file's shape
    // decides nothing once readings or a download come.
    void protocolChoice_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("fileNew");
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<QString>("firstSheet");
        QTest::newRow("new firmware, live") << "1103" << false << 1 << "  pH  ";
        QTest::newRow("2003 is new") << "2003" << false << 1 << "  pH  ";
        // A higher number is not a newer protocol: 1202 is old although 1103 is new.
        QTest::newRow("1202 is old") << "1202" << false << 1 << " RQ 987 ";
        QTest::newRow("no firmware") << "" << false << 1 << " RQ 987 ";
        QTest::newRow("opened new live file") << "" << true << 3 << "  pH  ";
        QTest::newRow("opened new log file") << "1002" << true << 4 << "  pH  ";
        // The flag is still true from the file, but sheet mode 1 means readings from a meter, so
        // firmware 1002 decides and the old sheet is expected. The next row is the same for a
        // download.
        QTest::newRow("old meter connected after a new file") << "1002" << true << 1 << " RQ 987 ";
        QTest::newRow("old download after a new file") << "1002" << true << 2 << " RQ 987 ";
        QTest::newRow("new download") << "1103" << false << 2 << "  pH  ";
    }
    void protocolChoice()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, fileNew);
        QFETCH(int, sheetMode);
        QFETCH(QString, firstSheet);
        setDictionary();
        // The RQ 987 suits this test because its first sheet is "  pH  " in the new layout and "
        // RQ 987 " in the old one, for live and log alike. One expected name covers both kinds.
        Globals::CurrentModel = QStringLiteral("RQ 987");
        Globals::FirmwareVersion = firmware;
        Globals::FileHasNewLayout = fileNew;
        Globals::SheetMode = int16_t(sheetMode);
        Globals::ReadingMode = 0;
        KTXYZCode::ResetWorkbook();
        if (sheetMode == 2 || sheetMode == 4)
            KTXYZCode::SetLogSheetLayout();
        else
            KTXYZCode::SetLiveSheetLayout();
        QCOMPARE(book().SheetName(1), firstSheet);
        // logFinalSheet() does not set this flag itself, so it is put back here.
        Globals::FileHasNewLayout = false;
    }

    // The RQ 98X log layouts leave the sheet of ReadingMode current, the
    // last sheet when the workbook has no such sheet.
    void logFinalSheet_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("readingMode");
        QTest::addColumn<int>("sheet");
        QTest::newRow("986 new, mode 0") << "RQ 986" << "1103" << 0 << 1;
        QTest::newRow("986 new, mode 2") << "RQ 986" << "1103" << 2 << 2;
        QTest::newRow("986 new, mode 4") << "RQ 986" << "1103" << 4 << 4;
        // The new RQ 986 log has four sheets, so mode 5 ends on sheet 4. The same mode ends on
        // sheet 3 for the RQ 987, which has three, and a single-sheet layout ends on 1.
        QTest::newRow("986 new, mode 5") << "RQ 986" << "1103" << 5 << 4;
        QTest::newRow("987 new, mode 5") << "RQ 987" << "1103" << 5 << 3;
        QTest::newRow("986 old, mode 3") << "RQ 986" << "1002" << 3 << 1;
        QTest::newRow("984 new, mode 2") << "RQ 984" << "1103" << 2 << 1;
        // A counterexample: the RQ 797 log has three sheets, yet mode 3 leaves sheet 1 current,
        // because the rule is limited to the RQ 98X.
        QTest::newRow("797, mode 3") << "RQ 797" << "" << 3 << 1;
    }
    void logFinalSheet()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(int, readingMode);
        QFETCH(int, sheet);
        setDictionary();
        Globals::CurrentModel = model;
        Globals::FirmwareVersion = firmware;
        Globals::SheetMode = 2;
        Globals::ReadingMode = int16_t(readingMode);
        KTXYZCode::ResetWorkbook();
        KTXYZCode::SetLogSheetLayout();
        QCOMPARE(book().Sheet(), sheet);
        // saveAndReopen() does not set ReadingMode, so it must not inherit the last row's value.
        Globals::ReadingMode = 0;
    }

    // A workbook of every shape saved through the bench window and opened
    // again: the checksum verifies, the sheets keep their names, titles and
    // widths, the readings their places, and an independent reader sees the
    // same sheets.
    void saveAndReopen_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("log");
        QTest::addColumn<bool>("newProtocol");
        QTest::addColumn<bool>("excel4");
        for (const Expected& e : expectations()) {
            if (e.shape.isEmpty())
                continue;
            // Models of one entry share a shape, so the first stands for the group. With the two
            // Excel 4 rows this makes 26 cases.
            const QString m = e.models.first();
            // A saved RQ 984 log is shown with the live layout.
            if (m == u"RQ 984" && e.log)
                continue;
            // Entries that fit either protocol run with the new firmware.
            const bool newProtocol = e.protocol != 2;
            QTest::addRow("%s %s %s", qPrintable(m), e.log ? "log" : "live", newProtocol ? "new" : "old")
                << m << e.log << newProtocol << false;
        }
        QTest::newRow("KT 734 live, Excel 4") << "KT 734" << false << true << true;
        QTest::newRow("RQ 986 log new, Excel 4") << "RQ 986" << true << true << true;
    }
    void saveAndReopen()
    {
        QFETCH(QString, model);
        QFETCH(bool, log);
        QFETCH(bool, newProtocol);
        QFETCH(bool, excel4);
        setDictionary();
        Globals::SaveAsExcel4 = excel4;
        // False while the model changes and again before the file is opened; true just for the
        // save.
        Globals::DataModified = false;
        {
            ScriptedPrompts script;
            // Goes through the window's own handlers in the order a user's choice raises them:
            // focus, new selection, click.
            m_w->cmb_model_GotFocus();
            m_w->cmb_model->setCurrentIndex(m_w->SetComboModel(model));
            m_w->cmb_model_Click();
        }
        QCOMPARE(Globals::CurrentModel.trimmed(), model);
        // Set after the model choice, so whatever the click handler does to these globals cannot
        // reach the layout built below.
        Globals::FirmwareVersion = newProtocol ? QStringLiteral("1103") : QStringLiteral("1002");
        Globals::FileHasNewLayout = false;
        Globals::SheetMode = int16_t(log ? 2 : 1);
        Globals::LayoutMode = 0;
        KTXYZCode::UpdateSheetLayoutForLogType();

        Workbook& b = book();
        // The count, names and titles are taken from the workbook as built, not from the
        // expectations. This test checks that the file preserves them; shapes() checks that they
        // are right.
        const int n = b.NumSheets();
        QStringList built;
        QList<QStringList> titles;
        for (int k = 1; k <= n; ++k) {
            b.SetSheet(k);
            built << b.SheetName(k);
            QStringList t;
            // Title and width are joined into one text, such as "d22/3000", so a single list
            // comparison covers both.
            for (int c = 1; c <= b.MaxCol(); ++c)
                t << b.ColText(c) + QLatin1Char('/') + QString::number(b.ColWidth(c));
            titles << t;
            b.SetEntryRC(1, 1, QStringLiteral("2026/12/13"));
            b.SetEntryRC(1, 2, QStringLiteral("10:00:00"));
            // A different value for each sheet, 1.5 on the first and 3.5 on the third, so readings
            // that come back on the wrong sheet are noticed.
            b.SetEntryRC(1, 3, QString::number(k + 0.5));
            // Tells the program that the sheet holds one row of readings; the same count is
            // expected after the file is opened.
            Globals::SheetTable[size_t(k)].CurRow = 1;
        }
        // The first rows of the conductivity sheets retitle their unit
        // columns; an opened live file heads them with the unit alone.
        if (model == u"KT 724" || model == u"KT 734") {
            for (int k = 1; k <= n; ++k) {
                b.SetSheet(k);
                const bool ec = b.SheetName(k) == u"  EC  ";
                const bool tds = b.SheetName(k) == u" TDS  ";
                if (!ec && !tds)
                    continue;
                b.SetColText(3, ec ? QStringLiteral("EC ( mS )") : QStringLiteral("TDS ( ppm )"));
                // The lists count from 0, so column 3 is index 2. A live title "EC ( mS )" is
                // expected back as "mS" with its width unchanged, while a log title comes back
                // whole.
                if (!log)
                    titles[k - 1][2] = (ec ? QStringLiteral("mS/") : QStringLiteral("ppm/")) + QString::number(b.ColWidth(3));
                else
                    titles[k - 1][2] = b.ColText(3) + QLatin1Char('/') + QString::number(b.ColWidth(3));
                // With the TDS unit ppm the opened log heads column 5 with "EC ( d304 )", the same
                // rule shapeOf() applies. Only the expectation changes here; column 5 of the
                // workbook is not retitled before the save.
                if (log && tds)
                    titles[k - 1][4] = QStringLiteral("EC ( d304 )/") + QString::number(b.ColWidth(5));
            }
        }
        b.SetSheet(1);
        Globals::DataModified = true;

        const QString path = m_fx->folder() + QStringLiteral("shape.xls");
        // The rows share one path. Without this, a file left by the previous row would satisfy the
        // existence check below even if nothing was saved.
        QFile::remove(path);
        {
            ScriptedPrompts script;
            script.save(path);
            m_w->b_save_Click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QVERIFY(QFile::exists(path));

        // Opened with no meter identified: the file alone decides.
        Globals::FirmwareVersion.clear();
        // Drops the built sheets, so what is compared below has to come from the file.
        KTXYZCode::ResetWorkbook();
        Globals::DataModified = false;
        {
            ScriptedPrompts script;
            script.open(path);
            m_w->b_open_Click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(int(Globals::ChecksumState), 1);
        QCOMPARE(int(Globals::SheetMode), log ? 4 : 3);
        QCOMPARE(b.NumSheets(), n);
        for (int k = 1; k <= n; ++k) {
            b.SetSheet(k);
            QCOMPARE(b.SheetName(k), built[k - 1]);
            QStringList t;
            for (int c = 1; c <= b.MaxCol(); ++c)
                t << b.ColText(c) + QLatin1Char('/') + QString::number(b.ColWidth(c));
            QCOMPARE(t, titles[k - 1]);
            QCOMPARE(b.EntryRC(1, 3), QString::number(k + 0.5));
            // The row count has to be restored from the file, since the sheets were reset before
            // opening.
            QCOMPARE(Globals::SheetTable[size_t(k)].CurRow, 1);
        }

        QProcess py;
        // xlrd reads the file without any of the program's own code. Its log goes to the null
        // device because it would otherwise print to standard output, which is compared here.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os,sys,xlrd\n"
                                 "b=xlrd.open_workbook(sys.argv[1],logfile=open(os.devnull,'w'))\n"
                                 "print('|'.join(s.name for s in b.sheets()))\n"),
                  path});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        // print() ends with a newline, which chopped(1) removes. The names are joined with a bar,
        // a character no sheet name in the table contains.
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).chopped(1), built.join(QLatin1Char('|')));
        Globals::SaveAsExcel4 = false;
    }
};

// The test class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included below.
QTEST_MAIN(KtxyzLayoutsTest)
#include "tst_ktxyzlayouts.moc"
