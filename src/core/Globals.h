#pragma once
// Run-wide values of the application shell and common services. Values that
// belong to a later subsystem live in a header of that subsystem.
#include <QString>
#include <QVector>

namespace Globals {

// The selected model name exactly as in the model lists ("RQ 779", "KT 704").
inline QString CurrentModel;
// 1 in Portable operation, 0 in Bench-Top operation.
inline int PortableMode = 0;

// Language texts: element n is dictionary key n written with three digits,
// from section [Bench] or [Printer]; 0 is unused.
constexpr int DictTextCount = 600;
inline QVector<QString> DictTexts = QVector<QString>(DictTextCount + 1);
inline QString LanguageName;

inline QString AppFolder;   // program folder, with a trailing separator
inline QString AppPath;     // copy of AppFolder taken by the bench and main windows
inline QString IniPath;     // AppFolder + "8944.ini"
inline QString AppProductName = QStringLiteral("8944");
inline QString AppVersionText;

inline QString UserName;
inline QString UserCompany;
inline QString HelpFileName;

// Regional separators read after the regional override.
inline QString DecimalSep = QStringLiteral(".");
inline QString DateSep = QStringLiteral("/");
inline QString TimeSep = QStringLiteral(":");

// The serial trace writes only while this is set.
inline bool DebugTraceOn = false;

// Number, description and source of the last run-time error that a row
// writer or another shared procedure caught and recorded.
struct ErrorInfo {
    int Number = 0;
    QString Description;
    QString Source;
};
inline ErrorInfo LastError;

// Firmware version text of the connected bench meter.
inline QString FirmwareVersion;
// [General] UserTempDegree: 0 Fahrenheit, 1 Celsius, 2 Kelvin; 0 until it
// has been read.
inline int TemperatureUnit = 0;

} // namespace Globals
