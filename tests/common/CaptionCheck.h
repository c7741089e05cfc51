#pragma once
// Screen checks of a window as the user sees it in the font in use.
#include <QString>
#include <QStringList>

class QWidget;

// The captions under root that their controls cut: every label, push
// button, check box, radio button, line edit and group box title visible in
// root whose text is wider than the room its control gives it (measured
// with the widget's font and the style's content rectangles), and every
// shown column heading of a sheet wider than its section. Widgets that
// show messages or values rather than captions (marked so by the program)
// are left out. Each entry names the widget, its text and both widths.
QStringList CutCaptions(QWidget* root);

// Writes a picture of root to <name>.png in the screenshot folder (the
// TEST_OUTPUT_DIR environment variable, else "screenshots" in the tests'
// build folder) and returns the file's path (empty when it failed).
QString SaveScreenshot(QWidget* root, const QString& name);

// The placeholders ("Text 417") among the captions visible in root, and its
// window title when that is a placeholder or empty: each names the widget
// and its text.
QStringList PlaceholderTexts(QWidget* root);
