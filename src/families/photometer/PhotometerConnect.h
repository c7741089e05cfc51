#pragma once
// Photometer connect, identification and method tables.
//
// Each photometer model has a method file in the program's folder: its
// Y7XX.mdb code without blanks and ".PAR" ("y970a.PAR" for the Y970 from
// program 53 on), found whatever the case of its name. It is an INI file with
// one section per language, named as that dictionary's [Index] "000" reads;
// key "000" is the number of methods (0 to 70), keys "001", "002", ... are
// "name,unit" (a second comma and what follows are ignored). Sections are
// written in the code page of their dictionary (Greek 1253, the others 1252).
//
// The connect opens the bench port at 2400 baud (the RQ 50277 at 9600), wakes
// the meter with "zzzz", identifies it with "?MOD" (and "?R" NUL 01 for the
// family codes Y944, Y644 and Y502, whose index byte names the model), checks
// it is the model selected, asks its method with "?PR#" and shows the method
// on the LCD panel.
#include "families/photometer/PhotometerWindow.h"

#include <QString>
#include <array>

namespace platform::comm { class MSComm; }

namespace Modulo1 {

struct YxxMethod {
    QString Name;
    QString Unit;
};
constexpr int MaxMethods = 70;
// Entries 1 to YxxMethodCount hold the methods of the last method file
// loaded; entry 0 and the entries above the count are empty.
inline std::array<YxxMethod, MaxMethods + 1> YxxMethods{};
inline int YxxMethodCount = 0;

// The connect: taken when identification passed; the unit of the method the
// meter reported; set once a family 644 or 502 meter answered "?PR#".
inline QString YxxConnectedModel;
inline QString YxxMethodUnit;
inline bool YxxConnected = false;

// The photometer family of a model list text, as the model choice sets it:
// 644 for a text with "Y6", else 944 with "Y9", else 502 with "502"; any
// other text leaves the family as it is. 644 and 502 also sort their logs by
// sample (YxxSortKey 1, YxxSortOrder 5).
void SetFamilyOfModelText(const QString& text);

// The index tables behind the family codes.
QString LookUpModelCodeY944(int16_t index);   // by YxxProgramNumber: 53 or more, or below
QString LookUpModelCodeY644(int16_t index);
QString LookUpModelCodeRQ50277(int16_t index);

// The text before the first comma (all of it without a comma); the text
// keeps what follows the comma (nothing without one).
QString TakeNextField(QString& text);
QString RemoveBlanks(const QString& text);

// The method file name of a model code (without the folder).
QString MethodFileName(const QString& code, int programNumber);
// The file of that name in the folder, whatever the case of its name; the
// name as given in the folder when none matches.
QString FindFileInFolder(const QString& folder, const QString& name);

// Loads YxxMethods and YxxMethodCount for the trimmed CurrentModel. A model
// missing from Y7XX_Params, or a method file that is missing, unreadable,
// has no section for the language or no valid count, is told in a message
// and leaves an empty method table.
void LoadMethodTable();

void ConnectPhotometer(platform::comm::MSComm& port, PhotometerWindow& window);
void DisconnectPhotometer(platform::comm::MSComm& port, PhotometerWindow& window);
void DisableLogButtons(PhotometerWindow& window);

} // namespace Modulo1
