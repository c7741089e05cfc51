#pragma once
// Drawing the graph onto a canvas: the primitives (text in a box, framed
// grid, the plot frame of the latest paint), the curves, markers and legend
// of the series, and the painter that draws one whole graph.
//
// Coordinates are whole logical units (pixels of the graph picture); every
// coordinate and font height computed from a fraction is rounded to the
// nearest integer, a half to the even neighbour. Colours are indexes of the
// 16-colour palette.
#include "graph/GraphCanvas.h"

#include <QString>
#include <cstdint>

namespace Globals {
// The font of every graph text; each text rewrites its height and angle.
inline graph::LogFont GraphLogFont;
// The plot frame of the latest paint (the plot area after the painter moved
// its left edge).
inline int32_t ZoomLeft = 0;
inline int32_t ZoomTop = 0;
inline int32_t ZoomRight = 0;
inline int32_t ZoomBottom = 0;
} // namespace Globals

namespace graph {
using Canvas = GraphCanvas;

// Series n (1 to 4): colour index in colour (flag not 0) or black (flag 0),
// pen style of its curve, marker kind.
int SeriesColor(int series, int16_t colorFlag);
int SeriesPenStyle(int series);

// The label texts of a series' y axis: plain "0" / "0.00" (d decimals) or
// scientific "0.00E-0".
QString PlainLabel(double value, int decimals);
QString ScientificLabel(double value, int decimals);
// Whether series n of the model in use (trimmed CurrentModel) with the unit
// caption PlotUnits(n) is labelled in scientific form.
bool ScientificSeries(const QString& trimmedModel, int series, const QString& unit);
// The unit captions of the scientific form.
bool IsScientificUnit(const QString& unit);
QString SeriesLabel(double value, int series);
} // namespace graph

namespace Modulo3 {
// GraphLogFont back to its starting values ("Arial", 13 units high).
void InitGraphFont();
// Draws the text from the box's left edge (alignment 1), right edge (2) or
// middle (0), from its vertical middle, in a font half the box high (half
// the box wide for a turned text). Always 1.
int32_t DrawTextInBox(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      const QString& text, int16_t angle, int16_t alignment);
// The frame and its grid of columns x rows lines in the colour; records the
// frame as the plot frame.
void DrawFramedGrid(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int16_t columns, int16_t rows, int16_t color);
void SetZoomFrame(int32_t left, int32_t top, int32_t right, int32_t bottom);

// The line of one series through its points 1 to n, clipped to the value
// range; points outside the time window start no segment.
void DrawSeriesCurve(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t n,
                     const double* x, const double* y, double xMin, double yMin, double xMax, double yMax,
                     int16_t color, int16_t style);

// One whole graph in the rectangle: legend, frame and grid, an axis with
// labels for each series switched on, the curves and markers, the time axis.
// `left` returns the plot area's left edge (50 units further left for each
// series switched off).
void DrawGraph(graph::Canvas& dc, int32_t& left, int32_t top, int32_t right, int32_t bottom, int16_t colorFlag);
} // namespace Modulo3

namespace ArkiFunz {
bool MoveTo(graph::Canvas& dc, int32_t x, int32_t y);
// The markers of one series at its points inside the window and the range.
void DrawSeriesMarkers(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t n,
                       const double* x, const double* y, double xMin, double yMin, double xMax, double yMax,
                       int16_t color, int16_t kind);
// The legend strip below the plot frame.
void DrawLegend(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t colorFlag);
void DrawLegendMarker(graph::Canvas& dc, int16_t x, int16_t y, int16_t color, int16_t kind);
} // namespace ArkiFunz
