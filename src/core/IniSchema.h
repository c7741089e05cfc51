#pragma once
// Sections and keys of 8944.ini and of the language dictionaries, with the
// value each reader uses when the key is missing (ReadIni gives "Boh!").
// Every value is text: whole numbers as plain decimal, Booleans as "-1"/"0".
#include <QString>

namespace IniSchema {

// 8944.ini in the application folder.
inline const QString IniFileName = QStringLiteral("8944.ini");

namespace General {
inline const QString Section = QStringLiteral("General");
inline const QString Name = QStringLiteral("Name");               // missing: shown as read
inline const QString Company = QStringLiteral("Company");         // missing: shown as read
inline const QString Dictionary = QStringLiteral("Dictionary");
inline const QString DefaultDictionary = QStringLiteral("8944en.voc");
inline const QString DefaultPortableDictionary = QStringLiteral("rqlog.ing");
inline const QString HelpFile = QStringLiteral("HelpFile");
inline const QString DefaultHelpFile = QStringLiteral("8944en.hlp");
inline const QString FontName = QStringLiteral("FontName");       // trimmed when read
inline const QString DefaultFontName = QStringLiteral("MS Sans Serif");
inline const QString FontSize = QStringLiteral("FontSize");
constexpr int DefaultFontSize = 8;
inline const QString FontBold = QStringLiteral("FontBold");       // missing: font unchanged
inline const QString Excel4Format = QStringLiteral("Excel4Format"); // missing: Excel 5
inline const QString SavePath = QStringLiteral("SavePath");       // missing: used as read
inline const QString UserTempDegree = QStringLiteral("UserTempDegree"); // 0 F, 1 C, 2 K
} // namespace General

// Port and model settings; [Bench] for Bench-Top, [Printer] for Portable.
namespace Port {
inline const QString BenchSection = QStringLiteral("Bench");
inline const QString PrinterSection = QStringLiteral("Printer");
inline const QString Instrument = QStringLiteral("Instrument"); // missing: first model listed
inline const QString PortIndex = QStringLiteral("PortIndex");
constexpr int DefaultPortIndex = 0;
inline const QString CommType = QStringLiteral("CommType");     // 0 RS-232, 1 serial USB
constexpr int DefaultCommType = 0;
inline const QString USBPort = QStringLiteral("USBPort");
constexpr int DefaultUSBPort = 1;
inline const QString Port = QStringLiteral("Port");
constexpr int DefaultPort = 1;
inline const QString BaudIndex = QStringLiteral("BaudIndex");
constexpr int DefaultBaudIndex = 0;
inline const QString Baud = QStringLiteral("Baud");
inline const QString DefaultBaud = QStringLiteral("1200");
inline const QString PortSettingsTail = QStringLiteral(",n,8,1");
} // namespace Port

namespace Bench {
inline const QString Section = QStringLiteral("Bench");
inline const QString SelectedInput = QStringLiteral("SelectedInput");
constexpr int DefaultSelectedInput = 0;
inline const QString AutoLogDelay = QStringLiteral("AutoLogDelay"); // 32-bit, ms
constexpr qint32 DefaultAutoLogDelay = 60000;
inline const QString SmplMax = QStringLiteral("SmplMax");
constexpr int DefaultSmplMax = 100;
inline const QString LCDIndex = QStringLiteral("LCDIndex");         // 0 to 4
constexpr int DefaultLCDIndex = 0;
} // namespace Bench

namespace Thermometer {
inline const QString Section = QStringLiteral("53869");
inline const QString Items = QStringLiteral("Items");               // 32-bit column mask
constexpr qint32 DefaultItems = 28672;                               // 7000 hex
inline const QString TempUnit = QStringLiteral("TempUnit");
constexpr int DefaultTempUnit = 1;
} // namespace Thermometer

// [Graph]: every value read with the numeric conversion (missing reads 0).
namespace Graph {
inline const QString Section = QStringLiteral("Graph");
inline const QString CheckPoint = QStringLiteral("CheckPoint");
inline const QString CheckLine = QStringLiteral("CheckLine");
inline const QString Time = QStringLiteral("Time");
inline const QString NDec1 = QStringLiteral("NDec1");
inline const QString NDec2 = QStringLiteral("NDec2");
inline const QString NDec3 = QStringLiteral("NDec3");
inline const QString NDec4 = QStringLiteral("NDec4");
inline const QString Scale = QStringLiteral("Scale"); // missing: screen dpi * 304 / 96
} // namespace Graph

// [53377] (main window) and [50277] (bench window): tag-logger selections,
// with the values the first start writes.
namespace Logger {
inline const QString Section53377 = QStringLiteral("53377");
inline const QString Section50277 = QStringLiteral("50277");
inline const QString TimeSelect = QStringLiteral("TimeSelect");
inline const QString FirstTimeSelect = QStringLiteral("0");
inline const QString StartDate = QStringLiteral("StartDate");
inline const QString FirstStartDate = QStringLiteral("2005/01/01");
inline const QString EndDate = QStringLiteral("EndDate");
inline const QString FirstEndDate = QStringLiteral("2006/01/01");
inline const QString StartTime = QStringLiteral("StartTime");
inline const QString EndTime = QStringLiteral("EndTime");
inline const QString FirstTime = QStringLiteral("00:00");
inline const QString LogRecType = QStringLiteral("LogRecType");      // [53377] only
inline const QString FirstLogRecType = QStringLiteral("2");
inline const QString Parameter = QStringLiteral("Parameter");        // [50277] only
inline const QString FirstParameter = QStringLiteral("0");
inline const QString TagID = QStringLiteral("TagID");
inline const QString FirstTagID = QStringLiteral("00000000000000");
inline const QString LastTempDegree = QStringLiteral("LastTempDegree"); // [53377], not blank
inline const QString LastMDBFile = QStringLiteral("LastMDBFile");    // folder + RQ53377.mdb / RQ50277.mdb
inline const QString InstrID = QStringLiteral("InstrID");            // [53377], not blank
inline const QString FirstInstrID = QStringLiteral("All");
} // namespace Logger

// [intl]: the backup of the regional settings (see RegionalOverride.h).
inline const QString IntlSection = QStringLiteral("intl");

// The language dictionary.
namespace Dictionary {
inline const QString IndexSection = QStringLiteral("Index");
inline const QString LanguageNameKey = QStringLiteral("000");     // missing: "8944en.voc"
inline const QString AlreadyRunningKey = QStringLiteral("003");
inline const QString GeneralSection = QStringLiteral("General");
inline const QString BenchKey = QStringLiteral("Bench");          // numeric
inline const QString PrinterKey = QStringLiteral("Printer");      // numeric
inline const QString BenchSection = QStringLiteral("Bench");      // entries 001..600
inline const QString PrinterSection = QStringLiteral("Printer");  // entries 001..600
} // namespace Dictionary

} // namespace IniSchema
