// Reading a printed PDF file back with the poppler tools (a reader no one
// here wrote): its text runs in reading order with their font sizes, its
// plain text, its pages and its pictures.
#pragma once
#include <QList>
#include <QString>

struct PdfTextRun {
    QString text;
    double size = 0;   // font size in points
    int page = 0;      // from 1
};

// The text runs of every page, page by page, top to bottom and left to
// right; empty when the file cannot be read.
QList<PdfTextRun> PdfTextRuns(const QString& pdf);
// The text laid out as on the page (pdftotext -layout).
QString PdfLayoutText(const QString& pdf);
// The number of pages, 0 when the file cannot be read.
int PdfPageCount(const QString& pdf);
// The number of pictures placed on the pages.
int PdfImageCount(const QString& pdf);
// The runs' texts joined by '\n', for messages.
QString PdfRunsText(const QList<PdfTextRun>& runs);
