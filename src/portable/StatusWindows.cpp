#include "portable/StatusWindows.h"

#include "app/Globals.h"
#include "app/MainWindow.h"
#include "platform/book/F1Book.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<Fstatus> g_status;
QPointer<FrmGlp> g_glp;
} // namespace

Fstatus::Fstatus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Fstatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FB1Sts = new platform::book::F1Book(this);
    FB1Sts->setObjectName(QStringLiteral("FB1Sts"));
    layout->addWidget(FB1Sts);
    setWindowTitle(Globals::DictTexts.value(19));
    FB1Sts->SetSheetName(1, Globals::DictTexts.value(162));
    resize(600, 300);
    g_status = this;
}

Fstatus::~Fstatus() = default;

Fstatus* Fstatus::instance()
{
    return g_status.data();
}

FrmGlp::FrmGlp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGLP"));
    setWindowTitle(QStringLiteral("GLP"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* inner = new QVBoxLayout(frame);
    txtGLP = new QPlainTextEdit(frame);
    txtGLP->setObjectName(QStringLiteral("txtGLP"));
    txtGLP->setReadOnly(true);
    txtGLP->setPlainText(QStringLiteral("txtGLP"));
    inner->addWidget(txtGLP);
    layout->addWidget(frame);
    resize(360, 320);
    g_glp = this;
}

FrmGlp::~FrmGlp() = default;

FrmGlp* FrmGlp::instance()
{
    return g_glp.data();
}

FrmGlp* FrmGlp::load()
{
    if (g_glp)
        return g_glp.data();
    auto* glp = new FrmGlp();
    Fprinter* main = Fprinter::instance();
    QWidget* shown = glp;
    if (main && main->mdiArea()) {
        QMdiSubWindow* sub = main->mdiArea()->addSubWindow(glp);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        shown = sub;
    } else {
        glp->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Beside the status window, level with its top.
    if (Fstatus* status = Fstatus::instance()) {
        QWidget* frame = status->parentWidget() ? status->parentWidget() : status;
        shown->move(frame->geometry().right() + 1, frame->geometry().top());
    }
    shown->show();
    return glp;
}
