// The parts of the picture objects that handle their images. They live apart
// from the rest of the model so that code reading and writing workbooks
// without showing them (tools, the file codecs) does not load the graphics
// library.
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"

#include <QImage>

namespace platform::book {

void Workbook::ObjNewPicture(float x1, float y1, float x2, float y2, int& id, const QByteArray& metafile,
                             int mapMode, float extX, float extY, const QImage& image)
{
    if (!(x1 >= 0 && y1 >= 0 && x2 >= x1 && y2 >= y1 && x2 <= kMaxCols + 1 && y2 <= kMaxRows + 1))
        throw basic::RuntimeError(BookErr::InvalidArgument, QStringLiteral("Invalid picture position"));
    Picture p;
    p.id = m_nextPictureId++;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    p.metafile = metafile;
    p.mapMode = mapMode;
    p.extX = extX;
    p.extY = extY;
    if (!image.isNull())
        p.image = std::make_shared<const QImage>(image);
    cur().pictures.push_back(p);
    id = p.id;
    changed(ChangeCells);
}

void Workbook::SetPictureRenderer(std::function<QImage(const QByteArray& metafile)> renderer)
{
    if (!renderer) {
        pictureImages() = {};
        return;
    }
    pictureImages() = [renderer = std::move(renderer)](const QByteArray& metafile) -> std::shared_ptr<const QImage> {
        QImage image = renderer(metafile);
        if (image.isNull())
            return {};
        return std::make_shared<const QImage>(std::move(image));
    };
}

} // namespace platform::book
