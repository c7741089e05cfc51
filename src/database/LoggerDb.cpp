#include "database/LoggerDb.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "views/PortableView.h"
#include "core/ModelText.h"
#include "workbook/BenchWindow.h"
#include "database/FirstRun.h"
#include "database/LoggerModels.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/db/Database.h"
#include "platform/os/AtomicFile.h"
#include "platform/ui/CommonDialog.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace database {

namespace {

using platform::db::Database;
using platform::db::Recordset;
namespace Mb = platform::ui::Mb;

QString quoted(const char* name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

// The default of a key of the model's section, as the first start writes it.
QString firstStartValue(const LoggerModel& m, const QString& key)
{
    for (const Globals::IniDefault& d : Globals::LoggerIniDefaults(Globals::AppFolder))
        if (d.section == QLatin1String(m.table) && d.key == key)
            return d.value;
    return ArkiFunz::MissingIniValue;
}

// The dialog reports Cancel as error 32755 while a logger procedure uses
// it. The dialog is shared with the window's own Open and Save, which set
// only some of its settings: the title, filter, extension, flags and name
// the procedure set are given back, so that no later Open is titled
// "Save database as".
struct LoggerDialogUse {
    explicit LoggerDialogUse(platform::ui::CommonDialog& d)
        : dialog(d), cancelError(d.CancelError), title(d.DialogTitle), filter(d.Filter), defaultExt(d.DefaultExt),
          fileName(d.FileName), flags(d.Flags)
    {
        d.CancelError = true;
    }
    ~LoggerDialogUse()
    {
        dialog.CancelError = cancelError;
        dialog.DialogTitle = title;
        dialog.Filter = filter;
        dialog.DefaultExt = defaultExt;
        dialog.FileName = fileName;
        dialog.Flags = flags;
    }
    platform::ui::CommonDialog& dialog;
    bool cancelError;
    QString title, filter, defaultExt, fileName;
    decltype(platform::ui::CommonDialog::Flags) flags;
};

// The readings tables as the shipped databases make them.
const QStringList& readingsColumns(const LoggerModel& m)
{
    static const QStringList rq53377{"Date", "Time", "Value1", "Value2", "Value3", "Value4", "InstrID", "TAG_ID",
                                     "RecType", "Remark"};
    static const QStringList rq50277{"Date", "Time", "Reading", "Value", "Value3", "Value4", "Value5", "TAG_ID",
                                     "RecType", "Remark", "Parameter"};
    return &m == &RQ53377Model() ? rq53377 : rq50277;
}

// The view of the records that pass `where` (may be empty): each record
// once, those alike in every column folded into one row, in order of Date
// and Time. A row holds the table's columns, in its order and under its
// names, then how many records it stands for (ViewRecordsField). A text (or
// a blob, read as the text it holds) longer than ViewTextLength characters
// shows cut to that length between characters, with "..." after it.
//
// Records are alike when every column is: a cell as it shows and, for a
// text or blob, the digest of the whole cell, so that two texts that differ
// only after the cut stay two rows. The inner statement reads each cell
// twice, once for each of the two, and hands on values of bounded size: the
// grouping never holds a whole cell of many megabytes, as it would if it
// grouped on the columns themselves.
QString viewStatement(const LoggerModel& m, const QString& where)
{
    QStringList inner, shown, groups;
    int k = 0;
    for (const QString& name : readingsColumns(m)) {
        const QString c = QLatin1Char('"') + name + QLatin1Char('"');
        const QString key = QStringLiteral("\"key%1\"").arg(++k);
        // No quote in the text: char(46, 46, 46) is "...".
        inner << QStringLiteral("left_chars(%1, %2, char(46, 46, 46)) AS %1").arg(c).arg(ViewTextLength)
              << QStringLiteral("digest(%1) AS %2").arg(c, key);
        shown << c;
        groups << c << key;
    }
    // MATERIALIZED keeps the inner statement whole: merged into the outer
    // one, the grouping would carry the columns themselves again.
    return QStringLiteral("WITH \"view\" AS MATERIALIZED (SELECT %1 FROM %2%3) "
                          "SELECT %4, count(*) FROM \"view\" GROUP BY %5 ORDER BY \"Date\", \"Time\"")
        .arg(inner.join(QStringLiteral(", ")), quoted(m.table),
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, shown.join(QStringLiteral(", ")),
             groups.join(QStringLiteral(", ")));
}

// A date or time of the section as 8944.ini holds it.
QString iniDate(double serial)
{
    return basic::FormatDate(serial, QString());
}

double moment(double date, double time)
{
    return basic::ToSerial(QDateTime(basic::SerialToDate(date), basic::SerialToTime(time)));
}

} // namespace

// The common dialog of the model's window: the main window's for the
// RQ 53377, the bench window's for the RQ 50277; a dialog of its own while
// that window is not there.
platform::ui::CommonDialog& LoggerDialog(const LoggerModel& m)
{
    if (&m == &RQ53377Model()) {
        if (portable::PortableView* f = portable::portableView(); f && f->dlg_lot())
            return *f->dlg_lot();
    } else if (workbook::BenchWindow* b = workbook::benchWindow()) {
        return b->dlg_lot();
    }
    static platform::ui::CommonDialog own;
    return own;
}


QString LoggerFile(const LoggerModel& m)
{
    const QString file = m.query->LastMDBFile;
    if (!file.trimmed().isEmpty() && !ArkiFunz::IsMissingIniValue(file))
        return file;
    return Globals::AppFolder + QLatin1String(m.fileName);
}

void CheckReadingsColumns(const platform::db::Database& db, const LoggerModel& m, const QString& shown)
{
    const QStringList& wanted = readingsColumns(m);
    QStringList found;
    platform::db::Recordset rs =
        db.openQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {QString::fromLatin1(m.table)});
    for (; !rs.eof(); rs.MoveNext())
        found << rs.value(0).toString();
    bool same = found.size() == wanted.size();
    for (qsizetype i = 0; same && i < found.size(); ++i)
        same = found.at(i).compare(wanted.at(i), Qt::CaseInsensitive) == 0;
    if (!same)
        throw basic::RuntimeError(platform::db::DbErr::NotADatabase,
                                  QStringLiteral("'%1' is not a logger database of the %2: its table \"%3\" has other "
                                                 "columns (%4).")
                                      .arg(shown, QLatin1String(m.model), QLatin1String(m.table),
                                           found.join(QStringLiteral(", "))));
}

QString StoredDate(double serial)
{
    return basic::SerialToDate(serial).toString(QStringLiteral("yyyy-MM-dd"));
}

QString StoredMoment(double serial)
{
    return basic::SerialToDateTime(serial).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool ReadStoredMoment(const QVariant& value, double& serial)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return false;
        dt = QDateTime(d, QTime(0, 0));
    }
    serial = basic::ToSerial(dt);
    return true;
}

int ViewRecordsField(const LoggerModel& m)
{
    return int(readingsColumns(m).size());
}

LoggerStatement AllRecordsStatement(const LoggerModel& m)
{
    return {viewStatement(m, QString()), {}};
}

LoggerStatement SelectionStatement(const LoggerModel& m, const Globals::LoggerQuery& q,
                                   const QString& allInstruments)
{
    LoggerStatement s;
    QStringList conditions;
    for (const char c : m.conditions) {
        switch (c) {
        case 'I': {
            const QString id = q.InstrID.trimmed();
            // "All" is the first-start value in every language.
            if (!m.instrIds || id == allInstruments.trimmed() || id == IniSchema::Logger::FirstInstrID)
                break;
            conditions << QStringLiteral("\"InstrID\" = ?");
            s.values << id;
            break;
        }
        case 'T':
            if (q.TimeSelect != 1)
                break;
            conditions << QStringLiteral("\"Time\" BETWEEN ? AND ?");
            s.values << StoredMoment(moment(q.StartDate, q.StartTime)) << StoredMoment(moment(q.EndDate, q.EndTime));
            break;
        case 'R':
            if (q.LogRecType == m.recTypeFor1 || q.LogRecType == m.recTypeFor2) {
                conditions << QStringLiteral("\"RecType\" = ?");
                s.values << (q.LogRecType == m.recTypeFor1 ? 1 : 2);
            }
            break;
        case 'G':
            conditions << QStringLiteral("\"TAG_ID\" = ?");
            s.values << q.TagID.trimmed();
            break;
        default:
            break;
        }
    }
    s.sql = viewStatement(m, conditions.join(QStringLiteral(" AND ")));
    return s;
}

QList<Globals::RefusedSetting> LoadLoggerIni(const LoggerModel& m)
{
    using namespace IniSchema::Logger;
    using Kind = Globals::RefusedSetting::Kind;
    Globals::LoggerQuery& q = *m.query;
    const QString section = QLatin1String(m.table);
    auto read = [&](const QString& key) {
        return ArkiFunz::ReadIni(section, key, Globals::IniPath);
    };
    // A key that is missing or does not read takes its first-start value;
    // the keys after it still load. A value that does not read is given back,
    // once, so that the user learns that exit writes another in its place.
    QList<Globals::RefusedSetting> refused;
    auto refuse = [&](const QString& key, const QString& value, Kind kind, const QString& used) {
        if (ArkiFunz::IsMissingIniValue(value))
            return;
        const QString told = key + QLatin1Char('=') + value;
        if (q.ToldUnreadable.contains(told))
            return;
        q.ToldUnreadable << told;
        refused.append({section, key, value, kind, -32768, 32767, used});
    };
    auto number = [&](const QString& key) -> int16_t {
        const QString value = read(key);
        try {
            return basic::CInt(value);
        } catch (const basic::RuntimeError&) {
        }
        const int16_t used = basic::CInt(firstStartValue(m, key));
        refuse(key, value, Kind::Number, QString::number(used));
        return used;
    };
    auto date = [&](const QString& key, Kind kind) -> double {
        const QString value = read(key);
        try {
            return basic::CDate(value);
        } catch (const basic::RuntimeError&) {
        }
        const double used = basic::CDate(firstStartValue(m, key));
        refuse(key, value, kind, iniDate(used));
        return used;
    };
    auto text = [&](const QString& key, bool hasDefault) {
        const QString v = read(key);
        return ArkiFunz::IsMissingIniValue(v) && hasDefault ? firstStartValue(m, key) : v;
    };
    q.TimeSelect = number(TimeSelect);
    q.StartDate = date(StartDate, Kind::Date);
    q.StartTime = date(StartTime, Kind::TimeOfDay);
    q.EndDate = date(EndDate, Kind::Date);
    q.EndTime = date(EndTime, Kind::TimeOfDay);
    q.LogRecType = number(QLatin1String(m.recTypeKey));
    q.TagID = text(TagID, true);
    if (m.instrIds)
        q.LastTempDegree = text(LastTempDegree, false);
    q.LastMDBFile = text(LastMDBFile, true);
    if (m.instrIds)
        q.InstrID = text(InstrID, true);
    Globals::MeasDbFile = q.LastMDBFile;
    return refused;
}

void SaveLoggerIni(const LoggerModel& m)
{
    using namespace IniSchema::Logger;
    const Globals::LoggerQuery& q = *m.query;
    const QString section = QLatin1String(m.table);
    auto write = [&](const QString& key, const QString& value) {
        ArkiFunz::WriteIni(section, key, value, Globals::IniPath);
    };
    auto writeText = [&](const QString& key, const QString& value) {
        if (!value.trimmed().isEmpty())
            write(key, value);
    };
    write(TimeSelect, QString::number(q.TimeSelect));
    write(StartDate, iniDate(q.StartDate));
    write(StartTime, iniDate(q.StartTime));
    write(EndDate, iniDate(q.EndDate));
    write(EndTime, iniDate(q.EndTime));
    write(QLatin1String(m.recTypeKey), QString::number(q.LogRecType));
    writeText(TagID, q.TagID);
    if (m.instrIds)
        writeText(LastTempDegree, q.LastTempDegree);
    writeText(LastMDBFile, q.LastMDBFile);
    if (m.instrIds)
        writeText(InstrID, q.InstrID);
}

} // namespace database

namespace Globals {

using database::LoggerModel;
using platform::db::Database;
namespace Mb = platform::ui::Mb;

int16_t CheckDeviceModel(const QString& file)
{
    try {
        Database db = Database::open(file);
        platform::db::Recordset rs = db.openTable(QStringLiteral("Device"));
        if (rs.eof() || rs.value(0).isNull())
            return 1;
        return rs.value(0).toString().trimmed() == CurrentModel.trimmed() ? 0 : 1;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

int16_t SetLoggerDB(const QString& file)
{
    const LoggerModel* m = database::CurrentLoggerModel();
    if (!m || CheckDeviceModel(file) != 0)
        return 1;
    m->query->LastMDBFile = file;
    try {
        Database db = Database::open(file);
        db.openTable(QLatin1String(m->table));
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

int16_t CheckLoggerDB(const QString& file)
{
    const LoggerModel* m = database::CurrentLoggerModel();
    if (!m)
        return 1;
    try {
        Database db = Database::open(file);
        db.openTable(QLatin1String(m->table));
        db.openTable(QStringLiteral("Device"));
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

int16_t AddInstrId(const QString& instrId)
{
    const platform::ui::HourglassGuard hourglass;
    const LoggerModel& m = database::RQ53377Model();
    if (database::CurrentLoggerModel() != &m)
        return 0;
    const QString file = database::LoggerFile(m);
    if (CheckDeviceModel(file) != 0)
        return 0;
    try {
        Database db = Database::open(file);
        db.execute(QStringLiteral("INSERT INTO \"InstrID\" (\"InstrID\") VALUES (?)"), {instrId});
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

void ClearInstrIdList()
{
    for (int i = 1; i <= 1000; ++i)
        LoggerInstrIds[size_t(i)].clear();
}

int16_t LoadInstrIdList()
{
    const platform::ui::HourglassGuard hourglass;
    const LoggerModel& m = database::RQ53377Model();
    // The list shows the current database only: ids of an earlier file or
    // of a longer list never stay behind.
    ClearInstrIdList();
    if (database::CurrentLoggerModel() != &m)
        return 0;
    const QString file = database::LoggerFile(m);
    if (CheckDeviceModel(file) != 0)
        return 0;
    try {
        Database db = Database::open(file);
        platform::db::Recordset rs =
            db.openQuery(QStringLiteral("SELECT DISTINCT \"InstrID\" FROM \"InstrID\" ORDER BY \"InstrID\""));
        int index = 1;
        for (; !rs.eof(); rs.MoveNext()) {
            const QString id = rs.value(0).toString();
            if (id.isEmpty())
                continue;
            if (index > 1000)
                return 1;
            LoggerInstrIds[size_t(index++)] = id;
        }
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

bool ColumnHasOtherValues(platform::book::F1Book& sheet, int16_t column)
{
    const QString first = sheet.TextRC(1, column).trimmed();
    for (int r = 2; r <= sheet.MaxRow(); ++r)
        if (sheet.TextRC(r, column).trimmed() != first)
            return true;
    return false;
}

int16_t IsReservedDbName(const QString& path)
{
    const QString upper = path.toUpper();
    for (const char* name : {"RQ50277.mdb", "RQ53377.mdb", "instr.mdb", "y7xx.mdb"})
        if (upper.contains(QString::fromLatin1(name).toUpper()))
            return 1;
    return 0;
}

QString SaveAsTarget(const QString& chosen)
{
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    if (name.toUpper().endsWith(QLatin1String(".MDB")))
        return chosen;
    const QString folder = chosen.left(chosen.size() - name.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return folder + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".mdb");
}

int16_t LoadLoggerDB()
{
    const LoggerModel* m = database::CurrentLoggerModel();
    if (!m)
        return 0;
    try {
        const QString fallback =
            ArkiFunz::ReadIni(QLatin1String(m->table), IniSchema::Logger::LastMDBFile, IniPath);
        platform::ui::CommonDialog& dialog = database::LoggerDialog(*m);
        const database::LoggerDialogUse use(dialog);
        for (;;) {
            dialog.DialogTitle = app::D(m->openTitle);
            dialog.Filter = QStringLiteral("Database(*.mdb)|*.mdb");
            dialog.DefaultExt = QStringLiteral("mdb");
            dialog.Flags = platform::ui::Cdl::OFNFileMustExist | platform::ui::Cdl::OFNHideReadOnly;
            dialog.FileName = QStringLiteral("*.mdb");
            dialog.ShowOpen();
            // The file the user chose, in the folder the user chose it from.
            NewMeasDbFile = dialog.FileName;
            m->query->LastMDBFile = fallback;
            if (SetLoggerDB(NewMeasDbFile) == 0)
                return 0;
            platform::ui::MsgBox(Util::FormatMessage(app::D(m->wrongFile), {CurrentModel.trimmed()}),
                                 Mb::OKOnly | Mb::Critical);
            NewMeasDbFile = fallback;
            m->query->LastMDBFile = fallback;
        }
    } catch (const basic::RuntimeError& e) {
        return e.number() == 32755 ? 32755 : 1;
    }
}

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Writes a copy of source beside target and renames it over target: a
// failed copy leaves target as it was.
void copyOver(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw basic::RuntimeError(75, QStringLiteral("Path/File access error: '%1' (%2)").arg(source, in.errorString()));
    platform::os::refuseSpecialTarget(target);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw basic::RuntimeError(70, QStringLiteral("Permission denied: '%1' (%2)").arg(target, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        throw basic::RuntimeError(70, QStringLiteral("Permission denied: '%1' (%2)").arg(target, out.errorString()));
}

} // namespace

bool SaveLoggerDBAs()
{
    const LoggerModel* m = database::CurrentLoggerModel();
    if (!m)
        return false;
    platform::ui::CommonDialog& dialog = database::LoggerDialog(*m);
    const database::LoggerDialogUse use(dialog);
    // The copy is made of the database in use.
    const QString source = database::LoggerFile(*m);
    try {
        for (;;) {
            dialog.DialogTitle = app::D(m->saveTitle);
            dialog.FileName = QStringLiteral("*.mdb");
            dialog.Filter = QStringLiteral("Database(*.mdb)|*.mdb");
            dialog.DefaultExt = QStringLiteral("mdb");
            dialog.Flags = platform::ui::Cdl::OFNPathMustExist | platform::ui::Cdl::OFNHideReadOnly;
            dialog.ShowSave();
            QString target = SaveAsTarget(dialog.FileName);
            dialog.Flags = 0;
            // The program's own databases, and the file in use, are never
            // overwritten by a copy.
            if (IsReservedDbName(dialog.FileName) == 1 || IsReservedDbName(target) == 1 || sameFile(target, source)) {
                platform::ui::MsgBox(app::D(m->reserved1) + QLatin1Char('\r') + app::D(m->reserved2),
                                     Mb::OKOnly | Mb::Critical, app::D(m->reservedTitle));
                continue;
            }
            if (CheckLoggerDB(source) == 1)
                return false;
            if (QFileInfo::exists(target) &&
                platform::ui::MsgBox(app::D(m->overwrite1) + QLatin1Char('\r') + app::D(m->overwrite2), 308,
                                     app::D(m->overwriteTitle)) != Mb::Yes)
                continue;
            copyOver(source, target);
            return true;
        }
    } catch (const basic::RuntimeError& e) {
        if (e.number() == 70)
            platform::ui::MsgBox(e.description(), Mb::OKOnly | Mb::Critical);
        return false;
    }
}

} // namespace Globals

namespace RQ53377 {

QList<Globals::RefusedSetting> LoadIni()
{
    return database::LoadLoggerIni(database::RQ53377Model());
}

void SaveIni()
{
    database::SaveLoggerIni(database::RQ53377Model());
}

database::LoggerStatement BuildQuery()
{
    return database::SelectionStatement(database::RQ53377Model(), Globals::RQ53377Query, app::D(201));
}

} // namespace RQ53377

namespace RQ50277 {

QList<Globals::RefusedSetting> LoadIni()
{
    return database::LoadLoggerIni(database::RQ50277Model());
}

void SaveIni()
{
    database::SaveLoggerIni(database::RQ50277Model());
}

database::LoggerStatement BuildQuery()
{
    return database::SelectionStatement(database::RQ50277Model(), Globals::RQ50277Query, QString());
}

} // namespace RQ50277
