/*
 * Builds the settings window, arranges it for the current model and, on Ok, carries the entries
 * into the global settings, the bench port and the live sheet. The constructor creates the
 * controls of all models and ends in Form_Load, which sets the texts and lets arrangeForModel
 * show, hide and preset what the model uses. When the window is shown, showEvent fills in missing
 * list selections. Command1_Click runs applyOk, which checks the typed entries first and then
 * applies them in numbered steps; the window closes only when it gets to the end.
 */
#include "dialogs/Fbsettings.h"

#include "core/CenterForm.h"
#include "database/LoggerDb.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniWriteBatch.h"
#include "core/ModelText.h"
#include "core/PortSettings.h"
#include "core/SerialSend.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "core/ModelGroups.h"
#include "database/LoggerModels.h"
#include "dialogs/DialogText.h"
#include "dialogs/PortChoices.h"
#include "workbook/KTXYZLayouts.h"
#include "families/rq56xyz/RQ56XYZPlot.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/Family.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "workbook/RQ988Globals.h"
#include "families/rq197x/RQ197XGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <initializer_list>

namespace dialogs {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

namespace {

constexpr int kLongestDelay = 3600;       // seconds
// Both limits fit in 16 bits, which applyOk needs when it narrows the sample count to int16_t.
constexpr int kMostSamples = 16000;       // rows of a sheet below its header
constexpr int kLcdPeriodIndexCount = 5;
// The numbered entries of the port lists: the bench port's, and the RQ197X
// and KT link meters'.
constexpr int kNumberedPorts = 4;
constexpr int kLinkNumberedPorts = 10;

// The LCD periods of the list: the number shown, whether it counts minutes,
// and the seconds it gives. The fifth reads "1 min." and gives 30 s like the
// fourth: stored settings rely on the index, and the meters are read at most
// that often.
struct LcdPeriodChoice {
    int shown;
    bool minutes;
    int seconds;
};
// The position in this table is the stored LcdPeriodIndex, so entries can't be reordered. The
// seconds become the item data of the list, and applyOk multiplies them by 1000: index 2 gives
// 20000.
constexpr std::array<LcdPeriodChoice, kLcdPeriodIndexCount> kLcdPeriods{
    {{10, false, 10}, {15, false, 15}, {20, false, 20}, {30, false, 30}, {1, true, 30}}};

using app::isModel;

bool isKtLink()
{
    return isModel({"KT 704", "KT 724", "KT 734", "KT 754"});
}

bool isRq197xLink()
{
    return isModel({"RQ 1977", "RQ 1979"});
}

// These models use RQ197XFrame with its RS232 and USB choice in place of Frame3; for the others
// applyOk reads cmb_port and cmb_baud.
bool isLinkWithUsb()
{
    return isKtLink() || isRq197xLink();
}

// These models share the two-unit temperature frame. The RQ 1977 and RQ 1979 have the three-unit
// frame and are therefore left out.
bool isKtxyzUnits()
{
    return isModel({"RQ 794", "RQ 797", "RQ 799"}) || isKtLink();
}

// Returns null while there is no bench window, so callers test the result before they use the
// port.
platform::comm::MSComm* benchPort()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    return w ? w->port() : nullptr;
}

// Sets the bench port's settings at once; a closed port takes any valid text.
void forcePortSettings(const QString& settings)
{
    if (platform::comm::MSComm* p = benchPort())
        basic::PassOver([&] { p->setSettings(settings); });
}

// The whole number an entry holds, rounded half to even; nullopt when the
// entry is not a number or lies outside 32 bits.
std::optional<int32_t> wholeEntry(const QString& text)
{
    const std::optional<double> v = basic::ParseRegional(text.trimmed());
    if (!v)
        return std::nullopt;
    // The range test works on the rounded value: 2147483647.4 still passes, while 2147483647.5
    // becomes 2147483648 and is refused.
    const double r = basic::RoundHalfEven(*v);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return int32_t(r);
}

} // namespace

// Takes the longer of the two port lists, since both store their selection in the same
// PortListIndex.
int Fbsettings::PortListEntries()
{
    return int(std::max(PortChoices(kNumberedPorts).size(), PortChoices(kLinkNumberedPorts).size()));
}

// Returns milliseconds, the unit AutologPeriodFor works in. The name must come trimmed, as it goes
// to the model tests as it stands.
int32_t SampleDelayStep(const QString& trimmedModel)
{
    if (bench::IsThermometer(trimmedModel))
        return 2000;
    if (bench::IsTurbidity(trimmedModel))
        return 20000;
    return 10000;   // the RQ 988 and every other model
}

// Turns seconds into a whole number of steps, in milliseconds. With a step of 10000, 25 s gives
// 2.5 steps, rounded to the even 2 and so 20000, while 35 s gives 3.5 steps and 40000.
int32_t AutologPeriodFor(double seconds, int32_t step)
{
    const double n = basic::RoundHalfEven(seconds * 1000.0 / step);
    const double period = n * step;
    // A delay that rounds to no step at all, such as 0 s or 5 s with a step of 10000, gets one
    // full step, so the period can't become zero.
    return period < 1 ? step : int32_t(period);
}

Fbsettings::Fbsettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fbsettings"));
    setWindowTitle(QStringLiteral("Bench-Top - Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    platform::ui::resizeTwips(this, 8685, 6585);
    // Freezes the size just converted from twips, so it has to follow the resize.
    setFixedSize(size());

    using platform::ui::NamedControl;
    auto group = [](QWidget* parent, const char* name, const QString& title, int l, int t, int w, int h) {
        return NamedControl<QGroupBox>(parent, name, title, l, t, w, h);
    };
    auto label = [](QWidget* parent, const char* name, const QString& text, int l, int t, int w) {
        return NamedControl<QLabel>(parent, name, text, l, t, w, 255);
    };
    auto edit = [](QWidget* parent, const char* name, int maxLength, int l, int t, int w) {
        auto* e = NamedControl<QLineEdit>(parent, name, l, t, w, 315);
        e->setMaxLength(maxLength);
        return e;
    };
    auto combo = [](QWidget* parent, const char* name, int l, int t, int w) {
        return NamedControl<QComboBox>(parent, name, l, t, w, 315);
    };
    auto radio = [](QWidget* parent, const char* name, const QString& text, int l, int t, int w) {
        return NamedControl<QRadioButton>(parent, name, text, l, t, w, 255);
    };
    auto button = [](QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
        return NamedControl<QPushButton>(parent, name, text, l, t, w, h);
    };

    Frame1 = group(this, "Frame1", QStringLiteral("Auto Log"), 30, 30, 4305, 1665);
    Label1 = label(Frame1, "Label1", QStringLiteral("Sample delay"), 240, 420, 1800);
    // Four characters hold the highest delay, 3600, but also 9999, so the range is still checked
    // in applyOk.
    sdelay = edit(Frame1, "sdelay", 4, 2160, 390, 1000);
    Label6 = label(Frame1, "Label6", QStringLiteral("sec."), 3300, 420, 800);
    Label2 = label(Frame1, "Label2", QStringLiteral("Max. samples"), 240, 1020, 1800);
    smplmax = edit(Frame1, "smplmax", 5, 2160, 990, 1000);

    Frame2 = group(this, "Frame2", QStringLiteral("LCD"), 45, 1920, 4305, 1005);
    Label3 = label(Frame2, "Label3", QStringLiteral("Delay"), 240, 480, 1800);
    cmb_delay = combo(Frame2, "cmb_delay", 2160, 450, 1500);
    // The entries start without a text and carry only their seconds; Form_Load writes the texts
    // with the units of the dictionary.
    for (const LcdPeriodChoice& p : kLcdPeriods)
        cmb_delay->addItem(QString(), p.seconds);

    Frame3 = group(this, "Frame3", QStringLiteral("Communication"), 4560, 0, 3990, 1695);
    Label4 = label(Frame3, "Label4", QStringLiteral("Port"), 240, 420, 1500);
    cmb_port = combo(Frame3, "cmb_port", 1800, 390, 1980);
    FillPortList(cmb_port, kNumberedPorts);
    Label5 = label(Frame3, "Label5", QStringLiteral("Baud rate"), 240, 1020, 1500);
    cmb_baud = combo(Frame3, "cmb_baud", 1800, 990, 1980);
    // Offers only the first ShortBaudList rates of the shared table. The rate is also the item
    // data, so applyOk reads the number itself and doesn't depend on the position in the list.
    for (const int rate : std::span(Globals::BaudListRates).first(Globals::ShortBaudList))
        cmb_baud->addItem(QString::number(rate), rate);
    cmb_baud->setEnabled(false);

    buildLinkPort(this, {.frame = {4560, 30, 3990, 1665}, .rs232Top = 330, .usbTop = 750, .baudTop = 1200,
                         .listLeft = 2100, .listWidth = 1800, .boxWidth = 600, .boxDigits = 2, .boxMaxLength = 2});
    FillPortList(RQ197Xcmb_port, kLinkNumberedPorts);
    buildLotFolder(this, {4560, 1920, 3990, 1005}, {1200, 360, 1575, 435});
    buildUserInfo(this, {30, 3000, 8535, 1215}, 330);
    buildMeasDb(this, {30, 4260, 8535, 795}, 7080);
    buildTemperatureUnits(this, {.twoUnits = {2160, 4320, 3735, 735}, .threeUnits = {1680, 4320, 5175, 735},
                                 .firstLeft = 600, .step = 1500, .top = 330, .width = 900});

    Frame6 = group(this, "Frame6", QStringLiteral("Input"), 0, 4320, 7215, 795);
    // Index 0 is captioned "Input 1". InputChannel keeps the index from 0, and applyOk adds one
    // when it sends the input to the meter.
    for (int i = 0; i < 4; ++i)
        Option1[size_t(i)] = radio(Frame6, qPrintable(QStringLiteral("Option1_%1").arg(i)),
                                   QStringLiteral("Input %1").arg(i + 1), 240 + i * 1740, 360, 1600);
    GraphicItemsCmd = button(this, "GraphicItemsCmd", QStringLiteral("Items on Graphic Representation"), 3000, 4560,
                             2655, 375);
    GraphicItemsCmd->hide();

    buildFileVersion(this, {45, 5115, 8520, 705});

    Command1 = button(this, "Command1", QStringLiteral("Ok"), 2865, 5985, 1455, 435);
    Command2 = button(this, "Command2", QStringLiteral("Cancel"), 4575, 5985, 1455, 435);
    Command1->setDefault(true);

    connect(Command1, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(GraphicItemsCmd, &QPushButton::clicked, this,
            [this] { app::Guarded([this] { GraphicItemsCmd_Click(); }); });
    connect(ChangeDBCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { ChangeDBCmd_Click(); }); });
    for (int i = 0; i < 4; ++i)
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    // QLineEdit has no signal for gaining the focus, so the focus events of the USB port box are
    // caught in eventFilter.
    RQ197XCOMMEdBox->installEventFilter(this);

    // Runs last because it works on the finished controls. The signals are already connected, so a
    // click raised during the load reaches Option1_Click, which tells it from a user's click by
    // m_loading.
    Form_Load();
}

void Fbsettings::Form_Load()
{
    LoadInformation();
    ArkiFunz::CenterForm(this);
    Caption(this, 21);
    // Entries 16 and 18 serve both Frame3 and the RQ197X frame, and 451 serves both unit frames,
    // so a changed dictionary text shows in each of them.
    for (auto [w, n] : std::initializer_list<std::pair<QWidget*, int>>{
             {Frame1, 11},        {Label1, 12},          {Label2, 13},           {Frame2, 14},
             {Label3, 15},        {Frame3, 16},          {Label4, 17},           {Label5, 18},
             {Label7, 194},       {Label8, 195},         {Frame4, 127},          {Frame5, 128},
             {Command3, 129},     {Command1, 19},        {Command2, 311},        {fraSaveWorksheet, 177},
             {optExcel4, 178},    {optExcelNew, 179},    {MeasDBFrame, 409},     {UsedDBLabel, 410},
             {ChangeDBCmd, 411},  {TempMUFrame, 451},    {RQ197XTempMUFrame, 451}, {GraphicItemsCmd, 444},
             {RQ197XFrame, 16},   {RQ197XCommOption[0], 525}, {RQ197XCommOption[1], 526},
             {RQ197XBaudLabel, 18}})
        Caption(w, n);
    // The units of the sample delay and of the LCD periods, abbreviated.
    Caption(Label6, 564);
    for (int i = 0; i < cmb_delay->count(); ++i) {
        // The constructor added one list entry for each period in table order, so the list
        // position is also the table index. With the fallback units the first entry reads "10
        // sec." and the fifth "1 min.".
        const LcdPeriodChoice& p = kLcdPeriods[size_t(i)];
        const QString unit = p.minutes ? TextOr(565, QStringLiteral("min.")) : TextOr(564, QStringLiteral("sec."));
        cmb_delay->setItemText(i, QStringLiteral("%1 %2").arg(p.shown).arg(unit));
    }
    // The unit options keep their symbols F, C and K in every language.

    const QFont font = Globals::AppScreenFont();
    // The search also finds controls nested in the frames, so their contents get the screen font
    // too. GraphicItemsCmd keeps the font it was built with.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != GraphicItemsCmd)
            w->setFont(font);
    placeMeasDbPath(100);

    arrangeForModel();

    loadUserInfo();

    const bool turbidity = isModel({"TZ 9444-77"});
    // Comes after arrangeForModel and so has the last word for this model. The hidden delay list
    // still needs a valid selection, because applyOk reads it for every model when it stores the
    // LCD period.
    Frame2->setVisible(!turbidity);
    Label3->setVisible(!turbidity);
    cmb_delay->setVisible(!turbidity);
    // Replaces the enabled state that arrangeForModel set. For models with a fixed rate the list
    // stays out of reach because it is hidden, which this line doesn't change.
    cmb_baud->setEnabled(!turbidity);
}

// Picks one branch by testing the model groups in order; the last branch serves a model that none
// of the tests recognises. The branches with a fixed baud rate write it to the globals and the
// port at once, so it holds whichever button closes the window.
void Fbsettings::arrangeForModel()
{
    using namespace Globals;
    const QString model = CurrentModel.trimmed();
    auto baudList = [this](bool on) {
        cmb_baud->setEnabled(on);
        cmb_baud->setVisible(on);
        Label5->setVisible(on);
    };
    // The three controls occupy the same area of the window, so at most one is shown; a null
    // argument hides all three.
    auto frames = [this](QWidget* shown) {
        for (QWidget* w : std::initializer_list<QWidget*>{MeasDBFrame, Frame6, GraphicItemsCmd})
            w->setVisible(w == shown);
    };
    auto twoUnitFrame = [this] {
        TempMUFrame->show();
        RQ197XTempMUFrame->hide();
        checkTwoUnits();
        // The unit is locked while DataModified or KtxyzConnected is set, since a new unit goes
        // together with a fresh layout of the live sheet in applyOk.
        EnableOptions(TempMUFrame, TempMUOption, !DataModified && !KtxyzConnected);
    };
    auto noUnitFrame = [this] {
        TempMUFrame->hide();
        RQ197XTempMUFrame->hide();
    };
    auto linkControls = [this](bool connected) {
        Frame3->hide();
        RQ197XFrame->show();
        // Sets the link port controls as a group, so it must come before the lines that overrule
        // it for single controls. Unconnected, CommKind 0 opens the port list and closes the USB
        // box, and 1 does the reverse.
        enableLinkPort(!connected);
        if (connected) {
            RQ197Xcmb_port->setEnabled(false);
            RQ197XCOMMEdBox->setEnabled(false);
        } else if (CommKind == 0 || CommKind == 1) {
            RQ197Xcmb_port->setEnabled(CommKind == 0);
            RQ197XCOMMEdBox->setEnabled(CommKind == 1);
        }
    };

    if (isModel({"RQ 794", "RQ 797", "RQ 799"})) {
        baudList(true);
        twoUnitFrame();
        frames(nullptr);
    } else if (isKtLink()) {
        // The KT and RQ197X meters share this frame but have separate connected flags, so the flag
        // is passed in.
        linkControls(KtxyzConnected);
        baudList(false);
        twoUnitFrame();
        frames(nullptr);
    } else if (isRq197xLink()) {
        linkControls(RQ197XConnected);
        baudList(false);
        TempMUFrame->hide();
        RQ197XTempMUFrame->show();
        checkThreeUnits();
        EnableOptions(RQ197XTempMUFrame, RQ197XTempMUOption, !RQ197XConnected && !DataModified);
        frames(nullptr);
    } else if (isModel({"RQ 50914", "RQ 50984"})) {
        baudList(false);
        noUnitFrame();
        frames(nullptr);
        // Where a branch sets both, BaudListIndex and BaudRateText must name the same rate: index
        // 1 goes with 2400 here, 3 with 9600 and 0 with 1200 further down.
        BaudListIndex = 1;
        BaudRateText = QStringLiteral("2400");
        forcePortSettings(QStringLiteral("2400,n,8,1"));
    } else if (bench::IsRQ556XX(model)) {
        baudList(false);
        noUnitFrame();
        frames(Frame6);
        BaudRateText = QStringLiteral("2400");
        forcePortSettings(QStringLiteral("2400,n,8,1"));
        // The load's own selection of the stored input is no choice of the
        // user's, so it does not count as a change.
        m_loading = true;
        RQ556XX::SetModelOptions(Frame6, Option1);
        m_loading = false;
        InputChanged = false;
    } else if (model == QLatin1String("RQ 50277")) {
        baudList(false);
        noUnitFrame();
        frames(MeasDBFrame);
        MeasDBPathLabel->setText(MeasDbFile);
        // The pending choice starts as the file in use, so Ok without a new choice writes the same
        // name back.
        NewMeasDbFile = MeasDbFile;
        BaudListIndex = 3;
        BaudRateText = QStringLiteral("9600");
        forcePortSettings(QStringLiteral("9600,n,8,1"));
    } else if (bench::IsThermometer(model)) {
        baudList(false);
        noUnitFrame();
        frames(GraphicItemsCmd);
        BaudListIndex = 0;
        BaudRateText = QStringLiteral("1200");
        forcePortSettings(QStringLiteral("1200,n,8,1"));
    } else {
        baudList(true);
        noUnitFrame();
        frames(nullptr);
    }
}

void Fbsettings::LoadInformation()
{
    if (isLinkWithUsb())
        loadLinkPort();
}

// Applies the model test of arrangeForModel to the logger database frame alone and leaves the
// other frames as they are.
void Fbsettings::InitModels()
{
    MeasDBFrame->setVisible(Globals::CurrentModel.trimmed() == QLatin1String("RQ 50277"));
}

void Fbsettings::showEvent(QShowEvent* event)
{
    // A list index that names no entry of this list (an index of the longer
    // list kept while another model was selected, or an adapter that has
    // gone) falls back to the entry of the port number in use.
    for (QComboBox* list : {cmb_port, RQ197Xcmb_port}) {
        if (list->currentIndex() >= 0)
            continue;
        const platform::comm::MSComm* p = benchPort();
        // The lookup goes by the port number in the item data. With no bench window or no match
        // the first entry is taken, so a list that has entries always ends up with a selection for
        // applyOk.
        const int at = p ? list->findData(p->CommPort()) : -1;
        list->setCurrentIndex(at >= 0 ? at : 0);
    }
    QDialog::showEvent(event);
}

// A runtime error in applyOk gets the same message as a refused entry, and the window stays open
// because accept is the last step. Steps completed before the error stay applied.
void Fbsettings::Command1_Click()
{
    try {
        applyOk();
    } catch (const basic::RuntimeError&) {
        MsgBox(Text(50), Mb::OKOnly | Mb::Exclamation);
    }
}

void Fbsettings::applyOk()
{
    // Must be a named local: it then lives until applyOk returns or throws and covers all the
    // steps, while an unnamed temporary would end on this line.
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    using namespace Globals;
    const QString model = CurrentModel.trimmed();
    workbook::BenchWindow* w = workbook::benchWindow();
    platform::comm::MSComm* p = benchPort();
    // Nothing can be applied without a window and its port. Command1_Click catches this and shows
    // text 50.
    if (!w || !p)
        throw basic::RuntimeError(91, QStringLiteral("Object variable not set"));

    // Every entry is checked before anything is applied, so a refused entry
    // leaves the settings as they were.
    const std::optional<int32_t> delay = wholeEntry(sdelay->text());
    // The entry is already rounded here, so 99.6 counts as 100. Zero is accepted and later becomes
    // one full step.
    if (!delay || *delay < 0 || *delay > kLongestDelay) {
        MsgBox(Text(50), Mb::OKOnly | Mb::Exclamation);
        sdelay->setFocus();
        return;
    }
    const std::optional<int32_t> samples = wholeEntry(smplmax->text());
    // Zero and negative counts pass and are raised to 1 in step 4; the bounds keep the value
    // within int16_t for the cast there. An entry of 16001 gets text 563, one that is no number
    // gets text 50.
    if (!samples || *samples > kMostSamples || *samples < -32768) {
        // A limit above what an Excel file holds is told as such.
        MsgBox(samples && *samples > kMostSamples ? Text(563) : Text(50), Mb::OKOnly | Mb::Exclamation);
        smplmax->setFocus();
        return;
    }
    // With neither button checked this is false, and step 2 then leaves CommKind and the port's
    // kind and number as they were.
    const bool usbChosen = isLinkWithUsb() && !RQ197XCommOption[0]->isChecked() && RQ197XCommOption[1]->isChecked();
    const int usbPort = int(basic::Val(RQ197XCOMMEdBox->text()));
    if (usbChosen && !p->PortOpen() && (usbPort < 1 || usbPort > 99)) {
        MsgBox(Text(518), Mb::OKOnly | Mb::Critical);
        RQ197XCOMMEdBox->setFocus();
        return;
    }
    // Throws for a list without a selection, so an index of -1 never gets into the globals or the
    // item data lookups.
    auto selected = [](QComboBox* list) {
        if (list->currentIndex() < 0)
            throw basic::RuntimeError(381, QStringLiteral("Invalid property array index"));
        return list->currentIndex();
    };
    // Called only after the port has passed its test, so a refused port leaves the LCD period
    // unchanged.
    auto lcdPeriod = [&] {
        LcdPeriodIndex = int16_t(selected(cmb_delay));
        LcdPeriod = cmb_delay->itemData(LcdPeriodIndex).toInt() * 1000;
    };

    // 1. File version.
    storeFileVersion();

    // 2. Port, baud rate and LCD period, only while no meter holds the port.
    if (isLinkWithUsb()) {
        const bool connected = isKtLink() ? KtxyzConnected : RQ197XConnected;
        // A port open without a connected meter is closed so that it can be set up anew. With a
        // connected meter it stays open and the block below is skipped.
        if (p->PortOpen() && !connected)
            p->setPortOpen(false);
        if (!p->PortOpen()) {
            PortListIndex = selected(RQ197Xcmb_port);
            const bool rs232 = RQ197XCommOption[0]->isChecked();
            if (rs232) {
                CommKind = 0;
                MapChosenPort(RQ197Xcmb_port, PortListIndex);
                p->setPortKind(platform::comm::PortKind::Serial);
                p->setCommPort(RQ197Xcmb_port->itemData(PortListIndex).toInt());
            } else if (usbChosen) {
                CommKind = 1;
                p->setPortKind(platform::comm::PortKind::Usb);
                p->setCommPort(usbPort);
            }
            // Stored for RS232 as well, so the typed USB number is kept when the user switches the
            // kind of connection.
            UsbPortNumber = usbPort;
            const int rate = RQ197Xcmb_baud->itemData(selected(RQ197Xcmb_baud)).toInt();
            // The index is looked up from the rate and not copied from the list position, because
            // this list and cmb_baud share one BaudListIndex.
            BaudListIndex = Globals::BaudListIndexOf(rate);
            BaudRateText = QString::number(rate);
            p->setSettings(BaudRateText + QStringLiteral(",n,8,1"));
            // Tests the port as just set up, so kind, number and settings have to come first. When
            // it fails, the file version and port choice are already stored, while the LCD period
            // and the later steps are not reached.
            if (!ArkiFunz::IsPortAvailable(*p)) {
                MsgBox(Text(26), Mb::OKOnly | Mb::Critical);
                if (rs232)
                    RQ197Xcmb_port->setFocus();
                else
                    RQ197XCOMMEdBox->setFocus();
                return;
            }
            lcdPeriod();
        }
    } else if (!p->PortOpen()) {
        PortListIndex = selected(cmb_port);
        const int rate = cmb_baud->itemData(selected(cmb_baud)).toInt();
        BaudListIndex = Globals::BaudListIndexOf(rate);
        MapChosenPort(cmb_port, PortListIndex);
        p->setPortKind(platform::comm::PortKind::Serial);
        p->setCommPort(cmb_port->itemData(PortListIndex).toInt());
        BaudRateText = QString::number(rate);
        p->setSettings(BaudRateText + QStringLiteral(",n,8,1"));
        if (!ArkiFunz::IsPortAvailable(*p)) {
            MsgBox(Text(26), Mb::OKOnly);
            cmb_port->setFocus();
            return;
        }
        lcdPeriod();
    }

    // 3. and 4. Autolog interval and row limit.
    AutologPeriod = AutologPeriodFor(*delay, SampleDelayStep(model));
    MaxSamples = int16_t(*samples);
    // The six sheets keep their own limits, counted from index 1. The floor of 1 is applied here
    // as well because MaxSamples itself is raised only after this loop.
    if (bench::IsRQ988(model))
        for (int s = 1; s <= 6; ++s)
            RQ988SheetTable[size_t(s)].MaxRows = qMax<int32_t>(MaxSamples, 1);
    if (MaxSamples < 1)
        MaxSamples = 1;
    // The clock counts down to its next reading and row; a shorter period
    // takes over at the next step rather than after the old period ran out.
    AutologCountdown = qMin(AutologCountdown, AutologPeriod);
    LcdCountdown = qMin(LcdCountdown, LcdPeriod);

    // 5. User data.
    storeUserInfo();

    // 6. The input of an RQ556XX meter.
    if (bench::IsRQ556XX(model)) {
        // A new input makes the logged sheet obsolete, so the sheet is cleared first, and a
        // cancelled save prompt skips both sending and storing the input. If the input wasn't
        // touched, the sheet is kept and the present input is sent and stored again.
        bool cleared = true;
        if (InputChanged) {
            const int16_t r = workbook::ClearSheet(*w, true);
            cleared = r != workbook::ClearResult::SaveCancelled && r != workbook::ClearResult::Cancelled;
        }
        // Stays true while the port is closed, so the input is stored even though no meter could
        // confirm it.
        bool acknowledged = true;
        const std::optional<bench::MeterPanel> panel = bench::CurrentMeterPanel();
        if (cleared && p->PortOpen()) {
            // Input 1 has InputChannel 0 and is sent as 1. Without a confirmation the meter is
            // disconnected, if there is a panel for it, and the input isn't written to the
            // settings file.
            acknowledged = RQ556XX::SendSetting(*p, InputChannel + 1);
            if (!acknowledged && panel)
                RQ556XX::Disconnect(*panel);
        }
        if (cleared && acknowledged) {
            ArkiFunz::WriteIni(QStringLiteral("Bench"), QStringLiteral("SelectedInput"), QString::number(InputChannel),
                               IniPath);
            RQ556XX::SetupColumns(w->F1Book1());
            if (panel)
                RQ556XX::ResetLcdForMeasure(*panel);
        }
    }

    // 7. The sheet shows live readings.
    SheetMode = 1;

    // 8. Temperature unit and the live sheet.
    if (isKtxyzUnits() || isRq197xLink()) {
        // With no unit checked, the two-unit frame falls back to unit 1, while the three-unit
        // frame leaves TemperatureUnit unchanged.
        if (isKtxyzUnits())
            TemperatureUnit = CheckedOption(TempMUOption).value_or(1);
        else if (const std::optional<int> unit = CheckedOption(RQ197XTempMUOption))
            TemperatureUnit = *unit;
        w->lcd_clear();
        // Runs on each Ok for these models, even if the unit is the same, so the user may be asked
        // to save here.
        const int16_t r = KTXYZCode::ClearLogSheetsBeforeOpen(true);
        // Readings kept after a cancelled save prompt keep the headings they
        // were logged under.
        if (r != workbook::ClearResult::SaveCancelled && r != workbook::ClearResult::Cancelled)
            KTXYZCode::SetLiveSheetLayout();
    } else if (model == QLatin1String("RQ 50277")) {
        // The pending file becomes the one in use here. The query's copy of the name has to follow
        // it, or the two would point to different databases.
        MeasDbFile = NewMeasDbFile;
        RQ50277Query.LastMDBFile = MeasDbFile;
    }

    // 9.
    accept();
}

void Fbsettings::Command2_Click()
{
    reject();
}

void Fbsettings::GraphicItemsCmd_Click()
{
    RQ56XYZ::ShowItemsSelection(this);
}

void Fbsettings::ChangeDBCmd_Click()
{
    const int16_t r = Globals::LoadLoggerDB();
    // Results 0 and 32755 pass without a message; any other result is reported.
    if (r != 0 && r != 32755)
        MsgBox(Text(367) + QLatin1Char('\r') + Text(368), Mb::OKOnly | Mb::Critical);
    // Shows the pending file, which applyOk puts to use only on Ok.
    MeasDBPathLabel->setText(Globals::NewMeasDbFile);
    // Leaves the bench window's logger data control on the file in use.
    Globals::CheckLoggerDB(Globals::NewMeasDbFile);
    // Has to be the second of the two calls: in the reverse order the data control would be left
    // on a file the user hasn't confirmed yet.
    Globals::CheckLoggerDB(Globals::MeasDbFile);
}

// A click on the input already selected also counts as a change, so applyOk then clears the sheet.
// The channel goes into the globals at once; sending and storing it wait for applyOk.
void Fbsettings::Option1_Click(int index)
{
    if (!m_loading)
        InputChanged = true;
    Globals::InputChannel = int16_t(index);
}

bool Fbsettings::RQ197XCOMMEdBox_LostFocus()
{
    return checkUsbPortBox(int(basic::Val(RQ197XCOMMEdBox->text())));
}

bool Fbsettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RQ197XCOMMEdBox) {
        // Losing the focus counts as the end of an entry only while the box is enabled, so a box
        // that was switched off isn't checked. The result of the check isn't used here.
        if (event->type() == QEvent::FocusIn)
            RQ197XCOMMEdBox_GotFocus();
        else if (event->type() == QEvent::FocusOut && RQ197XCOMMEdBox->isEnabled())
            RQ197XCOMMEdBox_LostFocus();
    }
    // The event goes on to the base class in every case, as the filter only observes it and the
    // box must still handle its own focus.
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
