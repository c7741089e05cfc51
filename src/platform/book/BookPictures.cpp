// The parts of the picture objects that handle their images. They live apart
// from the rest of the model so that code reading and writing workbooks
// without showing them (tools, the file codecs) does not load the graphics
// library.
//
// A picture read from a file is not played when the file is read: its image
// is shared at once but stays empty until the picture is first shown or
// printed (PictureShown), and is then played once and kept. The state of the
// play travels with the shared image (in its deleter), so every copy of the
// picture sees the one image.
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/Workbook.h"

#include <QImage>
#include <QPainter>

namespace platform::book {

namespace {

// A picture's metafile and the renderer that plays it, until it is first
// shown; then the image played, or none when the renderer refused it.
struct PlayOnShow {
    QByteArray metafile;
    std::function<QImage(const QByteArray&)> render;
    QImage image;
    bool refused = false;
};

// Frees a PlayOnShow; the image shared from it finds it again through here.
struct PlayOnShowDeleter {
    PlayOnShow* play = nullptr;
    void operator()(PlayOnShow* p) const { delete p; }
};

std::shared_ptr<const QImage> playOnShow(const QByteArray& metafile,
                                         const std::function<QImage(const QByteArray&)>& render)
{
    auto* play = new PlayOnShow{metafile, render, QImage(), false};
    const std::shared_ptr<PlayOnShow> holder(play, PlayOnShowDeleter{play});
    return std::shared_ptr<const QImage>(holder, &play->image);
}

// The play behind a picture read from a file (nullptr for an image given).
PlayOnShow* playOf(const Picture& picture)
{
    const auto* deleter = picture.image ? std::get_deleter<PlayOnShowDeleter>(picture.image) : nullptr;
    return deleter ? deleter->play : nullptr;
}

std::function<QString()>& unplayableNote()
{
    static std::function<QString()> note;
    return note;
}

} // namespace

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
    pictureImages() = [renderer = std::move(renderer)](const QByteArray& metafile) {
        return playOnShow(metafile, renderer);
    };
}

const QImage* PictureShown(const Picture& picture)
{
    if (PlayOnShow* play = playOf(picture); play && play->render) {
        // Played once; the bytes stay with the picture, not with its image.
        const auto render = std::move(play->render);
        play->render = {};
        play->image = render(play->metafile);
        play->refused = play->image.isNull();
        play->metafile = {};
    }
    return picture.image && !picture.image->isNull() ? picture.image.get() : nullptr;
}

bool PictureUnplayable(const Picture& picture)
{
    PictureShown(picture);
    const PlayOnShow* play = playOf(picture);
    return play && play->refused;
}

void SetUnplayablePictureNote(std::function<QString()> note)
{
    unplayableNote() = std::move(note);
}

void paintPicture(QPainter& painter, const QRectF& rect, const Picture& picture, const QRectF& shownArea,
                  const QFont& noteFont)
{
    const QRectF shown = rect.intersected(shownArea);
    if (shown.isEmpty())
        return;
    if (const QImage* image = PictureShown(picture)) {
        // Only the part in view is drawn, from the part of the image it shows.
        const double sx = image->width() / rect.width(), sy = image->height() / rect.height();
        const QRectF source((shown.left() - rect.left()) * sx, (shown.top() - rect.top()) * sy, shown.width() * sx,
                            shown.height() * sy);
        painter.drawImage(shown, *image, source);
        return;
    }
    if (!PictureUnplayable(picture))
        return;
    // In place of a picture that cannot be played: a frame with a note.
    QString note = unplayableNote() ? unplayableNote()() : QString();
    if (note.isEmpty())
        note = QStringLiteral("This picture cannot be shown: it is damaged or too large to draw.");
    painter.save();
    painter.setClipRect(shown, Qt::IntersectClip);
    painter.setPen(QPen(Qt::darkGray, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.setFont(noteFont);
    const double margin = 4;
    painter.drawText(rect.adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap, note);
    painter.restore();
}

} // namespace platform::book
