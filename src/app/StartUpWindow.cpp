#include "app/StartUpWindow.h"

#include "core/AppIdentity.h"
#include "core/CenterForm.h"
#include "core/IniFiles.h"
#include "core/IniWriteBatch.h"
#include "core/RegionalOverride.h"
#include "database/FirstRun.h"
#include "core/Globals.h"
#include "core/InstanceMutex.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "core/ShellGlobals.h"
#include "app/ProductArt.h"
#include "core/Subsystems.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/FitText.h"
#include "platform/ui/Fonts.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kMissing = QStringLiteral("Boh!");

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    platform::ui::setGeometryTwips(l, left, top, width, height);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setFont(platform::ui::legacyFont(QStringLiteral("MS Sans Serif"), 9.75));
    return l;
}

} // namespace

frmStartUp::frmStartUp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStartUp"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(platform::ui::twipsToRect(0, 0, 6045, 3120).size());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    platform::ui::setGeometryTwips(Image1, 120, 120, 5835, 1335);
    Image1->setScaledContents(true);
    // The database driver and the image formats load on other threads (once
    // per run) while the window loads: both are needed as soon as a mode is
    // chosen.
    app::LoadPluginsInBackground();

    label1 = makeLabel(this, "label1", QStringLiteral("Name:"), 240, 1635, 1650, 255, Qt::AlignRight);
    lab_name = makeLabel(this, "lab_name", QString(), 2340, 1635, 3315, 255, Qt::AlignLeft);
    label3 = makeLabel(this, "label3", QStringLiteral("Company:"), 195, 1950, 1695, 255, Qt::AlignRight);
    lab_company = makeLabel(this, "lab_company", QString(), 2340, 1950, 3315, 375, Qt::AlignLeft);

    Command1 = new QPushButton(QStringLiteral("&Portable"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    platform::ui::setGeometryTwips(Command1, 120, 2400, 2760, 555);
    Command2 = new QPushButton(QStringLiteral("&Bench-Top"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    platform::ui::setGeometryTwips(Command2, 3150, 2400, 2775, 555);
    // Enter chooses Bench-Top unless the user moved the focus to Portable.
    Command2->setDefault(true);
    Command2->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command2_Click(); }); });
}

frmStartUp::~frmStartUp() = default;

void frmStartUp::Form_Load()
{
    ModeChosen = false;
    Globals::DefaultMousePointer = platform::ui::screenMousePointer();
    ArkiFunz::InitAppIdentity();
    Globals::IniPath = Globals::AppFolder + QStringLiteral("8944.ini");

    // A name or company the setup program never wrote shows empty.
    auto userText = [](const char* key) {
        const QString v = ArkiFunz::ReadIni(QStringLiteral("General"), QLatin1String(key), Globals::IniPath);
        return v == kMissing ? QString() : v;
    };
    lab_name->setText(userText("Name"));
    lab_company->setText(userText("Company"));

    QString dictName = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Dictionary"), Globals::IniPath);
    if (dictName == kMissing)
        dictName = QStringLiteral("8944en.voc");
    const QString dictPath = Globals::AppFolder + dictName;
    // Every message box and file dialog of the run speaks the user's language.
    ArkiFunz::LoadDialogTexts(dictPath);
    // The start-up window always reads section [Printer], whatever mode follows.
    const struct {
        const char* key;
        QPushButton* button;
        QLabel* label;
    } captions[] = {
        {"163", Command1, nullptr},
        {"164", Command2, nullptr},
        {"068", nullptr, label1},
        {"069", nullptr, label3},
    };
    for (const auto& c : captions) {
        // Read in the dictionary's code page, as the windows read their texts.
        const QString text = ArkiFunz::ReadDictionaryIni(QStringLiteral("Printer"), QLatin1String(c.key), dictPath);
        if (text == kMissing)
            continue;
        if (c.button)
            c.button->setText(text);
        else
            c.label->setText(text);
    }
    setWindowTitle(Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);

    if (!Globals::CreateInstanceMutex()) {
        app::ShowWindowIcon();
        QString message = ArkiFunz::ReadDictionaryIni(QStringLiteral("Index"), QStringLiteral("003"), dictPath);
        if (message == kMissing)
            message = QStringLiteral("Application already running");
        platform::ui::MsgBox(message, platform::ui::Mb::OKOnly);
        unload();
        return;
    }
    {
        // The settings of the start go to each file at once.
        const ArkiFunz::IniWriteBatch writes;
        basic::PassOver([] { Modulo1::OverrideRegionalSettings(); });
        basic::PassOver([] { Util::ReadSeparators(); });
    }
    // The window's size and place come last, when the fonts are ready.
    // Captions longer than their design width in the desktop's font widen
    // their controls, and the window with them.
    platform::ui::FitCaptions(this);
    ArkiFunz::CenterForm(this);
}

void frmStartUp::drawPictures()
{
    if (m_picturesStarted)
        return;
    m_picturesStarted = true;
    // The picture and the windows' icon are drawn on threads beside the
    // window as it shows, once the window has its fonts. Each goes in place
    // as soon as it is drawn: the picture into Image1, the icon on every
    // window.
    app::ShowWhenDrawn(Image1, [size = Image1->size(), name = Globals::AppProductName] {
        return app::ProductPictureImage(size, name);
    });
    app::ShowWindowIcon();
}

void frmStartUp::Command1_Click()
{
    ChooseMode(1);
}

void frmStartUp::Command2_Click()
{
    ChooseMode(0);
}

void frmStartUp::ChooseMode(int portableMode)
{
    Globals::PortableMode = portableMode;
    platform::ui::HourglassGuard hourglass;
    // The first run's logger settings are written before either mode reads
    // them; the instrument database is opened here for the first time, not
    // while the window is still to show.
    basic::PassOver([] { Globals::FirstRunCheck(); });
    auto* main = new app::MainWindow();
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->MDIForm_Load();
    if (app::ProgramEnded())
        return;
    main->showMaximized();
    ModeChosen = true;
    unload();
}

void frmStartUp::Form_Unload()
{
    if (!ModeChosen)
        Globals::CloseInstanceMutex();
}

void frmStartUp::unload()
{
    if (m_unloaded)
        return;
    close();
}

void frmStartUp::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::closeEvent(event);
}

void frmStartUp::showEvent(QShowEvent* event)
{
    drawPictures();
    QDialog::showEvent(event);
}

void frmStartUp::keyPressEvent(QKeyEvent* event)
{
    // The window has no Cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
