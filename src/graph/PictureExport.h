#pragma once
// The graph as a picture file: the metafile gr1.tmp in the program folder
// (written when an export or the print sheet needs it; the same bytes as the
// paint would record), a Windows bitmap, and the placeable metafile other
// programs open.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace Globals {
// gr1.tmp of the program folder.
QString GraphTmp1Path();
} // namespace Globals

namespace graph {

class GraphCanvas;

// The whole graph on a picture of w x h units, in colour (colorFlag not 0)
// or black: its frame inset 20 units at the right and 60 at the bottom.
void DrawGraphPicture(GraphCanvas& canvas, int w, int h, int16_t colorFlag);
// The metafile of the whole graph on a picture of w x h pixels, in colour
// (colorFlag not 0) or black, with the texts in the dictionary's code page.
QByteArray GraphMetafile(int w, int h, int16_t colorFlag);
// The graph drawn anew on a white image of w x h pixels, in colour.
QImage GraphImage(int w, int h);

// Writes the graph's metafile to gr1.tmp. Raises basic::RuntimeError
// naming the file and the reason when it cannot be written.
void WriteGraphTmp(int w, int h, int16_t colorFlag);
// Saves the graph as a Windows bitmap, or as gr1.tmp behind a placeable
// header; the target is replaced in one step. Raises basic::RuntimeError.
void SaveGraphBitmap(const QString& path, int w, int h);
void SaveGraphMetafile(const QString& path, int w, int h);

} // namespace graph

namespace ArkiFunz {
// Puts the placeable header (from GraphPrintScale) in front of the plain
// metafile at path, replacing the file in one step. Raises
// basic::RuntimeError (53 when the file is missing, or is no plain metafile).
void ExportPlaceableMetafile(const QString& path);
} // namespace ArkiFunz
