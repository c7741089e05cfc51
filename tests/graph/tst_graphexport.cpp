// The graph as picture files: the placeable header, the metafile that the
// back end writes (read by an independent reader, drawn again by our player
// to the same image as the direct paint), SALVA's bitmap and metafile, and a
// metafile picture kept in an Excel 5 workbook.
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/link/BenchGlobals.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/Metafile.h"
#include "graph/PainterCanvas.h"
#include "graph/PictureExport.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/CraftedPictures.h"
#include "PdfReadBack.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <vector>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

constexpr double Day = 46000;

// Four series of `count` points over an hour, with lines and markers.
void fourSeries(int count)
{
    using namespace Globals;
    basic::regional() = basic::RegionalSettings{};
    CurrentModel = QStringLiteral("RQ 9144");
    PlotUnitCount = 4;
    GraphStartTime = Day + basic::TimeSerial(23, 30, 0);
    GraphPointCount = count;
    for (int i = 1; i <= count; ++i) {
        GraphTimes[i] = (i - 1) * 3600.0 / std::max(1, count - 1);
        for (int n = 1; n <= 4; ++n)
            GraphValues[n][i] = (i % 7 == 0 && n == 2) ? NoValue : n * 10 + (i * n) % 23;
    }
    for (int n = 1; n <= 4; ++n) {
        SeriesEnabled[n] = 1;
        YMin[n] = 0;
        YMax[n] = 70;
        PlotUnits[n] = QStringLiteral("µS/cm %1").arg(n);
    }
    DrawLines = DrawPoints = 1;
    GraphDecimals = {0, 1, 0, 2, 1};
    TimeAxisMin = 0;
    TimeAxisMax = 3600;
    GraphPrintScale = 304;
    DictTexts[59] = QStringLiteral("Time");
    DictTexts[66] = QStringLiteral("Legend");
    Modulo3::InitGraphFont();
}

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

// Whether the independent reader takes the file: its output is SVG.
QString wmf2svg(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    if (tool.isEmpty())
        return QStringLiteral("wmf2svg is not installed (scripts/setup installs libwmf-bin)");
    QProcess p;
    p.start(tool, {path});
    if (!p.waitForFinished(120000))
        return QStringLiteral("wmf2svg did not finish");
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0 || !out.contains("<svg"))
        return QStringLiteral("wmf2svg refused %1: %2").arg(path, QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

// The plain drawing of a curve: each connected run of LineTo calls one
// polyline through every point.
class PlainCanvas : public graph::GraphCanvas {
public:
    explicit PlainCanvas(QImage& image) : m_painter(&image) {}
    ~PlainCanvas() override { flush(); }
    bool MoveTo(int32_t x, int32_t y) override
    {
        if (x != currentX() || y != currentY())
            flush();
        return GraphCanvas::MoveTo(x, y);
    }
    void LineTo(int32_t x, int32_t y) override
    {
        if (m_path.isEmpty())
            m_path.append(QPoint(currentX(), currentY()));
        m_path.append(QPoint(x, y));
        GraphCanvas::LineTo(x, y);
    }
    Handle SelectObject(Handle object) override
    {
        flush();
        return GraphCanvas::SelectObject(object);
    }

private:
    void flush()
    {
        if (m_path.size() >= 2) {
            m_painter.setPen(graph::ToQPen(currentPen()));
            m_painter.drawPolyline(m_path);
        }
        m_path.clear();
    }
    QPainter m_painter;
    QPolygon m_path;
};

} // namespace

class GraphExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_app;

private Q_SLOTS:
    void init()
    {
        Globals::AppFolder = m_app.path() + QLatin1Char('/');
        Globals::IniPath = m_app.filePath(QStringLiteral("8944.ini"));
        Globals::LanguageName.clear();
        fourSeries(200);
    }

    void placeableHeader_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("bytes");
        QTest::newRow("304") << 304 << "D7 CD C6 9A 00 00 00 00 00 00 70 02 30 01 3F 02 00 00 00 00 6E 56";
        // 1 x 780 / 380 = 2.05 gives 2; 15951 gives 32742, still a 16-bit number.
        QTest::newRow("1") << 1 << "D7 CD C6 9A 00 00 00 00 00 00 02 00 01 00 3F 02 00 00 00 00 2D 55";
        QTest::newRow("largest") << 15951 << "D7 CD C6 9A 00 00 00 00 00 00 E6 7F 4F 3E 3F 02 00 00 00 00 87 14";
    }
    void placeableHeader()
    {
        QFETCH(int, scale);
        QFETCH(QString, bytes);
        const QByteArray h = graph::PlaceableHeader(int16_t(scale));
        QCOMPARE(h.size(), 22);
        QCOMPARE(hex(h), bytes);
        // The checksum makes the eleven words XOR to 0.
        uint16_t x = 0;
        for (int i = 0; i < 22; i += 2)
            x ^= qFromLittleEndian<uint16_t>(h.constData() + i);
        QCOMPARE(x, uint16_t(0));
    }

    // The metafile's own header and records; our player draws the same image
    // as the direct paint; an independent reader takes it.
    void metafileRoundTrip_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("language");
        QTest::newRow("200 points, colour") << 200 << 1 << "";
        QTest::newRow("200 points, black") << 200 << 0 << "";
        QTest::newRow("no points") << 0 << 1 << "";
        QTest::newRow("Greek texts") << 30 << 1 << "greek";
    }
    void metafileRoundTrip()
    {
        QFETCH(int, points);
        QFETCH(int, colour);
        QFETCH(QString, language);
        fourSeries(points);
        if (!language.isEmpty()) {
            // The Greek language name as the dictionary's [Index] reads through cp1252.
            Globals::LanguageName = QString::fromLatin1("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC");
            Globals::DictTexts[59] = QStringLiteral("Χρόνος");
        }
        const QByteArray wmf = graph::GraphMetafile(640, 360, int16_t(colour));
        QVERIFY(wmf.size() > 18);
        QCOMPARE(qFromLittleEndian<uint16_t>(wmf.constData() + 2), uint16_t(9));
        QCOMPARE(qsizetype(qFromLittleEndian<uint32_t>(wmf.constData() + 6)) * 2, wmf.size());
        QCOMPARE(hex(wmf.right(6)), QStringLiteral("03 00 00 00 00 00"));

        QImage direct(640, 360, QImage::Format_RGB32);
        direct.fill(Qt::white);
        {
            graph::PainterCanvas canvas(direct);
            int32_t left = 220;
            Modulo3::DrawGraph(canvas, left, 30, 620, 300, int16_t(colour));
        }
        QImage played(640, 360, QImage::Format_RGB32);
        played.fill(Qt::white);
        {
            graph::PainterCanvas canvas(played);
            QVERIFY(graph::PlayMetafile(wmf, canvas));
        }
        QVERIFY(played == direct);
        // The renderer of workbook pictures finds the picture's size itself.
        QVERIFY(graph::RenderMetafile(wmf) == direct);

        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.wmf"));
        QFile f(plain);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wmf);
        f.close();
        const QString refused = wmf2svg(plain);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        Globals::LanguageName.clear();
    }

    // The graph at its point limit, with lines and markers, plays to the
    // image the direct paint draws.
    void largestGraphPlays()
    {
        fourSeries(Globals::GraphPointLimit);
        const QByteArray wmf = graph::GraphMetafile(1900, 1000, 1);
        QImage direct(1900, 1000, QImage::Format_RGB32);
        direct.fill(Qt::white);
        {
            graph::PainterCanvas canvas(direct);
            int32_t left = 220;
            Modulo3::DrawGraph(canvas, left, 30, 1880, 940, 1);
        }
        QVERIFY(graph::RenderMetafile(wmf) == direct);
    }

    // A solid curve drawn by the screen's back end, which merges the points
    // that fall in one pixel column, covers the same pixels as the polyline
    // through all its points: sparse (no two points in a column) and dense,
    // in the normal window's picture and a maximised one.
    void curvePixels_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("broken");
        QTest::newRow("200 points, normal") << 200 << 602 << true;
        QTest::newRow("200 points, maximised") << 200 << 1890 << true;
        QTest::newRow("16384 points, normal") << 16384 << 602 << false;
        QTest::newRow("16384 points, maximised") << 16384 << 1890 << false;
        QTest::newRow("16384 points, maximised, broken") << 16384 << 1890 << true;
    }
    void curvePixels()
    {
        QFETCH(int, points);
        QFETCH(int, width);
        QFETCH(bool, broken);
        std::vector<double> x(size_t(points) + 1), y(size_t(points) + 1);
        for (int i = 1; i <= points; ++i) {
            x[size_t(i)] = i * 5.0;
            // Wandering and noisy; a broken curve now and then leaves the
            // range and has gaps.
            y[size_t(i)] = broken && i % 97 == 0 ? Globals::NoValue
                                                 : 50 + (broken ? 55 : 40) * std::sin(i / 300.0)
                                                       + 8 * std::sin(i * 0.7) + (broken && i % 13 == 0 ? 30 : 0);
        }
        const int height = 700;
        auto draw = [&](graph::GraphCanvas& canvas) {
            Modulo3::DrawSeriesCurve(canvas, 220, 30, width - 20, height - 60, points, x.data(), y.data(), 0, 0,
                                     points * 5.0, 100, 1, int16_t(graph::PenStyle::Solid));
        };
        QImage merged(width, height, QImage::Format_RGB32), plain(width, height, QImage::Format_RGB32);
        merged.fill(Qt::white);
        plain.fill(Qt::white);
        {
            graph::PainterCanvas canvas(merged);
            draw(canvas);
        }
        {
            PlainCanvas canvas(plain);
            draw(canvas);
        }
        int differ = 0, inked = 0;
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                differ += merged.pixel(c, r) != plain.pixel(c, r);
                inked += merged.pixel(c, r) != qRgb(255, 255, 255);
            }
        }
        QVERIFY(inked > width);
        // Where a dense curve's line ends inside a pixel column (at a gap, or
        // where it leaves the range) the stroke leaves out its end pixel,
        // which the merged run may place elsewhere in that column.
        if (broken && points > width)
            QVERIFY2(differ * 1000 <= inked, qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(inked)));
        else
            QCOMPARE(differ, 0);
    }

    void damagedMetafile_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("header only") << 18;
        QTest::newRow("inside a record") << 101;
        QTest::newRow("no end record") << -6;
    }
    void damagedMetafile()
    {
        QFETCH(int, cut);
        const QByteArray wmf = graph::GraphMetafile(640, 360, 1);
        const QByteArray damaged = cut > 0 ? wmf.left(cut) : wmf.left(wmf.size() + cut);
        QVERIFY(graph::RenderMetafile(damaged).isNull());
        QVERIFY(graph::RenderMetafile(QByteArray("not a metafile at all")).isNull());
        // A record claiming more words than the file holds.
        QByteArray huge = wmf;
        qToLittleEndian<uint32_t>(0x7FFFFFFF, huge.data() + 18);
        QVERIFY(graph::RenderMetafile(huge).isNull());
    }

    // Crafted small metafiles that would take the whole memory or minutes
    // to draw: past the object, record or painting bounds nothing is drawn;
    // a huge frame is cut to the largest picture; a huge pen is drawn at the
    // widest width.
    void craftedMetafile_data()
    {
        QTest::addColumn<sim::CraftedPicture>("craft");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("80,000 brushes") << sim::CraftedPicture::Brushes << false;
        QTest::newRow("1,100,000 records") << sim::CraftedPicture::Records << false;
        QTest::newRow("20,000 rectangles filling the picture") << sim::CraftedPicture::Fills << false;
        QTest::newRow("40,000 long lines of a wide pen") << sim::CraftedPicture::LongLines << false;
        QTest::newRow("texts in a font 30,000 units high") << sim::CraftedPicture::TallFont << false;
        QTest::newRow("a rectangle of 32767 x 32767") << sim::CraftedPicture::HugeRectangle << true;
        QTest::newRow("a pen 30,000 units wide") << sim::CraftedPicture::WidePen << true;
    }
    void craftedMetafile()
    {
        QFETCH(sim::CraftedPicture, craft);
        QFETCH(bool, drawn);
        const QImage image = graph::RenderMetafile(sim::CraftedMetafile(craft));
        QCOMPARE(!image.isNull(), drawn);
        if (drawn)
            QVERIFY(image.width() <= 2048 && image.height() <= 2048);
    }

    // SALVA: a bitmap of the graph, or gr1.tmp behind the placeable header;
    // the target replaced in one step; nothing in the working folder.
    void saveButton_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("metafile");
        QTest::newRow("bitmap") << "graph.bmp" << false;
        QTest::newRow("metafile") << "graph.WMF" << true;
    }
    void saveButton()
    {
        QFETCH(QString, name);
        QFETCH(bool, metafile);
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QDir::setCurrent(work.path());
        ScriptedPrompts script;
        graph::Frmgraph* w = graph::ShowGraphWindow(nullptr);
        fourSeries(200);
        w->Picture1->setGeometry(2, 2, 640, 360);
        w->Form_Paint();
        QVERIFY(w->Command4->isVisibleTo(w));
        QTemporaryDir target;
        const QString path = target.filePath(name);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
        old.close();
        script.save(path);
        w->Command4->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(script.asked().first().file.filters.size(), 2);
        const QImage direct = graph::GraphImage(640, 360);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        if (metafile) {
            QFile tmp(Globals::GraphTmp1Path());
            QVERIFY(tmp.open(QIODevice::ReadOnly));
            QCOMPARE(bytes, graph::PlaceableHeader(304) + tmp.readAll());
            QVERIFY(graph::RenderMetafile(bytes) == direct);
            const QString refused = wmf2svg(path);
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
        } else {
            QVERIFY(bytes.startsWith("BM"));
            QImage image;
            QVERIFY(image.loadFromData(bytes, "BMP"));
            QVERIFY(image.convertToFormat(QImage::Format_RGB32) == direct);
        }
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{name});
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        w->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(before);
    }

    // SALVA's dialog starts where the workbooks' save dialogs start: the
    // folder SavePath names, else the documents folder; never the program
    // folder nor the working folder.
    void saveStartFolder_data()
    {
        QTest::addColumn<QString>("savePath"); // "<dir>" for a folder made here
        QTest::addColumn<bool>("startsThere");
        QTest::newRow("no SavePath") << QString() << false;
        QTest::newRow("SavePath a folder") << "<dir>" << true;
        QTest::newRow("SavePath gone") << "<dir>/gone" << false;
    }
    void saveStartFolder()
    {
        QFETCH(QString, savePath);
        QFETCH(bool, startsThere);
        QTemporaryDir dir;
        savePath.replace(QStringLiteral("<dir>"), dir.path());
        if (!savePath.isEmpty())
            ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("SavePath"), savePath, Globals::IniPath);
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_app.path());
        ScriptedPrompts script;
        graph::Frmgraph* w = graph::ShowGraphWindow(nullptr);
        w->Picture1->setGeometry(2, 2, 640, 360);
        script.save(QString());
        w->Command4->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QString start = script.asked().first().file.initialDir;
        QCOMPARE(start, startsThere ? savePath : platform::ui::CommonDialog::DefaultFolder());
        QVERIFY(QFileInfo(start).isDir());
        QVERIFY(QDir(start) != QDir(m_app.path()));
        w->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(before);
        QFile::remove(Globals::IniPath);
    }

    // An unwritable target, or a program folder where gr1.tmp cannot be
    // written (a folder that is a file: not even the super-user writes
    // there): the message names the file and nothing is written.
    void saveRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("programFolder");
        QTest::newRow("bitmap, target folder a file") << "graph.bmp" << false;
        QTest::newRow("metafile, target folder a file") << "graph.wmf" << false;
        QTest::newRow("metafile, program folder a file") << "graph.wmf" << true;
    }
    void saveRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, programFolder);
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ScriptedPrompts script;
        graph::Frmgraph* w = graph::ShowGraphWindow(nullptr);
        w->Picture1->setGeometry(2, 2, 640, 360);
        if (programFolder)
            Globals::AppFolder = notAFolder + QLatin1Char('/');
        const QString target = programFolder ? dir.filePath(name) : notAFolder + QLatin1Char('/') + name;
        script.save(target).answer(Mb::OK, programFolder ? QStringLiteral("gr1.tmp") : name);
        w->Command4->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
        QCOMPARE(QFileInfo(notAFolder).size(), qint64(0));
        w->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The placeable export of a plain metafile file, and its refusals.
    void exportPlaceable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.wmf"));
        const QByteArray wmf = graph::GraphMetafile(640, 360, 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wmf);
        f.close();
        ArkiFunz::ExportPlaceableMetafile(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), graph::PlaceableHeader(304) + wmf);
        f.close();
        // Placeable already: refused, the file stays.
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, ArkiFunz::ExportPlaceableMetafile(path));
        QCOMPARE(QFileInfo(path).size(), qint64(22 + wmf.size()));
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, ArkiFunz::ExportPlaceableMetafile(dir.filePath(QStringLiteral("missing.wmf"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.wmf")});
    }

    // A metafile picture survives an Excel 5 file and is drawn again from it.
    void pictureInWorkbook()
    {
        platform::book::Workbook::SetPictureRenderer(&graph::RenderMetafile);
        const QByteArray wmf = graph::GraphMetafile(640, 360, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gr1.xls"));
        {
            platform::book::Workbook book;
            int id = 0;
            book.ObjNewPicture(1, 6, 21, 31, id, wmf, 8, 640, 360);
            book.Write(path, 4);
        }
        platform::book::Workbook read;
        read.Read(path);
        const int id = read.ObjFirstID();
        QVERIFY(id != 0);
        const platform::book::Picture* picture = read.ObjPicture(id);
        QVERIFY(picture);
        QCOMPARE(picture->metafile, wmf);
        const QImage* shown = platform::book::PictureShown(*picture);
        QVERIFY(shown);
        QVERIFY(*shown == graph::GraphImage(640, 360));
        platform::book::Workbook::SetPictureRenderer({});
    }

    // A workbook of crafted pictures opens without playing any of them; the
    // grid plays the pictures it shows, each once while it is kept, and the
    // printout shows a picture that cannot be played as a frame with the
    // note; saving keeps every picture's bytes as they were read.
    void craftedPicturesInWorkbook()
    {
        using platform::book::Workbook;
        const QList<QByteArray> metafiles{graph::GraphMetafile(640, 360, 1),
                                          sim::CraftedMetafile(sim::CraftedPicture::Brushes),
                                          sim::CraftedMetafile(sim::CraftedPicture::HugeRectangle),
                                          sim::CraftedMetafile(sim::CraftedPicture::Records)};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crafted.xls"));
        sim::WriteWorkbookWithPictures(path, metafiles);
        QList<QByteArray> played;
        Workbook::SetPictureRenderer([&played](const QByteArray& metafile) {
            played.append(metafile);
            return graph::RenderMetafile(metafile);
        });
        platform::book::SetUnplayablePictureNote([] { return QStringLiteral("Undrawable"); });
        {
            platform::book::F1Book book;
            book.Read(path);
            QVERIFY(played.isEmpty());
            // The pictures stand side by side from column B, four columns
            // each: a grid this narrow shows the first one only.
            book.resize(300, 400);
            book.show();
            QVERIFY(QTest::qWaitForWindowExposed(&book));
            book.grab();
            QCOMPARE(played, QList<QByteArray>{metafiles[0]});
            // Column H at the right edge: the second picture comes into view.
            book.view()->scrollTo(book.view()->model()->index(0, 7));
            book.grab();
            book.grab();
            QCOMPARE(played, (QList<QByteArray>{metafiles[0], metafiles[1]}));

            // One page: the two pictures that play, and the note twice. The
            // graph, kept at the size the grid showed it, is played again for
            // the printer's finer pixels; the other two are played for the
            // first time.
            book.SetColWidth(1, 18, 1024, false);
            book.SetPrintArea(QStringLiteral("A1:R14"));
            const QString pdf = dir.filePath(QStringLiteral("crafted.pdf"));
            Workbook::SetPrintToFile(pdf);
            const bool printed = book.FilePrint(false);
            Workbook::SetPrintToFile(QString());
            QVERIFY(printed);
            QCOMPARE(played.mid(2), (QList<QByteArray>{metafiles[0], metafiles[2], metafiles[3]}));
            QCOMPARE(PdfPageCount(pdf), 1);
            QCOMPARE(PdfImageCount(pdf), 2);
            QCOMPARE(PdfLayoutText(pdf).count(QStringLiteral("Undrawable")), 2);

            const QString saved = dir.filePath(QStringLiteral("saved.xls"));
            book.Write(saved, 4);
            Workbook read;
            read.Read(saved);
            QList<QByteArray> kept;
            for (int id = read.ObjFirstID(); id != 0; id = read.ObjNextID(id))
                kept.append(read.ObjPicture(id)->metafile);
            QCOMPARE(kept, metafiles);
        }
        Workbook::SetPictureRenderer({});
        platform::book::SetUnplayablePictureNote({});
    }
};

QTEST_MAIN(GraphExportTest)
#include "tst_graphexport.moc"
