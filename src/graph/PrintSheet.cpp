/*
 * Puts the current graph on paper by way of a print sheet. PrintGraph writes the graph as a
 * metafile, fills a copy of the template with it and with the header and footer texts, saves that
 * copy and opens FrmXls on it modally. Files are the hand-over between these steps:
 * InsertWmfToSheet takes the picture from gr2.tmp and LoadPreview reads gr1.xls, so each has to be
 * written before the next step runs. The stored picture serves the preview; printing from the
 * dialog goes through PaintGraphOnPage, which draws the graph again at its paper size and then
 * puts the global zoom frame and font back.
 */
#include "graph/PrintSheet.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ModelText.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "graph/GraphDrawing.h"
#include "graph/Metafile.h"
#include "graph/PainterCanvas.h"
#include "graph/PictureExport.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/F1Book.h"
#include "platform/os/AtomicFile.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"

#include <QFile>
#include <QFrame>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <cmath>

namespace Globals {

QString GraphTemplatePath()
{
    // The name is appended as it stands, so AppFolder has to end with a path separator.
    return AppFolder + QStringLiteral("BASE_GR.XLS");
}

QString GraphTmp2Path()
{
    return AppFolder + QStringLiteral("gr2.tmp");
}

QString GraphXlsPath()
{
    return AppFolder + QStringLiteral("gr1.xls");
}

} // namespace Globals

namespace Modulo3 {

using platform::book::Workbook;

// Addresses cells by fixed row and column, so the numbers here have to match the layout of the
// template. After a caught error it returns normally, and PrintGraph goes on to save and preview
// the sheet.
void InsertWmfToSheet(Workbook& book, int pictureWidth, int pictureHeight)
{
    using app::D;
    using namespace Globals;
    try {
        // A name or company the setup left unwritten prints as nothing.
        auto general = [](const char* key) {
            const QString v = ArkiFunz::ReadIni(QStringLiteral("General"), QString::fromLatin1(key), IniPath);
            return ArkiFunz::IsMissingIniValue(v) ? QString() : v;
        };
        const QString name = general("Name");
        const QString company = general("Company");
        book.SetTextRC(2, 5, AppProductName);
        // The suffix is added to what the cell already holds, so this has to follow the line that
        // writes the product name.
        if (GraphSourceSaved)
            book.SetTextRC(2, 5, book.TextRC(2, 5) + QStringLiteral(" [") + D(PortableMode == 1 ? 130 : 116) + QLatin1Char(']'));
        book.SetTextRC(2, 19, CurrentModel);
        book.SetTextRC(36, 2, D(68));
        book.SetTextRC(36, 4, name);
        book.SetTextRC(36, 8, D(69));
        book.SetTextRC(36, 10, company);
        if (PortableMode == 1)
            book.SetTextRC(37, 16, D(80));
        book.SetTextRC(37, 17, QString());
        book.SetTextRC(37, 19, QStringLiteral(" "));
        book.SetTextRC(37, 2, D(81));
        book.SetTextRC(37, 4, GraphTitle);
        book.SetTextRC(36, 16, D(70));
        const double now = basic::Now();
        book.SetTextRC(36, 19, basic::Format(now, QStringLiteral("Short Date")) + QStringLiteral("  ")
                                   + basic::Format(now, QStringLiteral("hh:mm:ss")));
        // The picture of gr2.tmp; without it an empty one.
        QByteArray metafile;
        QFile tmp(GraphTmp2Path());
        if (tmp.open(QIODevice::ReadOnly))
            metafile = tmp.readAll();
        // A gr2.tmp that is missing, cannot be opened or is empty leaves the array empty; the
        // bytes of a canvas on which nothing was drawn then take its place.
        if (metafile.isEmpty())
            metafile = graph::MetafileCanvas().bytes();
        int id = 0;
        // The anchors are given column before row, the reverse of SetTextRC: 1, 6 to 21, 31 is
        // A6:U31. A picture of 1000 x 600 pixels gets the extents 1020 x 630.
        book.ObjNewPicture(1.0f, 6.0f, 21.0f, 31.0f, id, metafile, 8, float(pictureWidth * 1.02),
                           float(pictureHeight * 1.05), graph::RenderMetafile(metafile));
    } catch (const basic::RuntimeError& e) {
        platform::ui::MsgBox(D(77) + QStringLiteral(": ") + QString::number(e.number()) + QStringLiteral(" - ")
                                 + e.description() + QStringLiteral("\r\n Sub: InsertWmfToSheet\r\n Scale: ")
                                 + QString::number(GraphPrintScale),
                             platform::ui::Mb::OKOnly);
    }
}

int32_t TotalRowHeight(const Workbook& book)
{
    int32_t total = 0;
    // Runs to MaxRow, so the limit LoadPreview sets beforehand decides what the total covers.
    for (int r = 1; r <= book.MaxRow(); ++r)
        total += book.RowHeight(r);
    return total;
}

int32_t TotalColumnWidth(Workbook& book)
{
    // ColWidth answers in the unit the book is switched to. Twips are set for the sum and the
    // caller's unit is put back, which is why the book cannot be const here.
    const bool twips = book.ColWidthTwips();
    book.SetColWidthTwips(true);
    int32_t total = 0;
    for (int c = 1; c <= book.MaxCol(); ++c)
        total += book.ColWidth(c);
    book.SetColWidthTwips(twips);
    return total;
}

} // namespace Modulo3

namespace graph {

namespace tw = platform::ui;

namespace {
// Colour unless the default printer prints black only.
int16_t printerColourFlag()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // Without a default printer there is nothing to ask, and the flag is 1.
    return printer.isNull() || printer.supportedColorModes().contains(QPrinter::Color) ? 1 : 0;
}
} // namespace

FrmXls::FrmXls(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmXls"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(app::D(65));
    setMinimumSize(tw::twipsToPixelsX(4000, this), tw::twipsToPixelsY(4000, this));
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::StyledPanel);
    SSCommand2 = new QPushButton(app::D(56), SSPanel1);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand1 = new QPushButton(app::D(58), SSPanel1);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    tw::setGeometryTwips(SSCommand2, 120, 60, 1500, 420);
    tw::setGeometryTwips(SSCommand1, 1740, 60, 1500, 420);
    F1Book1 = new platform::book::F1Book(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    // Printing rethrows errors other than a cancelled dialog, and an exception must not leave a Qt
    // slot, hence app::Guarded.
    connect(SSCommand2, &QPushButton::clicked, this, [this] { app::Guarded([this] { SSCommand2_Click(); }); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(F1Book1, &platform::book::F1Book::MouseDown, this,
            [this](int button, int, int x, int y) {
                if (button == 1)
                    app::Guarded([&] { F1Book1_Click(x, y); });
            });
    // The size the window falls back to when the user leaves the maximized state set next.
    resize(tw::twipsToPixelsX(12000, this), tw::twipsToPixelsY(8000, this));
    setWindowState(Qt::WindowMaximized);
}

FrmXls::~FrmXls()
{
    // F1Book1 still exists here: Qt deletes child widgets in the QWidget destructor, which runs
    // after this body.
    DeleteAllObjectsF1();
}

void FrmXls::LoadPreview(const QString& sheetName)
{
    using basic::PassOver;
    platform::book::F1Book& b = *F1Book1;
    PassOver([&] { b.Read(Globals::GraphXlsPath()); });
    PassOver([&] {
        b.SetMaxCol(22);
        b.SetMaxRow(38);
        b.SetSelection(1, 1, 1, 1);
        b.SetTopRow(1);
        b.SetLeftCol(1);
    });
    // Measured after the limits of 22 columns and 38 rows are set, since both sums run to them,
    // and before ZoomToFit, which divides by the totals.
    m_totalRows = Modulo3::TotalRowHeight(b);
    m_totalCols = Modulo3::TotalColumnWidth(b);
    ZoomToFit();
    PassOver([&] {
        b.SetShowHScrollBar(false);
        b.SetShowVScrollBar(false);
        b.SetShowTabs(false);
        b.SetSheetName(1, sheetName);
    });
}

void FrmXls::ZoomToFit()
{
    // resizeEvent can arrive before LoadPreview has measured the sheet; the totals are then 0 and
    // would be divisors below.
    if (m_totalRows <= 0 || m_totalCols <= 0)
        return;
    const int c = F1Book1->RowHeight(1);
    const double w = tw::pixelsToTwipsX(F1Book1->width(), F1Book1) - c;
    const double h = std::nearbyint(tw::pixelsToTwipsY(F1Book1->height(), F1Book1) - c);
    // The fit is cut to a multiple of 5 percent and lowered by one more step, which leaves a
    // margin: 8000 twips of height for a total of 10000 give trunc(16.0) * 5 - 5 = 75. Results
    // under 10 are raised to 10.
    const int zoomH = std::max(10, int(std::trunc(20.0 * h / m_totalRows)) * 5 - 5);
    const int zoomW = std::max(10, int(std::trunc(20.0 * w / m_totalCols)) * 5 - 5);
    F1Book1->SetViewScale(std::clamp(std::min(zoomH, zoomW), 10, 400));
}

void FrmXls::F1Book1_Click(int x, int y)
{
    platform::book::F1Book& b = *F1Book1;
    if (!m_zoomed) {
        int row = 0, col = 0;
        // The point is turned into a cell while the fitted scale is still in force; after
        // SetViewScale(100) the same point would lie over another cell.
        b.RowColFromPoint(x, y, row, col);
        const int scale = std::max<int>(1, Globals::GraphPrintScale);
        // The offsets keep the clicked cell away from the top left corner. At a scale of 304 they
        // are 14 rows and 8 columns, so a click on row 20, column 12 brings row 6, column 4 to the
        // corner; a cell nearer the edge than that starts the view at 1.
        const int d = int(std::nearbyint(4256.0 / scale));
        const int f = int(std::nearbyint(2432.0 / scale));
        b.SetTopRow(row > d ? row - d : 1);
        b.SetLeftCol(col > f ? col - f : 1);
        b.SetViewScale(100);
        m_zoomed = true;
        F1Book1->setCursor(Qt::PointingHandCursor);
    } else {
        b.SetTopRow(1);
        b.SetLeftCol(1);
        ZoomToFit();
        m_zoomed = false;
        F1Book1->unsetCursor();
    }
}

void FrmXls::SSCommand1_Click()
{
    accept();
}

void FrmXls::SSCommand2_Click()
{
    platform::ui::CommonDialog dialog(this);
    dialog.Flags = 1572888;
    // Makes a cancelled dialog arrive as a RuntimeError with DialogCancelled, which ends the
    // method quietly below.
    dialog.CancelError = true;
    dialog.Orientation = platform::ui::Cdl::Landscape;
    try {
        dialog.ShowPrinter();
    } catch (const basic::RuntimeError& e) {
        if (e.number() == basic::Err::DialogCancelled)
            return;
        throw;
    }
    // The page as the dialog left it (landscape unless the user chose
    // otherwise): the sheet's own setting would turn it back. The graph
    // prints once, on one page, in either orientation.
    F1Book1->SetPrintLandscape(dialog.Orientation == platform::ui::Cdl::Landscape);
    F1Book1->SetPrintFitToPage(true);
    // The picture is the window's drawing made to fit the sheet; on paper
    // the graph is drawn anew for its place there, so that its texts keep
    // their size.
    const int16_t colour = printerColourFlag();
    const platform::book::PicturePrinter graph = [colour](QPainter& painter, const QRectF& place,
                                                          const platform::book::Picture&) {
        PaintGraphOnPage(painter, place, colour);
        return true;
    };
    // Each copy is a print job with its own QPrinter set up from the dialog; a count below 1 still
    // prints once.
    for (int i = 0; i < std::max(1, dialog.Copies); ++i) {
        QPrinter printer(QPrinter::HighResolution);
        dialog.configurePrinter(printer);
        platform::book::PrintSheetTo(*F1Book1, printer, graph);
    }
}

void FrmXls::DeleteAllObjectsF1()
{
    if (!F1Book1)
        return;
    basic::PassOver([&] {
        // Deletes the first object until ObjFirstID answers 0, so no list of ids has to be kept
        // while the objects go.
        while (const int id = F1Book1->ObjFirstID())
            F1Book1->ObjDelete(id);
    });
}

void FrmXls::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int panel = tw::twipsToPixelsY(540, this);
    const int gap = tw::twipsToPixelsY(60, this);
    const int left = tw::twipsToPixelsX(60, this);
    SSPanel1->setGeometry(0, 0, width(), panel);
    F1Book1->setGeometry(left, panel + gap, std::max(1, width() - 2 * left), std::max(1, height() - panel - 2 * gap));
    ZoomToFit();
}

void PaintGraphOnPage(QPainter& painter, const QRectF& place, int16_t colorFlag)
{
    // The place's size on the paper in 96ths of an inch: the graph's units.
    const QTransform t = painter.combinedTransform();
    const QPaintDevice* device = painter.device();
    const double perInchX = std::max(1, device->logicalDpiX()) / 96.0;
    const double perInchY = std::max(1, device->logicalDpiY()) / 96.0;
    // hypot gives the length of a transformed unit step, so the size also holds on a rotated page.
    // A place 500 units wide at a scale of 12 covers 6000 device pixels; at 600 dpi that is 6000 /
    // 6.25 = 960 units, or ten inches.
    const int w = std::max(1, int(std::lround(place.width() * std::hypot(t.m11(), t.m12()) / perInchX)));
    const int h = std::max(1, int(std::lround(place.height() * std::hypot(t.m21(), t.m22()) / perInchY)));
    // Copies of the globals that drawing for the page may change; they are put back at the end for
    // the window's graph.
    const int32_t zoom[4] = {Globals::ZoomLeft, Globals::ZoomTop, Globals::ZoomRight, Globals::ZoomBottom};
    const graph::LogFont font = Globals::GraphLogFont;
    painter.save();
    painter.translate(place.topLeft());
    // From here w x h units fill the place exactly, whatever the rounding to whole units did
    // above.
    painter.scale(place.width() / w, place.height() / h);
    painter.fillRect(QRect(0, 0, w, h), Qt::white);
    {
        PainterCanvas canvas(painter);
        DrawGraphPicture(canvas, w, h, colorFlag);
    }
    painter.restore();
    Modulo3::SetZoomFrame(zoom[0], zoom[1], zoom[2], zoom[3]);
    Globals::GraphLogFont = font;
}

void PrintGraph(QWidget* parent, int w, int h)
{
    using namespace Globals;
    const int16_t colour = printerColourFlag();
    WriteGraphTmp(w, h, colour);
    // InsertWmfToSheet reads this copy, not the file just written; without it the sheet would
    // carry an older picture or an empty one.
    platform::os::copyFileAtomically(GraphTmp1Path(), GraphTmp2Path());
    if (!QFile::exists(GraphTemplatePath()))
        throw basic::RuntimeError(basic::Err::FileNotFound,
                                  QStringLiteral("Cannot read \"%1\": the file is missing.").arg(GraphTemplatePath()));
    {
        // The scope ends the workbook before the preview opens the file it wrote.
        platform::book::Workbook sheet;
        sheet.Read(GraphTemplatePath());
        sheet.SetMaxCol(22);
        sheet.SetMaxRow(38);
        sheet.SetSheetName(1, GraphSheetName);
        Modulo3::InsertWmfToSheet(sheet, w, h);
        sheet.Write(GraphXlsPath(), 4);
    }
    FrmXls preview(parent);
    preview.LoadPreview(GraphSheetName);
    platform::ui::prompts().showModal(&preview);
}

} // namespace graph
