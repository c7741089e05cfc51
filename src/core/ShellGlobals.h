#pragma once
// Run-wide values set by the start-up and main windows and read by the bench
// window, the settings dialogs and the meter families.
#include <QFont>
#include <QString>

namespace Globals {

// Company name of the application's version information (about box).
inline QString AppCompanyName;

// The screen's mouse pointer when the start-up window loaded; busy
// operations put it back when they end.
inline int DefaultMousePointer = 0;

// File name of the language dictionary in the program's folder.
inline QString DictFileName;

// Port settings of the bench or main window ([Bench] or [Printer] of 8944.ini).
inline int PortListIndex = 0;
inline int BaudListIndex = 0;
inline int CommKind = 0;        // RQ197X port kind: 0 RS-232, 1 serial USB
inline int UsbPortNumber = 1;
inline QString BaudRateText = QStringLiteral("1200");

// [General] Excel4Format: workbooks are written as Excel 4 files when set.
inline bool SaveAsExcel4 = false;

// The application font given to the controls of the bench, main and lot
// windows, as named in 8944.ini (name, size, bold).
inline QFont AppFont = QFont(QStringLiteral("MS Sans Serif"), 8);
// AppFont as the screen shows it (the named face or its stand-in).
QFont AppScreenFont();

// Portable link state: a meter is connected to the main window's port.
inline bool PortableConnected = false;
inline int PortableLotCount = 0;


// The operation the clear/print/delete-lots dialog offers when it loads:
// 1 clear, 2 print, 4 delete the lots of the connected RQ197X meter.
inline int SheetOperation = 0;

} // namespace Globals
