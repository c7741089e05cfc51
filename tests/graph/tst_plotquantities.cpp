// What each family plots: the quantities by model, sheet mode and sheet, the
// lot quantities, the graph captions, the Ion units and their conversion, the
// RQ 1979 and thermometer loaders, and the two choice windows.
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "families/ktxyz/KTXYZPlot.h"
#include "core/PhotometerModels.h"
#include "families/rq197x/Flot197X.h"
#include "families/rq197x/RQ197XPlotUnits.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "families/rq56xyz/RQ56XYZPlot.h"
#include "families/rq988/RQ988Plot.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "graph/PlotQuantities.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"
#include "core/link/PrinterCommands.h"
#include "workbook/BenchWindow.h"
#include "workbook/Flot.h"
#include "workbook/Flot50277.h"
#include "workbook/Flot53377.h"
#include "workbook/Flot79X.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

using platform::book::Workbook;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

// Date cell shared by the rows the tests write, so two points differ only by their time cell.
constexpr double Day = 46000;

// Bench window with two real workbooks behind it and nothing else. The plot code reads the
// selected sheet, its cells and its column titles from `book1`; the other overrides do nothing or
// return fixed values, so no timer, model list or repaint can change a result.
class StubBench : public workbook::BenchWindow {
public:
    Workbook book1, book2;
    platform::ui::CommonDialog dialog;
    Workbook& F1Book1() override { return book1; }
    Workbook& F1Book2() override { return book2; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    bool timerEnabled() const override { return false; }
    void enable_timer(bool) override {}
    bool modelListEnabled() const override { return true; }
    void setModelListEnabled(bool) override {}
    void hideInstInfo() override {}
    void enableLogCmd() override {}
    void showOperations() override {}
    void SetModeFromSelectedSheet() override {}
    int nmisure() const override { return 0; }
    QString um(int) const override { return {}; }
    int screenWidthTwips() const override { return 15360; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}
};

// "count|unit 1|unit 2|unit 3|unit 4"
QString quantities()
{
    QStringList parts{QString::number(Globals::PlotUnitCount)};
    // Slots above the count are joined too, because whether they hold "NULL", "old" or a unit is
    // part of what the tests check. Slot 0 is left out: the quantities start at 1.
    for (int n = 1; n <= 4; ++n)
        parts << Globals::PlotUnits[size_t(n)];
    return parts.join(QLatin1Char('|'));
}

// Writes one reading: date in column 1, time 10:`minute` in column 2, the given texts in their
// columns. Rows one minute apart give points 60 apart, which the GraphEndTime checks rely on. The
// readings go in as text, as "---" must fit the same cells.
void putRow(Workbook& b, int row, int minute, const QList<std::pair<int, QString>>& cells)
{
    b.SetNumberRC(row, 1, Day);
    b.SetNumberRC(row, 2, basic::TimeSerial(10, minute, 0));
    for (const auto& [col, text] : cells)
        b.SetTextRC(row, col, text);
}

} // namespace

class PlotQuantitiesTest : public QObject {
    Q_OBJECT
    StubBench bench;

private Q_SLOTS:
    // Runs once, before the first test. What it sets must hold for the whole run, as init() does
    // not set it again.
    void initTestCase()
    {
        // Dictionary entry n reads "dN", so a caption shows which entry it is.
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("d%1").arg(n);
        // The tests select sheets up to 8, and init() walks through all eight.
        bench.book1.SetNumSheets(8);
        workbook::setBenchWindow(&bench);
    }
    // The global pointer is withdrawn while `bench`, a member of this object, still exists.
    void cleanupTestCase() { workbook::setBenchWindow(nullptr); }
    // Qt Test calls this before each test function and again before each data row. The code under
    // test works on globals, so a value left by one row would otherwise decide the next. Globals
    // not listed here have to be set, and where needed put back, by the test that uses them.
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
        Globals::DecimalSep = QStringLiteral(".");
        Globals::PortableMode = 0;
        Globals::FirmwareVersion.clear();
        Globals::FileHasNewLayout = false;
        Globals::TemperatureUnit = 0;
        // The file header and the channel texts get markers of their own, so an expected string
        // shows where a temperature unit was taken from: "FT" from the file header, "FC1" or "FC2"
        // from the channel, "dN" from the dictionary.
        Globals::FileTempHeader = QStringLiteral("FT");
        Globals::FileChannelTexts = {QStringLiteral("FC1"), QStringLiteral("FC2")};
        Globals::PlotIonUnits = {};
        Globals::ChosenIonUnit.clear();
        Globals::MixedIonUnits = false;
        Globals::InputChannel = 0;
        Globals::SelectedItemsMask = 0x7000;
        Globals::RQ56XYZSettings[0] = 1;
        // "old" marks a slot the code did not write, and "umN" a unit taken from the bench
        // commands. Without the marker an untouched slot could pass for a correct one.
        for (int n = 0; n <= 4; ++n) {
            Globals::BenchCommands.um[size_t(n)] = QStringLiteral("um%1").arg(n);
            Globals::PlotUnits[size_t(n)] = QStringLiteral("old");
        }
        // The workbook outlives a data row. A title in column 3 can decide the unit and a remark
        // in row 1 becomes a caption, so both are cleared on every sheet.
        for (int s = 1; s <= 8; ++s) {
            bench.book1.SetSheet(s);
            bench.book1.ClearRange(-1, -1, -1, -1, 1);
            bench.book1.SetColText(3, QString());
        }
    }

    // The bench window's Plot: the model's table by sheet mode and sheet,
    // then "NULL" above the count.
    void benchQuantities_data()
    {
        // `setup` holds one extra condition as "kind:argument:argument"; empty means the state
        // init() leaves. `count` is the number of quantities before the call, and the first field
        // of `expected` is the number after it.
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count 0: no model step") << "RQ 779" << 1 << 1 << 0 << "" << "0|NULL|NULL|NULL|NULL";
        QTest::newRow("RQ 779 live sheet 2") << "RQ 779" << 1 << 2 << 4 << "" << "2|pH|d181|NULL|NULL";
        // Shows the two steps apart: the model's table writes nothing here, so slots 1 and 2 keep
        // "old", while the fill still puts "NULL" into 3 and 4, above the count of 2.
        QTest::newRow("RQ 779 log: nothing set") << "RQ 779" << 2 << 1 << 2 << "" << "2|old|old|NULL|NULL";
        // The count can come out lower than it went in: 3 becomes 2, and slot 3 then gets "NULL"
        // like the slots above it.
        QTest::newRow("RQ 776 sheet 2") << "RQ 776" << 1 << 2 << 3 << "" << "2|mV|d181|NULL|NULL";
        QTest::newRow("RQ 794 log sheet 4") << "RQ 794" << 4 << 4 << 3 << "" << "3|Rel mV|mV|FT|NULL";
        QTest::newRow("KT 704 live sheet 3") << "KT 704" << 1 << 3 << 3 << "" << "3|ppm|mV|d441|NULL";
        // The unit comes from the sheet's own title: the text between the brackets, without its
        // blanks, becomes quantity 1. The next three rows do the same with other titles.
        QTest::newRow("KT 724 EC title") << "KT 724" << 1 << 1 << 2 << "title:EC ( d304 )" << "2|d304|d441|NULL|NULL";
        QTest::newRow("KT 724 other EC title") << "KT 724" << 1 << 1 << 2 << "title:EC ( mS )" << "2|mS|d441|NULL|NULL";
        QTest::newRow("KT 734 file TDS g/L") << "KT 734" << 3 << 4 << 2 << "title:( g/L )" << "2|g/L|FT|NULL|NULL";
        QTest::newRow("KT 734 file TDS ppm") << "KT 734" << 3 << 4 << 2 << "title:TDS ( ppm )" << "2|ppm|FT|NULL|NULL";
        QTest::newRow("KT 754 file keeps TL") << "KT 754" << 3 << 1 << 2 << "" << "2|ppm|d441|NULL|NULL";
        QTest::newRow("RQ 986 new layout log 4") << "RQ 986" << 4 << 4 << 3 << "newlayout" << "3|ppm|mV|d181|NULL";
        // The same model and sheet with and without a firmware text: "1103" gives three fixed
        // quantities, while an empty text takes the units from the bench commands.
        QTest::newRow("RQ 987 new firmware") << "RQ 987" << 1 << 1 << 3 << "firmware" << "3|pH|mV|d181|NULL";
        QTest::newRow("RQ 987 old firmware") << "RQ 987" << 1 << 1 << 2 << "" << "2|um1|um2|NULL|NULL";
        QTest::newRow("RQ 55694 TDS input") << "RQ 55694" << 1 << 1 << 2 << "input:2" << "2|%|um2|NULL|NULL";
        // An input the table does not know leaves quantity 1 as it was, hence "old" and not
        // "NULL".
        QTest::newRow("RQ 55694 input 7") << "RQ 55694" << 1 << 1 << 1 << "input:7" << "1|old|NULL|NULL|NULL";
        QTest::newRow("RQ 1977 kelvin") << "RQ 1977" << 1 << 1 << 3 << "tempunit:2" << "3|pH|mV|d499|NULL";
        QTest::newRow("RQ 1977 log sheet 4") << "RQ 1977" << 4 << 4 << 3 << "" << "3|Rel mV|mV|FT|NULL";
        // File sheets take the temperature text of their channel: sheet 2 gives FC1, and sheet 6
        // in the next row gives FC2.
        QTest::newRow("RQ 1977 file sheet 2") << "RQ 1977" << 3 << 2 << 3 << "" << "2|mV|FC1|NULL|NULL";
        QTest::newRow("RQ 1979 file sheet 6") << "RQ 1979" << 3 << 6 << 3 << "" << "2|mV|FC2|NULL|NULL";
        // The empty last part adds no unit, so channel 2 has one unit and the plot uses it. With
        // ppm and ppb in the next row the units are mixed, and the chosen unit, mg/mL, is shown
        // instead.
        QTest::newRow("RQ 1979 one Ion unit") << "RQ 1979" << 1 << 8 << 3 << "ion:2:ppm:" << "3|ppm|mV|d441|NULL";
        QTest::newRow("RQ 1979 mixed Ion units") << "RQ 1979" << 1 << 8 << 3 << "ion:2:ppm:ppb" << "3|mg/mL|mV|d441|NULL";
        // 16912 is 0x4210, bits 14, 9 and 4. Item n sits at bit 14 - n, so these are items 0, 5
        // and 10: T1, T2 and T1-T2. The count of 1 is replaced by the number of chosen items, 3.
        QTest::newRow("thermometer three items") << "RQ 56869R" << 1 << 1 << 1 << "mask:16912" << "3|T1|T2|T1-T2|NULL";
        // A count of 0 stops the item choice as well: the mask still names three items, yet no
        // quantity is written.
        QTest::newRow("thermometer count 0") << "RQ 56869R" << 1 << 1 << 0 << "mask:16912" << "0|NULL|NULL|NULL|NULL";
    }
    void benchQuantities()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(int, sheet);
        QFETCH(int, count);
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        Globals::CurrentModel = model;
        Globals::SheetMode = int16_t(mode);
        bench.book1.SetSheet(sheet);
        // Splitting an empty setup gives a list with one empty string, so `s[0]` exists for every
        // row. "ion:2:ppm:" gives four parts, the last one empty, so `s[3]` exists too.
        const QStringList s = setup.split(QLatin1Char(':'));
        // The title goes to the sheet on show, so the sheet has to be selected before this.
        if (s[0] == QLatin1String("title"))
            bench.book1.SetColText(3, s[1]);
        else if (s[0] == QLatin1String("newlayout"))
            Globals::FileHasNewLayout = true;
        else if (s[0] == QLatin1String("firmware"))
            Globals::FirmwareVersion = QStringLiteral("1103");
        else if (s[0] == QLatin1String("input"))
            Globals::InputChannel = int16_t(s[1].toInt());
        else if (s[0] == QLatin1String("tempunit"))
            Globals::TemperatureUnit = s[1].toInt();
        else if (s[0] == QLatin1String("mask"))
            Globals::SelectedItemsMask = s[1].toInt();
        else if (s[0] == QLatin1String("ion")) {
            RQ197X::AddPlotIonUnit(int16_t(s[1].toInt()), s[2]);
            RQ197X::AddPlotIonUnit(int16_t(s[1].toInt()), s[3]);
            Globals::ChosenIonUnit = QStringLiteral("mg/mL");
        }
        // The count is input and result at once, so it has to be set for each row just before the
        // call.
        Globals::PlotUnitCount = int16_t(count);
        // 9 marks a column that was not written, as "old" does for the units.
        Globals::RQ197XPlotColumns = {9, 9, 9, 9};
        Modulo3::SetSeriesUnits();
        QCOMPARE(quantities(), expected);
        // On the Ion sheet column 4 holds the unit's text, so series 2 and 3 read columns 5 and 6.
        // The last slot keeps its 9.
        if (model == QLatin1String("RQ 1979") && sheet == 8)
            QCOMPARE(Globals::RQ197XPlotColumns, (std::array<int16_t, 4>{3, 5, 6, 9}));
        // The third chosen item is item 10, and its readings stand in column 13.
        if (model.startsWith(QLatin1String("RQ 5686")) && count > 0)
            QCOMPARE(Globals::RQ56XYZPlotColumns[3], int16_t(13));
    }

    // Lot windows: the lot's own quantities; no "NULL" is written.
    void lotQuantities_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("lotMode");
        QTest::addColumn<bool>("portableConnected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("KT 734 lot mode 7") << "KT 734" << 7 << true << "2|ppm|d277|old|old";
        // A lot mode without an entry for the model changes nothing, not even the count, which
        // stays at 4.
        QTest::newRow("KT 734 lot mode 2: nothing") << "KT 734" << 2 << true << "4|old|old|old|old";
        // With no portable connected the temperature text is the file's header; a connected one
        // gives dictionary entry 277, as in the rows above.
        QTest::newRow("RQ 797 lot mode 14, file") << "RQ 797" << 14 << false << "3|Rel mV|mV|FT|old";
        QTest::newRow("KT 754 lot mode 6") << "KT 754" << 6 << true << "2|µS|d277|old|old";
    }
    void lotQuantities()
    {
        QFETCH(QString, model);
        QFETCH(int, lotMode);
        QFETCH(bool, portableConnected);
        QFETCH(QString, expected);
        Globals::CurrentModel = model;
        Globals::PortableConnected = portableConnected;
        Globals::PlotUnitCount = 4;
        KTXYZCode::SetLotPlotUnits(int16_t(lotMode));
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once,
        // and init() does not reset this flag.
        Globals::PortableConnected = false;
        QCOMPARE(quantities(), expected);
    }

    void rq197xLot_data()
    {
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<int>("lotMode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("columns");
        // In `columns` a 9 is a slot left alone. The mV lot reads columns 3 and 4; the Ion lot
        // skips column 4 and reads 3, 5 and 6.
        QTest::newRow("downloaded mV lot") << 5 << 1 << "2|mV|d277|old|old" << "3 4 9 9";
        QTest::newRow("downloaded Ion lot") << 5 << 3 << "3|mg/L|mV|d277|old" << "3 5 6 9";
        // In sheet mode 6 the unit and the temperature text come from the file's globals, so the
        // unit passed in, mg/L, is not used. In sheet mode 5 the passed unit counts.
        QTest::newRow("Ion lot file") << 6 << 3 << "3|ppb|mV|FC1|old" << "3 5 6 9";
        QTest::newRow("bench sheet mode: nothing") << 1 << 0 << "4|old|old|old|old" << "9 9 9 9";
    }
    void rq197xLot()
    {
        QFETCH(int, sheetMode);
        QFETCH(int, lotMode);
        QFETCH(QString, expected);
        QFETCH(QString, columns);
        Globals::SheetMode = int16_t(sheetMode);
        // The unit and the molar mass as the file gave them. "ppb" differs from the "mg/L" passed
        // below, so the result tells which of the two was taken.
        Globals::FileIonUnits[0] = {QStringLiteral("ppb"), QStringLiteral("35.45")};
        Globals::PlotUnitCount = 4;
        Globals::RQ197XPlotColumns = {9, 9, 9, 9};
        RQ197X::PlotSeriesLot(int16_t(lotMode), QStringLiteral("mg/L"));
        QCOMPARE(quantities(), expected);
        QStringList got;
        for (int16_t c : Globals::RQ197XPlotColumns)
            got << QString::number(c);
        QCOMPARE(got.join(QLatin1Char(' ')), columns);
    }

    // The instrument's description names both temperature units, "°C/°F". For a live RQ 53377 it
    // is narrowed to the unit in use; a stored lot or another model keeps both.
    void portableLots_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<bool>("celsius");
        QTest::addColumn<QString>("expected");
        QTest::newRow("RQ 53377 live, Fahrenheit") << "RQ 53377" << false << false << "2|pH|°F|NULL|NULL";
        QTest::newRow("RQ 53377 live, Celsius") << "RQ 53377" << false << true << "2|pH|°C|NULL|NULL";
        QTest::newRow("RQ 53377 stored lot") << "RQ 53377" << true << false << "2|pH|°C/°F|NULL|NULL";
        QTest::newRow("other portable") << "RQ 9999" << false << false << "2|pH|°C/°F|NULL|NULL";
    }
    void portableLots()
    {
        QFETCH(QString, model);
        QFETCH(bool, reviewed);
        QFETCH(bool, celsius);
        QFETCH(QString, expected);
        Globals::CurrentModel = model;
        Globals::PortableCelsius = celsius;
        // Entry 0 is empty because the descriptions count from 1, like the plot units they are
        // copied to.
        Globals::PrinterCommands.descr = {QString(), QStringLiteral("pH"), QStringLiteral("°C/°F"), QString(), QString()};
        Globals::PlotUnitCount = 2;
        ArkiFunz::ApplyTemperatureUnit(reviewed);
        QCOMPARE(quantities(), expected);
    }

    // The Plot of a lot window takes the quantities of the window's family
    // and reads each series from its own column (row 1 holds the column
    // number in columns 3 to 6).
    void lotWindowPlot_data()
    {
        // `values` lists what each series read at the first point. As each cell holds its own
        // column number, "3 5 6" means that series 2 read column 5 and series 3 column 6.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("lotMode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("values");
        QTest::newRow("portable lot") << "Flot" << "RQ 53914" << 0 << "3|pH|mV|°C|NULL" << "3 4 5";
        // One channel only: its description is the temperature text, so quantity 1 is already
        // "°C".
        QTest::newRow("RQ 53377 lot") << "Flot53377" << "RQ 53377" << 0 << "1|°C|NULL|NULL|NULL" << "3";
        QTest::newRow("KT 734 TDS lot") << "Flot79X" << "KT 734" << 7 << "2|ppm|d277|old|old" << "3 4";
        QTest::newRow("RQ 797 Rel mV lot") << "Flot79X" << "RQ 797" << 14 << "3|Rel mV|mV|d277|old" << "3 4 5";
        QTest::newRow("RQ 1979 Ion lot") << "Flot197X" << "RQ 1979" << 3 << "3|mg/L|mV|d277|old" << "3 5 6";
        QTest::newRow("RQ 1977 mV lot") << "Flot197X" << "RQ 1977" << 1 << "2|mV|d277|old|old" << "3 4";
        // The photometer's count of 1 differs from the portable channel count, which the test sets
        // to 3 for this row.
        QTest::newRow("RQ 50277 readings") << "Flot50277" << "RQ 50277" << 0 << "1|mg/L|NULL|NULL|NULL" << "3";
    }
    void lotWindowPlot()
    {
        QFETCH(QString, kind);
        QFETCH(QString, model);
        QFETCH(int, lotMode);
        QFETCH(QString, expected);
        QFETCH(QString, values);
        Globals::CurrentModel = model;
        Globals::PortableMode = kind == QLatin1String("Flot50277") ? 0 : 1;
        Globals::PortableConnected = true;
        Globals::PortableCelsius = true;
        // The RQ 197X quantities depend on the sheet mode as well as on the lot mode; 5 is the
        // mode of a downloaded lot.
        Globals::SheetMode = kind == QLatin1String("Flot197X") ? 5 : 0;
        // A wrong start for the Ion lot on purpose: if the columns were not set anew, its values
        // would read "3 4 5" and not "3 5 6".
        Globals::RQ197XPlotColumns = {3, 4, 5, 6};
        Globals::PrinterCommands.nch = model == QLatin1String("RQ 53377") ? 1 : 3;
        Globals::PrinterCommands.descr = model == QLatin1String("RQ 53377")
            ? std::array<QString, 5>{QString(), QStringLiteral("°C/°F"), QString(), QString(), QString()}
            : std::array<QString, 5>{QString(), QStringLiteral("pH"), QStringLiteral("mV"), QStringLiteral("°C/°F"),
                                     QString()};
        Globals::BenchCommands.nmisure = 1;
        // The model is entered in the photometer list by hand and the list marked as loaded, so
        // the test supplies the entry itself. The entry is cleared again after the plot.
        Modulo1::PhotometerModelCodes[1] = QStringLiteral("RQ 50277");
        Modulo1::PhotometerModelListLoaded = true;
        std::unique_ptr<workbook::LotWindow> w;
        if (kind == QLatin1String("Flot"))
            w = std::make_unique<Flot>();
        else if (kind == QLatin1String("Flot53377"))
            w = std::make_unique<Flot53377>();
        else if (kind == QLatin1String("Flot50277"))
            w = std::make_unique<Flot50277>();
        else if (kind == QLatin1String("Flot79X"))
            w = std::make_unique<Flot79X>();
        else
            w = std::make_unique<Flot197X>();
        // The cast gives null for a window of another class, so the lot mode is set just where the
        // window has one. It has to be set before the plot, which picks the quantities by it.
        if (auto* channel = qobject_cast<workbook::ChannelLotWindow*>(w.get()))
            channel->LotMode = int16_t(lotMode);
        if (auto* rq197x = qobject_cast<Flot197X*>(w.get()))
            rq197x->IonUnit = QStringLiteral("mg/L");
        for (int r = 1; r <= 2; ++r) {
            w->Sheet1->SetNumberRC(r, 1, Day);
            w->Sheet1->SetNumberRC(r, 2, basic::TimeSerial(10, r, 0));
            for (int c = 3; c <= 6; ++c)
                w->Sheet1->SetTextRC(r, c, QString::number(c));
        }
        // A single selected cell does not limit the plot: both rows are expected as points below.
        w->Sheet1->SetSelection(1, 1, 1, 1);
        graph::Frmgraph::PlotLotWindow(w.get());
        // The globals that init() does not reset are put back before the first comparison, as a
        // failing one ends the function.
        Modulo1::PhotometerModelCodes[1].clear();
        Globals::PortableConnected = false;
        Globals::PortableMode = 0;
        QCOMPARE(quantities(), expected);
        QCOMPARE(Globals::GraphPointCount, 2);
        QStringList got;
        // Series and points both count from 1, so `[n][1]` is the first point of series n. The
        // loop ends at the count, since slots above it may still hold "old".
        for (int n = 1; n <= Globals::PlotUnitCount; ++n)
            got << QString::number(Globals::GraphValues[size_t(n)][1]);
        QCOMPARE(got.join(QLatin1Char(' ')), values);
        QVERIFY(graph::GraphWindow());
        // The graph window is reached through a global, so it has to be gone before the next row
        // plots.
        graph::GraphWindow()->Command2_Click();
        // A window given to deleteLater() is deleted when control returns to the event loop, which
        // does not happen inside a test function. Sending the deferred deletes here makes it
        // happen now, so GraphWindow() can be checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!graph::GraphWindow());
    }

    // The graph caption: row 1 of the sheet's remarks column.
    void captions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("column");
        QTest::newRow("RQ 987 live sheet 1") << "RQ 987" << 1 << 1 << 14;
        QTest::newRow("RQ 986 live sheet 1") << "RQ 986" << 1 << 1 << 9;
        QTest::newRow("KT 724 live sheet 1") << "KT 724" << 1 << 1 << 12;
        QTest::newRow("RQ 779 live sheet 2") << "RQ 779" << 3 << 2 << 13;
        QTest::newRow("KT 734 log sheet 3") << "KT 734" << 4 << 3 << 8;
        QTest::newRow("RQ 981 log sheet 5") << "RQ 981" << 2 << 5 << 9;
        QTest::newRow("RQ 1979 log sheet 7") << "RQ 1979" << 2 << 7 << 11;
        // Column 0 means that there is no caption.
        QTest::newRow("lot sheet mode 5") << "RQ 1977" << 5 << 1 << 0;
        QTest::newRow("sheet 9") << "RQ 779" << 1 << 9 << 0;
    }
    void captions()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(int, sheet);
        QFETCH(int, column);
        Globals::CurrentModel = model;
        Globals::SheetMode = int16_t(mode);
        // Checked in two steps: first the column for a given model, mode and sheet, then below the
        // text, for which the same three are taken from the globals and the bench workbook.
        QCOMPARE(KTXYZCode::PlotCaptionColumn(model, mode, sheet), column);
        if (sheet > 8)
            return; // the workbook has eight sheets
        bench.book1.SetSheet(sheet);
        // Each column gets a text of its own, so a caption read from a wrong column shows which
        // one it was. The highest column expected is 14.
        for (int c = 1; c <= 15; ++c)
            bench.book1.SetTextRC(1, c, QStringLiteral("remark %1").arg(c));
        QCOMPARE(KTXYZCode::GetPlotCaption(), column ? QStringLiteral("remark %1").arg(column) : QString());
    }

    // The RQ 988 has its own sheet mode global. A caption needs both a mode and a sheet that have
    // one: mode 2 with sheet 4 reads row 1, column 11, while mode 0 or sheet 6 gives an empty
    // text.
    void rq988Caption()
    {
        Globals::RQ988SheetMode = 2;
        bench.book1.SetSheet(4);
        bench.book1.SetTextRC(1, 11, QStringLiteral("note"));
        QCOMPARE(RQ988Code::PlotSelection(), QStringLiteral("note"));
        Globals::RQ988SheetMode = 0;
        QCOMPARE(RQ988Code::PlotSelection(), QString());
        Globals::RQ988SheetMode = 2;
        bench.book1.SetSheet(6);
        QCOMPARE(RQ988Code::PlotSelection(), QString());
        // init() does not reset this mode, so it is put back for the tests that follow.
        Globals::RQ988SheetMode = 0;
    }

    // Ion values into the chosen unit. A missing molar mass where the unit
    // needs it, and an unknown unit, give a gap, not 0 or a value 1000 times off.
    void ionConversion_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("molar");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<double>("expected");
        const double gap = Globals::NoValue;
        QTest::newRow("ppm to ppm") << "12" << "ppm" << "35.45" << "ppm" << 12.0;
        QTest::newRow("ppb to ppm") << "12000" << "ppb" << "35.45" << "ppm" << 12.0;
        QTest::newRow("mg/mL to ppm") << "0.012" << "mg/mL" << "35.45" << "ppm" << 12.0;
        // 0.001 mol/L times 35.45 g/mol is 0.03545 g/L, the same number in mg/mL.
        QTest::newRow("mol/L to mg/mL") << "0.001" << "mol/L" << "35.45" << "mg/mL" << 0.03545;
        // 1 %w/v is 1 g in 100 mL, or 10 g/L, which is 10 ppt. Both units are by mass, so the
        // empty molar mass does no harm.
        QTest::newRow("%w/v to ppt") << "1" << "%w/v" << "" << "ppt" << 10.0;
        // 2 mmol/L times 35.45 mg/mmol is 70.9 mg/L, taken as 70.9 ppm.
        QTest::newRow("mmol/L to ppm") << "2" << "mmol/L" << "35.45" << "ppm" << 70.9;
        QTest::newRow("no molar mass, ppm to ppb") << "3" << "ppm" << "" << "ppb" << 3000.0;
        QTest::newRow("no molar mass, mol/L") << "0.001" << "mol/L" << "" << "ppm" << gap;
        // The molar mass is needed in either direction, so a mass unit cannot be turned into
        // mmol/L without it.
        QTest::newRow("no molar mass, into mmol/L") << "3" << "ppm" << "" << "mmol/L" << gap;
        QTest::newRow("molar mass not a number") << "3" << "mol/L" << "abc" << "ppm" << gap;
        // Units are compared as they stand: with a leading blank "ppm" is an unknown unit.
        QTest::newRow("unit with a blank") << "3" << " ppm" << "35.45" << "ppm" << gap;
        QTest::newRow("unknown unit") << "3" << "mg/L" << "35.45" << "ppm" << gap;
        QTest::newRow("no chosen unit") << "3" << "ppm" << "35.45" << "" << gap;
        QTest::newRow("dashes") << "---" << "ppm" << "35.45" << "ppm" << gap;
        QTest::newRow("error") << "Err4" << "ppm" << "35.45" << "ppm" << gap;
        QTest::newRow("empty") << "" << "ppm" << "35.45" << "ppm" << gap;
    }
    void ionConversion()
    {
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(QString, molar);
        QFETCH(QString, chosen);
        QFETCH(double, expected);
        // The target unit is not an argument; the conversion reads it from this global.
        Globals::ChosenIonUnit = chosen;
        const double got = RQ197X::ConvertIonValue(value, unit, molar);
        // The gap is one fixed value and must match exactly. Converted values come out of
        // floating-point products, so they get a margin of 1e-9, scaled up for results above 1:
        // 3e-6 for 3000.
        if (expected == Globals::NoValue)
            QCOMPARE(got, expected);
        else
            QVERIFY2(std::abs(got - expected) < 1e-9 * std::max(1.0, std::abs(expected)), qPrintable(QString::number(got, 'g', 17)));
    }

    void ionUnitList()
    {
        using RQ197X::AddPlotIonUnit;
        // Six offers give three entries: the second "ppm" is a duplicate, and the text of blanks
        // and the empty one are skipped. " ppm" with its blank counts as a unit of its own, as it
        // does in the conversion.
        for (const char* u : {"ppm", "ppb", "ppm", " ppm", "   ", ""})
            AddPlotIonUnit(1, QString::fromLatin1(u));
        const auto& c1 = Globals::PlotIonUnits[1];
        QCOMPARE(c1[1], QStringLiteral("ppm"));
        QCOMPARE(c1[2], QStringLiteral("ppb"));
        QCOMPARE(c1[3], QStringLiteral(" ppm"));
        QVERIFY(c1[4].isEmpty());
        QVERIFY(RQ197X::ChannelHasMixedUnits(1));
        // A channel with no units listed is not mixed.
        QVERIFY(!RQ197X::ChannelHasMixedUnits(2));
        // Seven at most.
        for (int i = 0; i < 10; ++i)
            AddPlotIonUnit(2, QStringLiteral("u%1").arg(i));
        // Of u0 to u9 the first seven fill slots 1 to 7, so slot 7 holds u6 and the last three are
        // dropped. Slot 0 stays empty.
        QCOMPARE(Globals::PlotIonUnits[2][7], QStringLiteral("u6"));
        QCOMPARE(Globals::PlotIonUnits[2][0], QString());

        // An opened RQ 1979 workbook lists the units of both Ion sheets; the
        // RQ 1977 lists nothing; units of earlier workbooks stay.
        Globals::PlotIonUnits = {};
        Workbook book;
        book.SetNumSheets(8);
        // Sheet 4 is the Ion sheet of channel 1 and sheet 8 that of channel 2; column 4 holds the
        // unit of each reading.
        book.SetSheet(4);
        book.SetTextRC(1, 4, QStringLiteral("ppm"));
        book.SetTextRC(2, 4, QStringLiteral("mol/L"));
        book.SetSheet(8);
        book.SetTextRC(1, 4, QStringLiteral("ppt"));
        // The row counts match the rows filled above: two on sheet 4, one on sheet 8.
        Globals::SheetTable[4].CurRow = 2;
        Globals::SheetTable[8].CurRow = 1;
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        RQ197X::CollectIonUnits(book);
        QVERIFY(Globals::PlotIonUnits[1][1].isEmpty());
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        book.SetSheet(1);
        RQ197X::CollectIonUnits(book);
        QCOMPARE(Globals::PlotIonUnits[1][2], QStringLiteral("mol/L"));
        QCOMPARE(Globals::PlotIonUnits[2][1], QStringLiteral("ppt"));
        // Collecting leaves sheet 8 selected, although sheet 1 was on show before. A caller that
        // needs another sheet has to select it afterwards.
        QCOMPARE(book.Sheet(), 8);
        // A workbook without its Ion sheets keeps what was listed.
        Workbook small;
        RQ197X::CollectIonUnits(small);
        QCOMPARE(Globals::PlotIonUnits[2][1], QStringLiteral("ppt"));
        // Cleared by hand, as init() leaves the sheet table alone.
        Globals::SheetTable = {};
    }

    // The RQ 1979 Ion sheet: series 1 converted while the units are mixed.
    void rq1979IonSheet()
    {
        Workbook book;
        // Column 3 holds the value, 4 its unit, 5 the mV, 6 the temperature and 8 the molar mass.
        // Rows 1 to 3 are the same concentration in three units: 12 ppm, 12000 ppb and 0.012
        // mg/mL. Row 4 is in mol/L with no molar mass, so it cannot be converted.
        putRow(book, 1, 0, {{3, QStringLiteral("12")}, {4, QStringLiteral("ppm")}, {5, QStringLiteral("100")}, {6, QStringLiteral("25.0")}, {8, QStringLiteral("35.45")}});
        putRow(book, 2, 1, {{3, QStringLiteral("12000")}, {4, QStringLiteral("ppb")}, {5, QStringLiteral("101")}, {6, QStringLiteral("25.1")}, {8, QStringLiteral("35.45")}});
        putRow(book, 3, 2, {{3, QStringLiteral("0.012")}, {4, QStringLiteral("mg/mL")}, {5, QStringLiteral("---")}, {6, QStringLiteral("25.2")}, {8, QStringLiteral("35.45")}});
        putRow(book, 4, 3, {{3, QStringLiteral("1")}, {4, QStringLiteral("mol/L")}, {5, QStringLiteral("---")}, {6, QStringLiteral("25.3")}, {8, QString()}});
        Globals::PlotUnitCount = 3;
        Globals::RQ197XPlotColumns = {3, 5, 6, 0};
        Globals::MixedIonUnits = true;
        Globals::ChosenIonUnit = QStringLiteral("ppm");
        // A value the loader cannot arrive at from these rows, so the later check proves that it
        // was set.
        Globals::GraphEndTime = -1;
        RQ197X::PlotDataBench(book);
        QCOMPARE(Globals::GraphPointCount, 4);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(std::abs(Globals::GraphValues[1][i] - 12) < 1e-9);
        // The row without a molar mass still makes a point: series 1 has a gap there, while its
        // temperature, 25.3, is plotted.
        QCOMPARE(Globals::GraphValues[1][4], Globals::NoValue);
        QCOMPARE(Globals::GraphValues[2][3], Globals::NoValue);
        QCOMPARE(Globals::GraphValues[3][4], 25.3);
        // From 10:00 to 10:03 is three minutes, or 180 seconds.
        QCOMPARE(Globals::GraphEndTime, 180.0);
        // Not mixed: the values as they stand.
        Globals::MixedIonUnits = false;
        RQ197X::PlotDataLot(book);
        QCOMPARE(Globals::GraphValues[1][2], 12000.0);

        // A block of columns 4 to 5 switches series 2 and 3 on, not 1; a
        // series without data goes off; rows past the dated ones do not count.
        Globals::SeriesEnabled = {0, 1, 1, 1, 1};
        // Here a selected column c stands for series c - 2, whatever column that series reads: 4
        // and 5 give series 2 and 3. Series 2 reads column 5, which is "---" in rows 3 and 4, so
        // it goes off and series 3 alone remains. Rows 5 to 9 have no date, which leaves two
        // points.
        book.SetSelection(3, 4, 9, 5);
        RQ197X::PlotDataSelection(book);
        QCOMPARE(Globals::GraphPointCount, 2);
        QCOMPARE(Globals::SeriesEnabled, (std::array<int16_t, 5>{0, 0, 0, 1, 0}));
        // One y range for every series.
        QCOMPARE(Globals::YMin[3], Globals::YMin[1]);
        QCOMPARE(Globals::YMax[3], Globals::YMax[1]);
    }

    // The remark in row 1, column 8 is the title for lot mode 2 in sheet mode 5. Another sheet
    // mode or an unknown lot mode gives an empty title although the cell is filled.
    void lotColumnTitle()
    {
        Workbook sheet;
        sheet.SetTextRC(1, 8, QStringLiteral("lot remark"));
        Globals::SheetMode = 5;
        QCOMPARE(RQ197X::PlotColumnTitle(2, sheet), QStringLiteral("lot remark"));
        Globals::SheetMode = 2;
        QCOMPARE(RQ197X::PlotColumnTitle(2, sheet), QString());
        Globals::SheetMode = 5;
        QCOMPARE(RQ197X::PlotColumnTitle(7, sheet), QString());
    }

    // Thermometers: the chosen items' columns, the plot unit, one common y
    // range, GraphEndTime from the last point.
    void thermometerSheet_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("unitColumn");
        QTest::newRow("two probes") << "RQ 56869R" << 18;
        QTest::newRow("one probe") << "RQ 56867R" << 8;
    }
    void thermometerSheet()
    {
        QFETCH(QString, model);
        QFETCH(int, unitColumn);
        Globals::CurrentModel = model;
        Globals::SheetMode = 1;
        // Two items for each model, T1 at bit 14 and a second one. The two-probe model takes item
        // 5 (0x200), the first of T2; the one-probe model takes item 3 (0x800).
        Globals::SelectedItemsMask = model == QLatin1String("RQ 56867R") ? 0x4000 | 0x800 : 0x4000 | 0x200;
        RQ56XYZ::SetGraphUnits();
        QCOMPARE(Globals::PlotUnitCount, int16_t(2));
        // The second item's column depends on the model, so it is taken from the table
        // SetGraphUnits() has just filled. That call has to come first.
        const int second = Globals::RQ56XYZPlotColumns[2];
        QCOMPARE(RQ56XYZ::UnitColumn(model), unitColumn);
        Workbook book;
        // Each row carries its own temperature unit. Row 1 is in Celsius (d181) and row 2 in
        // Fahrenheit (d441), so 20.0 and 68.0 are the same temperature and both plot as 20 with
        // the setting at 1.
        putRow(book, 1, 0, {{3, QStringLiteral("20.0")}, {second, QStringLiteral("80.0")}, {unitColumn, QStringLiteral("d181")}});
        putRow(book, 2, 1, {{3, QStringLiteral("68.0")}, {second, QStringLiteral("---")}, {unitColumn, QStringLiteral("d441")}});
        Globals::RQ56XYZSettings[0] = 1;
        Globals::GraphEndTime = -1;
        RQ56XYZ::PlotFill(book);
        QCOMPARE(Globals::GraphPointCount, 2);
        QCOMPARE(Globals::GraphValues[1][2], 20.0);
        QCOMPARE(Globals::GraphValues[2][2], Globals::NoValue);
        // Point 1 sets 72 to 88 (T2 decides); point 2's 20 widens to 19.
        QCOMPARE(Globals::YMin[1], 19.0);
        QCOMPARE(Globals::YMax[1], 88.0);
        QCOMPARE(Globals::YMin[2], 19.0);
        QCOMPARE(Globals::YMax[2], 88.0);
        QCOMPARE(Globals::GraphEndTime, 60.0);
        // A new row of the sheet on show joins the graph with the same reader.
        putRow(book, 3, 2, {{3, QStringLiteral("50.0")}, {second, QStringLiteral("10.0")}, {unitColumn, QStringLiteral("d441")}});
        RQ56XYZ::PlotFillRow(book, 3);
        QCOMPARE(Globals::GraphPointCount, 3);
        QCOMPARE(Globals::GraphValues[1][3], 10.0);
        Modulo2::AddTimeSeriesRow(book, 3);
        // 10 °F is (10 - 32) * 5 / 9 = -12.22 °C, kept to one decimal.
        QCOMPARE(Globals::GraphValues[2][3], -12.2);
        // A selection switches on the series whose own column lies in it.
        book.SetSelection(1, 1, 3, 3);
        RQ56XYZ::PlotFillSelection(book);
        QCOMPARE(Globals::SeriesEnabled[1], int16_t(1));
        QCOMPARE(Globals::SeriesEnabled[2], int16_t(0));
    }

    // With no rows there is no value to take a y range from; it falls back to 0 to 0.1, so the
    // axis still has a height.
    void thermometerEmptySheet()
    {
        Globals::CurrentModel = QStringLiteral("RQ 56869R");
        Globals::PlotUnitCount = 2;
        Workbook book;
        RQ56XYZ::PlotFill(book);
        QCOMPARE(Globals::GraphPointCount, 0);
        QCOMPARE(Globals::YMin[1], 0.0);
        QCOMPARE(Globals::YMax[1], 0.1);
    }

    // The item choice: four items at most, Cancel keeps the stored choice.
    void itemsWindow()
    {
        // Bits 14 to 10 and bit 0 are boxes 0 to 4 and 14. The window checks them in order up to
        // four, so boxes 4 and 14 are refused.
        Globals::SelectedItemsMask = 0x7C01; // six items
        Globals::RQ56XYZSettings[0] = 0;
        ScriptedPrompts script;
        // One answer for each of the two refusals. They are queued before the window is built,
        // because the messages already come up while the stored choice is being loaded.
        script.answer(Mb::OK, QStringLiteral("d447")).answer(Mb::OK, QStringLiteral("d447"));
        {
            RQ56XYZ::ItemsSelectFrm dialog;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("d444"));
            QCOMPARE(dialog.ItemsCheck[6]->text(), QStringLiteral("T2 d445"));
            QCOMPARE(dialog.ItemsCheck[13]->text(), QStringLiteral("T1 - T2 d440"));
            QCOMPARE(dialog.T2Frame->title(), QStringLiteral("d414 2: T2"));
            QCOMPARE(dialog.CheckSelectedItemsNo(), int16_t(4));
            QVERIFY(dialog.TempMUOption[0]->isChecked());
            QVERIFY(!dialog.ItemsCheck[5]->isChecked());
            QVERIFY(!dialog.ItemsCheck[14]->isChecked());
            // A fifth box is refused.
            script.answer(Mb::OK, QStringLiteral("d447"));
            dialog.ItemsCheck[9]->click();
            QVERIFY(!dialog.ItemsCheck[9]->isChecked());
            // Three boxes are left after this, so box 9, refused a moment ago, is now accepted.
            dialog.ItemsCheck[0]->click(); // unchecks T1
            dialog.ItemsCheck[9]->click();
            QVERIFY(dialog.ItemsCheck[9]->isChecked());
            dialog.CmdCancel->click();
        }
        // Cancel leaves all six bits in the mask, although the window could show four of them.
        QCOMPARE(Globals::SelectedItemsMask, 0x7C01);
        // The stored choice still has six items, so the second window refuses two of them again.
        script.answer(Mb::OK, QStringLiteral("d447")).answer(Mb::OK, QStringLiteral("d447"));
        {
            RQ56XYZ::ItemsSelectFrm dialog;
            dialog.ItemsCheck[0]->click();
            dialog.TempMUOption[1]->click();
            dialog.CmdOK->click();
        }
        // Also fails when a queued answer was not used, which shows that each refusal did bring up
        // its message.
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Boxes 0 to 3 were checked and box 0 was taken off. Boxes 1, 2 and 3 are bits 13, 12 and
        // 11: 0x2000 + 0x1000 + 0x800 = 0x3800.
        QCOMPARE(Globals::SelectedItemsMask, 0x3800);
        QCOMPARE(Globals::RQ56XYZSettings[0], int16_t(1));
    }

    void ionUnitsWindow()
    {
        ScriptedPrompts script;
        Globals::ChosenIonUnit = QStringLiteral("mmol/L");
        // The steps are queued before the window is opened, since ShowIonUnitChoice() returns only
        // after it has closed. A failing check inside leaves the lambda, not the test function.
        script.modal([](QWidget* w) {
            auto* d = static_cast<RQ197X::IonUnitsFrm*>(w);
            QCOMPARE(d->windowTitle(), QStringLiteral("d542"));
            QCOMPARE(d->CmdOK->text(), QStringLiteral("d19"));
            // The window opens on the stored unit: mmol/L is option 6.
            QVERIFY(d->UnitOption[6]->isChecked());
            QVERIFY(!d->CmdCancel->isVisible());
            d->UnitOption[3]->click();
            d->CmdOK->click();
        }, QStringLiteral("IonUnitsFrm"));
        RQ197X::ShowIonUnitChoice(nullptr, 2);
        QCOMPARE(Globals::ChosenIonUnit, QStringLiteral("ppb"));
        // Closed without OK: the choice stays; the first time "ppm" is offered.
        Globals::ChosenIonUnit.clear();
        script.modal([](QWidget* w) {
            auto* d = static_cast<RQ197X::IonUnitsFrm*>(w);
            QVERIFY(d->UnitOption[2]->isChecked());
            // Picks another unit and closes without OK, so the pick must not reach the global. It
            // stays empty, and neither the offered "ppm" nor option 1 is stored.
            d->UnitOption[1]->click();
            d->close();
        }, QStringLiteral("IonUnitsFrm"));
        Globals::PortableMode = 1;
        RQ197X::ShowIonUnitChoice(nullptr, 1);
        QVERIFY(Globals::ChosenIonUnit.isEmpty());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
};

// Supplies main() with the application object that the windows need. The class has Q_OBJECT inside
// a .cpp file, so the generated moc file has to be included below it.
QTEST_MAIN(PlotQuantitiesTest)
#include "tst_plotquantities.moc"
