// The model index tables and the method files of the photometers.
#include "families/photometer/PhotometerConnect.h"

#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ModelText.h"
#include "platform/basic/Basic.h"
#include "platform/db/Database.h"
#include "platform/basic/CodePage.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace Modulo1 {

namespace {

// Index 0 to 21 of each table; any other index gives the reported code.
const char* const Y944From53[] = {"YABS", "Y944", "Y946", "Y941", "Y948", "Y940", "Y942", "Y943",
                                  "Y945", "Y974", "Y977", "Y979", "Y976", "Y971", "Y978", "Y970",
                                  "Y973", "Y975", "Y994", "Y990", "Y55",  "Y997"};
// The position in the table is the key, and it differs between the two Y944 tables: index 3 is
// Y948 here but Y941 in the table for program numbers from 53 on. Inserting or moving a code
// changes the model of every later index.
const char* const Y944Below53[] = {"YABS", "Y944", "Y946", "Y948", "Y940", "Y942", "Y943", "Y945",
                                   "Y974", "Y977", "Y979", "Y976", "Y978", "Y970", "Y973", "Y55",
                                   "Y975", "Y994", "Y944", "Y944", "Y944", "Y944"};
const char* const Y644Codes[] = {"YABS", "Y644", "Y646", "Y641", "Y648", "Y640", "Y642", "Y643",
                                 "Y645", "Y674", "Y677", "Y679", "Y676", "Y671", "Y678", "Y670",
                                 "Y673", "Y675", "Y694", "Y690", "Y55",  "Y697"};
// Must equal the number of entries in each table, because lookUp() receives a bare pointer and
// cannot tell the length itself.
constexpr int TableSize = 22;

QString lookUp(const char* const* table, int16_t index, const char* otherwise)
{
    return QString::fromLatin1(index >= 0 && index < TableSize ? table[index] : otherwise);
}

// Tells that the method list of the selected photometer cannot be read.
void unreadable(const QString& what)
{
    platform::ui::MsgBox(app::D(485) + QChar(13) + what, platform::ui::Mb::OKOnly + platform::ui::Mb::Exclamation);
}

// Names and count are reset together, so that readings decoded after a failed load get blank names
// and units, not those of another model.
void emptyTable()
{
    YxxMethods = {};
    YxxMethodCount = 0;
}

// The Y7XX_Params code of the model (the stored text, blanks and all), or
// nothing when the table lacks it or cannot be read.
std::optional<QString> tableCode(const QString& model)
{
    // Declared outside the PassOver block, so a code already found survives an error raised later,
    // such as on closing. If the database cannot be opened, it stays empty.
    std::optional<QString> found;
    basic::PassOver([&] {
        platform::db::Database db = platform::db::Database::open(Globals::AppPath + PhotometerModelDatabaseFile);
        platform::db::Recordset rs = db.openTable(PhotometerModelTable);
        if (rs.RecordCount() > 0)
            rs.MoveFirst();
        while (!rs.eof() && !found) {
            const QVariant v = rs.value(QStringLiteral("codicemodello"));
            // Compared as the model list shows the codes: trimmed.
            if (!v.isNull() && v.toString().trimmed() == model)
                found = v.toString();
            rs.MoveNext();
        }
        db.close();
    });
    return found;
}

} // namespace

QString LookUpModelCodeY944(int16_t index)
{
    return lookUp(YxxProgramNumber >= 53 ? Y944From53 : Y944Below53, index, "Y944");
}

QString LookUpModelCodeY644(int16_t index)
{
    return lookUp(Y644Codes, index, "Y644");
}

QString LookUpModelCodeRQ50277(int16_t index)
{
    // An index other than 11 gives an empty text, where the other two look-ups fall back to a
    // model code.
    return index == 11 ? QStringLiteral("RQ 50277") : QString();
}

// Cuts the first field off the caller's text. From "pH,mg,x" it returns "pH" and leaves "mg,x".
// Without a comma it returns everything and leaves the text empty, so further calls return empty
// fields.
QString TakeNextField(QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        const QString all = text;
        text.clear();
        return all;
    }
    const QString field = text.left(comma);
    text = text.mid(comma + 1);
    return field;
}

QString RemoveBlanks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

QString MethodFileName(const QString& code, int programNumber)
{
    // The code arrives as stored, possibly with blanks around it, so it is trimmed for the
    // comparison. Y970 gives y970a.PAR with program number 53 and Y970.PAR with 52.
    if (code.trimmed() == QLatin1String("Y970") && programNumber >= 53)
        return QStringLiteral("y970a.PAR");
    return RemoveBlanks(code) + QStringLiteral(".PAR");
}

// The exact name is tried first; the scan that ignores case is for file systems that tell upper
// from lower case. If nothing matches, the plain path is still returned, so the caller can name it
// in its message.
QString FindFileInFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

// Finds the model's code in the database, turns it into a file name and reads the section of the
// current language from that file. Every failure empties the table and shows a message naming the
// database or the file.
void LoadMethodTable()
{
    const QString model = app::model();
    const std::optional<QString> code = tableCode(model);
    if (!code) {
        emptyTable();
        unreadable(PhotometerModelDatabaseFile + QStringLiteral(": ") + model);
        return;
    }
    const QString file = FindFileInFolder(Globals::AppFolder, MethodFileName(*code, YxxProgramNumber));
    const QString& section = Globals::LanguageName;
    const QString countText = ArkiFunz::ReadIni(section, QStringLiteral("000"), file);
    bool ok = false;
    const int count = countText.trimmed().toInt(&ok);
    // The upper limit protects the loop below, which writes to YxxMethods[count]. A missing or
    // non-numeric count leaves ok false and is refused here as well.
    if (!QFileInfo(file).isReadable() || !ok || count < 0 || count > MaxMethods) {
        emptyTable();
        unreadable(QDir::toNativeSeparators(file));
        return;
    }
    // Texts in the code page of the language's dictionary.
    const int codePage = ArkiFunz::IsGreekLanguageName(section) ? 1253 : 1252;
    // Entries above the count are emptied: no reading shows a method of the
    // model selected before.
    emptyTable();
    YxxMethodCount = count;
    for (int n = 1; n <= count; ++n) {
        // Keys have three digits, so method 7 is read from "007". The number is also the table
        // index, the same one a log record carries as its method byte; entry 0 stays blank.
        QString value = ArkiFunz::ReadIni(section, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), file);
        if (ArkiFunz::IsMissingIniValue(value))
            value.clear();
        // Turns the text back into its bytes and reads them again in the language's code page. For
        // Greek, byte 0xE1 that had been read as "á" becomes "α"; for the other languages both
        // code pages are 1252.
        value = platform::os::decodeAnsi(platform::os::encodeAnsi(value, 1252), codePage);
        // The two calls must stay in this order, as each takes the next field off the same text.
        // Fields after the second are ignored.
        YxxMethods[size_t(n)].Name = TakeNextField(value);
        YxxMethods[size_t(n)].Unit = TakeNextField(value);
    }
}

} // namespace Modulo1
