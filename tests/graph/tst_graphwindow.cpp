// The graph window offscreen: its load from [Graph] and from the data's
// extent, the scroll bar's range, Enter as ZOOM, zooming by the mouse and by
// a given rectangle, the cursor readout, resizing, and the range dialog's
// Apply, OK and Cancel.
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "graph/Frmgraph.h"
#include "graph/FrmLim.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>

using graph::Frmgraph;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

constexpr double Day = 46000;

// Points every `step` seconds from 0 to `last`, series n the value n * 10 + i.
void loadPoints(int count, double step, int units = 4)
{
    using namespace Globals;
    PlotUnitCount = int16_t(units);
    GraphStartTime = Day + basic::TimeSerial(10, 0, 0);
    GraphPointCount = count;
    for (int i = 1; i <= count; ++i) {
        GraphTimes[i] = (i - 1) * step;
        for (int n = 1; n <= 4; ++n)
            GraphValues[n][i] = n * 10 + i;
    }
    GraphEndTime = count >= 1 ? GraphTimes[count] : 0;
    for (int n = 1; n <= 4; ++n) {
        SeriesEnabled[n] = n <= units ? 1 : 0;
        SeriesHasData[n] = n <= units ? 1 : 0;
        YMin[n] = 0;
        YMax[n] = 100;
        PlotUnits[n] = n <= units ? QStringLiteral("U%1").arg(n) : QStringLiteral("NULL");
    }
}

// The text fits the box without scrolling.
bool textFits(QLineEdit* box, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    // The box keeps 2 pixels either side of its text.
    return box->fontMetrics().horizontalAdvance(text) + 4 <= contents.width();
}

// The open window with a picture of 640 x 360 pixels: the plot frame is
// (220, 30, 620, 300).
void framePicture(Frmgraph* w)
{
    w->Picture1->setGeometry(2, 2, 640, 360);
    w->Form_Paint();
}

// The graph window shown in its normal size or maximised, its events
// handled; null when it did not show so.
Frmgraph* showGraph(bool maximised)
{
    Frmgraph* w = graph::ShowGraphWindow(nullptr);
    if (maximised) {
        w->frameWindow()->showMaximized();
        if (!QTest::qWaitFor([w] { return w->frameWindow()->isMaximized(); }))
            return nullptr;
    }
    if (!QTest::qWaitForWindowExposed(w->frameWindow()))
        return nullptr;
    QCoreApplication::processEvents();
    return w;
}

} // namespace

class GraphWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    void writeGraph(const QString& key, const QString& value)
    {
        ArkiFunz::WriteIni(QStringLiteral("Graph"), key, value, Globals::IniPath);
    }
    QString readGraph(const QString& key)
    {
        return ArkiFunz::ReadIni(QStringLiteral("Graph"), key, Globals::IniPath);
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("8944.ini")));
        Globals::IniPath = m_dir.filePath(QStringLiteral("8944.ini"));
        basic::regional() = basic::RegionalSettings{};
        Globals::CurrentModel = QStringLiteral("RQ 9144");
        Globals::PortableMode = 0;
        Globals::GraphTitle.clear();
        for (int n : {2, 11, 12, 19, 32, 49, 56, 57, 53, 58, 59, 60, 61, 62, 63, 66, 71, 79, 125, 143, 193, 311})
            Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
        Globals::DictTexts[48] = QStringLiteral("days");
        loadPoints(3, 60);
    }
    void cleanup()
    {
        if (Frmgraph* w = graph::GraphWindow())
            w->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!graph::GraphWindow());
        QCOMPARE(int(Globals::GraphShown), 0);
    }

    // No [Graph]: no points, no lines, no decimals, the print scale of the
    // screen; the captions of Bench-Top or Portable operation.
    void loadDefaults_data()
    {
        QTest::addColumn<int>("portable");
        QTest::newRow("Bench-Top") << 0;
        QTest::newRow("Portable") << 1;
    }
    void loadDefaults()
    {
        QFETCH(int, portable);
        Globals::PortableMode = portable;
        Globals::DrawPoints = Globals::DrawLines = 1;
        Globals::GraphDecimals = {0, 1, 1, 1, 1};
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        QCOMPARE(int(Globals::GraphShown), 1);
        QCOMPARE(int(Globals::DrawPoints), 0);
        QCOMPARE(int(Globals::DrawLines), 0);
        QCOMPARE(Globals::GraphDecimals, (std::array<int16_t, 5>{0, 0, 0, 0, 0}));
        QCOMPARE(int(Globals::GraphPrintScale), 304);
        QCOMPARE(w->windowTitle(), QStringLiteral("D53"));
        QCOMPARE(w->Command5->text(), portable ? QStringLiteral("D143") : QStringLiteral("D125"));
        QCOMPARE(w->Label1->text(), portable ? QStringLiteral("D32") : QStringLiteral("D193"));
        QVERIFY(!w->Command5->isEnabled());
        QCOMPARE(w->Label2[0]->text(), QStringLiteral("U1"));
        QCOMPARE(w->Label2[3]->text(), QStringLiteral("U4"));
    }

    void settingsRead()
    {
        writeGraph(QStringLiteral("CheckPoint"), QStringLiteral("1"));
        writeGraph(QStringLiteral("CheckLine"), QStringLiteral("1.4"));
        writeGraph(QStringLiteral("NDec4"), QStringLiteral("2"));
        writeGraph(QStringLiteral("Scale"), QStringLiteral("250"));
        graph::ShowGraphWindow(nullptr);
        QCOMPARE(int(Globals::DrawPoints), 1);
        QCOMPARE(int(Globals::DrawLines), 1);
        QCOMPARE(int(Globals::SeriesDecimals(1)), 2);
        QCOMPARE(int(Globals::GraphPrintScale), 250);
    }

    // The first time span from the data's extent, through the load's own
    // table of spans.
    void firstSpan_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("scrollMax");
        QTest::newRow("7200 s") << 3 << 3600.0 << 7 << 32400.0 << 1431;
        QTest::newRow("single point") << 1 << 0.0 << 1 << 720.0 << 1290;
        QTest::newRow("500 s") << 2 << 500.0 << 3 << 2880.0 << 1290;
        QTest::newRow("100000 s") << 2 << 100000.0 << 12 << 86400.0 << 1416;
    }
    void firstSpan()
    {
        QFETCH(int, points);
        QFETCH(double, step);
        QFETCH(int, index);
        QFETCH(double, span);
        QFETCH(int, scrollMax);
        loadPoints(points, step);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        QCOMPARE(int(w->ResolutionIndex()), index);
        QCOMPARE(Globals::TimeSpan, span);
        QCOMPARE(Globals::TimeAxisMax, span);
        QCOMPARE(w->HScroll1->maximum(), scrollMax);
    }

    // A scroll step is a minute below one hour and an hour from one hour on.
    void scrolling()
    {
        loadPoints(3, 3600);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        w->HScroll1->setValue(2);
        QCOMPARE(Globals::TimeAxisMin, 7200.0);
        QCOMPARE(Globals::TimeAxisMax, 7200.0 + 32400);
        Globals::TimeSpan = 60;
        w->GestioneScrollBar();
        QCOMPARE(w->HScroll1->maximum(), 1290);
        QCOMPARE(w->HScroll1->value(), 0);
        w->HScroll1->setValue(1290);
        QCOMPARE(Globals::TimeAxisMin, 77400.0);
    }

    // A drag from x 300 to 500 over the frame 220 to 620 at a 3600 s span:
    // Enter applies it as ZOOM: 1800 s from 720 s, scroll value 12.
    void zoomByMouse()
    {
        loadPoints(50, 60);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        Globals::TimeSpan = 3600;
        w->GestioneScrollBar();
        framePicture(w);
        QCOMPARE(Globals::ZoomLeft, 220);
        QCOMPARE(Globals::ZoomRight, 620);
        const QImage clean = w->Picture1->image().copy();
        w->Picture1_MouseMove(Qt::NoButton, 300, 40);
        QVERIFY(w->readoutShown());
        QVERIFY(w->Picture1->image() != clean);
        w->Picture1_MouseDown(Qt::LeftButton, 300, 40);
        // The press took the cursor line away again.
        QVERIFY(!w->readoutShown());
        QCOMPARE(w->Picture1->image(), clean);
        w->Picture1_MouseMove(Qt::LeftButton, 400, 100); // band drawn
        QVERIFY(w->zoomRectShown());
        w->Picture1_MouseMove(Qt::LeftButton, 450, 200); // band erased
        QVERIFY(!w->zoomRectShown());
        QCOMPARE(w->Picture1->image(), clean);
        w->Picture1_MouseUp(Qt::LeftButton, 500, 250);
        QVERIFY(w->zoomRectShown());
        QVERIFY(w->Command5->isEnabled());
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(Globals::TimeSpan, 1800.0);
        QCOMPARE(int(w->ResolutionIndex()), 4);
        QCOMPARE(Globals::TimeAxisMin, 720.0);
        QCOMPARE(w->HScroll1->value(), 12);
    }

    // A release 100 pixels or less from the anchor leaves no rectangle.
    void smallDragNoZoom()
    {
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        framePicture(w);
        w->Picture1_MouseMove(Qt::NoButton, 300, 100);
        w->Picture1_MouseDown(Qt::LeftButton, 300, 100);
        w->Picture1_MouseUp(Qt::LeftButton, 400, 250);
        QVERIFY(!w->zoomRectShown());
        QVERIFY(!w->Command5->isEnabled());
    }

    void zoomLimits_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QRect>("rect"); // anchor, corner
        QTest::addColumn<double>("newSpan");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<int>("newScroll");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<double>("yMin");
        QTest::newRow("x 300 to 500, y 84 to 165") << 3600.0 << 0 << QRect(QPoint(300, 84), QPoint(500, 165))
                                                   << 1800.0 << 720.0 << 12 << 80.0 << 50.0;
        QTest::newRow("middle half of a day") << 86400.0 << 2 << QRect(QPoint(320, 30), QPoint(520, 300))
                                              << 43200.0 << 28800.0 << 8 << 100.0 << 0.0;
        // Past the scroll bar's end the window starts at the bar's end.
        QTest::newRow("past the scroll bar's Max") << 86400.0 << 1416 << QRect(QPoint(300, 30), QPoint(620, 300))
                                                   << 86400.0 << 1416 * 3600.0 << 1416 << 100.0 << 0.0;
        QTest::newRow("40 s wide") << 3600.0 << 0 << QRect(QPoint(220, 30), QPoint(224, 300)) << 60.0 << 0.0 << 0
                                   << 100.0 << 0.0;
    }
    void zoomLimits()
    {
        QFETCH(double, span);
        QFETCH(int, scroll);
        QFETCH(QRect, rect);
        QFETCH(double, newSpan);
        QFETCH(double, newMin);
        QFETCH(int, newScroll);
        QFETCH(double, yMax);
        QFETCH(double, yMin);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        Globals::TimeSpan = span;
        w->GestioneScrollBar();
        w->HScroll1->setValue(scroll);
        framePicture(w);
        QCOMPARE(Globals::ZoomBottom, 300);
        w->SetZoomRectangle(rect.left(), rect.top(), rect.right(), rect.bottom());
        w->SetZoomLimits();
        QCOMPARE(Globals::TimeSpan, newSpan);
        QCOMPARE(Globals::TimeAxisMin, newMin);
        QCOMPARE(Globals::TimeAxisMax, newMin + newSpan);
        QCOMPARE(w->HScroll1->value(), newScroll);
        QCOMPARE(Globals::YMax[1], yMax);
        QCOMPARE(Globals::YMin[1], yMin);
    }

    // The readout shows the last point earlier than the time; nothing past
    // the last point, and nothing while no point is loaded.
    void sampleValue_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("value");
        QTest::newRow("at point 2's time") << 3 << 60.0 << 11.0;
        QTest::newRow("just after") << 3 << 61.0 << 12.0;
        QTest::newRow("before point 1") << 3 << -5.0 << 11.0;
        QTest::newRow("after the last") << 3 << 121.0 << Globals::NoValue;
        QTest::newRow("nothing loaded") << 0 << 0.0 << Globals::NoValue;
    }
    void sampleValue()
    {
        QFETCH(int, points);
        QFETCH(double, t);
        QFETCH(double, value);
        loadPoints(3, 60);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        Globals::GraphPointCount = points;
        QCOMPARE(w->GetSampleValue(t, 1), value);
    }

    void readoutTexts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("value");
        QTest::newRow("general form") << "RQ 9144" << 5 << "14/12/25 10:03:00" << "0.00123";
        QTest::newRow("scientific") << "RQ 1977" << 5 << "14/12/25 10:03:00" << "1.23E-3";
        QTest::newRow("no point loaded") << "RQ 9144" << 0 << "" << "";
    }
    void readoutTexts()
    {
        QFETCH(QString, model);
        QFETCH(int, points);
        QFETCH(QString, time);
        QFETCH(QString, value);
        Globals::CurrentModel = model;
        loadPoints(5, 60);
        Globals::GraphStartTime = basic::DateSerial(2025, 12, 14) + basic::TimeSerial(10, 0, 0);
        Globals::PlotUnits[1] = QStringLiteral("mg/L");
        Globals::GraphValues[1][3] = 0.00123;
        Globals::GraphPointCount = points;
        writeGraph(QStringLiteral("NDec4"), QStringLiteral("2"));
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        Globals::TimeSpan = 3600;
        w->GestioneScrollBar();
        Globals::TimeAxisMax = 3600;
        framePicture(w);
        // x 240 is 180 s into the window: the point of 120 s.
        w->Picture1_MouseMove(Qt::NoButton, 240, 100);
        QCOMPARE(w->Text1->text(), time);
        QCOMPARE(w->Text2[0]->text(), value);
        QVERIFY(w->readoutShown());
        // The time shows whole, from its first digit.
        QCOMPARE(w->Text1->cursorPosition(), 0);
        QVERIFY2(textFits(w->Text1, QStringLiteral("14/12/25 10:03:00")), qPrintable(w->Text1->text()));
        // The next move takes the cursor away; leaving the plot area too.
        w->Picture1_MouseMove(Qt::NoButton, 241, 100);
        QVERIFY(!w->readoutShown());
        QCOMPARE(w->Text1->text(), QString());
    }

    // In the normal state the window keeps its width at least, and its
    // height exactly.
    void resizeClamps()
    {
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        const QSize normal = w->size();
        w->resize(100, 100);
        QCOMPARE(w->width(), normal.width());
        QCOMPARE(w->height(), normal.height());
        w->resize(normal.width() + 200, normal.height() + 50);
        QCOMPARE(w->width(), normal.width() + 200);
        QCOMPARE(w->height(), normal.height());
        QCOMPARE(w->Picture1->width(), w->HScroll1->width());
    }

    // The RANGE button shows the dialog modally and repaints afterwards.
    // The dialog opens on the shorter of [Graph] Time and the window's scale.
    void rangeDialogOpens()
    {
        writeGraph(QStringLiteral("Time"), QStringLiteral("12"));
        // 2 hours of data: a span of 9 hours, which the list does not have.
        loadPoints(3, 3600, 2);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        w->SetResolutionIndex(5);
        Globals::TimeAxisMin = 60;
        ScriptedPrompts script;
        QString shown;
        bool hidden3 = false;
        script.modal(
            [&](QWidget* d) {
                auto* dlg = static_cast<graph::FrmLim*>(d);
                shown = dlg->Combo2->currentText();
                hidden3 = dlg->Frame1[2]->isHidden() && dlg->Check3[2]->isHidden();
                dlg->Command2->click();
            },
            QStringLiteral("FrmLim"));
        w->Command1->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(shown, QStringLiteral("48 '"));
        QVERIFY(hidden3);
        QCOMPARE(Globals::TimeAxisMax, 60.0 + 2880);
    }

    // The dialog opens on the span the window plots when the list has it,
    // whatever [Graph] Time says.
    void rangeDialogShowsPlottedSpan_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2 minutes of data, no [Graph] Time") << 60.0 << "Boh!" << "12 '";
        QTest::newRow("500 s of data, Time 0") << 250.0 << "0" << "48 '";
        QTest::newRow("2000 s of data, Time 16") << 1000.0 << "16" << "3 h";
    }
    void rangeDialogShowsPlottedSpan()
    {
        QFETCH(double, step);
        QFETCH(QString, time);
        QFETCH(QString, shown);
        if (time != QLatin1String("Boh!"))
            writeGraph(QStringLiteral("Time"), time);
        loadPoints(3, step, 2);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        const double span = Globals::TimeSpan;
        graph::FrmLim d(w);
        QCOMPARE(d.Combo2->currentText(), shown);
        QCOMPARE(graph::TimeScaleSeconds(d.Combo2->currentIndex()), span);
        d.Command2->click();
        QCOMPARE(Globals::TimeAxisMax - Globals::TimeAxisMin, span);
    }

    // Every button can be seen and pressed at its centre, in the normal
    // size and maximised.
    void buttonsAtTheirCentre_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void buttonsAtTheirCentre()
    {
        QFETCH(bool, maximised);
        Frmgraph* w = showGraph(maximised);
        QVERIFY(w);
        for (QPushButton* b : {w->Command1, w->Command3, w->Command4, w->Command2}) {
            QVERIFY2(b->isVisible() && b->width() > 0, qPrintable(b->objectName()));
            const QPoint centre = b->mapTo(w, b->rect().center());
            QVERIFY2(w->rect().contains(centre), qPrintable(b->objectName()));
            QCOMPARE(w->childAt(centre), b);
        }
    }

    // The legend strip at the picture's foot is drawn whole, its foot
    // included, and no control covers it, in the normal size and maximised.
    void legendWhole_data() { buttonsAtTheirCentre_data(); }
    void legendWhole()
    {
        QFETCH(bool, maximised);
        Frmgraph* w = showGraph(maximised);
        QVERIFY(w);
        const QImage& picture = w->Picture1->image();
        QCOMPARE(picture.size(), w->Picture1->size());
        // The strip runs from 20 units right of the picture's left edge to
        // 20 left of its right edge over its last 20 rows.
        const int foot = picture.height() - 1, top = picture.height() - 20;
        const int left = 20, right = picture.width() - 21;
        for (int x = left; x <= right; ++x) {
            QVERIFY2(qGray(picture.pixel(x, foot)) < 64, qPrintable(QStringLiteral("foot at x %1").arg(x)));
            QVERIFY2(qGray(picture.pixel(x, top)) < 64, qPrintable(QStringLiteral("top at x %1").arg(x)));
        }
        for (const QPoint at : {QPoint(left, foot), QPoint(right, foot), QPoint(picture.width() / 2, foot)})
            QCOMPARE(w->childAt(w->Picture1->mapTo(w, at)), static_cast<QWidget*>(w->Picture1));
    }

    // OK stores the display settings in [Graph]; Apply changes the graph
    // and keeps the dialog; Cancel keeps what was applied before.
    void rangeDialogApplyOk()
    {
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        {
            graph::FrmLim d(w);
            d.Check3[1]->setChecked(false);
            d.Check1->setChecked(true);
            d.Text1[0]->setText(QStringLiteral("1"));
            d.Text1[1]->setText(QStringLiteral("9"));
            d.Command1->click();
            QCOMPARE(int(Globals::SeriesEnabled[2]), 0);
            QCOMPARE(int(Globals::DrawPoints), 1);
            QCOMPARE(Globals::YMax[1], 9.0);
            QCOMPARE(readGraph(QStringLiteral("CheckPoint")), QStringLiteral("Boh!"));
            d.Combo1[0]->setCurrentIndex(2);
            d.Combo2->setCurrentIndex(6);
            d.Check2->setChecked(true);
            d.Command3->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(readGraph(QStringLiteral("CheckPoint")), QStringLiteral("1"));
        QCOMPARE(readGraph(QStringLiteral("CheckLine")), QStringLiteral("1"));
        QCOMPARE(readGraph(QStringLiteral("Time")), QStringLiteral("6"));
        QCOMPARE(readGraph(QStringLiteral("NDec4")), QStringLiteral("2"));
        QCOMPARE(readGraph(QStringLiteral("NDec1")), QStringLiteral("0"));
        QCOMPARE(Globals::TimeSpan, 3600.0);
        QCOMPARE(int(w->ResolutionIndex()), 6);
        // Reopened, series 2 stays unchecked.
        graph::FrmLim again(w);
        again.show();
        QVERIFY(!again.Check3[1]->isChecked());
        QCOMPARE(again.Text1[0]->text(), QStringLiteral("1.00"));
    }

    // Bounds the dialog refuses (minimum not below maximum, or a box that is
    // no number) never reach the graph: OK keeps the dialog open, Apply
    // applies the rest, Cancel keeps the old bounds.
    void refusedBounds_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("apply");
        QTest::newRow("min = max, OK") << "5" << "5" << false;
        QTest::newRow("min = max, Apply") << "5" << "5" << true;
        QTest::newRow("not a number, OK") << "x" << "9" << false;
    }
    void refusedBounds()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, apply);
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("D79"));
        graph::FrmLim d(w);
        d.Text1[0]->setText(min);
        d.Text1[1]->setText(max);
        d.Text1[2]->setText(QStringLiteral("20"));
        d.Text1[3]->setText(QStringLiteral("30"));
        d.Check1->setChecked(true);
        (apply ? d.Command1 : d.Command3)->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::YMin[1], 0.0);
        QCOMPARE(Globals::YMax[1], 100.0);
        QCOMPARE(Globals::YMax[2], 100.0);
        QCOMPARE(int(Globals::DrawPoints), apply ? 1 : 0);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.Command2->click();
        QCOMPARE(Globals::YMax[1], 100.0);
    }

    void remarkCut()
    {
        Globals::GraphTitle = QString(55, QLatin1Char('r'));
        Frmgraph* w = graph::ShowGraphWindow(nullptr);
        {
            graph::FrmLim d(w);
            QCOMPARE(d.Text2->text().size(), 40);
            d.Command2->click();
        }
        QCOMPARE(Globals::GraphTitle.size(), 40);
    }

    // In the main window's area the graph window shows the program's icon,
    // as the other child windows do.
    void programIconInTheArea()
    {
        QPixmap logo(16, 16);
        logo.fill(Qt::darkCyan);
        const QIcon before = QApplication::windowIcon();
        QApplication::setWindowIcon(QIcon(logo));
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.show();
        Frmgraph* w = graph::ShowGraphWindow(&main);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->frameWindow());
        QVERIFY(sub);
        const QIcon shown = sub->windowIcon();
        QApplication::setWindowIcon(before);
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                 logo.toImage().convertToFormat(QImage::Format_ARGB32));
        w->Command2_Click();
    }
};

QTEST_MAIN(GraphWindowTest)
#include "tst_graphwindow.moc"
