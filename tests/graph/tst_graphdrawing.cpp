// Drawing the graph, checked on the coordinates a recording canvas receives:
// the text box and framed grid, the clipped curve with its gaps and last-point
// join, markers, the legend, and the painter's axes, labels and time axis.
#include "RecordingCanvas.h"

#include "core/Globals.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"

#include <QTest>

namespace {

constexpr double Day = 46000;
using Points = QList<QPair<double, double>>;
const QRgb Black = qRgb(0, 0, 0);

bool hasLine(const RecordingCanvas& c, QLine l)
{
    for (const RecordedLine& r : c.lines)
        if (r.line == l)
            return true;
    return false;
}

QString linesText(const RecordingCanvas& c)
{
    QStringList out;
    for (const RecordedLine& r : c.lines)
        out << QStringLiteral("(%1,%2)-(%3,%4)").arg(r.line.x1()).arg(r.line.y1()).arg(r.line.x2()).arg(r.line.y2());
    return out.join(u' ');
}

// A curve on the frame (220, 30, 600, 220), time 0 to 3600 s, range 0 to 10.
void curve(RecordingCanvas& c, const QList<QPair<double, double>>& points)
{
    std::vector<double> x(points.size() + 1), y(points.size() + 1);
    for (int i = 0; i < points.size(); ++i) {
        x[size_t(i + 1)] = points[i].first;
        y[size_t(i + 1)] = points[i].second;
    }
    Modulo3::DrawSeriesCurve(c, 220, 30, 600, 220, int32_t(points.size()), x.data(), y.data(), 0, 0, 3600, 10, 1, 0);
}

void resetGraph(int units)
{
    using namespace Globals;
    basic::regional() = basic::RegionalSettings{};
    CurrentModel.clear();
    PlotUnitCount = int16_t(units);
    GraphPointCount = 0;
    DrawLines = DrawPoints = 0;
    GraphDecimals = {0, 0, 0, 0, 0};
    for (int n = 1; n <= 4; ++n) {
        SeriesEnabled[n] = n <= units ? 1 : 0;
        YMin[n] = 0;
        YMax[n] = 10;
        PlotUnits[n] = QStringLiteral("U%1").arg(n);
    }
    GraphStartTime = Day + basic::TimeSerial(10, 0, 0);
    TimeAxisMin = 0;
    TimeAxisMax = 3600;
    DictTexts[59] = QStringLiteral("Time");
    DictTexts[66] = QStringLiteral("Legend");
    Modulo3::InitGraphFont();
}

} // namespace

class GraphDrawingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A box 16 high gives a font 8 high from its vertical middle; a box of
    // height 25 rounds 12.5 to 12 both for the font and the start.
    void textInBox()
    {
        RecordingCanvas c;
        Modulo3::DrawTextInBox(c, 35, 318, 70, 334, QStringLiteral("a"), 0, 1);
        Modulo3::DrawTextInBox(c, 10, 0, 50, 25, QStringLiteral("b"), 0, 1);
        Modulo3::DrawTextInBox(c, 10, 0, 50, 25, QStringLiteral("c"), 0, 2);
        Modulo3::DrawTextInBox(c, 10, 0, 50, 25, QStringLiteral("d"), 0, 0);
        // Beyond the 16-bit text positions nothing is drawn.
        Modulo3::DrawTextInBox(c, 40000, 0, 40010, 10, QStringLiteral("e"), 0, 1);
        QCOMPARE(c.texts.size(), 4);
        QCOMPARE(QPoint(c.texts[0].x, c.texts[0].y), QPoint(35, 326));
        QCOMPARE(c.texts[0].height, 8);
        QCOMPARE(QPoint(c.texts[1].x, c.texts[1].y), QPoint(10, 12));
        QCOMPARE(c.texts[1].height, 12);
        QCOMPARE(c.texts[2].x, 50);
        QCOMPARE(c.texts[3].x, 30);
        QCOMPARE(c.bkMode(), int(graph::Opaque));
    }

    void framedGrid()
    {
        RecordingCanvas c;
        Modulo3::DrawFramedGrid(c, 220, 30, 620, 340, 6, 5, 0);
        QCOMPARE(Globals::ZoomLeft, 220);
        QCOMPARE(Globals::ZoomBottom, 340);
        QCOMPARE(c.shapes.size(), 1);
        QList<int> xs, ys;
        for (const RecordedLine& l : c.lines)
            (l.line.x1() == l.line.x2() ? xs : ys) << (l.line.x1() == l.line.x2() ? l.line.x1() : l.line.y1());
        QCOMPARE(xs, (QList<int>{287, 353, 420, 487, 553, 620}));
        QCOMPARE(ys, (QList<int>{92, 154, 216, 278, 340}));
    }

    // Clipping of one segment and the pen's place afterwards.
    void clipping_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<QList<QLine>>("drawn");
        using P = QPair<double, double>;
        // Inside, then up out of the range: ends on the top edge.
        QTest::newRow("leaves at the top") << QList<P>{{1440, 5}, {1800, 5}, {2160, 20}}
                                           << QList<QLine>{QLine(372, 125, 410, 125), QLine(410, 125, 423, 30)};
        // From above back into the range: starts on the top edge.
        QTest::newRow("enters from the top") << QList<P>{{1800, 20}, {2160, 5}}
                                             << QList<QLine>{QLine(435, 30, 448, 125)};
        // A segment leaving the range starts at its own first point, also
        // when the segments before it were not drawn.
        QTest::newRow("leaves at the bottom") << QList<P>{{1800, 5}, {2160, -5}}
                                              << QList<QLine>{QLine(410, 125, 429, 220)};
        QTest::newRow("falls through") << QList<P>{{1800, 20}, {2160, -10}}
                                       << QList<QLine>{QLine(423, 30, 435, 220)};
        // A NoValue at point 2 leaves out both its segments; the last point
        // is joined to where the pen stands.
        QTest::newRow("gap, last point joined") << QList<P>{{0, 5}, {600, 6}, {1200, Globals::NoValue}, {1800, 7}}
                                                << QList<QLine>{QLine(220, 125, 283, 106), QLine(283, 106, 410, 87)};
        // One end exactly on a bound and the other beyond it: nothing.
        QTest::newRow("from the bound outward") << QList<P>{{1800, 10}, {2160, 20}} << QList<QLine>{};
        // A segment that starts before the window is left out; one that
        // would end beyond the frame's right edge too.
        QTest::newRow("outside the window") << QList<P>{{-60, 5}, {0, 5}, {3600, 5}, {3700, 5}}
                                            << QList<QLine>{QLine(220, 125, 600, 125)};
    }
    void clipping()
    {
        QFETCH(Points, points);
        QFETCH(QList<QLine>, drawn);
        RecordingCanvas c;
        curve(c, points);
        QList<QLine> lines;
        for (const RecordedLine& l : c.lines)
            if (l.line.p1() != l.line.p2())
                lines << l.line;
        QVERIFY2(lines == drawn, qPrintable(linesText(c)));
        QCOMPARE(c.pensCreated, 1);
    }

    // Markers at the points inside the window and the range, none on a gap;
    // an empty range draws none at all.
    void markers()
    {
        const double x[] = {0, 0, 600, 1200, 1800};
        const double y[] = {0, 5, Globals::NoValue, 20, 7};
        RecordingCanvas c;
        ArkiFunz::DrawSeriesMarkers(c, 220, 30, 600, 220, 4, x, y, 0, 0, 3600, 10, 1, 2);
        QCOMPARE(c.shapes.size(), 2);
        QCOMPARE(c.shapes[0].box, QRect(QPoint(219, 124), QPoint(221, 126)));
        QVERIFY(!c.shapes[0].ellipse);
        QCOMPARE(c.shapes[0].pen.width, 1);
        QCOMPARE(c.pixels, (QList<QPoint>{QPoint(220, 125), QPoint(410, 87)}));
        RecordingCanvas circles;
        ArkiFunz::DrawSeriesMarkers(circles, 220, 30, 600, 220, 4, x, y, 0, 0, 3600, 10, 1, 3);
        QVERIFY(circles.shapes[0].ellipse);
        QCOMPARE(circles.shapes[0].box, QRect(QPoint(218, 123), QPoint(222, 127)));
        QVERIFY(circles.pixels.isEmpty());
        RecordingCanvas flat;
        ArkiFunz::DrawSeriesMarkers(flat, 220, 30, 600, 220, 4, x, y, 0, 5, 3600, 5, 1, 1);
        QVERIFY(flat.shapes.isEmpty());
    }

    // Entries packed from the left whatever series are off, each in its own
    // colour, style and marker; in mono everything black.
    void legend_data()
    {
        QTest::addColumn<int>("colorFlag");
        QTest::newRow("colour") << 1;
        QTest::newRow("mono") << 0;
    }
    void legend()
    {
        QFETCH(int, colorFlag);
        resetGraph(4);
        Globals::SeriesEnabled[1] = 0;
        Globals::SeriesEnabled[3] = 0;
        RecordingCanvas c;
        ArkiFunz::DrawLegend(c, 220, 30, 600, 220, int16_t(colorFlag));
        QCOMPARE(c.shapes.first().box, QRect(QPoint(20, 260), QPoint(600, 280)));
        // Series 2 at Left - 100, series 4 at Left + 20.
        QCOMPARE(c.shapes[1].box.center(), QPoint(120, 265));
        QVERIFY(!c.shapes[1].ellipse);
        QVERIFY(c.shapes[2].ellipse);
        QCOMPARE(c.shapes[2].box.center(), QPoint(240, 265));
        QCOMPARE(c.lines.size(), 2);
        QCOMPARE(c.lines[0].line, QLine(95, 272, 145, 272));
        QCOMPARE(c.lines[0].pen.style, int(graph::PenStyle::Dash));
        QCOMPARE(c.lines[1].pen.style, int(graph::PenStyle::DashDot));
        QCOMPARE(c.lines[0].pen.color, colorFlag ? graph::PaletteColor(2) : Black);
        QCOMPARE(c.lines[1].pen.color, colorFlag ? graph::PaletteColor(13) : Black);
        QCOMPARE(c.textsAt(150), QStringList{QStringLiteral("U2")});
        QCOMPARE(c.textsAt(25), QStringList{QStringLiteral("Legend")});
    }

    // The axes stand 50 units apart from x = 25, and the plot area's left
    // edge moves 50 units for each series that is off.
    void axesAndFrame_data()
    {
        QTest::addColumn<QList<int>>("on");
        QTest::addColumn<int>("left");
        QTest::addColumn<QList<int>>("axes");
        QTest::newRow("all four") << QList<int>{1, 2, 3, 4} << 220 << QList<int>{25, 75, 125, 175};
        QTest::newRow("only series 3") << QList<int>{3} << 70 << QList<int>{25};
        QTest::newRow("none") << QList<int>{} << 20 << QList<int>{};
    }
    void axesAndFrame()
    {
        QFETCH(QList<int>, on);
        QFETCH(int, left);
        QFETCH(QList<int>, axes);
        resetGraph(4);
        for (int n = 1; n <= 4; ++n)
            Globals::SeriesEnabled[n] = on.contains(n) ? 1 : 0;
        RecordingCanvas c;
        int32_t l = 220;
        Modulo3::DrawGraph(c, l, 30, 620, 340, 1);
        QCOMPARE(int(l), left);
        QCOMPARE(Globals::ZoomLeft, left);
        QList<int> found;
        for (const RecordedLine& r : c.lines)
            if (r.line.x1() == r.line.x2() && r.line.y1() == 30 && r.line.y2() == 340 && r.pen.color != Black)
                found << r.line.x1();
        QCOMPARE(found, axes);
        // The first axis's labels start 10 units right of it.
        if (!axes.isEmpty())
            QCOMPARE(c.textsAt(35).size(), 7);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("point") << "." << QStringList{"0.0", "2.0", "4.0", "6.0", "8.0", "10.0", "U1"};
        QTest::newRow("comma") << "," << QStringList{"0,0", "2,0", "4,0", "6,0", "8,0", "10,0", "U1"};
    }
    void labels()
    {
        QFETCH(QString, decimal);
        QFETCH(QStringList, labels);
        resetGraph(1);
        basic::regional().sDecimal = decimal;
        Globals::GraphDecimals[4] = 1;
        RecordingCanvas c;
        int32_t l = 220;
        Modulo3::DrawGraph(c, l, 30, 620, 340, 1);
        QCOMPARE(c.textsAt(35), labels);
        const RecordedText* zero = c.text(labels.first());
        QCOMPARE(zero->y, 336);
        QCOMPARE(zero->height, 8);
        RecordedText caption;
        for (const RecordedText& t : c.texts)
            if (t.x == 35 && t.text == QLatin1String("U1"))
                caption = t;
        QCOMPARE(caption.y, 5);
        QCOMPARE(caption.height, 11);
    }

    // Scientific labels by model, series and unit caption.
    void labelFormats_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("RQ 53731 ppm padded") << "RQ 53731" << 1 << "  ppm " << 1500.0 << "1.50E3";
        QTest::newRow("RQ 53731 small") << "RQ 53731" << 1 << "ppm" << 0.00123 << "1.23E-3";
        QTest::newRow("RQ 53731 zero") << "RQ 53731" << 1 << "ppm" << 0.0 << "0.00E0";
        QTest::newRow("RQ 53731 pH") << "RQ 53731" << 1 << "pH" << 1500.0 << "1500.00";
        QTest::newRow("RQ 53733 ppb") << "RQ 53733" << 1 << "ppb" << 1500.0 << "1500.00";
        QTest::newRow("RQ 53733 ppm") << "RQ 53733" << 1 << "ppm" << 1500.0 << "1.50E3";
        QTest::newRow("RQ 6879 series 2 mS") << "RQ 6879" << 2 << "mS" << 1500.0 << "1.50E3";
        QTest::newRow("RQ 1977 series 2 mS") << "RQ 1977" << 2 << "mS" << 1500.0 << "1500.00";
        QTest::newRow("RQ 53730 any unit") << "RQ 53730" << 1 << "pH" << 1500.0 << "1.50E3";
        QTest::newRow("series 3 plain") << "RQ 53731" << 3 << "ppm" << 7.456 << "7.46";
        QTest::newRow("other model") << "RQ 9144" << 1 << "ppm" << 7.456 << "7.46";
    }
    void labelFormats()
    {
        QFETCH(QString, model);
        QFETCH(int, series);
        QFETCH(QString, unit);
        QFETCH(double, value);
        QFETCH(QString, label);
        resetGraph(4);
        Globals::CurrentModel = model + QStringLiteral(" ");
        Globals::PlotUnits[series] = unit;
        Globals::GraphDecimals[5 - series] = 2;
        QCOMPARE(graph::SeriesLabel(value, series), label);
    }

    // Seven time labels under the grid lines; a date under the first label
    // and under each label whose date differs from the one before.
    void timeAxis_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<int>("dates");
        QTest::newRow("one hour") << Day + basic::TimeSerial(10, 0, 0)
                                  << QStringList{"10:00:00", "10:10:00", "10:20:00", "10:30:00", "10:40:00",
                                                 "10:50:00", "11:00:00"}
                                  << 1;
        QTest::newRow("across midnight") << Day + basic::TimeSerial(23, 0, 0) * 1
                                         << QStringList{"23:00:00", "23:10:00", "23:20:00", "23:30:00",
                                                        "23:40:00", "23:50:00", "00:00:00"}
                                         << 2;
    }
    void timeAxis()
    {
        QFETCH(double, start);
        QFETCH(QStringList, times);
        QFETCH(int, dates);
        resetGraph(0);
        Globals::GraphStartTime = start;
        RecordingCanvas c;
        int32_t l = 220;
        Modulo3::DrawGraph(c, l, 30, 620, 340, 1);
        QStringList found;
        int dateTexts = 0;
        for (const RecordedText& t : c.texts) {
            if (t.y == 341)
                found << t.text;
            if (t.y == 351)
                ++dateTexts;
        }
        QCOMPARE(found, times);
        QCOMPARE(dateTexts, dates);
        QVERIFY(c.text(QStringLiteral("Time")));
    }

    // Colour flag 0: every axis, curve and marker in black.
    void mono()
    {
        resetGraph(4);
        Globals::GraphPointCount = 2;
        Globals::GraphTimes[1] = 0;
        Globals::GraphTimes[2] = 600;
        for (int n = 1; n <= 4; ++n)
            Globals::GraphValues[n][1] = Globals::GraphValues[n][2] = 5;
        Globals::DrawLines = Globals::DrawPoints = 1;
        RecordingCanvas c;
        int32_t l = 220;
        Modulo3::DrawGraph(c, l, 30, 620, 340, 0);
        for (const RecordedLine& r : c.lines)
            QCOMPARE(r.pen.color, Black);
        QCOMPARE(c.pensCreated, c.pensDeleted - int(c.texts.size()));
    }
};

QTEST_MAIN(GraphDrawingTest)
#include "tst_graphdrawing.moc"
