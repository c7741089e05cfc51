#include "portable/Fprinter.h"
#include "database/LoggerDb.h"
#include "database/LoggerWindows.h"

#include "dialogs/AboutBox.h"
#include "core/ArkiFunzFiles.h"
#include "core/CenterForm.h"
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
#include "dialogs/RQ988Operations.h"
#include "dialogs/SettingsGroups.h"
#include "portable/Fpsettings.h"
#include "portable/StatusWindows.h"
#include "logs/StatusProgress.h"
#include "platform/ui/LinkBusy.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/FitText.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

Fprinter* g_instance = nullptr;

using platform::ui::Mb::Critical;
using platform::ui::Mb::Exclamation;
using platform::ui::Mb::OKOnly;
using app::D;

bool isRQ197X(const QString& model)
{
    const QString m = model.trimmed();
    return m == QLatin1String("RQ 1977") || m == QLatin1String("RQ 1979");
}

// Inserts the text at its sorted place (letter case ignored), as a sorted
// list box does.
void addSorted(QComboBox* list, const QString& text)
{
    int at = 0;
    while (at < list->count() && QString::compare(list->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    list->insertItem(at, text);
}

void place(QWidget* w, int left, int top, int width, int height)
{
    platform::ui::setGeometryTwips(w, left, top, width, height);
}

// Design extents of the lower toolbar's controls (twips).
constexpr int kComboDesignWidth = 1200;
constexpr int kHelpWidth = 1100;
constexpr int kAboutWidth = 1500;
constexpr int kDelLotWidth = 1100;
constexpr int kLowerTop = 30;
constexpr int kLowerHeight = 300;

} // namespace

Fprinter::Fprinter(QWidget* parent) : QMainWindow(parent)
{
    g_instance = this;
    setObjectName(QStringLiteral("Fprinter"));
    buildControls();
}

Fprinter::~Fprinter()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Fprinter* Fprinter::instance()
{
    return g_instance;
}

void Fprinter::buildControls()
{
    platform::ui::resizeTwips(this, 10740, 6750);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    SSPanel1 = new QFrame(central);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    SSPanel1->setFixedHeight(platform::ui::twipsToPixelsY(630));
    Image1 = new QLabel(SSPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    place(Image1, 0, 0, 2460, 600);
    Image1->setScaledContents(true);
    auto upper = [this](const char* name, const QString& caption, int height) {
        auto* b = new QPushButton(caption, SSPanel1);
        b->setObjectName(QLatin1String(name));
        place(b, 0, 30, 1400, height);
        return b;
    };
    b_settings = upper("b_settings", QStringLiteral("Settings"), 564);
    b_connect = upper("b_connect", QStringLiteral("Connect"), 564);
    b_getlot = upper("b_getlot", QStringLiteral("Get Lot #"), 564);
    b_open = upper("b_open", QStringLiteral("Open"), 564);
    DBMenuCmd = upper("DBMenuCmd", QStringLiteral("Database"), 564);
    b_exit = upper("b_exit", QStringLiteral("Exit"), 570);
    b_getlot->setEnabled(false);
    SSPanel1->installEventFilter(this);
    MSComm1 = new platform::comm::MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    // Every arrival raises OnComm: while a break is noted the port is drained.
    MSComm1->setRThreshold(1);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));

    SSPanel2 = new QFrame(central);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameShape(QFrame::Panel);
    SSPanel2->setFrameShadow(QFrame::Raised);
    SSPanel2->setFixedHeight(platform::ui::twipsToPixelsY(345));
    status = new QLabel(SSPanel2);
    status->setObjectName(QStringLiteral("status"));
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    status->setIndent(platform::ui::twipsToPixelsX(60));
    // A message line, not a caption: long messages are cut, not laid out.
    platform::ui::KeepDesignWidth(status);
    place(status, 45, kLowerTop, 3825, kLowerHeight);
    b_help = new QPushButton(QStringLiteral("Help"), SSPanel2);
    b_help->setObjectName(QStringLiteral("b_help"));
    place(b_help, 3840, 30, 1100, 300);
    b_help->hide();
    DelLotCmd = new QPushButton(QStringLiteral("Delete Lot"), SSPanel2);
    DelLotCmd->setObjectName(QStringLiteral("DelLotCmd"));
    place(DelLotCmd, 2760, 30, 1100, 300);
    DelLotCmd->setEnabled(false);
    b_about = new QPushButton(QStringLiteral("About"), SSPanel2);
    b_about->setObjectName(QStringLiteral("b_about"));
    place(b_about, 4920, 30, 1500, 300);
    cmb_model = new QComboBox(SSPanel2);
    cmb_model->setObjectName(QStringLiteral("cmb_model"));
    platform::ui::setGeometryTwips(cmb_model, 6450, kLowerTop, kComboDesignWidth, kLowerHeight);
    Label1 = new QLabel(SSPanel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    platform::ui::setGeometryTwips(Label1, 8205, 105, 600, 200);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    Label1->setFont(arial);
    Label1->hide();

    column->addWidget(SSPanel1);
    column->addWidget(m_mdi, 1);
    column->addWidget(SSPanel2);
    setCentralWidget(central);

    connect(cmb_model, &QComboBox::activated, this, [this] { app::Guarded([this] { cmb_model_Click(); }); });
    connect(b_settings, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_settings_Click(); }); });
    connect(DBMenuCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { DBMenuCmd_Click(); }); });
    connect(DelLotCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { DelLotCmd_Click(); }); });
    connect(b_about, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_about_Click(); }); });
    connect(b_exit, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_exit_Click(); }); });
    connect(b_connect, &QPushButton::clicked, this, [this] { runOnLink([this] { b_connect_Click(); }); });
    connect(MSComm1, &platform::comm::MSComm::OnComm, this, [this] { app::Guarded([this] { mscomm1_OnComm(); }); });
    // Ctrl+Shift+T opens the serial trace window and switches the trace on.
    auto* trace = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T")), this);
    connect(trace, &QShortcut::activated, this, [this] { app::Guarded([this] { ShowSerialTrace(); }); });
    connect(b_getlot, &QPushButton::clicked, this, [this] { runOnLink([this] { b_getlot_Click(); }); });
    connect(b_open, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_open_Click(); }); });
}

void Fprinter::runOnLink(const std::function<void()>& handler)
{
    // A click that reaches the window while a wait runs (not the user's: a
    // click the guard lets through is one made by the program) runs as it
    // comes: Disconnect there breaks off the reply awaited.
    if (platform::InsideWait()) {
        app::Guarded(handler);
        return;
    }
    logs::StatusProgress progress(status);
    platform::ui::LinkBusy busy(this, {b_connect}, &progress);
    app::Guarded(handler);
    // Disconnect ended the operation: the window disconnects now, the meter
    // no longer waited for (its waits end at once, as the operation's did),
    // and its status panel says the user stopped it.
    if (!busy.cancelled())
        return;
    if (Globals::PortableConnected)
        app::Guarded([this] { b_connect_Click(); });
    if (!Globals::PortableConnected)
        putmsg(D(536));
}

void Fprinter::MDIForm_Resize()
{
    if (Globals::PortableMode == 1)
        ResizePrinter();
}

void Fprinter::init_globals()
{
    const QString& ini = Globals::IniPath;
    Globals::IniPath = Globals::AppFolder + QStringLiteral("8944.ini");
    Globals::AppPath = Globals::AppFolder;
    namespace General = IniSchema::General;
    // A value of 8944.ini that cannot be taken leaves its setting as it was
    // and the rest is read; each is told once the dictionary is loaded.
    Globals::StartSettingsReader settings(ini);
    QString v = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Dictionary"), ini);
    Globals::DictFileName = v == ArkiFunz::MissingIniValue ? QStringLiteral("rqlog.ing") : v;
    v = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("HelpFile"), ini);
    Globals::HelpFileName = v == ArkiFunz::MissingIniValue ? QStringLiteral("8944en.hlp") : v;
    Globals::SaveAsExcel4 =
        settings.flag(General::Section, General::Excel4Format, Globals::SaveAsExcel4).value_or(false);

    // The baud list of the settings (the shorter one of the RQ 197X) gives
    // the BaudIndex written at exit.
    const int listedRates = isRQ197X(ArkiFunz::ReadIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), ini))
                                ? Globals::ShortBaudList
                                : int(std::size(Globals::BaudListRates));
    const Globals::PortSettings port = Globals::ReadPortSettings(
        settings, IniSchema::Port::PrinterSection,
        {int16_t(Globals::PortListIndex), int16_t(Globals::CommKind), int16_t(Globals::UsbPortNumber),
         int16_t(MSComm1->CommPort()), int16_t(Globals::BaudListIndex), 1200},
        Fpsettings::PortListEntries, listedRates);
    Globals::PortListIndex = port.portListIndex;
    Globals::CommKind = port.commKind;
    Globals::UsbPortNumber = port.usbPort;
    Globals::BaudListIndex = port.baudListIndex;
    Globals::BaudRateText = QString::number(port.baud);
    try {
        MSComm1->setCommPort(port.port);
        MSComm1->setSettings(Globals::BaudRateText + IniSchema::Port::PortSettingsTail);
    } catch (const basic::RuntimeError& e) {
        platform::ui::MsgBox(e.description(), OKOnly);
    }

    v = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("FontName"), ini);
    Globals::AppFont.setFamily(v == ArkiFunz::MissingIniValue ? QStringLiteral("MS Sans Serif") : v.trimmed());
    v = ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), Globals::AppPath + Globals::DictFileName);
    Globals::LanguageName = v == ArkiFunz::MissingIniValue ? QStringLiteral("8944en.voc") : v;
    if (ArkiFunz::IsGreekLanguageName(Globals::LanguageName))
        Globals::AppFont = Label1->font();
    Globals::AppFont.setPointSizeF(settings.whole(General::Section, General::FontSize, General::DefaultFontSize,
                                                  qRound(Globals::AppFont.pointSizeF())));
    if (const std::optional<bool> bold = settings.flag(General::Section, General::FontBold, Globals::AppFont.bold()))
        Globals::AppFont.setBold(*bold);
    m_refusedSettings = settings.takeRefused();
    Globals::CurrentModel = ArkiFunz::ReadIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), ini);
    Globals::AppFont.setStrikeOut(false);
    Globals::AppFont.setUnderline(false);
    // A value of [53377] that does not read is told with the others once
    // the dictionary is loaded, and the reading goes on.
    try {
        if (auto& load = app::Services().RQ53377LoadIni)
            m_refusedSettings.append(load());
    } catch (const basic::RuntimeError& e) {
        platform::ui::MsgBox(e.description(), OKOnly);
    }
    Globals::PortableConnected = false;
    Globals::PortableLotCount = 0;
}

void Fprinter::LoadPrinter()
{
    basic::PassOver([this] { init_globals(); });
    basic::PassOver([] { Globals::LoadTempDegree(); });
    // The toolbar is laid out whether or not the dictionary is there.
    basic::PassOver([this] { SetUpperButtonsStatus(); });
    const QString dictPath = Globals::AppPath + Globals::DictFileName;
    if (!ArkiFunz::FileExists(dictPath)) {
        platform::ui::MsgBox(QStringLiteral("The dictionary file %1 is missing.").arg(dictPath), OKOnly);
        Globals::TellRefusedSettings(std::exchange(m_refusedSettings, {}));
        return;
    }
    basic::PassOver([&] { ArkiFunz::LoadDictionarySection(QStringLiteral("Printer"), dictPath, Globals::DictTexts); });
    Globals::TellRefusedSettings(std::exchange(m_refusedSettings, {}));
    basic::PassOver([this] { init_strings(); });
    setWindowTitle(Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);
    putmsg(D(36));

    // The model list: every row of table Printer of instr.mdb, which stays
    // open until the program ends.
    // A database that is damaged or locked by another program is named with
    // the reason before the empty list ends the program.
    QString unreadable;
    try {
        Globals::OpenInstrumentTable(Globals::AppPath, Globals::PrinterTable, Globals::PrinterRecordset);
    } catch (const basic::RuntimeError& e) {
        if (e.number() == platform::db::DbErr::Damaged || e.number() == platform::db::DbErr::FileInUse)
            unreadable = e.description();
    }
    basic::PassOver([this] {
        if (!Globals::PrinterRecordset)
            return;
        for (const QString& model : Globals::ReadModelList(*Globals::PrinterRecordset, true))
            addSorted(cmb_model, model);
    });
    if (cmb_model->count() == 0) {
        if (!unreadable.isEmpty())
            platform::ui::MsgBox(unreadable, OKOnly | Critical);
        platform::ui::setScreenMousePointer(Globals::DefaultMousePointer);
        platform::ui::MsgBox(D(38), OKOnly | Exclamation);
        app::EndProgram();
        return;
    }
    // The list is as wide as its design, or as its longest model name needs.
    cmb_model->resize(std::max(platform::ui::twipsToPixelsX(kComboDesignWidth, this),
                               cmb_model->sizeHint().width()),
                      cmb_model->height());
    // Selecting raises the list's click (cmb_model_Click).
    basic::PassOver([this] { ArkiFunz::SelectComboText(cmb_model, Globals::CurrentModel); });

    try {
        if (MSComm1->PortOpen())
            MSComm1->setPortOpen(false);
        // The RQ197X meters open their port at connect.
        if (!isRQ197X(Globals::CurrentModel))
            MSComm1->setPortOpen(true);
        {
            QWidget* statusWindow = new Fstatus(nullptr);
            // The frame takes the window's designed size, so that the rows
            // show from the start.
            const QSize designed = statusWindow->size();
            m_mdi->addSubWindow(statusWindow)->resize(designed);
            statusWindow->setWindowTitle(D(36));
            statusWindow->show();
        }
        if (auto& load = app::Services().get_printercmd)
            load();
        activateWindow();
    } catch (const basic::RuntimeError&) {
        platform::ui::MsgBox(D(26), OKOnly);
    }
}

void Fprinter::init_strings()
{
    // An entry the dictionary does not fill leaves the design caption.
    auto caption = [](QPushButton* b, int n) {
        if (!D(n).isEmpty())
            b->setText(D(n));
    };
    setWindowTitle(D(1));
    caption(b_settings, 2);
    caption(b_connect, 3);
    caption(b_getlot, 5);
    caption(b_exit, 6);
    caption(b_help, 39);
    caption(b_about, 40);
    caption(b_open, 51);
    caption(DBMenuCmd, 261);
    putmsg(D(36));
    caption(DelLotCmd, 309);
    const QFont font = Globals::AppScreenFont();
    for (QWidget* w : std::initializer_list<QWidget*>{b_settings, b_connect, b_getlot, b_exit, b_help, b_about,
                                                      status, b_open, DBMenuCmd})
        w->setFont(font);
}

void Fprinter::save_ini()
{
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    const QString& ini = Globals::IniPath;
    auto write = [&ini](const char* section, const char* key, const QString& value) {
        ArkiFunz::WriteIni(QLatin1String(section), QLatin1String(key), value, ini);
    };
    write("Printer", "PortIndex", QString::number(Globals::PortListIndex));
    write("Printer", "Port", QString::number(MSComm1->CommPort()));
    // The entry the settings dialog shows for the rate, so that the two keys
    // agree also for a rate its list adds.
    const int listed = isRQ197X(cmb_model->currentText()) ? Globals::ShortBaudList
                                                          : int(std::size(Globals::BaudListRates));
    write("Printer", "BaudIndex",
          QString::number(Globals::ShownBaudListEntry(Globals::BaudRateText.toInt(), listed)));
    write("Printer", "Baud", Globals::BaudRateText);
    write("Printer", "Instrument", cmb_model->currentText());
    write("Printer", "CommType", QString::number(Globals::CommKind));
    write("Printer", "USBPort", QString::number(Globals::UsbPortNumber));
    ArkiFunz::WriteDictionaryName(Globals::DictFileName, Globals::AppPath, ini);
    write("General", "FontName", Globals::AppFont.family());
    // The size rounded to a whole number, halves to even.
    write("General", "FontSize", QString::number(qint64(std::nearbyint(Globals::AppFont.pointSizeF()))));
    write("General", "FontBold", Globals::AppFont.bold() ? QStringLiteral("-1") : QStringLiteral("0"));
    write("General", "HelpFile", Globals::HelpFileName);
    write("General", "Excel4Format", Globals::SaveAsExcel4 ? QStringLiteral("-1") : QStringLiteral("0"));
    if (auto& save = app::Services().RQ53377SaveIni)
        save();
}

void Fprinter::UnloadPrinter()
{
    if (Globals::PortableConnected) {
        // On a port that the Exit button has already closed the end command
        // fails; the shutdown goes on.
        basic::PassOver([] {
            if (auto& send = app::Services().SendEndCommand)
                send();
        });
        basic::PassOver([] {
            if (auto& down = app::Services().printer_unconnect)
                down();
        });
    }
    save_ini();
    Globals::CloseInstanceMutex();
}

void Fprinter::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    {
        // The settings of the exit go to each file at once, before the end.
        const ArkiFunz::IniWriteBatch writes;
        if (Globals::PortableMode == 1) {
            UnloadPrinter();
            if (auto& save = app::Services().SaveLotTags)
                basic::PassOver(save);
        }
        if (auto& save = app::Services().RQ53377SaveIni)
            basic::PassOver(save);
        basic::PassOver([] { Globals::SaveTempDegree(); });
        basic::PassOver([] { Modulo1::RestoreRegionalSettings(); });
    }
    app::EndProgram();
}

QString Fprinter::putmsg(const QString& text)
{
    const QString previous = status->text();
    status->setText(text);
    return previous;
}

void Fprinter::ResizePrinter()
{
    if (isMinimized())
        return;
    const int W = int(platform::ui::pixelsToTwipsX(width(), this));
    const int comboW = int(platform::ui::pixelsToTwipsX(cmb_model->width(), this));
    // Delete Lot as wide as its caption needs in the user's language.
    const int delLotW =
        std::max(kDelLotWidth, int(platform::ui::pixelsToTwipsX(DelLotCmd->sizeHint().width(), this)));
    int statusW = W - comboW - kHelpWidth - kAboutWidth - 360;
    if (isRQ197X(Globals::CurrentModel))
        statusW -= delLotW;
    const int comboLeft = W - comboW - 120;
    const int aboutLeft = comboLeft - kAboutWidth - 60;
    const int helpLeft = aboutLeft - kHelpWidth - 60;
    const int delLotLeft = aboutLeft - kHelpWidth - delLotW - 120;
    // A window narrower than the toolbar gives the status panel no width.
    place(status, 45, kLowerTop, std::max(0, statusW), kLowerHeight + 40);
    cmb_model->move(platform::ui::twipsToPixelsX(comboLeft, this), cmb_model->y());
    place(b_about, aboutLeft, kLowerTop, kAboutWidth, kLowerHeight);
    place(b_help, helpLeft, kLowerTop, kHelpWidth, kLowerHeight);
    place(DelLotCmd, delLotLeft, kLowerTop, delLotW, kLowerHeight);
}

void Fprinter::SetUpperButtonsStatus()
{
    DBMenuCmd->setVisible(Globals::CurrentModel.trimmed() == QLatin1String("RQ 53377"));
    placeUpperButtons();
}

void Fprinter::placeUpperButtons()
{
    const bool logger = Globals::CurrentModel.trimmed() == QLatin1String("RQ 53377");
    auto left = [this](QPushButton* b, int twips) {
        b->setGeometry(platform::ui::twipsToPixelsX(twips, this), b->y(), platform::ui::twipsToPixelsX(1400, this),
                       b->height());
    };
    left(b_settings, 2520);
    left(b_connect, logger ? 3920 : 3940);
    left(b_getlot, logger ? 5320 : 5340);
    left(b_open, logger ? 6720 : 6740);
    if (logger)
        left(DBMenuCmd, 8120);
    left(b_exit, logger ? 9520 : 8140);
    // A caption longer in the user's language widens its button, and the
    // buttons right of it move along.
    platform::ui::FitCaptions(SSPanel1);
}

bool Fprinter::eventFilter(QObject* watched, QEvent* event)
{
    // A new caption (Connect and Disconnect, a language) lays the toolbar
    // out again.
    if (watched == SSPanel1 && event->type() == QEvent::LayoutRequest)
        placeUpperButtons();
    return QMainWindow::eventFilter(watched, event);
}

void Fprinter::cmb_model_Click()
{
    const QString chosen = cmb_model->currentText();
    if (chosen.trimmed() != Globals::CurrentModel.trimmed()) {
        if (chosen.trimmed() == QLatin1String("RQ 53377")) {
            if (auto& save = app::Services().RQ53377SaveIni)
                save();
        }
        Globals::CurrentModel = chosen;
        if (auto& load = app::Services().get_printercmd)
            load();
        SetUpperButtonsStatus();
    }
    const QString model = Globals::CurrentModel.trimmed();
    const bool singleRow = model == QLatin1String("Y 791") || model == QLatin1String("RQ 56246-77");
    if (auto& setRows = app::Services().SetStatusSheetMaxRow)
        setRows(singleRow ? 1 : 16384);
    if (model == QLatin1String("RQ 53377")) {
        if (auto& captions = app::Services().RQ53377_LoadPopupMenuCaption)
            captions();
        DelLotCmd->setVisible(false);
    } else {
        DelLotCmd->setVisible(isRQ197X(model));
    }
    ResizePrinter();
}

void Fprinter::b_settings_Click()
{
    auto* dialog = new Fpsettings(this);
    const bool portOpen = MSComm1->PortOpen();
    // The baud list shows the rate the port runs at.
    const int rate = Globals::SettingsBaud(MSComm1->Settings());
    if (!isRQ197X(Globals::CurrentModel)) {
        dialog->cmb_port->setCurrentIndex(Globals::PortListIndex);
        dialogs::ShowBaudRate(dialog->cmb_baud, rate);
    } else {
        dialog->RQ197Xcmb_port->setCurrentIndex(Globals::PortListIndex);
        dialog->RQ197XCOMMEdBox->setText(QStringLiteral("%1").arg(Globals::UsbPortNumber, 2, 10, QLatin1Char('0')));
        dialogs::ShowBaudRate(dialog->RQ197Xcmb_baud, rate);
        if (Globals::CommKind == 0)
            dialog->RQ197Xcmb_port->setEnabled(!portOpen);
        else if (Globals::CommKind == 1)
            dialog->RQ197XCOMMEdBox->setEnabled(!portOpen);
    }
    dialog->optExcel4->setChecked(Globals::SaveAsExcel4);
    platform::ui::prompts().showModal(dialog);
    delete dialog;
    if (b_getlot->isEnabled())
        b_getlot->setFocus();
    else
        b_connect->setFocus();
}

void Fprinter::DBMenuCmd_Click()
{
    database::ShowDBMenu(this);
}

void Fprinter::DelLotCmd_Click()
{
    if (!Globals::RQ197XPortableConnected)
        return;
    Globals::SheetOperation = 4;
    platform::ui::ShowModalWindow<dialogs::RQ988Operations>(this);
}

void Fprinter::b_about_Click()
{
    form_about::ShowModal(this);
}

void Fprinter::b_exit_Click()
{
    // The open windows are asked first: a lot window that refuses to close
    // keeps the program running with its port and its single-instance guard.
    if (!closeChildWindows())
        return;
    if (MSComm1->PortOpen())
        MSComm1->setPortOpen(false);
    Globals::CloseInstanceMutex();
    close();
}

bool Fprinter::closeChildWindows()
{
    m_mdi->closeAllSubWindows();
    return m_mdi->subWindowList().isEmpty();
}

void Fprinter::closeEvent(QCloseEvent* event)
{
    if (m_unloaded || app::ProgramEnded()) {
        event->accept();
        return;
    }
    // Every child window gets its close request first; in Bench-Top
    // operation the bench window's exit ends the program itself.
    if (!closeChildWindows()) {
        event->ignore();
        return;
    }
    if (!app::ProgramEnded())
        MDIForm_Unload();
    event->accept();
}

void Fprinter::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}
