/*
 * Builds, fills, prints and closes a single dialog that shows the reports of the current model.
 * Load creates the controls of all layouts, records the window in loaded, and lets Form_Load size
 * it, show the boxes of the model's layout and have the reports written. Width fitting and
 * printing both go by which controls are hidden, so visibility has to be settled first. Unload
 * takes the window out of loaded and deletes it later, so the next Load starts with a new one.
 */
#include "glp/RQ988GLPFrm.h"
#include "workbook/Family.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "glp/GlpReports.h"
#include "workbook/BenchWindow.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <initializer_list>

namespace {

namespace tw = platform::ui;

// A QPointer turns null by itself when the window is destroyed, for example along with its parent,
// so instance does not return a dangling pointer.
QPointer<RQ988GLPFrm>& loaded()
{
    static QPointer<RQ988GLPFrm> w;
    return w;
}

using app::D;
using app::model;
using app::isModel;

// Design sizes in twips.
constexpr double FormWidth = 5925;
// A twip is 1/1440 inch, so at 96 dots per inch this is 598 pixels. Form_Load keeps this height
// only when there is no bench window to measure.
constexpr double FormHeight = 8970;
constexpr double TabTop = 120;
constexpr double TabWidth = 5895;
constexpr double BoxLeft = 120;
constexpr double BoxWidth = 5655;
// Height that a too low bench window still leaves the window (left to us by
// the design, which computes it from the bench window's height).
constexpr double LeastFormHeight = 4000;

// The fixed-pitch font keeps the indented report lines in column. The four spaces trim to nothing,
// so PrintCmd_Click leaves out a box that no report has written to.
platform::ui::TextBox* textBox(QWidget* parent, const char* name)
{
    auto* b = new platform::ui::TextBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(platform::ui::legacyFont(QStringLiteral("Courier New"), 8.25));
    QPalette p = b->palette();
    p.setColor(QPalette::Base, QColor(224, 224, 224));
    p.setColor(QPalette::Text, QColor(0, 0, 128));
    b->setPalette(p);
    b->setText(QStringLiteral("    "));
    b->hide();
    return b;
}

// addTab moves each page into the tab widget's inner stack; PrintCmd_Click counts on that nesting
// when it climbs from a box to its tab control.
QTabWidget* tabs(QWidget* parent, const char* name, int count)
{
    auto* t = new QTabWidget(parent);
    t->setObjectName(QLatin1String(name));
    for (int i = 0; i < count; ++i)
        t->addTab(new QWidget(t), QString());
    t->hide();
    return t;
}

// The bench window's outer frame (its MDI sub-window when it has one).
QWidget* benchFrame()
{
    QWidget* bench = workbook::benchWidget();
    if (!bench)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(bench->parentWidget()))
        return sub;
    return bench;
}

} // namespace

RQ988GLPFrm* RQ988GLPFrm::instance()
{
    return loaded().data();
}

// A call made while Form_Load is still running returns the window as it is; its boxes already
// exist, because the constructor makes them all.
RQ988GLPFrm* RQ988GLPFrm::Load()
{
    if (loaded())
        return loaded().data();
    // The bench window owns it: it goes with the bench window whatever state
    // it is in, and is never left behind as a window no one can reach.
    auto* w = new RQ988GLPFrm(workbook::benchWidget());
    // Known before the load procedure runs, so that the reports written by
    // the load find the window instead of loading a second one.
    loaded() = w;
    w->Form_Load();
    return w;
}

// The m_unloading test makes a nested call do nothing while loaded is still set. Clearing loaded
// before the delayed deletion lets a Load in between create a fresh window.
void RQ988GLPFrm::Unload()
{
    RQ988GLPFrm* w = loaded().data();
    if (!w || w->m_unloading)
        return;
    w->m_unloading = true;
    // Hiding a QDialog also ends its modal loop, so the code that showed it gets control back.
    w->hide();
    w->Form_Unload();
    loaded() = nullptr;
    // Later: the unload may come from inside the window's own modal run.
    w->deleteLater();
}

RQ988GLPFrm::RQ988GLPFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RQ988GLPFrm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    tw::resizeTwips(this, FormWidth, FormHeight);

    InfoSSTab = tabs(this, "InfoSSTab", 2);
    InfoSSTab->setTabText(0, QStringLiteral("GLP Information"));
    InfoSSTab->setTabText(1, QStringLiteral("Setup Information"));
    GLPText79X = textBox(InfoSSTab->widget(0), "GLPText79X");
    PARText79X = textBox(InfoSSTab->widget(1), "PARText79X");

    InfoSSTab1977 = tabs(this, "InfoSSTab1977", 2);
    GLPText1977 = textBox(InfoSSTab1977->widget(0), "GLPText1977");
    PARText1977 = textBox(InfoSSTab1977->widget(1), "PARText1977");

    InfoSSTab1979 = tabs(this, "InfoSSTab1979", 4);
    // Pages 0 and 1 hold the GLP texts, pages 2 and 3 the setup texts: channel 2 goes to pages 1
    // and 3. Slot 0 of both arrays stays null, so loops over them start at 1.
    for (int c = 1; c <= 2; ++c) {
        GLPText1979[size_t(c)] = textBox(InfoSSTab1979->widget(c - 1), c == 1 ? "GLPText1979_1" : "GLPText1979_2");
        PARText1979[size_t(c)] = textBox(InfoSSTab1979->widget(c + 1), c == 1 ? "PARText1979_1" : "PARText1979_2");
    }

    GLPText = textBox(this, "GLPText");

    CloseCmd = new QPushButton(QStringLiteral("Close"), this);
    CloseCmd->setObjectName(QStringLiteral("CloseCmd"));
    // Enter in a QDialog presses an auto-default button; with this off here and on Print, it does
    // not close or print by accident.
    CloseCmd->setAutoDefault(false);
    connect(CloseCmd, &QPushButton::clicked, this, [this] { CloseCmd_Click(); });
    PrintCmd = new QPushButton(QStringLiteral("Print"), this);
    PrintCmd->setObjectName(QStringLiteral("PrintCmd"));
    PrintCmd->setAutoDefault(false);
    connect(PrintCmd, &QPushButton::clicked, this, [this] { PrintCmd_Click(); });
    SerNoLabel = new QLabel(this);
    SerNoLabel->setObjectName(QStringLiteral("SerNoLabel"));
    SerNoLabel->hide();
}

// After Unload, loaded no longer points here, so the late deletion of an old window leaves the
// flag of a newer one alone.
RQ988GLPFrm::~RQ988GLPFrm()
{
    // Deleted with the bench window while still loaded: the unload
    // procedure still runs, so the flag never outlives the window.
    if (loaded() == this) {
        loaded() = nullptr;
        Globals::GlpFormOpen = false;
    }
}

void RQ988GLPFrm::Form_Load()
{
    Globals::GlpFormOpen = true;

    // Place: against the bench window's width, below the main window's bar.
    double width = FormWidth;
    double height = FormHeight;
    double left = 0;
    if (QWidget* bench = benchFrame()) {
        // A frame 15000 twips wide gives 15000 - 5925 - 200 = 8875, which leaves 200 twips free at
        // the right.
        left = tw::pixelsToTwipsX(bench->width(), bench) - width - 200;
        height = tw::pixelsToTwipsY(bench->height(), bench) - 1000;
    }
    height = std::max(height, LeastFormHeight);
    tw::resizeTwips(this, width, height);
    const QRect at = tw::twipsToRect(left, 650, width, height, this);
    move(at.topLeft());
    setFixedSize(size());

    // All heights follow the window's: at 8970 the tab controls get 7870 and the boxes 7070, and
    // the buttons start at 120 + 7870 + 100 = 8090.
    const double tabHeight = height - 1100;
    const double boxHeight = height - 1900;
    for (QTabWidget* t : {InfoSSTab, InfoSSTab1977, InfoSSTab1979})
        tw::setGeometryTwips(t, 0, TabTop, TabWidth, tabHeight);
    // On a tab page the box starts below the tab strip.
    for (platform::ui::TextBox* b : {GLPText79X, PARText79X, GLPText1977, PARText1977, GLPText1979[1], GLPText1979[2],
                                     PARText1979[1], PARText1979[2]})
        tw::setGeometryTwips(b, BoxLeft, 120, BoxWidth, boxHeight);
    // This box lies on the dialog itself, not on a tab page, and ends 420 twips above the buttons
    // at any height.
    tw::setGeometryTwips(GLPText, BoxLeft, 600, BoxWidth, boxHeight);
    const double buttonsTop = TabTop + tabHeight + 100;
    tw::setGeometryTwips(CloseCmd, 2040, buttonsTop, 1575, 375);
    tw::setGeometryTwips(SerNoLabel, 4200, buttonsTop, 1335, 375);
    tw::setGeometryTwips(PrintCmd, 240, buttonsTop, 1575, 375);

    setWindowTitle(model() + QStringLiteral(" - ") + D(model() == QLatin1String("KT 754") ? 555 : 547));
    InfoSSTab1977->setTabText(0, D(512));
    InfoSSTab1977->setTabText(1, D(510));
    for (int c = 1; c <= 2; ++c) {
        // Uses the page order of the constructor; if only one of them changed, captions and boxes
        // would no longer match.
        const QString channel = QStringLiteral(" ") + D(414) + QStringLiteral(" - ") + QString::number(c);
        InfoSSTab1979->setTabText(c - 1, D(512) + channel);
        InfoSSTab1979->setTabText(c + 1, D(511) + channel);
    }
    InfoSSTab->setCurrentIndex(1);
    InfoSSTab1977->setCurrentIndex(0);
    InfoSSTab1979->setCurrentIndex(3);
    CloseCmd->setText(D(58));
    PrintCmd->setText(D(9));

    // The order matters: fitTabRow measures only the tab control left shown here, with its
    // captions already set, and the reports then go into the finished layout.
    SetVisibleTextBoxes();
    fitTabRow();
    LoadInformation();
}

void RQ988GLPFrm::fitTabRow()
{
    // Qt lays the tabs in one row (the RQ 1979's four were designed two to a
    // row): the window widens as far as the shown tab control needs for its
    // captions to show whole, against the bench window's edge as before.
    int need = 0;
    for (QTabWidget* t : {InfoSSTab, InfoSSTab1977, InfoSSTab1979}) {
        // isHidden asks about the control's own state. isVisible would be false for all of them
        // here, because the dialog is not yet shown during the load.
        if (t->isHidden())
            continue;
        t->ensurePolished();
        t->tabBar()->ensurePolished();
        const int frame = t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
        need = std::max(need, t->tabBar()->sizeHint().width() + 2 * frame);
    }
    // The three tab controls share one width, so one serves as the measure. With 393 pixels and a
    // need of 460, the window grows by 67 and moves left by 67, which keeps its right edge in
    // place. Without a shown tab control need stays 0 and nothing changes.
    const int extra = need - InfoSSTab->width();
    if (extra <= 0)
        return;
    setFixedSize(width() + extra, height());
    move(x() - extra, y());
    for (QTabWidget* t : {InfoSSTab, InfoSSTab1977, InfoSSTab1979})
        t->resize(t->width() + extra, t->height());
    for (platform::ui::TextBox* b : {GLPText, GLPText79X, PARText79X, GLPText1977, PARText1977, GLPText1979[1],
                                     GLPText1979[2], PARText1979[1], PARText1979[2]})
        b->resize(b->width() + extra, b->height());
}

void RQ988GLPFrm::Form_Unload()
{
    // The model is read again here, so the caption suits the model current at the unload, not the
    // one the window was loaded for.
    if (workbook::BenchWindow* bench = workbook::benchWindow())
        bench->setGlpCaption(D(model() == QLatin1String("KT 754") ? 553 : 297));
    Globals::GlpFormOpen = false;
}

// The layouts exclude one another, and a model in none of the lists gets the single GLPText box.
// The boxes need switching as well as their tab control, since each was created hidden.
void RQ988GLPFrm::SetVisibleTextBoxes()
{
    const bool tab79X = isModel({"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734"});
    const bool tab1977 = isModel({"RQ 1977"});
    const bool tab1979 = isModel({"RQ 1979"});
    const bool single = !tab79X && !tab1977 && !tab1979;
    GLPText->setVisible(single);
    InfoSSTab->setVisible(tab79X);
    GLPText79X->setVisible(tab79X);
    PARText79X->setVisible(tab79X);
    InfoSSTab1977->setVisible(tab1977);
    GLPText1977->setVisible(tab1977);
    PARText1977->setVisible(tab1977);
    InfoSSTab1979->setVisible(tab1979);
    for (int c = 1; c <= 2; ++c) {
        GLPText1979[size_t(c)]->setVisible(tab1979);
        PARText1979[size_t(c)]->setVisible(tab1979);
    }
}

// The model lists must agree with SetVisibleTextBoxes, or a report would go into a box that is not
// shown. A model without a branch leaves the boxes as they are.
void RQ988GLPFrm::LoadInformation()
{
    using namespace KTXYZCode;
    if (isModel({"RQ 779"})) {
        GlpReportRQ779();
    } else if (isModel({"RQ 776"})) {
        GlpReportRQ776();
    } else if (isModel({"RQ 794", "RQ 799"})) {
        GlpReportRQ794();
        DisplayParametersPh();
    } else if (isModel({"RQ 797", "KT 704"})) {
        GlpReportRQ797();
        DisplayParametersPhIse();
    } else if (isModel({"KT 724"})) {
        GlpReportKT724();
        DisplayParametersTds();
    } else if (isModel({"KT 734"})) {
        GlpReportKT734();
        DisplayParametersPhTds();
    } else if (isModel({"KT 754"})) {
        KT754_DisplayGLPInfo();
    } else if (isModel({"RQ 984"})) {
        GlpReportRQ984();
    } else if (isModel({"RQ 987"})) {
        GlpReportRQ987();
    } else if (isModel({"RQ 986"})) {
        GlpReportRQ986();
    } else if (isModel({"RQ 981"})) {
        GlpReportRQ981();
    } else if (isModel({"RQ 988"})) {
        workbook::family::RQ988DisplayGLPInfo();
    } else if (isModel({"RQ 1977"})) {
        workbook::family::RQ197XGlpReport1977(1);
        workbook::family::RQ197XSetupReport1977(1);
    } else if (isModel({"RQ 1979"})) {
        workbook::family::RQ197XGlpReport1979(1);
        workbook::family::RQ197XGlpReport1979(2);
        workbook::family::RQ197XSetupReport1979(1);
        workbook::family::RQ197XSetupReport1979(2);
    }
}

void RQ988GLPFrm::KT754_DisplayGLPInfo()
{
    // Shown here as well, so the text appears even when this is called apart from a load.
    GLPText->setVisible(true);
    GLPText->setText(KTXYZCode::KT754InfoText(Globals::CurrentModel, Globals::InstrumentInfo));
}

// GLP and setup text are taken channel by channel, unlike the tab order. The texts are joined
// without a separator, so only a text's own last line ending parts it from the next.
void RQ988GLPFrm::PrintCmd_Click()
{
    QString text;
    for (platform::ui::TextBox* b : {GLPText, GLPText79X, PARText79X, GLPText1977, PARText1977, GLPText1979[1],
                                     PARText1979[1], GLPText1979[2], PARText1979[2]}) {
        // The boxes of the model's layout, those on every tab page included.
        auto* page = b->parentWidget();
        // From box to page, to the inner stack, to the tab widget: hence two parents above the
        // page. GLPText has the dialog as its parent and gets no tab. A box on a page behind the
        // front one does not count as hidden itself, so it is included.
        auto* tab = page && page != this ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
        if (!b->isHidden() && (!tab || !tab->isHidden()) && !b->text().trimmed().isEmpty())
            text += b->text();
    }
    platform::ui::CommonDialog dialog(this);
    // Makes a cancelled dialog arrive as a RuntimeError, so the catch below is an ordinary way
    // out, taken before a printer is set up.
    dialog.CancelError = true;
    dialog.Flags = platform::ui::Cdl::PDNoSelection | platform::ui::Cdl::PDNoPageNums;
    try {
        dialog.ShowPrinter();
    } catch (const basic::RuntimeError&) {
        return;   // cancelled
    }
    QPrinter printer(QPrinter::HighResolution);
    dialog.configurePrinter(printer);
    if (!dialog.PrintFileName.isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    QTextDocument document;
    // GLPText exists in every layout and has the same font as the other boxes, so columns line up
    // on paper as on screen.
    document.setDefaultFont(GLPText->font());
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    document.setPlainText(plain);
    // Each pass prints the whole document, so copies come out as full sets; a Copies of 0 still
    // prints one.
    for (int copy = 0; copy < std::max(1, dialog.Copies); ++copy)
        document.print(&printer);
}

void RQ988GLPFrm::CloseCmd_Click()
{
    // Runs inside the button's own clicked signal, which works because Unload puts off the
    // deletion.
    Unload();
}

// The base class would only hide the dialog, leaving it loaded with GlpFormOpen still set.
void RQ988GLPFrm::reject()
{
    CloseCmd_Click();
}
