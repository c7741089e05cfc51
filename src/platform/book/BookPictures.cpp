// The parts of the picture objects that handle their images. They live apart
// from the rest of the model so that code reading and writing workbooks
// without showing them (tools, the file codecs) does not load the graphics
// library.
//
// A picture read from a file is not played when the file is read: its image
// is shared at once but stays empty until the picture is first shown or
// printed, and is then played. The state of the play travels with the shared
// image (in its deleter), so every copy of the picture sees the one image.
//
// The images kept of every picture played in the run share one budget: a
// picture shown smaller than it was played is kept at the size it is shown,
// and past the budget the images shown least lately are dropped, to be
// played again when their pictures are shown again.
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/Workbook.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <list>
#include <mutex>

namespace platform::book {

namespace {

constexpr qint64 DefaultPictureBudget = qint64(100) * 1024 * 1024;

struct PlayOnShow;

// The plays whose image is kept, the one shown last first, and the bytes of
// their images.
struct KeptImages {
    std::mutex lock;
    std::list<PlayOnShow*> order;
    qint64 bytes = 0;
    qint64 budget = DefaultPictureBudget;
};

// Never destroyed: a picture freed while the program ends still finds it.
KeptImages& keptImages()
{
    static auto* kept = new KeptImages;
    return *kept;
}

// A picture's metafile and the renderer that plays it; the image kept of it
// (none before it is shown, after it was dropped, or when the renderer
// refused the metafile): the image as played, or, when `drawnAt` is not
// empty, the picture drawn smaller at drawnAt (in the image's pixels).
struct PlayOnShow {
    QByteArray metafile;
    std::function<QImage(const QByteArray&)> render;
    QImage image;
    QRectF drawnAt;
    QSize played;  // the size of the image as played, once played
    bool refused = false;
    bool kept = false;
    std::list<PlayOnShow*>::iterator place;

    PlayOnShow(const QByteArray& m, const std::function<QImage(const QByteArray&)>& r) : metafile(m), render(r) {}
    ~PlayOnShow() { drop(); }
    PlayOnShow(const PlayOnShow&) = delete;
    PlayOnShow& operator=(const PlayOnShow&) = delete;

    // Keeps `next` as this picture's image, the one shown last, and drops
    // the images shown least lately while the budget is passed.
    void keep(QImage next, const QRectF& at)
    {
        KeptImages& all = keptImages();
        const std::lock_guard guard(all.lock);
        forgetLocked(all);
        image = std::move(next);
        drawnAt = at;
        all.order.push_front(this);
        place = all.order.begin();
        kept = true;
        all.bytes += image.sizeInBytes();
        while (all.bytes > all.budget && all.order.back() != this)
            all.order.back()->forgetLocked(all);
    }
    // Marks the image kept as the one shown last.
    void touch()
    {
        KeptImages& all = keptImages();
        const std::lock_guard guard(all.lock);
        if (kept)
            all.order.splice(all.order.begin(), all.order, place);
    }
    void drop()
    {
        KeptImages& all = keptImages();
        const std::lock_guard guard(all.lock);
        forgetLocked(all);
    }
    void forgetLocked(KeptImages& all)
    {
        if (!kept)
            return;
        all.bytes -= image.sizeInBytes();
        all.order.erase(place);
        kept = false;
        image = QImage();
        drawnAt = QRectF();
    }
    // Plays the metafile: false, and the picture marked refused, when the
    // renderer refuses it.
    bool play(QImage& out)
    {
        out = render(metafile);
        played = out.size();
        refused = out.isNull();
        return !refused;
    }
};

// Frees a PlayOnShow; the image shared from it finds it again through here.
struct PlayOnShowDeleter {
    PlayOnShow* play = nullptr;
    void operator()(PlayOnShow* p) const { delete p; }
};

std::shared_ptr<const QImage> playOnShow(const QByteArray& metafile,
                                         const std::function<QImage(const QByteArray&)>& render)
{
    auto* play = new PlayOnShow(metafile, render);
    const std::shared_ptr<PlayOnShow> holder(play, PlayOnShowDeleter{play});
    return std::shared_ptr<const QImage>(holder, &play->image);
}

// The play behind a picture read from a file (nullptr for an image given).
PlayOnShow* playOf(const Picture& picture)
{
    const auto* deleter = picture.image ? std::get_deleter<PlayOnShowDeleter>(picture.image) : nullptr;
    return deleter ? deleter->play : nullptr;
}

// The picture as played, kept; played again when it is not kept at that
// size. nullptr when the renderer refuses it.
const QImage* playedImage(PlayOnShow& play)
{
    if (play.refused)
        return nullptr;
    if (!play.image.isNull() && play.drawnAt.isEmpty()) {
        play.touch();
        return &play.image;
    }
    QImage image;
    if (!play.play(image))
        return nullptr;
    play.keep(std::move(image), QRectF());
    return &play.image;
}

// Draws a played picture that is shown smaller than it was played, both
// ways, from an image of the pixels it covers, made once for where it is
// shown and kept; painting it again copies that image. The image holds what
// drawing the played image into rect would paint there. False, with nothing
// drawn, for a picture shown as large as played or larger one way, one that
// cannot be played, and a painter that turns or shears.
bool drawSmaller(QPainter& painter, const QRectF& rect, const QRectF& shownArea, PlayOnShow& play)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0
        || std::abs(toDevice.m11() - toDevice.m22()) > 1e-9 * toDevice.m11())
        return false;
    const QRectF device = toDevice.mapRect(rect);
    const QPointF origin(std::floor(device.left()), std::floor(device.top()));
    const QRectF at = device.translated(-origin);
    if (play.refused)
        return false;
    // The same spot: as far as the rounding of positions scrolled goes.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
    const QRectF& was = play.drawnAt;
    const bool same = !play.image.isNull() && !was.isEmpty() && near(was.left(), at.left()) && near(was.top(), at.top())
                      && near(was.width(), at.width()) && near(was.height(), at.height());
    if (!same) {
        QImage played;
        const QImage* source = nullptr;
        if (!play.image.isNull() && play.drawnAt.isEmpty()) {
            source = &play.image;
        } else {
            if (!play.play(played))
                return false;
            source = &played;
        }
        if (!(device.width() < source->width() && device.height() < source->height())) {
            if (!played.isNull())
                play.keep(std::move(played), QRectF());
            return false;
        }
        QImage drawn(int(std::ceil(at.right())), int(std::ceil(at.bottom())), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter onto(&drawn);
            onto.setRenderHint(QPainter::SmoothPixmapTransform);
            onto.drawImage(at, *source);
        }
        play.keep(std::move(drawn), at);
    } else {
        play.touch();
    }
    // One pixel of the image to one pixel of the device.
    QImage& image = play.image;
    image.setDevicePixelRatio(toDevice.m11());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipRect(shownArea, Qt::IntersectClip);
    painter.drawImage(toDevice.inverted().map(origin), image);
    painter.restore();
    return true;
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
    if (PlayOnShow* play = playOf(picture))
        return playedImage(*play);
    return picture.image && !picture.image->isNull() ? picture.image.get() : nullptr;
}

bool PictureUnplayable(const Picture& picture)
{
    PlayOnShow* play = playOf(picture);
    if (!play)
        return false;
    if (!play->refused && !play->played.isValid())
        playedImage(*play);
    return play->refused;
}

void SetPictureMemoryBudget(qint64 bytes)
{
    KeptImages& all = keptImages();
    const std::lock_guard guard(all.lock);
    all.budget = std::max<qint64>(0, bytes);
    while (all.bytes > all.budget && !all.order.empty())
        all.order.back()->forgetLocked(all);
}

qint64 PictureMemoryBudget()
{
    KeptImages& all = keptImages();
    const std::lock_guard guard(all.lock);
    return all.budget;
}

qint64 PictureMemoryKept()
{
    KeptImages& all = keptImages();
    const std::lock_guard guard(all.lock);
    return all.bytes;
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
    if (PlayOnShow* play = playOf(picture); play && drawSmaller(painter, rect, shownArea, *play))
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
