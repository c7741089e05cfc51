/*
 * Shows a fixed-size box with the product's name and version, two dictionary texts and the
 * contents of a text file. The constructor only lays out the controls; Form_Load fills them and
 * may make the box taller, so it has to run before the box is shown. ShowModal does both in that
 * order on a box of its own.
 */
#include "dialogs/AboutBox.h"

#include "core/AppIdentity.h"
#include "core/CenterForm.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/basic/Strings.h"
#include "platform/basic/CodePage.h"
#include "platform/os/FileRead.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ArkiFunz {

// An empty file gives nullopt, which Form_Load treats just like a file that could not be read.
std::optional<QString> JoinTextLines(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    return basic::SplitLines(platform::os::decodeAnsi(bytes)).join(QStringLiteral("\r\n"));
}

} // namespace ArkiFunz

form_about::form_about(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_about"));
    // CustomizeWindowHint with only the title hint leaves out the close button in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel and the box measures 424 by 358.
    setFixedSize(platform::ui::twipsToRect(0, 0, 6360, 5370).size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    platform::ui::setGeometryTwips(Text1, 120, 60, 6090, 2655);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setFont(platform::ui::legacyFont(QStringLiteral("MS Sans Serif"), 8.25));

    // The labels are centred and let the grey of the dialog show through; Label1 is set to left
    // alignment afterwards.
    auto label = [this](const char* name, int left, int top, int width, int height) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        platform::ui::setGeometryTwips(l, left, top, width, height);
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    lab_title = label("lab_title", 120, 3060, 6195, 375);
    const QFont titleFont = platform::ui::legacyFont(QStringLiteral("Times New Roman"), 15.75, true);
    lab_title->setFont(titleFont);
    QPalette titlePal = lab_title->palette();
    // In BGR order the high byte is blue: 400000 is red 00, green 00, blue 40, a dark blue.
    titlePal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x40)); // BGR 400000
    lab_title->setPalette(titlePal);
    Label3 = label("Label3", 120, 3540, 6195, 315);
    Label2 = label("Label2", 105, 4020, 6210, 435);
    Label2->setWordWrap(true);
    b_ok = new QPushButton(QStringLiteral("Ok"), this);
    b_ok->setObjectName(QStringLiteral("b_ok"));
    platform::ui::setGeometryTwips(b_ok, 2625, 4500, 1092, 432);
    b_ok->setDefault(true);
    Label1 = label("Label1", 60, 5100, 6255, 195);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setWordWrap(true);
    connect(b_ok, &QPushButton::clicked, this, &form_about::b_ok_Click);
}

void form_about::Form_Load()
{
    ArkiFunz::CenterForm(this);
    const QString title = Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText;
    setWindowTitle(title);
    lab_title->setText(title);
    // lab_title is left out and keeps its own larger font. The fonts are set before the height is
    // measured below, since the wrapping depends on them.
    for (QLabel* l : {Label1, Label2, Label3})
        l->setFont(Globals::AppScreenFont());
    Label2->setText(Globals::AppCompanyName);
    Label1->setText(Globals::DictTexts.value(104));
    Label3->setText(Globals::DictTexts.value(105));
    // The notice at the bottom takes as many lines as its text needs.
    const int needed = Label1->heightForWidth(Label1->width());
    // If the label is 13 pixels high and needs 39, label and box both grow by 26. Label1 is the
    // lowest control, so nothing has to be moved out of its way.
    if (needed > Label1->height()) {
        const int grow = needed - Label1->height();
        Label1->resize(Label1->width(), needed);
        setFixedHeight(height() + grow);
    }

    // Only a regular file is read (a pipe or device in its place is not
    // waited on), at most a megabyte.
    const platform::os::FileContent file =
        platform::os::readRegularFile(Globals::AppPath + QStringLiteral("ABOUT.TXT"), 1024 * 1024);
    std::optional<QString> text;
    if (file.ok())
        text = ArkiFunz::JoinTextLines(file.bytes);
    // The message does not stop the box: ShowModal still shows it, with Text1 empty.
    if (!text) {
        platform::ui::MsgBox(Globals::DictTexts.value(103), platform::ui::Mb::OKOnly);
        return;
    }
    // m_text keeps the CR LF form for aboutText; only the copy given to the edit is changed.
    m_text = *text;
    // The edit shows line breaks as LF.
    Text1->setPlainText(QString(m_text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void form_about::b_ok_Click()
{
    accept();
}

// The box lives on the stack and is destroyed, with its child controls, on return.
void form_about::ShowModal(QWidget* parent)
{
    form_about box(parent);
    box.Form_Load();
    platform::ui::prompts().showModal(&box);
}
