// The bench window's birth and death: load sequence, settings, captions, the
// exit sequence, and the window's part of disconnecting.
#include "bench/Fbench.h"
#include "bench/FbenchPhotometer.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerSheet.h"

#include "core/ArkiFunzFiles.h"
#include "core/Conversions.h"
#include "database/LoggerDb.h"
#include "database/LoggerWindows.h"
#include "dialogs/Fbsettings.h"
#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "core/IniWriteBatch.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/ModelText.h"
#include "core/PortSettings.h"
#include "core/RegionalOverride.h"
#include "core/ShellGlobals.h"
#include "core/Temperature.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "core/ModelGroups.h"
#include "views/TwipsBox.h"
#include "core/link/BenchCommands.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "families/tz944477/TZ944477.h"
#include "logs/LogSamples.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/TtyLink.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/Family.h"
#include "workbook/LotWindow.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace bench {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

namespace {

using app::D;

bool missing(const QString& v)
{
    return v == ArkiFunz::MissingIniValue;
}

QString iniRead(const char* section, const char* key)
{
    return ArkiFunz::ReadIni(QLatin1String(section), QLatin1String(key), Globals::IniPath);
}

void iniWrite(const char* section, const char* key, const QString& value)
{
    ArkiFunz::WriteIni(QLatin1String(section), QLatin1String(key), value, Globals::IniPath);
}

// The dictionary file's [General] Bench key, its version number, must read
// as a whole number; otherwise the error names the file and the key (in the
// file's own language when it has the text: 584 a value, 588 no key).
void checkDictionaryVersion(const QString& file)
{
    const QString value = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Bench"), file);
    try {
        basic::CInt(value);
        return;
    } catch (const basic::RuntimeError& e) {
        const bool none = missing(value);
        QString text = D(none ? 588 : 584);
        if (text.isEmpty())
            text = none ? QStringLiteral("The language file %v has no key Bench in section [General]; the program goes "
                                         "on with its texts.")
                        : QStringLiteral("The language file %v holds no whole number in section [General], key Bench "
                                         "(it reads \"%v\"); the program goes on with its texts.");
        QStringList values{QDir::toNativeSeparators(file)};
        if (!none)
            values << Util::ShownValue(value);
        throw basic::RuntimeError(e.number(), Util::FormatMessage(text, values));
    }
}

} // namespace

void Fbench::init_globals()
{
    using namespace Globals;
    namespace General = IniSchema::General;
    namespace BenchKey = IniSchema::Bench;
    namespace Thermometer = IniSchema::Thermometer;
    IniPath = AppFolder + QStringLiteral("8944.ini");
    AppPath = AppFolder;
    bool dictionaryRead = false;
    bool loggerRead = false;
    // A value of 8944.ini that cannot be taken leaves its setting as it was
    // and the rest is read; each is told once the dictionary is loaded (or
    // when the load goes on without it).
    StartSettingsReader ini(IniPath);
    try {
        QString v = iniRead("General", "Dictionary");
        DictFileName = missing(v) ? QStringLiteral("8944en.voc") : v;
        v = ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), AppPath + DictFileName);
        LanguageName = missing(v) ? QStringLiteral("8944en.voc") : v;

        v = iniRead("General", "FontName");
        AppFont.setFamily(missing(v) ? QStringLiteral("MS Sans Serif") : v.trimmed());
        if (ArkiFunz::IsGreekLanguageName(LanguageName))
            AppFont = Label11->font();
        AppFont.setPointSizeF(
            ini.whole(General::Section, General::FontSize, General::DefaultFontSize, qRound(AppFont.pointSizeF())));
        if (const std::optional<bool> bold = ini.flag(General::Section, General::FontBold, AppFont.bold()))
            AppFont.setBold(*bold);
        v = iniRead("General", "HelpFile");
        HelpFileName = missing(v) ? QStringLiteral("8944en.hlp") : v;
        SaveAsExcel4 = ini.flag(General::Section, General::Excel4Format, SaveAsExcel4).value_or(false);

        v = iniRead("Bench", "Instrument");
        if (!v.isEmpty())
            CurrentModel = v;
        const QString model = CurrentModel.trimmed();

        const PortSettings port = ReadPortSettings(
            ini, IniSchema::Port::BenchSection,
            {int16_t(PortListIndex), int16_t(CommKind), int16_t(UsbPortNumber), int16_t(MSComm1->CommPort()),
             int16_t(BaudListIndex), 1200},
            dialogs::Fbsettings::PortListEntries(), ShortBaudList);
        PortListIndex = port.portListIndex;
        CommKind = port.commKind;
        UsbPortNumber = port.usbPort;
        BaudListIndex = port.baudListIndex;
        MSComm1->setCommPort(port.port);
        MSComm1->setSettings(QString::number(port.baud) + IniSchema::Port::PortSettingsTail);
        if (model == QLatin1String("RQ 50914") || model == QLatin1String("RQ 50984")) {
            MSComm1->setSettings(QStringLiteral("2400,n,8,1"));
            BaudListIndex = 1;
            ini.amendUsed(IniSchema::Port::BenchSection, IniSchema::Port::BaudIndex,
                          QString::number(ShownBaudListEntry(2400, ShortBaudList)));
        }
        if (IsRQ556XX(model)) {
            InputChannel = ini.whole(BenchKey::Section, BenchKey::SelectedInput, BenchKey::DefaultSelectedInput,
                                     InputChannel);
            if (InputChannel == 3
                && (model == QLatin1String("RQ 9644") || model == QLatin1String("RQ 5569")
                    || model == QLatin1String("RQ 5362")))
                InputChannel = 0;
        }
        AutologPeriod =
            ini.wholeLong(BenchKey::Section, BenchKey::AutoLogDelay, BenchKey::DefaultAutoLogDelay, AutologPeriod);
        if (IsTurbidity(model))
            AutologPeriod = 20000;
        MaxSamples = ini.whole(BenchKey::Section, BenchKey::SmplMax, BenchKey::DefaultSmplMax, MaxSamples);
        LcdPeriodIndex = ini.whole(BenchKey::Section, BenchKey::LCDIndex, BenchKey::DefaultLCDIndex, LcdPeriodIndex);

        if (!ArkiFunz::FileExists(AppPath + DictFileName)) {
            MsgBox(QStringLiteral("The language file %1 was not found in %2.\nThe window shows its built-in captions.")
                       .arg(DictFileName, AppPath),
                   Mb::OKOnly | Mb::Exclamation);
            TellRefusedSettings(ini.takeRefused());
            // The logger's selection is read all the same: exit writes it.
            basic::PassOver([] { TellRefusedSettings(RQ50277::LoadIni()); });
            return;
        }

        v = iniRead("General", "Name");
        UserName = missing(v) ? QString() : v;
        v = iniRead("General", "Company");
        UserCompany = missing(v) ? QString() : v;
        SelectedItemsMask = ini.wholeLong(Thermometer::Section, Thermometer::Items, Thermometer::DefaultItems,
                                          SelectedItemsMask);
        RQ56XYZSettings[0] = ini.whole(Thermometer::Section, Thermometer::TempUnit, Thermometer::DefaultTempUnit,
                                       RQ56XYZSettings[0]);

        ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), AppPath + DictFileName, DictTexts);
        dictionaryRead = true;
        TellRefusedSettings(ini.takeRefused());
        // The dictionary must carry a numeric [General] Bench key.
        checkDictionaryVersion(AppPath + DictFileName);

        init_strings();
        loggerRead = true;
        TellRefusedSettings(RQ50277::LoadIni());
        AppFont.setStrikeOut(false);
        AppFont.setUnderline(false);
        SheetRow = 0;
        AutologOn = false;
        LcdPeriod = GetLcdPeriod(LcdPeriodIndex);
        DataModified = false;
    } catch (const basic::RuntimeError& e) {
        // A step that fails leaves the window whole all the same: the
        // language's texts and captions (without them every later message
        // box and caption would be empty) and the clock's values; the
        // settings not read keep what they had. The settings refused before
        // it are told first, in the language loaded.
        if (!dictionaryRead && ArkiFunz::FileExists(AppPath + DictFileName))
            dictionaryRead = basic::PassOver([] {
                ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), AppPath + DictFileName, DictTexts);
            });
        TellRefusedSettings(ini.takeRefused());
        MsgBox(e.description(), Mb::OKOnly);
        if (dictionaryRead)
            basic::PassOver([this] { init_strings(); });
        // The logger's selection is read all the same: exit writes it, and
        // would otherwise put blanks in place of the user's.
        if (!loggerRead)
            basic::PassOver([] { TellRefusedSettings(RQ50277::LoadIni()); });
        AppFont.setStrikeOut(false);
        AppFont.setUnderline(false);
        SheetRow = 0;
        AutologOn = false;
        basic::PassOver([] { LcdPeriod = GetLcdPeriod(LcdPeriodIndex); });
        DataModified = false;
    }
}

void Fbench::init_strings()
{
    setWindowTitle(D(1));
    b_settings->setText(D(2));
    b_connect->setText(D(3));
    b_autolog->setText(D(5));
    b_logsample->setText(D(6));
    b_exit->setText(D(7));
    b_save->setText(D(8));
    b_export->setText(D(36));
    b_print->setText(D(9));
    b_clear->setText(D(10));
    b_help->setText(D(37));
    b_about->setText(D(38));
    btnGetLot->setText(D(148));
    putmsg(D(32));
    b_open->setText(D(51));
    b_plot->setText(D(52));
    ChannelLabel[1]->setText(D(414) + QStringLiteral(" 1"));
    ChannelLabel[2]->setText(D(414) + QStringLiteral(" 2"));
    LogCmd->setText(D(239));
    FunctionCmd->setText(D(229));
    ShowDBCmd1->setText(D(413));
    const QFont font = Globals::AppScreenFont();
    for (QWidget* w : std::initializer_list<QWidget*>{b_settings, b_connect, b_autolog, b_logsample, b_exit, b_save,
                                                      b_print, b_clear, b_export, b_help, b_about, status, b_open,
                                                      b_plot, lblInstInfo, ShowDBCmd1})
        w->setFont(font);
}

void Fbench::save_ini()
{
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    using namespace Globals;
    const auto num = [](long long n) { return QString::number(n); };
    iniWrite("Bench", "PortIndex", num(PortListIndex));
    iniWrite("Bench", "Port", num(MSComm1->CommPort()));
    // The entry the settings dialog shows for the rate, so that the two keys
    // agree also for a rate its list adds.
    const QString baud = MSComm1->Settings().section(QLatin1Char(','), 0, 0);
    iniWrite("Bench", "BaudIndex", num(ShownBaudListEntry(SettingsBaud(baud), ShortBaudList)));
    iniWrite("Bench", "Baud", baud);
    iniWrite("Bench", "CommType", num(CommKind));
    iniWrite("Bench", "USBPort", num(UsbPortNumber));
    iniWrite("Bench", "AutoLogDelay", num(AutologPeriod));
    iniWrite("Bench", "SmplMax", num(MaxSamples));
    iniWrite("Bench", "LCDIndex", num(LcdPeriodIndex));
    iniWrite("Bench", "Instrument", cmb_model->currentText());
    ArkiFunz::WriteDictionaryName(DictFileName, AppPath, IniPath);
    iniWrite("General", "FontName", AppFont.family());
    iniWrite("General", "FontSize", num(qRound(AppFont.pointSizeF())));
    iniWrite("General", "FontBold", AppFont.bold() ? QStringLiteral("-1") : QStringLiteral("0"));
    iniWrite("General", "HelpFile", HelpFileName);
    iniWrite("53869", "Items", num(SelectedItemsMask));
    iniWrite("53869", "TempUnit", num(RQ56XYZSettings[0]));
    iniWrite("General", "Excel4Format", SaveAsExcel4 ? QStringLiteral("-1") : QStringLiteral("0"));
    RQ50277::SaveIni();
}

void Fbench::get_benchcmd()
{
    auto& rs = Globals::BenchRecordset;
    // At load the list's recordset is open; later choices open the table for
    // the lookup and close it again.
    const bool opened = !rs || !rs->isOpen();
    if (opened)
        Globals::OpenInstrumentTable(Globals::AppPath, Globals::BenchTable, rs);
    struct Close {
        bool on;
        ~Close()
        {
            if (on)
                Globals::CloseInstrWorkspace();
        }
    } close{opened};
    const int option = Option1[0]->isChecked() ? 0 : Option1[1]->isChecked() ? 1 : -1;
    benchlink::LoadBenchCommands(*rs, cmb_model->currentText(), option);
}

void Fbench::Form_Load()
{
    using namespace Globals;
    OperationsFormOpen = false;
    txtInstInfo->hide();
    CommErrorState = 0;
    logs::InitLogSamplesArray();
    if (auto& read = app::Services().ReadLotTagsWhenNeeded)
        read();
    init_globals();
    try {
        LoadTempDegree();
    } catch (const basic::RuntimeError&) {
        // TemperatureUnit keeps its value.
    }
    setWindowTitle(AppProductName + QStringLiteral(" - ") + AppVersionText);
    GetLotPending = false;

    QStringList models;
    try {
        OpenInstrumentTable(AppPath, BenchTable, BenchRecordset);
        models = ReadModelList(*BenchRecordset, false);
    } catch (const basic::RuntimeError& e) {
        MsgBox(e.description(), Mb::OKOnly | Mb::Critical);
        endProgram();
        return;
    }
    // The list is sorted, as the original's sorted list showed it.
    std::stable_sort(models.begin(), models.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cmb_model->clear();
    cmb_model->addItems(models);
    if (models.isEmpty()) {
        platform::ui::setScreenMousePointer(Globals::DefaultMousePointer);
        MsgBox(D(39), Mb::OKOnly);
        endProgram();
        return;
    }
    ArkiFunz::SelectComboText(cmb_model, CurrentModel);
    get_benchcmd();
    CloseInstrWorkspace();
    RQ556XX::InitUnits();

    const QString model = CurrentModel.trimmed();
    b_autolog->setVisible(!IsPhotometer(model));
    if (IsPhotometer(model)) {
        // The family of the model taken from the settings, as a choice in
        // the model list sets it: the connect frames its commands by it.
        Modulo1::SetFamilyOfModelText(cmb_model->currentText());
        Modulo1::LoadMethodTable();
        Modulo1::SetupFamilySheet(PhotometerView(*this), 1);
        YxxWarnNoAnswer = true;
    } else if (IsTurbidity(model)) {
        intesta_foglio();
        btnGetLot->setText(D(148));
        tw::setWidth(SSPanel1, 5535);
        fraInstInfo->hide();
    } else if (IsRQ556XX(model)) {
        RQ556XX::InitUnits();
        RQ556XX::ResetLcdForMeasure(MeterPanelOf(*this));
        RQ556XX::SetupColumns(*F1Book1);
    } else {
        intesta_foglio();
    }
    if (IsRQ556XX(model)) {
        RQ556XX::ApplyMeasureSelection(MeterPanelOf(*this));
    } else {
        SetModeFromSelectedSheet();
        lcd_clear();
    }
    // The extra workbook width follows the screen (1600, 4200 or 6000 twips);
    // the multi-sheet families set it again with their layouts.
    if (BookWidth == 0) {
        const double screen = platform::ui::screenSizeTwips(this).width();
        BookWidth = screen < 10000 ? 1600 : screen < 13000 ? 4200 : 6000;
    }
    SetF1BookWidth();
    if (IsTagLogger(model))
        RQ50277_LoadPopupMenuCaption();
    GraphPointCount = 0;
    m_clearBeforeModelChange = false;
    setToBeSaved(false);
    FileHasNewLayout = false;
    fitCaptions();
}

bool Fbench::bench_exit()
{
    using namespace Globals;
    bool result = true;
    if (DataModified) {
        const int answer = MsgBox(D(30), Mb::YesNoCancel | Mb::Question);
        if (answer == Mb::Yes) {
            // The workbook is saved with the saver of its shape, so that every
            // sheet of a multi-sheet workbook gets its header and checksum.
            int16_t saved = 0;
            try {
                saved = workbook::SaveBenchWorkbook(*m_view);
            } catch (const basic::RuntimeError& e) {
                MsgBox(e.description(), Mb::OKOnly | Mb::Critical);
                saved = 99;
            }
            if (saved != -1)
                return false;
        } else if (answer == Mb::Cancel) {
            return false;
        }
    }
    // The program ends with every window: the lot windows ask their own save
    // question now, and one that is kept open keeps the program running.
    if (!closeOtherWindows())
        return false;

    // From here on the program ends. A step that fails is reported once and
    // the remaining steps still run, so that the settings are written, the
    // regional settings restored and the instance guard released only as the
    // program ends: a failed exit never leaves a half-closed program running.
    bool reported = false;
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const basic::RuntimeError& e) {
            if (!reported) {
                reported = true;
                MsgBox(e.number() == 8013 ? D(26) : D(25), Mb::OKOnly | Mb::Critical);
            }
        }
    };
    const QString model = CurrentModel.trimmed();
    if (IsTurbidity(model)) {
        step([&] {
            if (!MSComm1->PortOpen())
                MSComm1->setPortOpen(true);
            TZ944477::SendBenchCommand(*MSComm1, QStringLiteral("END"));
            ArkiFunz::Delay(BenchCommands.dlycmd2set);
        });
    }
    step([&] {
        if (MSComm1->PortOpen())
            bench_unconnect();
    });
    {
        // The settings of the exit go to each file at once, before the end.
        const ArkiFunz::IniWriteBatch writes;
        step([&] { save_ini(); });
        step([&] { SaveTempDegree(); });
        step([&] {
            if (auto& save = app::Services().SaveLotTags)
                save();
        });
        step([&] { Modulo1::RestoreRegionalSettings(); });
    }
    CloseInstanceMutex();
    endProgram();
    return result;
}

bool Fbench::closeOtherWindows()
{
    QMdiArea* area = workbook::benchLotHost().mdiArea();
    if (!area)
        return true;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (sub == parentWidget() || sub->widget() == this)
            continue;
        if (!sub->close())
            return false;
    }
    return true;
}

void Fbench::endProgram()
{
    m_exiting = true;
    tmr_lcd->stop();
    tmrSBTWatchdog->stop();
    app::EndProgram();
}

bool Fbench::Form_Unload()
{
    if (Globals::AutologOn) {
        RQ50277::SaveIni();
        return false;
    }
    const bool go = bench_exit();
    if (!app::ProgramEnded())
        RQ50277::SaveIni();
    return go;
}

void Fbench::b_exit_Click()
{
    bench_exit();
}

void Fbench::bench_unconnect()
{
    if (auto& f = link().bench_unconnect) {
        basic::PassOver([&] { f(*this); });
        return;
    }
    basic::PassOver([&] {
        if (MSComm1->PortOpen())
            MSComm1->setPortOpen(false);
    });
    tmr_lcd->stop();
    Globals::AutologOn = false;
}

void Fbench::lcd_clear()
{
    if (auto& f = link().lcd_clear) {
        f(*this);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        LCD[size_t(i)]->setText(QStringLiteral("----"));
        const bool used = i < Globals::BenchCommands.nmisure;
        um[size_t(i)]->setText(used ? Globals::BenchCommands.um[size_t(i + 1)] : QString());
        LCD[size_t(i)]->setVisible(used || i == 0);
        um[size_t(i)]->setVisible(used || i == 0);
    }
}

} // namespace bench
