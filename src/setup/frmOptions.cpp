/*
 * Collects name, company and language, puts a shipped instrument database in place, and writes the
 * settings when the confirmation window asks for it. Form_Load must run first: it settles the mode
 * and the application folder, creates the confirmation window and fills the fields. From there
 * b_ok_Click passes control to the confirmation window, which calls create_ini here or enables
 * this window again. The entry fields remain the source of what is written; the confirmation
 * window holds copies for display. Closing is refused until EndProgram has been called.
 */
#include "setup/frmOptions.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "setup/SetupFiles.h"
#include "setup/SetupProgram.h"
#include "setup/frmConfirm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSessionManager>

namespace quenlow {

namespace Mb = platform::ui::Mb;
using platform::ui::MsgBox;
using platform::ui::setGeometryTwips;

namespace {

QLabel* rightLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                   int height)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setFont(platform::ui::legacyFont(QStringLiteral("Arial"), 12));
    setGeometryTwips(l, left, top, width, height);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter presses the button that has the focus; neither is the default.
    b->setAutoDefault(true);
    setGeometryTwips(b, left, top, 1452, 420);
    return b;
}

} // namespace

frmOptions::frmOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    // Fixed border, a title and nothing else: no system menu, no close,
    // minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(platform::ui::legacyFont(QStringLiteral("Arial"), 8.25));
    // Sizes are in twips, 1440 to the inch: at 96 dpi 5655 by 2400 makes 377 by 160 pixels.
    setFixedSize(platform::ui::twipsToRect(0, 0, 5655, 2400).size());

    Label3 = rightLabel(this, "Label3", QStringLiteral("Name:"), 360, 240, 1695, 315);
    tb_name = new QLineEdit(this);
    tb_name->setObjectName(QStringLiteral("tb_name"));
    setGeometryTwips(tb_name, 2175, 240, 3225, 312);
    Label4 = rightLabel(this, "Label4", QStringLiteral("Company:"), 60, 720, 1995, 315);
    tb_company = new QLineEdit(this);
    tb_company->setObjectName(QStringLiteral("tb_company"));
    setGeometryTwips(tb_company, 2175, 720, 3225, 312);
    Label2 = rightLabel(this, "Label2", QStringLiteral("Language: "), 60, 1200, 2235, 375);
    cmb_language = new QComboBox(this);
    cmb_language->setObjectName(QStringLiteral("cmb_language"));
    cmb_language->setEditable(false);
    setGeometryTwips(cmb_language, 2400, 1200, 1695, 330);
    b_ok = button(this, "b_ok", QStringLiteral("Ok"), 1080, 1800);
    cmdExitSetup = button(this, "cmdExitSetup", QStringLiteral("Exit Setup"), 3180, 1800);

    setTabOrder(tb_name, tb_company);
    setTabOrder(tb_company, cmb_language);
    setTabOrder(cmb_language, b_ok);
    setTabOrder(b_ok, cmdExitSetup);
    tb_name->setFocus();

#if QT_CONFIG(sessionmanager)
    // A log-off or shutdown does not close setup either.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) {
        // A session manager can be cancelled only while it allows interaction. After EndProgram
        // the log-off is let through.
        if (!ProgramEnded() && manager.allowsInteraction())
            manager.cancel();
    });
#endif
    connect(b_ok, &QPushButton::clicked, this, [this] { b_ok_Click(); });
    connect(cmdExitSetup, &QPushButton::clicked, this, [this] { cmdExitSetup_Click(); });
}

frmOptions::~frmOptions()
{
    // The confirmation window is created without a parent, so Qt's parent-child cleanup would not
    // delete it.
    delete m_confirm;
}

void frmOptions::Form_Load(const QString& commandLine)
{
    setWindowTitle(ApplicationTitle);
    ArkiFunz::CenterForm(this);

    const std::optional<int16_t> mode = SetupModeFromCommandLine(commandLine);
    if (!mode) {
        // Checked before anything is changed.
        MsgBox(QStringLiteral("Execution error"), Mb::OKOnly, QStringLiteral("Setup"));
        EndProgram(1);
        // EndProgram returns to its caller, since Qt's exit only asks the event loop to stop.
        // Without this return the load would go on without a mode and could replace the database.
        return;
    }
    SetupMode = *mode;
    // Must be set before replaceInstrumentDatabase, which builds both of its paths from it.
    AppFolder = ArkiFunz::ReadAppIdentity();

    m_confirm = new frmConfirm(this);
    m_confirm->Form_Load();

    // Runs in both modes; a failure is reported there and the load goes on with the installed
    // database.
    replaceInstrumentDatabase();

    // Mode 0 starts from the stored settings. Mode 1 leaves name and company as they are and the
    // language on the first row.
    if (SetupMode == 0) {
        // Shown as read: a missing key shows as "Boh!".
        tb_name->setText(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Name"), IniFile()));
        tb_company->setText(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Company"), IniFile()));
    }
    cmb_language->clear();
    // The entries are added in table order, because preselectLanguage and create_ini use the list
    // index as the table row.
    for (const LanguageRow& row : LanguageTable())
        cmb_language->addItem(row.entry);
    cmb_language->setCurrentIndex(0);
    if (SetupMode == 0)
        preselectLanguage();
}

void frmOptions::replaceInstrumentDatabase()
{
    // A shipped newinstr.mdb takes the place of instr.mdb in one step, so a
    // failure leaves the installed database whole. There is no copy from
    // another folder: the shipped file lies in the application folder.
    const QString shipped = AppFolder + QStringLiteral("newinstr.mdb");
    const QString installed = AppFolder + QStringLiteral("instr.mdb");
    // Without a shipped file there is nothing to do and nothing to report. A successful
    // replacement renames that file away, so the next run normally ends here.
    if (!ArkiFunz::FileExists(shipped))
        return;
    QString reason;
    // A damaged or foreign file never takes the place of a good database.
    if (!ArkiFunz::CheckInstrumentDatabase(shipped, &reason)) {
        MsgBox(QStringLiteral("The new instrument database cannot be used: %1\n"
                              "The database installed before stays in use.")
                   .arg(reason),
               Mb::OKOnly | Mb::Exclamation, ApplicationTitle);
        return;
    }
    // Both names lie in the same folder, which suits rename(): it cannot move a file to another
    // file system. The message gives the system's reason and both paths.
    if (!ArkiFunz::ReplaceFileByRename(shipped, installed, &reason))
        MsgBox(QStringLiteral("The instrument database could not be replaced: %1 Src: %2 Dst: %3\n"
                              "The database installed before stays in use.")
                   .arg(reason, shipped, installed),
               Mb::OKOnly | Mb::Exclamation, ApplicationTitle);
}

void frmOptions::preselectLanguage()
{
    // A repeated setup starts from the language stored by the previous one.
    const QString stored =
        ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Dictionary"), IniFile()).trimmed();
    // Compared without regard to case: a stored "8944FR.VOC" selects index 1, French. "Boh!" from
    // a missing key, or an unknown name, matches no row and leaves index 0 selected.
    const auto& table = LanguageTable();
    for (int i = 0; i < int(table.size()); ++i)
        if (stored.compare(table[i].dictionary, Qt::CaseInsensitive) == 0)
            cmb_language->setCurrentIndex(i);
}

void frmOptions::b_ok_Click()
{
    // The labels are filled again at each press, so a round after Back shows the edited entries.
    // create_ini reads the fields and not these labels; disabling this window keeps the user from
    // changing the fields while the labels are on show.
    m_confirm->lblName->setText(tb_name->text());
    m_confirm->lblCompany->setText(tb_company->text());
    m_confirm->lblLanguage->setText(cmb_language->currentText());
    setEnabled(false);
    m_confirm->show();
    m_confirm->cmdCancel->setFocus();
}

void frmOptions::cmdExitSetup_Click()
{
    // The second button, No, is the default, so a hasty Enter keeps setup open. Yes ends with code
    // 1, which tells the caller that no settings were completed.
    const int answer = MsgBox(QStringLiteral("Setup is not complete. Exit Setup?"),
                              Mb::YesNo | Mb::Question | Mb::DefaultButton2, ApplicationTitle);
    if (answer == Mb::Yes)
        EndProgram(1);
}

bool frmOptions::create_ini()
{
    const QString ini = IniFile();
    // currentIndex() is -1 when nothing is selected; max() turns that into row 0, where at() would
    // otherwise throw.
    const LanguageRow& row = LanguageTable().at(std::max(0, cmb_language->currentIndex()));
    const std::pair<const char*, QString> keys[] = {
        {"Dictionary", row.dictionary},
        {"Name", tb_name->text().trimmed()},
        {"Company", tb_company->text().trimmed()},
        {"HelpFile", row.helpFile},
        {"FontName", FontNameValue},
        {"FontSize", FontSizeValue},
        {"FontBold", FontBoldValue},
    };
    // The graph's display as shipped: lines without markers, one decimal on
    // every axis. What the user chose in the range dialog stays.
    const std::pair<const char*, QString> graphKeys[] = {
        {"CheckPoint", QStringLiteral("0")}, {"CheckLine", QStringLiteral("1")}, {"NDec1", QStringLiteral("1")},
        {"NDec2", QStringLiteral("1")},      {"NDec3", QStringLiteral("1")},     {"NDec4", QStringLiteral("1")},
    };
    // Reports a failure itself and names the file, so the loops below only have to stop.
    auto write = [&](const char* section, const char* key, const QString& value) {
        if (ArkiFunz::WriteIni(QLatin1String(section), QLatin1String(key), value, ini))
            return true;
        MsgBox(QStringLiteral("The settings could not be written to %1.\n"
                              "Check that the folder and the file may be written, then press OK again.")
                   .arg(ini),
               Mb::OKOnly | Mb::Exclamation, ApplicationTitle);
        return false;
    };
    // The first failure ends the writing, so the user sees one message and not one per key. Keys
    // already written stay in the file; pressing OK again starts from the first key and writes
    // them anew.
    for (const auto& [key, value] : keys)
        if (!write("General", key, value))
            return false;
    // The read comes first and guards the write: a stored NDec1 of 3 stays 3, while a missing
    // NDec1 becomes 1. The General keys above are overwritten each time.
    for (const auto& [key, value] : graphKeys)
        if (ArkiFunz::ReadIni(QStringLiteral("Graph"), QLatin1String(key), ini) == ArkiFunz::MissingIniValue
            && !write("Graph", key, value))
            return false;
    return true;
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    // Only the program ends this window, and it does so by ending outright.
    if (ProgramEnded())
        event->accept();
    else
        event->ignore();
}

} // namespace quenlow
