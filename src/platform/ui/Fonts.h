#pragma once
// Fonts named as the original's windows name them. The bitmap dialog font
// ("MS Sans Serif", "MS Shell Dlg", "System") becomes the desktop's general
// font, scaled so that its 8.25 point size is the desktop's default size;
// TrueType faces keep their size and fall back by style when not installed.
#include <QFont>
#include <QRawFont>
#include <QString>

namespace platform::ui {

// Reading the system's font configuration (every font and substitution rule
// of the desktop) is the largest part of the first text a process measures
// or draws. Started before the application object, it is read on a thread
// of its own while the program starts; the first users of fonts wait for
// it (a thread drawing pictures, the windows fitting their captions). Only
// the first call starts it.
void LoadFontConfigurationEarly();
// Returns when the load started above is done; at once when none was.
void WaitForFontConfiguration();
// Called once the application object is made: the application's font
// database (a record of every font of the system) is filled beside the
// windows as soon as the configuration is read (on the thread that read it),
// rather than by the first window that measures a text. Only the first call
// starts it.
void FillFontDatabaseEarly();
// Returns when that database is filled, or at once when it is not filled
// beside the windows (after the configuration, as WaitForFontConfiguration).
// A window calls it before its first text.
void WaitForFontDatabase();

// A face of the system for a few words drawn on any thread: found and loaded
// through the font configuration alone, not the application's font database.
// Every text the windows measure or draw takes that database's lock, and a
// thread that looks up and loads a face holds it for milliseconds. Waits for
// the configuration when its load is under way; invalid when no face is found.
QRawFont systemRawFont(const QString& family, int pixelSize, bool bold);

QFont legacyFont(const QString& name, double pointSize, bool bold = false, bool italic = false);

} // namespace platform::ui
