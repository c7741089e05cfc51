/*
 * Builds Windows metafiles in memory and places them in a workbook. CraftedMetafile passes the
 * records of the chosen kind to Words, which adds the header, the record sizes and the end record
 * and turns the whole into bytes. WriteWorkbookWithPictures takes finished metafiles and lays them
 * out in a grid of cells.
 */
#include "sim/CraftedPictures.h"

#include "platform/book/Workbook.h"

#include <QtEndian>
#include <cstdint>
#include <vector>

namespace sim {

namespace {

// Record functions used below.
enum : uint16_t {
    EndOfFile = 0x0000,
    SetBkMode = 0x0102,
    SelectObject = 0x012D,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePen = 0x02FA,
    CreateFont = 0x02FB,
    CreateBrush = 0x02FC,
    Rectangle = 0x041B,
    TextOut = 0x0521,
};

// Collects a metafile as 16-bit words, which stay in the host's byte order until bytes is called.
class Words {
public:
    void record(uint16_t function, const std::vector<uint16_t>& params)
    {
        // The size counts words and includes its own two words and the function: a rectangle with
        // four parameters has size 7. It is stored low half first.
        const uint32_t size = uint32_t(3 + params.size());
        m_words.insert(m_words.end(), {uint16_t(size & 0xFFFF), uint16_t(size >> 16), function});
        m_words.insert(m_words.end(), params.begin(), params.end());
    }
    // Appends the end record, so it is to be called once, after the last record.
    QByteArray bytes()
    {
        record(EndOfFile, {});
        QByteArray out(qsizetype(m_words.size() * 2), '\0');
        for (size_t i = 0; i < m_words.size(); ++i)
            qToLittleEndian(m_words[i], out.data() + 2 * i);
        return out;
    }

private:
    // The nine header words: type 1, header size 9, version 0x300. The words after them stay zero
    // whatever records follow.
    std::vector<uint16_t> m_words{1, 9, 0x300, 0, 0, 0, 0, 0, 0};
};

} // namespace

QByteArray CraftedMetafile(CraftedPicture kind)
{
    Words m;
    switch (kind) {
    case CraftedPicture::Brushes:
        // No brush is ever deleted, so a player that keeps its objects ends up holding all of
        // them.
        for (int i = 0; i < 80000; ++i)
            m.record(CreateBrush, {});
        break;
    case CraftedPicture::Records:
        for (int i = 0; i < 1100000; ++i)
            m.record(SetBkMode, {1});
        break;
    case CraftedPicture::Fills:
        for (int i = 0; i < 20000; ++i)
            m.record(Rectangle, {2000, 2000, 0, 0});
        break;
    case CraftedPicture::HugeRectangle:
        m.record(Rectangle, {32767, 32767, 0, 0});
        break;
    case CraftedPicture::WidePen:
        m.record(CreatePen, {0, 30000, 0, 0, 0});
        // The pen is the first object created, so its index is 0.
        m.record(SelectObject, {0});
        // Metafile parameters run backwards: bottom 500, right 700, top 10, left 10. In MoveTo and
        // LineTo, y likewise comes before x.
        m.record(Rectangle, {500, 700, 10, 10});
        m.record(MoveTo, {10, 10});
        m.record(LineTo, {490, 690});
        break;
    case CraftedPicture::LongLines:
        m.record(CreatePen, {0, 64, 0, 0, 0});
        m.record(SelectObject, {0});
        m.record(Rectangle, {1000, 1000, 0, 0});
        for (int i = 0; i < 20000; ++i) {
            // Each pass draws the diagonal there and back, so 20,000 passes make 40,000 lines.
            m.record(LineTo, {1000, 1000});
            m.record(LineTo, {0, 0});
        }
        break;
    case CraftedPicture::TallFont: {
        // Nine words of font measures and attributes, then 16 words (32 bytes) for the face name.
        std::vector<uint16_t> font(9 + 16, 0);
        font[0] = 30000; // height
        m.record(CreateFont, font);
        m.record(SelectObject, {0});
        m.record(Rectangle, {1000, 1000, 0, 0});
        // The count 20 must agree with the ten words after it, each holding two characters; y and
        // x come last.
        for (int i = 0; i < 1000; ++i)
            m.record(TextOut, {20, 0x5757, 0x5757, 0x5757, 0x5757, 0x5757, 0x5757, 0x5757, 0x5757, 0x5757, 0x5757,
                               10, 10}); // "WWWW..." at 10, 10
        break;
    }
    }
    return m.bytes();
}

void WriteWorkbookWithPictures(const QString& path, const QList<QByteArray>& metafiles, const QString& base,
                               const PictureLayout& layout)
{
    platform::book::Workbook book;
    if (base.isEmpty())
        book.SetTextRC(1, 1, QStringLiteral("Readings"));
    else
        book.Read(base);
    // With across 3 and the default sizes, picture 4 falls in column 1 of row 1, so left is 2 + 4
    // = 6 and top 2 + 12 = 14. With across 0 it stands at left 18, top 2.
    for (qsizetype i = 0; i < metafiles.size(); ++i) {
        const qsizetype across = layout.across > 0 ? i % layout.across : i;
        const qsizetype down = layout.across > 0 ? i / layout.across : 0;
        const float left = float(2 + across * layout.columns), top = float(2 + down * layout.rows);
        int id = 0;
        book.ObjNewPicture(left, top, left + float(layout.columns), top + float(layout.rows), id, metafiles[i], 8, 640,
                           360);
    }
    book.Write(path, 4);
}

} // namespace sim
