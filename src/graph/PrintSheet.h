#pragma once
// The graph on paper: the print sheet gr1.xls (a copy of the shipped
// template BASE_GR.XLS with the header and footer cells and the graph as a
// picture) and the preview window FrmXls from which it is printed.
#include <QDialog>
#include <QString>
#include <cstdint>

class QFrame;
class QPainter;
class QPushButton;
class QRectF;

namespace platform::book {
class F1Book;
class Workbook;
} // namespace platform::book

namespace Globals {
// BASE_GR.XLS, gr2.tmp and gr1.xls of the program folder.
QString GraphTemplatePath();
QString GraphTmp2Path();
QString GraphXlsPath();
} // namespace Globals

namespace Modulo3 {
// Fills the current sheet of the print sheet: the header and footer cells
// and the picture of gr2.tmp (an empty picture without it) over A6:U31, its
// extents the picture's size x 1.02 and x 1.05. A failure is shown with
// dictionary 77; the cells written so far stay.
void InsertWmfToSheet(platform::book::Workbook& book, int pictureWidth, int pictureHeight);
// Sums of the row heights and of the column widths (twips) of the sheet.
int32_t TotalRowHeight(const platform::book::Workbook& book);
int32_t TotalColumnWidth(platform::book::Workbook& book);
} // namespace Modulo3

namespace graph {

// The preview of gr1.xls: fitted to the window; a click zooms to 100 % at
// the clicked cell, the next fits again; the print button prints it.
class FrmXls : public QDialog {
public:
    explicit FrmXls(QWidget* parent = nullptr);
    ~FrmXls() override;

    void LoadPreview(const QString& sheetName);
    void ZoomToFit();
    void F1Book1_Click(int x, int y);
    void SSCommand1_Click(); // close
    void SSCommand2_Click(); // print
    void DeleteAllObjectsF1();
    bool zoomed() const { return m_zoomed; }

    platform::book::F1Book* F1Book1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QPushButton* SSCommand1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int32_t m_totalRows = 0;
    int32_t m_totalCols = 0;
    bool m_zoomed = false;
};

// Draws the graph into `place` of a printed page, laid out anew for the
// size `place` has on the paper (a unit a 96th of an inch there), so that its
// texts and lines print at the size the window shows them; in colour (flag
// not 0) or black. The window's plot frame is left as it was.
void PaintGraphOnPage(QPainter& painter, const QRectF& place, int16_t colorFlag);

// STAMPA: writes gr1.tmp and gr2.tmp, fills a copy of the template with the
// graph of a picture of w x h pixels into gr1.xls, and shows the preview
// modally. A missing template, or a file that cannot be written, is
// reported and nothing is shown. Raises basic::RuntimeError.
void PrintGraph(QWidget* parent, int w, int h);

} // namespace graph
