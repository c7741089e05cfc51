/*
 * Reads and writes profile values as ANSI bytes through the platform's profile layer. A missing
 * key comes back as a marker text, which the loaders test for to stop or to fall back. Dictionary
 * texts take one step more: the language name is read first, in the Western code page, and decides
 * how the other texts are decoded. Failed writes end in a message box, at once for a single write
 * or when a batch ends.
 */
#include "core/IniFiles.h"
#include "core/IniWriteBatch.h"

#include "platform/basic/CodePage.h"
#include "platform/profile/Profile.h"
#include "platform/ui/Prompts.h"

#include <QFileInfo>
#include <QHash>
#include <exception>
#include <iterator>

namespace ArkiFunz {

namespace {

// The buffer the values are read into: 274 characters and the final NUL.
constexpr int IniBufferSize = 275;

QByteArray ansi(const QString& text)
{
    return platform::os::encodeAnsi(text);
}

// The marker is handed over as the default, so a key that really holds that text cannot be told
// from a missing one. The code page applies to the value only; section and key arrive already
// encoded.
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
    return value.size() == 4 && value.compare(QLatin1String("BOH!"), Qt::CaseInsensitive) == 0;
}

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    return readIni(ansi(section), ansi(key), file, 1252);
}

QString ReadDictionaryIni(const QString& section, const QString& key, const QString& file)
{
    // Each call reads the file twice, first for the code page and then for the value.
    return readIni(ansi(section), ansi(key), file, DictionaryCodePage(file));
}

void WriteIni(const QString& section, const QString& key, const QString& value,
              const QString& file)
{
    // The same failure over again (a full disk while several keys are
    // written) is told once, until a write succeeds.
    static QString lastFailure;
    QString failure;
    if (platform::profile::writeString(file, ansi(section), ansi(key), ansi(value), &failure)) {
        lastFailure.clear();
        return;
    }
    // Only the last message is remembered, so two different failures that alternate are both shown
    // every time.
    if (failure == lastFailure)
        return;
    lastFailure = failure;
    platform::ui::MsgBox(failure, platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
}

IniWriteBatch::IniWriteBatch() : m_batch(std::make_unique<platform::profile::WriteBatch>()) {}

IniWriteBatch::~IniWriteBatch()
{
    // The commit also runs while an error unwinds; only the messages are dropped then. The batch
    // is released before the first box opens.
    const QStringList failures = m_batch->commit();
    m_batch.reset();
    // A message box is no place to go while an error unwinds the caller.
    if (std::uncaught_exceptions() > 0)
        return;
    for (const QString& failure : failures)
        platform::ui::MsgBox(failure, platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
}

void WriteDictionaryName(const QString& dictionaryName, const QString& appPath, const QString& iniFile)
{
    // The name is appended directly, so appPath must end with a separator.
    const QFileInfo file(appPath + dictionaryName);
    if (!dictionaryName.trimmed().isEmpty() && file.isFile())
        WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionaryName, iniFile);
}

bool IsGreekLanguageName(const QString& languageName)
{
    static const QString greek = platform::os::decodeAnsi(
        QByteArray("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"), 1252);
    // The name must come in as decoded through cp1252; real Greek letters would not match.
    return languageName == greek;
}

int DictionaryCodePage(const QString& file)
{
    // This has to be ReadIni: ReadDictionaryIni asks this function for the code page and would
    // recurse without end.
    return IsGreekLanguageName(ReadIni(QStringLiteral("Index"), QStringLiteral("000"), file))
               ? 1253
               : 1252;
}

void LoadDictionarySection(const QString& section, const QString& file, QVector<QString>& texts)
{
    const int codePage = DictionaryCodePage(file);
    // The section is looked up once, not once per text. Of keys named alike
    // the first line counts, as in a look-up of one key (the keys are
    // numbers, which match no name but their own, whatever its case).
    QHash<QByteArray, QByteArray> values;
    for (auto& [key, value] : platform::profile::readSection(file, ansi(section)))
        if (!values.contains(key))
            values.insert(key, std::move(value));
    const QByteArray missing = ansi(MissingIniValue);
    QString value;
    // The test looks at the value of the previous round, so the marker is stored before the loop
    // ends. With 001 and 002 present and 003 missing, entry 3 gets the marker and entry 4 is not
    // touched.
    for (int n = 1; n < texts.size() && !IsMissingIniValue(value); ++n) {
        const auto found = values.constFind(QByteArray::number(n).rightJustified(3, '0'));
        // The cut is made on the bytes, before decoding, to match the limit of a single read.
        value = platform::os::decodeAnsi((found != values.constEnd() ? *found : missing).left(IniBufferSize - 1),
                                         codePage);
        texts[n] = value;
    }
}

void LoadDialogTexts(const QString& file)
{
    using platform::ui::DialogText;
    static constexpr struct {
        DialogText which;
        const char* key;
    } keys[] = {
        {DialogText::OK, "004"},     {DialogText::Cancel, "005"},   {DialogText::Abort, "006"},
        {DialogText::Retry, "007"},  {DialogText::Ignore, "008"},   {DialogText::Yes, "009"},
        {DialogText::No, "010"},     {DialogText::LookIn, "011"},   {DialogText::FileName, "012"},
        {DialogText::FileType, "013"}, {DialogText::Open, "014"},   {DialogText::Save, "015"},
        {DialogText::Replace, "016"}, {DialogText::SaveAs, "017"},
    };
    // A dialog text added to the platform's list without a row here stops the build.
    static_assert(std::size(keys) == platform::ui::DialogTextCount);
    for (const auto& k : keys) {
        const QString text = ReadDictionaryIni(QStringLiteral("Index"), QLatin1String(k.key), file);
        platform::ui::setDialogText(k.which, IsMissingIniValue(text) ? QString() : text);
    }
}

} // namespace ArkiFunz
