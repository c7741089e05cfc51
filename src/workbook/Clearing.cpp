// Clearing the bench workbook after offering to save unsaved readings. One
// engine runs the shared skeleton; each member is a row of settings.
#include "workbook/Workbook.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "workbook/KTXYZLayouts.h"
#include "workbook/RQ988Book.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/HeaderContent.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <functional>

namespace workbook {

namespace {

using platform::ui::Mb::Cancel;
using platform::ui::Mb::No;
using platform::ui::Mb::Yes;

// SaveFirst: 26 blanks before the entry, no icon. Message: the entry as it
// stands. Formatted: the entry through the message formatter.
enum class Question { SaveFirst, Message, Formatted };
enum class ModelRule { None, A, B, C, RQ988C };

struct ClearMember {
    Question question;
    int dictEntry;              // the question's dictionary entry
    bool benchMethod;           // a method of the bench window (7 for the TZ 9444-77)
    int16_t clearedValue;       // -1 or 1
    int16_t cancelValue;        // 2, or 0 for the members that answer True/False
    bool savedGoesOnAsNo;       // a successful save continues exactly as No
    ModelRule rule;             // model list rule
    bool ruleOnSavedPath;       // the rule also after a successful save
};

bool isTurbidity()
{
    return Globals::CurrentModel.trimmed() == QLatin1String("TZ 9444-77");
}

int16_t clearedValue(const ClearMember& m)
{
    return (m.benchMethod && isTurbidity()) ? ClearResult::ClearedTurbidity : m.clearedValue;
}

int askQuestion(const ClearMember& m)
{
    using namespace platform::ui;
    if (m.question == Question::SaveFirst)
        return MsgBox(QString(26, QLatin1Char(' ')) + Dict(m.dictEntry), Mb::YesNoCancel);
    QString text = Dict(m.dictEntry);
    if (m.question == Question::Formatted) {
        // The formatter's line breaks apply; the question has no arguments,
        // so a "%v" a translation may hold stays as it is instead of failing.
        QStringList parts = text.split(QStringLiteral("%v"));
        for (QString& part : parts)
            part = Util::FormatMessage(part);
        text = parts.join(QStringLiteral("%v"));
    }
    return MsgBox(text, Mb::YesNoCancel + Mb::Question);
}

void applyRule(BenchWindow& w, ModelRule rule)
{
    if (w.modelListEnabled())
        return;
    switch (rule) {
    case ModelRule::None:
        break;
    case ModelRule::A:
        if (!isTurbidity())
            w.setModelListEnabled(true);
        break;
    case ModelRule::B:
        w.setModelListEnabled(true);
        break;
    case ModelRule::C:
        if (!Globals::KtxyzConnected)
            w.setModelListEnabled(true);
        break;
    case ModelRule::RQ988C:
        if (!Globals::RQ988Connected)
            w.setModelListEnabled(true);
        break;
    }
}

// The shared skeleton. `clear` empties the workbook as the member does.
int16_t runClear(BenchWindow& w, const ClearMember& m, bool ask, const std::function<void()>& clear)
{
    if (!ask) {
        Globals::MeterLogCount = 0;
        w.enable_timer(false);
        return clearedValue(m);
    }
    // The clock goes on while the question and the save dialog are open:
    // rows due meanwhile are logged when due, a Yes saves them with the rest,
    // and the clear that follows the save takes them away with the rows saved.
    const int answer = Globals::DataModified ? askQuestion(m) : No;
    if (answer != Yes && answer != No)
        return m.cancelValue;
    if (answer == Yes) {
        // Only a save that really wrote the file lets the clear go on: a
        // cancelled dialog or a failed save keeps the readings.
        if (SaveBenchWorkbook(w) != -1)
            return ClearResult::SaveCancelled;
        if (m.benchMethod && isTurbidity())
            w.hideInstInfo();
        if (!m.savedGoesOnAsNo) {
            clear();
            w.workbookCleared();
            Globals::DataModified = false;
            if (m.ruleOnSavedPath)
                applyRule(w, m.rule);
            return ClearResult::SavedAndCleared;
        }
    }
    const bool ruleAfterClear = m.rule == ModelRule::C || m.rule == ModelRule::RQ988C;
    if (!ruleAfterClear)
        applyRule(w, m.rule);
    clear();
    w.workbookCleared();
    if (ruleAfterClear)
        applyRule(w, m.rule);
    Globals::DataModified = false;
    Globals::MeterLogCount = 0;
    return clearedValue(m);
}

void clearCurrentSheet(Book& book)
{
    book.ClearRange(-1, -1, -1, -1, 1);
    book.SetActiveCell(1, 1);
    book.ShowActiveCell();
}

// The bench window's clear: the current sheet, SheetRow, the sheet's name.
void clearBenchSheet(BenchWindow& w)
{
    Book& book = w.F1Book1();
    book.ClearRange(-1, -1, -1, -1, 1);
    Globals::SheetRow = 0;
    Globals::DataModified = false;
    book.SetActiveCell(1, 1);
    book.ShowActiveCell();
    const int selected = ArkiFunz::SelectedSheet(book);
    if (selected >= 1)
        book.SetSheetName(selected, QString());
}

using RowTable = std::array<Globals::SheetInfo, 9>;

// Every sheet; the CurRow of each entry of the row table; optionally the
// sheet that was current is made current again.
void clearAllSheets(Book& book, bool restoreCurrent, RowTable& rows = Globals::SheetTable)
{
    int current = 1, n = 0;
    if (restoreCurrent)
        basic::PassOver([&] { current = book.Sheet(); });
    basic::PassOver([&] { n = book.NumSheets(); });
    for (int i = 1; i <= n; ++i) {
        basic::PassOver([&] { book.SetSheet(i); });
        basic::PassOver([&] { clearCurrentSheet(book); });
        if (i <= 8)
            rows[size_t(i)].CurRow = 0;
    }
    Globals::DataModified = false;
    if (restoreCurrent)
        basic::PassOver([&] { book.SetSheet(current); });
}

const ClearMember kClearSheet{Question::SaveFirst, 28, true, -1, 0, true, ModelRule::A, false};
const ClearMember kBeforeLogDownload{Question::Formatted, 218, true, 1, 2, false, ModelRule::None, false};
const ClearMember kBeforeNewLog{Question::Formatted, 314, true, 1, 2, false, ModelRule::None, false};
const ClearMember kBeforeInstrumentChange{Question::Formatted, 289, true, 1, 2, false, ModelRule::A, false};
const ClearMember kBeforeSampleLog{Question::Message, 287, true, 1, 2, false, ModelRule::A, false};
const ClearMember kOnModelChange{Question::Formatted, 289, false, 1, 2, false, ModelRule::B, false};
const ClearMember kSelectedLogSheet{Question::SaveFirst, 28, false, -1, 0, true, ModelRule::None, false};
const ClearMember kBeforeOpen{Question::SaveFirst, 28, false, -1, 0, true, ModelRule::C, true};
const ClearMember kRQ988BeforeOpen{Question::SaveFirst, 28, false, -1, 0, true, ModelRule::RQ988C, true};

ClearMember logSheetsMember(int16_t which)
{
    return ClearMember{Question::Formatted, which == 1 ? 314 : 218, false, 1, 2, false, ModelRule::None, false};
}

BenchWindow& bench()
{
    BenchWindow* w = benchWindow();
    if (!w)
        throw basic::RuntimeError(91, QStringLiteral("The bench window is not loaded."));
    return *w;
}

// The one sheet given, which stays selected; the other sheets and their row
// counters keep what they hold.
int16_t clearOneSheet(bool ask, int16_t sheet, RowTable& rows)
{
    BenchWindow& w = bench();
    return runClear(w, kSelectedLogSheet, ask, [&] {
        Book& book = w.F1Book1();
        basic::PassOver([&] { book.SetSheet(sheet); });
        basic::PassOver([&] { clearCurrentSheet(book); });
        if (sheet >= 1 && sheet <= 8)
            rows[size_t(sheet)].CurRow = 0;
        Globals::DataModified = false;
    });
}

} // namespace

int16_t ClearSheet(BenchWindow& w, bool ask)
{
    return runClear(w, kClearSheet, ask, [&] { clearBenchSheet(w); });
}

int16_t ClearSheetBeforeLogDownload(BenchWindow& w, bool ask)
{
    return runClear(w, kBeforeLogDownload, ask, [&] { clearBenchSheet(w); });
}

int16_t ClearSheetBeforeNewLog(BenchWindow& w, bool ask)
{
    return runClear(w, kBeforeNewLog, ask, [&] { clearBenchSheet(w); });
}

int16_t ClearSheetBeforeInstrumentChange(BenchWindow& w, bool ask)
{
    return runClear(w, kBeforeInstrumentChange, ask, [&] { clearBenchSheet(w); });
}

int16_t ClearSheetBeforeSampleLog(BenchWindow& w, bool ask)
{
    return runClear(w, kBeforeSampleLog, ask, [&] { clearBenchSheet(w); });
}

void ClearButton(BenchWindow& w)
{
    const QString m = Globals::CurrentModel.trimmed();
    static const QStringList viaDialog = {
        QStringLiteral("RQ 776"), QStringLiteral("RQ 794"), QStringLiteral("RQ 797"), QStringLiteral("RQ 799"),
        QStringLiteral("KT 704"), QStringLiteral("KT 724"), QStringLiteral("KT 734"), QStringLiteral("KT 754"),
        QStringLiteral("RQ 1977"), QStringLiteral("RQ 1979")};
    if (viaDialog.contains(m)) {
        Globals::SheetOperation = 1;
        w.showOperations();
    } else if (m == QLatin1String("RQ 987") || m == QLatin1String("RQ 986") || m == QLatin1String("RQ 981")) {
        // The workbook has the new-protocol sheets.
        if (KTXYZCode::UsesNewProtocolLayout()) {
            Globals::SheetOperation = 1;
            w.showOperations();
        } else {
            ClearSheet(w, true);
        }
    } else if (m == QLatin1String("RQ 988")) {
        Globals::RQ988SheetOperation = 1;
        w.showOperations();
    } else {
        ClearSheet(w, true);
    }
}

} // namespace workbook

namespace ArkiFunz {

int16_t SelectedSheet(Book& book)
{
    const int n = book.NumSheets();
    for (int i = 1; i <= n; ++i)
        if (book.SheetSelected(i))
            return int16_t(i);
    return -1;
}

} // namespace ArkiFunz

namespace KTXYZCode {

using namespace workbook;

int16_t ClearLogSheets(bool ask, int16_t which)
{
    BenchWindow& w = bench();
    return runClear(w, logSheetsMember(which), ask, [&] { clearAllSheets(w.F1Book1(), true); });
}

int16_t ClearLogSheetsOnModelChange(bool ask)
{
    BenchWindow& w = bench();
    return runClear(w, kOnModelChange, ask, [&] { clearAllSheets(w.F1Book1(), false); });
}

bool ClearLogSheetsForNewLog(int16_t which)
{
    const int16_t r = ClearLogSheets(true, which);
    if (r == ClearResult::Cancelled || r == ClearResult::SaveCancelled) {
        bench().enableLogCmd();
        return true;
    }
    return false;
}

int16_t ClearSelectedLogSheet(bool ask, int16_t sheet)
{
    return clearOneSheet(ask, sheet, Globals::SheetTable);
}

int16_t ClearLogSheetsBeforeOpen(bool ask)
{
    BenchWindow& w = bench();
    return runClear(w, kBeforeOpen, ask, [&] { clearAllSheets(w.F1Book1(), true); });
}

} // namespace KTXYZCode

// The RQ 988 workbook: the same members over its own row counters. A Yes
// saves through the bench workbook's saver, which writes every sheet with
// its header block and checksum; a save that does not complete clears
// nothing.
namespace RQ988Code {

using namespace workbook;

int16_t ClearLogSheets(bool ask, int16_t promptKind)
{
    BenchWindow& w = bench();
    return runClear(w, logSheetsMember(promptKind), ask,
                    [&] { clearAllSheets(w.F1Book1(), true, Globals::RQ988SheetTable); });
}

int16_t ClearLogSheetsOnModelChange(bool ask)
{
    BenchWindow& w = bench();
    return runClear(w, kOnModelChange, ask, [&] { clearAllSheets(w.F1Book1(), false, Globals::RQ988SheetTable); });
}

bool ClearLogSheetsForNewLog(int16_t promptKind)
{
    const int16_t r = ClearLogSheets(true, promptKind);
    if (r == ClearResult::Cancelled || r == ClearResult::SaveCancelled) {
        bench().enableLogCmd();
        return true;
    }
    return false;
}

bool ClearSelectedLogSheet(bool ask, int16_t sheet)
{
    return clearOneSheet(ask, sheet, Globals::RQ988SheetTable) == -1;
}

bool ClearLogSheetsBeforeOpen(bool ask)
{
    BenchWindow& w = bench();
    return runClear(w, kRQ988BeforeOpen, ask, [&] { clearAllSheets(w.F1Book1(), true, Globals::RQ988SheetTable); })
           == -1;
}

} // namespace RQ988Code
