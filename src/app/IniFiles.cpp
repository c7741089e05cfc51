/*
 * Reads and writes the program's INI files through the platform's profile calls, which take bytes,
 * converting to and from QString on the way. Settings are decoded as code page 1252, while
 * dictionary texts use the page that the dictionary's own language name selects.
 */
#include "app/IniFiles.h"

#include "platform/os/CodePage.h"
#include "platform/profile/Profile.h"

#include <QFileInfo>

namespace ArkiFunz {

namespace {

// The buffer the values are read into: 274 characters and the final NUL.
constexpr int IniBufferSize = 275;

QByteArray ansi(const QString& text)
{
    return platform::os::encodeAnsi(text);
}

QString readIni(const QByteArray& section, const QByteArray& key, const QString& file,
                int codePage)
{
    return platform::os::decodeAnsi(
        platform::profile::getString(file, section, key, ansi(MissingIniValue), IniBufferSize),
        codePage);
}

} // namespace

bool IsMissingIniValue(const QString& value)
{
    // Case is ignored but spaces are not: "Boh!" counts as missing, " Boh!" does not.
    return value.toUpper() == QLatin1String("BOH!");
}

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    return readIni(ansi(section), ansi(key), file, 1252);
}

QString ReadDictionaryIni(const QString& section, const QString& key, const QString& file)
{
    return readIni(ansi(section), ansi(key), file, DictionaryCodePage(file));
}

void WriteIni(const QString& section, const QString& key, const QString& value,
              const QString& file)
{
    platform::profile::writeString(file, ansi(section), ansi(key), ansi(value));
}

void WriteDictionaryName(const QString& dictionaryName, const QString& appPath, const QString& iniFile)
{
    // The two parts are joined as they are, so appPath must end with a separator.
    const QFileInfo file(appPath + dictionaryName);
    if (!dictionaryName.trimmed().isEmpty() && file.isFile())
        WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionaryName, iniFile);
}

bool IsGreekLanguageName(const QString& languageName)
{
    // The bytes are decoded as 1252 because ReadIni decodes the name it is compared with in the
    // same way.
    static const QString greek = platform::os::decodeAnsi(
        QByteArray("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"), 1252);
    return languageName == greek;
}

int DictionaryCodePage(const QString& file)
{
    // Must go through ReadIni: ReadDictionaryIni would call back here without end.
    return IsGreekLanguageName(ReadIni(QStringLiteral("Index"), QStringLiteral("000"), file))
               ? 1253
               : 1252;
}

void LoadDictionarySection(const QString& section, const QString& file, QVector<QString>& texts)
{
    const int codePage = DictionaryCodePage(file);
    const QByteArray sectionName = ansi(section);
    QString value;
    // Entry 0 is never touched. Number 7 is read from key "007". The first missing value is still
    // stored, then the loop stops and later entries keep what they held.
    for (int n = 1; n < texts.size() && !IsMissingIniValue(value); ++n) {
        const QByteArray key = QByteArray::number(n).rightJustified(3, '0');
        value = readIni(sectionName, key, file, codePage);
        texts[n] = value;
    }
}

} // namespace ArkiFunz
