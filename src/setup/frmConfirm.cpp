/*
 * Shows the entries once more, then either saves them and ends setup or hands control back to the
 * options window. That window fills the value labels and disables itself before it shows this one.
 * OK calls its create_ini and ends the program on success; Back closes the window, and the close
 * event enables the options window again. Closing does not destroy the object, so the same one
 * serves the next round.
 */
#include "setup/frmConfirm.h"

#include "platform/ui/Fonts.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Twips.h"
#include "setup/SetupFiles.h"
#include "setup/SetupProgram.h"
#include "setup/frmOptions.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace quenlow {

using platform::ui::legacyFont;
using platform::ui::setGeometryTwips;

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
              const QFont& font, Qt::Alignment horizontal = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(horizontal | Qt::AlignTop);
    l->setFont(font);
    // The value labels show what the user typed; as plain text, a name containing "<b>" appears
    // literally instead of being read as markup.
    l->setTextFormat(Qt::PlainText);
    setGeometryTwips(l, left, top, width, height);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true);
    setGeometryTwips(b, left, 2100, 1452, 420);
    return b;
}

} // namespace

// The options window creates this object and deletes it in its destructor, so m_options stays
// valid as long as this window exists.
frmConfirm::frmConfirm(frmOptions* options) : QWidget(nullptr), m_options(options)
{
    // A window of its own, not a child of the options window, which is
    // disabled while this one is shown.
    setObjectName(QStringLiteral("frmConfirm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(legacyFont(QStringLiteral("MS Sans Serif"), 8.25));
    setFixedSize(platform::ui::twipsToRect(0, 0, 6825, 2700).size());

    const QFont heading = legacyFont(QStringLiteral("MS Sans Serif"), 12);
    const QFont value = legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    Label5 = label(this, "Label5", QStringLiteral("Please confirm the following settings:"), 180, 120, 6135, 255, value);
    Label3 = label(this, "Label3", QStringLiteral("Name:"), 420, 540, 1695, 315, heading, Qt::AlignRight);
    lblName = label(this, "lblName", QString(), 2235, 600, 4335, 255, value);
    Label4 = label(this, "Label4", QStringLiteral("Company:"), 120, 960, 1995, 315, heading, Qt::AlignRight);
    lblCompany = label(this, "lblCompany", QString(), 2235, 1020, 4335, 255, value);
    Label2 = label(this, "Label2", QStringLiteral("Language:"), 120, 1410, 1995, 375, heading, Qt::AlignRight);
    lblLanguage = label(this, "lblLanguage", QString(), 2235, 1470, 4335, 255, value);
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"), 1410);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Back"), 3990);
    // Back comes first in the tab order and receives the focus on showing, so Enter pressed out of
    // habit returns to the entries instead of writing them.
    setTabOrder(cmdCancel, cmdOK);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmConfirm::~frmConfirm() = default;

void frmConfirm::Form_Load()
{
    setWindowTitle(ApplicationTitle);
    ArkiFunz::CenterForm(this);
}

void frmConfirm::cmdOK_Click()
{
    bool written = false;
    {
        // The inner block ends the hourglass before EndProgram runs.
        platform::ui::HourglassGuard hourglass;
        written = m_options->create_ini();
    }
    // A failed write was reported; the user may try again or go back.
    if (written)
        EndProgram(0);
}

void frmConfirm::cmdCancel_Click()
{
    close();
}

void frmConfirm::closeEvent(QCloseEvent* event)
{
    // Once the program has ended, the options window must not come back to life, so the unload
    // step is skipped and the close simply goes through.
    if (!ProgramEnded())
        Form_Unload();
    event->accept();
}

void frmConfirm::Form_Unload()
{
    m_options->setEnabled(true);
    // The next Ok shows the window loaded afresh.
    Form_Load();
}

} // namespace quenlow
