// Reading a printed PDF file back with the poppler tools (a reader no one
// here wrote): its text runs in reading order with their font sizes, its
// plain text, its pages and its pictures.
#pragma once
#include <QImage>
#include <QList>
#include <QString>

struct PdfTextRun {
    QString text;
    double size = 0;   // font size in points
    int page = 0;      // from 1
};

// A word of a page with its box, in points from the page's top left
// (pdftotext -bbox).
struct PdfWord {
    QString text;
    int page = 0;      // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double height() const { return yMax - yMin; }
};

// The words of every page in reading order; empty when the file cannot be
// read.
QList<PdfWord> PdfWords(const QString& pdf);
// The text runs of every page, page by page, top to bottom and left to
// right; empty when the file cannot be read.
QList<PdfTextRun> PdfTextRuns(const QString& pdf);
// The text laid out as on the page (pdftotext -layout); pages end with a
// form feed.
QString PdfLayoutText(const QString& pdf);
// The number of pages, 0 when the file cannot be read.
int PdfPageCount(const QString& pdf);
// Page `page` (from 1) drawn at `dpi` (pdftoppm); a null image when the
// file cannot be read.
QImage PdfPageImage(const QString& pdf, int page, int dpi);
// The number of pictures placed on the pages.
int PdfImageCount(const QString& pdf);
// The runs' texts joined by '\n', for messages.
QString PdfRunsText(const QList<PdfTextRun>& runs);
