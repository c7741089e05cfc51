/*
 * Produces the graph as metafile bytes or as an image and writes them to files. Both forms go
 * through DrawGraphPicture, so they share one layout and differ only in the canvas passed in. The
 * metafile export goes by way of gr1.tmp: it is written anew, read back and saved behind the
 * placeable header, so an export also replaces what gr1.tmp held.
 */
#include "graph/PictureExport.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "graph/GraphDrawing.h"
#include "graph/Metafile.h"
#include "graph/PainterCanvas.h"
#include "graph/ViewSettings.h"
#include "platform/basic/RuntimeError.h"
#include "platform/os/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace Globals {

QString GraphTmp1Path()
{
    return AppFolder + QStringLiteral("gr1.tmp");
}

} // namespace Globals

namespace graph {

namespace {

int textCodePage()
{
    return ArkiFunz::IsGreekLanguageName(Globals::LanguageName) ? 1253 : 1252;
}

} // namespace

void DrawGraphPicture(GraphCanvas& canvas, int w, int h, int16_t colorFlag)
{
    // A picture of 780 x 440 puts the frame at 220, 30 to 760, 380. RenderMetafile finds the
    // picture size again by adding the same 20 and 60, so these margins must change together.
    int32_t left = 220;
    Modulo3::DrawGraph(canvas, left, 30, w - 20, h - 60, colorFlag);
}

QByteArray GraphMetafile(int w, int h, int16_t colorFlag)
{
    MetafileCanvas canvas(textCodePage());
    DrawGraphPicture(canvas, w, h, colorFlag);
    return canvas.bytes();
}

QImage GraphImage(int w, int h)
{
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block matters: the canvas's destructor strokes the last pending line and ends
        // the painter before the image is returned.
        PainterCanvas canvas(image);
        DrawGraphPicture(canvas, w, h, 1);
    }
    return image;
}

void WriteGraphTmp(int w, int h, int16_t colorFlag)
{
    platform::os::writeFileAtomically(Globals::GraphTmp1Path(), GraphMetafile(w, h, colorFlag));
}

void SaveGraphBitmap(const QString& path, int w, int h)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    GraphImage(w, h).save(&buffer, "BMP");
    platform::os::writeFileAtomically(path, bytes);
}

void SaveGraphMetafile(const QString& path, int w, int h)
{
    // The export is gr1.tmp as the paint records it (in colour), behind the
    // placeable header.
    WriteGraphTmp(w, h, 1);
    QFile tmp(Globals::GraphTmp1Path());
    if (!tmp.open(QIODevice::ReadOnly))
        throw basic::RuntimeError(basic::Err::FileNotFound,
                                  QStringLiteral("Cannot read \"%1\": %2").arg(tmp.fileName(), tmp.errorString()));
    const QByteArray metafile = tmp.readAll();
    platform::os::writeFileAtomically(path, PlaceableHeader(Globals::GraphPrintScale) + metafile);
}

} // namespace graph

namespace ArkiFunz {

void ExportPlaceableMetafile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw basic::RuntimeError(basic::Err::FileNotFound,
                                  QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const QByteArray metafile = file.readAll();
    // Closed before the same path is replaced, since Windows can refuse to replace an open file.
    file.close();
    // A file that is already placeable, or no metafile, is left as it is.
    if (metafile.size() < 18 || qFromLittleEndian<uint16_t>(metafile.constData() + 2) != 9)
        throw basic::RuntimeError(basic::Err::FileNotFound,
                                  QStringLiteral("\"%1\" is not a plain Windows metafile.").arg(path));
    platform::os::writeFileAtomically(path, graph::PlaceableHeader(Globals::GraphPrintScale) + metafile);
}

} // namespace ArkiFunz
