/*
 * Edits the axis bounds, decimals, series visibility, time span and remark that the graph window
 * plots with. Form_Load copies the graph globals and the ini values into the controls and the
 * m_pending members, and the control signals then change the m_pending members. takeOver and
 * takeDecimals move the pending choices into the globals, while the bounds go straight from the
 * text boxes to YMin and YMax through LeggiValoriMinimiMassimi. The m_loading flags keep
 * programmatic changes of the controls from being taken for choices of the user. The globals count
 * series from 1 and the control arrays count from 0, so series n belongs to frame n - 1.
 */
#include "graph/FrmLim.h"

#include "core/CenterForm.h"
#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/ViewSettings.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace graph {

namespace {

using namespace Globals;
namespace G = IniSchema::Graph;

// Limits both the text box and GraphTitle itself, so the two agree when the dialog opens.
constexpr int RemarkLength = 40;

bool isPortable()
{
    return PortableMode != 0;
}

// The models whose series without data are not offered.
bool hidesEmptySeries()
{
    return app::isModel({"RQ 53347", "RQ 53341", "RQ 53377", "RQ 53374", "RQ 53394", "RQ 53314", "RQ 53964",
                         "PH 614", "RQ 53914"});
}

// The result is also an index into the four-entry decimals lists, so it must stay within 0 to 3:
// -1 becomes 0 and 7 becomes 3.
int16_t clampDecimals(int v)
{
    return int16_t(std::clamp(v, 0, 3));
}

} // namespace

// The order matters: Form_Load writes into controls that buildControls creates, and the size is
// fixed only after the captions and lists are filled, because sizeHint depends on them.
FrmLim::FrmLim(Frmgraph* graphWindow)
    : QDialog(graphWindow)
    , m_graph(graphWindow)
{
    setObjectName(QStringLiteral("FrmLim"));
    // CustomizeWindowHint drops the default title bar buttons, so the dialog has a title but no
    // close button and is left through its own buttons or the Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
    Form_Load();
    setFixedSize(sizeHint());
    ArkiFunz::CenterForm(this);
}

// Creates the controls and wires their signals, but leaves the captions and values to Form_Load.
// The Text1 boxes lie in pairs, so frame 2 holds box 4 for its minimum and box 5 for its maximum.
void FrmLim::buildControls()
{
    auto* root = new QVBoxLayout(this);
    auto* seriesRow = new QHBoxLayout;
    for (int k = 0; k < 4; ++k) {
        Frame1[k] = new QGroupBox(this);
        Frame1[k]->setObjectName(QStringLiteral("Frame1_%1").arg(k));
        auto* grid = new QGridLayout(Frame1[k]);
        for (int j = 0; j < 2; ++j) {
            const int box = 2 * k + j;
            Label1[box] = new QLabel(j == 0 ? QStringLiteral("Min") : QStringLiteral("Max"), Frame1[k]);
            Label1[box]->setFont(AppFont);
            Text1[box] = new QLineEdit(Frame1[k]);
            Text1[box]->setObjectName(QStringLiteral("Text1_%1").arg(box));
            grid->addWidget(Label1[box], j, 0);
            grid->addWidget(Text1[box], j, 1);
        }
        Label2[k] = new QLabel(Frame1[k]);
        Label2[k]->setFont(AppFont);
        Combo1[k] = new QComboBox(Frame1[k]);
        Combo1[k]->setObjectName(QStringLiteral("Combo1_%1").arg(k));
        grid->addWidget(Label2[k], 2, 0);
        grid->addWidget(Combo1[k], 2, 1);
        seriesRow->addWidget(Frame1[k]);
        // This signal also fires when code fills the list or sets its index, which is why
        // Combo1_Click checks m_loadingDecimals first.
        connect(Combo1[k], &QComboBox::currentIndexChanged, this,
                [this, k] { app::Guarded([this, k] { Combo1_Click(k); }); });
    }
    root->addLayout(seriesRow);

    auto* checks = new QHBoxLayout;
    for (int k = 0; k < 4; ++k) {
        Check3[k] = new QCheckBox(this);
        Check3[k]->setObjectName(QStringLiteral("Check3_%1").arg(k));
        checks->addWidget(Check3[k]);
        // A tick is kept in m_pendingEnabled until takeOver copies it. The array is indexed by
        // series number from 1, so slot 0 stays unused.
        connect(Check3[k], &QCheckBox::toggled, this, [this, k](bool on) {
            if (!m_loadingSeriesChecks)
                m_pendingEnabled[k + 1] = on ? 1 : 0;
        });
    }
    root->addLayout(checks);

    auto* timeFrame = new QGroupBox(this);
    auto* timeRow = new QHBoxLayout(timeFrame);
    Label2[4] = new QLabel(timeFrame);
    Label2[4]->setFont(AppFont);
    Combo2 = new QComboBox(timeFrame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Check1 = new QCheckBox(timeFrame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(timeFrame);
    Check2->setObjectName(QStringLiteral("Check2"));
    timeRow->addWidget(Label2[4]);
    timeRow->addWidget(Combo2);
    timeRow->addWidget(Check1);
    timeRow->addWidget(Check2);
    root->addWidget(timeFrame);
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loadingDrawChecks)
            m_pendingPoints = on ? 1 : 0;
    });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loadingDrawChecks)
            m_pendingLines = on ? 1 : 0;
    });
    // Form_Load blocks this signal while it fills the list and then sets m_pendingSpan itself.
    connect(Combo2, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_pendingSpan = TimeScaleSeconds(i); });

    auto* remarkFrame = new QGroupBox(this);
    auto* remarkRow = new QHBoxLayout(remarkFrame);
    Label3 = new QLabel(remarkFrame);
    Label3->setFont(AppFont);
    Text2 = new QLineEdit(remarkFrame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(RemarkLength);
    remarkRow->addWidget(Label3);
    remarkRow->addWidget(Text2, 1);
    root->addWidget(remarkFrame);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command3, Command2}) {
        // Push buttons in a QDialog are auto-default by nature. Without this, Enter in one of the
        // text boxes would press a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { app::Guarded([this] { Command3_Click(); }); });
}

// Fills the controls in an order that matters: the pending decimals come before showBounds, which
// formats with them, and the series check boxes get their texts before the first one is compared
// with a unit.
void FrmLim::Form_Load()
{
    setWindowTitle(app::D(71));
    for (int k = 0; k < 4; ++k) {
        Label1[2 * k]->setText(app::D(558));
        Label1[2 * k + 1]->setText(app::D(559));
        Label2[k]->setText(app::D(63));
    }
    Label2[4]->setText(app::D(62));
    Check1->setText(app::D(60));
    Check2->setText(app::D(61));
    Label3->setText(app::D(196));
    Command1->setText(app::D(49));
    Command3->setText(app::D(isPortable() ? 11 : 19));
    // Entry 20 of the Bench-Top texts is a file marker ("Lot"), so the
    // Bench-Top Cancel takes the Cancel text of that section.
    Command2->setText(app::D(isPortable() ? 12 : 311));

    if (GraphTitle.size() > RemarkLength)
        GraphTitle = GraphTitle.left(RemarkLength);
    Text2->setText(GraphTitle);

    // There are four frames, so a count outside 0 to 4 is pulled back before it is compared with a
    // frame index.
    const int count = std::clamp<int>(PlotUnitCount, 0, 4);
    for (int k = 0; k < 4; ++k) {
        // The state is kept in a flag of its own because isVisible() is false for child widgets
        // until the dialog itself is on screen, and shown() must give the right answer before that
        // too.
        m_frameHidden[k] = k >= count || (hidesEmptySeries() && SeriesHasData[k + 1] == 0);
        if (k < count)
            Frame1[k]->setTitle(PlotUnits[k + 1]);
        Frame1[k]->setVisible(!m_frameHidden[k]);
    }

    // Clearing, filling and selecting all emit currentIndexChanged. Without the flag Combo1_Click
    // would read bound boxes that are still empty and overwrite the pending decimals.
    m_loadingDecimals = true;
    for (int k = 0; k < 4; ++k) {
        Combo1[k]->clear();
        // The entries are ordered so that the list index equals the number of decimals: index 2 is
        // the entry made with the mask 0.00.
        for (const char* mask : {"0", "0.0", "0.00", "0.000"})
            Combo1[k]->addItem(basic::Format(0.0, QString::fromLatin1(mask)));
    }
    for (int j = 0; j < 4; ++j)
        m_pendingDecimals[j] = GraphDecimals[j + 1];
    // The frames take the pending decimals in reverse: frame 0 uses slot 3, which came from
    // GraphDecimals[4], and frame 3 uses slot 0. showBounds, Combo1_Click and takeDecimals use the
    // same pairing and must change together with this.
    for (int k = 0; k < 4; ++k)
        Combo1[k]->setCurrentIndex(clampDecimals(m_pendingDecimals[3 - k]));
    m_loadingDecimals = false;

    const bool scientificFirst = app::isModel({"RQ 1979"})
                                 && QStringList{QStringLiteral("ppt"), QStringLiteral("ppm"), QStringLiteral("ppb"),
                                                QStringLiteral("mg/mL"), QStringLiteral("mol/L"),
                                                QStringLiteral("mmol/L"), QStringLiteral("%w/v")}
                                        .contains(PlotUnits[1].trimmed());
    for (int n = 1; n <= 4; ++n)
        showBounds(n, n == 1 && scientificFirst);

    const QString ini = IniPath;
    m_pendingPoints = GraphIniNumber(ArkiFunz::ReadIni(G::Section, G::CheckPoint, ini));
    m_pendingLines = GraphIniNumber(ArkiFunz::ReadIni(G::Section, G::CheckLine, ini));
    // Under the flag the pending numbers stay as read from the ini file, instead of being reduced
    // to 0 or 1 by the toggled handlers.
    m_loadingDrawChecks = true;
    Check1->setChecked(m_pendingPoints != 0);
    Check2->setChecked(m_pendingLines != 0);
    m_loadingDrawChecks = false;

    // The stored index may not exceed the one the graph window uses: a stored 8 with a window
    // index of 3 gives 3. A list entry equal to the plotted TimeSpan then takes precedence over
    // both.
    int i = GraphIniNumber(ArkiFunz::ReadIni(G::Section, G::Time, ini));
    if (m_graph && m_graph->ResolutionIndex() < i)
        i = m_graph->ResolutionIndex();
    // A hand-edited index outside the list takes its nearest entry.
    i = std::clamp(i, 0, TimeScaleCount - 1);
    // The list shows the span the graph window plots when the list has it.
    if (m_graph)
        for (int k = 0; k < TimeScaleCount; ++k)
            if (TimeScaleSeconds(k) == TimeSpan)
                i = k;
    // Clearing and filling the list would emit index changes, -1 among them, and send those to
    // TimeScaleSeconds. The pending span is therefore set by hand once the final index is known.
    Combo2->blockSignals(true);
    Combo2->clear();
    for (int k = 0; k < TimeScaleCount; ++k)
        Combo2->addItem(TimeScaleEntry(k));
    Combo2->setCurrentIndex(i);
    Combo2->blockSignals(false);
    m_pendingSpan = TimeScaleSeconds(i);
    TimeAxisMax = TimeAxisMin + m_pendingSpan;

    CaricaCheckGrandezze();

    const QString model = CurrentModel;
    if (((model == QLatin1String("TZ 9444-77") || model == QLatin1String("RQ 56246-77"))
         && Check3[0]->text() == QLatin1String("NTU"))
        || (model == QLatin1String("Y 791") && Check3[0]->text() == QLatin1String("EBC")))
        Check3[0]->setChecked(true);
}

// The check boxes are read again from SeriesEnabled at each show, so they present the state of the
// graph and not ticks that were never applied.
void FrmLim::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    app::Guarded([this] { CaricaCheckGrandezze(); });
}

// Writes the stored YMin and YMax of series n into its two boxes, replacing what was typed there.
// Series 3 uses boxes 4 and 5 and decimals slot 1.
void FrmLim::showBounds(int n, bool scientific)
{
    const int d = clampDecimals(m_pendingDecimals[4 - n]);
    auto text = [&](double v) { return scientific ? ScientificLabel(v, d) : PlainLabel(v, d); };
    Text1[size_t(2 * (n - 1))]->setText(text(YMin[n]));
    Text1[size_t(2 * (n - 1) + 1)]->setText(text(YMax[n]));
}

// Loads one check box per plotted series from PlotUnits and SeriesEnabled. The flag keeps
// setChecked from reducing a pending value above 1 to plain 1.
void FrmLim::CaricaCheckGrandezze()
{
    m_loadingSeriesChecks = true;
    const int count = std::clamp<int>(PlotUnitCount, 0, 4);
    for (int n = 1; n <= 4; ++n) {
        QCheckBox* box = Check3[size_t(n - 1)];
        if (n <= count) {
            box->setText(PlotUnits[n]);
            m_pendingEnabled[n] = SeriesEnabled[n];
            box->setChecked(SeriesEnabled[n] >= 1);
            box->setVisible(true);
        } else {
            box->setText(QString());
            box->setVisible(false);
        }
        if (hidesEmptySeries())
            box->setVisible(SeriesHasData[n] != 0);
    }
    m_loadingSeriesChecks = false;
}

bool FrmLim::shown(int k) const
{
    return !m_frameHidden[size_t(k)];
}

// Works in two passes, first judging and then storing. A non-numeric text in one of the eight
// boxes refuses everything, even when its series is hidden or unchecked.
int16_t FrmLim::LeggiValoriMinimiMassimi()
{
    for (QLineEdit* box : Text1)
        if (!basic::IsNumeric(box->text()))
            return 0;
    // Bounds are taken only when every checked, shown series has its minimum
    // below its maximum: refused bounds never reach the graph.
    std::array<double, 5> low{}, high{};
    std::array<bool, 5> take{};
    for (int n = 1; n <= 4; ++n) {
        if (!Check3[size_t(n - 1)]->isChecked() || !shown(n - 1))
            continue;
        low[n] = basic::CDbl(Text1[size_t(2 * (n - 1))]->text());
        high[n] = basic::CDbl(Text1[size_t(2 * (n - 1) + 1)]->text());
        // Written as a negated comparison so that equal bounds are refused as well: a minimum of 5
        // with a maximum of 5 gives 0.
        if (!(low[n] < high[n]))
            return 0;
        take[n] = true;
    }
    // Storing waits until the series have all been judged. Bad bounds in series 3 therefore leave
    // series 1 and 2 at their old values too.
    for (int n = 1; n <= 4; ++n)
        if (take[n]) {
            YMin[n] = low[n];
            YMax[n] = high[n];
        }
    return 8;
}

void FrmLim::SalvaDecimaliToIni()
{
    // The empty first entry lines the keys up with GraphDecimals, which is indexed from 1. The
    // loop starts at 1, so that entry is not written.
    const QString keys[5] = {QString(), G::NDec1, G::NDec2, G::NDec3, G::NDec4};
    for (int k = 1; k <= 4; ++k)
        ArkiFunz::WriteIni(G::Section, keys[k], QString::number(GraphDecimals[k]), IniPath);
}

// Typed bounds are stored before the decimals change, because showBounds rewrites the boxes from
// YMin and YMax. If they are refused, the boxes return to the stored bounds.
void FrmLim::Combo1_Click(int i)
{
    if (m_loadingDecimals)
        return;
    LeggiValoriMinimiMassimi();
    m_pendingDecimals[3 - i] = int16_t(Combo1[i]->currentIndex());
    showBounds(i + 1, false);
}

// Reads the lists again rather than relying on Combo1_Click. A list without a selection reports
// -1, which counts as 0 decimals.
void FrmLim::takeDecimals()
{
    for (int k = 0; k < 4; ++k)
        m_pendingDecimals[3 - k] = int16_t(std::max(0, Combo1[k]->currentIndex()));
    for (int j = 0; j < 4; ++j)
        GraphDecimals[j + 1] = m_pendingDecimals[j];
}

// Moves the pending choices, apart from decimals and bounds, into the globals. It leaves both ends
// of the time axis at 0, so a caller must set TimeAxisMax from TimeSpan afterwards, as both
// buttons do. Series beyond PlotUnitCount keep their state.
void FrmLim::takeOver()
{
    DrawPoints = m_pendingPoints;
    DrawLines = m_pendingLines;
    TimeSpan = m_pendingSpan;
    TimeAxisMin = 0;
    TimeAxisMax = 0;
    for (int n = 1; n <= std::clamp<int>(PlotUnitCount, 0, 4); ++n)
        SeriesEnabled[n] = m_pendingEnabled[n];
    GraphTitle = Text2->text().trimmed();
}

void FrmLim::Command1_Click()
{
    // Refused bounds do not take effect; the other settings do.
    const bool boundsGood = LeggiValoriMinimiMassimi() != 0;
    if (!boundsGood)
        platform::ui::MsgBox(app::D(79), platform::ui::Mb::OKOnly);
    if (m_graph)
        m_graph->GestioneScrollBar();
    takeOver();
    takeDecimals();
    // takeOver has just zeroed the axis, so its end must be rebuilt before Form_Paint draws with
    // it.
    TimeAxisMax = TimeAxisMin + TimeSpan;
    if (m_graph)
        m_graph->Form_Paint();
}

// Refused bounds return early, which keeps the dialog open and the ini file untouched. No repaint
// is needed here, because the graph window paints once its modal call returns.
void FrmLim::Command3_Click()
{
    takeDecimals();
    if (LeggiValoriMinimiMassimi() == 0) {
        platform::ui::MsgBox(app::D(79), platform::ui::Mb::OKOnly);
        return;
    }
    takeOver();
    ArkiFunz::WriteIni(G::Section, G::CheckLine, QString::number(DrawLines), IniPath);
    ArkiFunz::WriteIni(G::Section, G::CheckPoint, QString::number(DrawPoints), IniPath);
    const int i = Combo2->currentIndex();
    TimeAxisMax = TimeAxisMin + TimeSpan;
    if (m_graph)
        m_graph->SetResolutionIndex(int16_t(i));
    ArkiFunz::WriteIni(G::Section, G::Time, QString::number(i), IniPath);
    // The scroll range is worked out from TimeSpan, so this has to follow takeOver.
    if (m_graph)
        m_graph->GestioneScrollBar();
    SalvaDecimaliToIni();
    accept();
}

// The pending values vanish with the dialog. What Apply has already put into the globals stays in
// force.
void FrmLim::Command2_Click()
{
    reject();
}

} // namespace graph
