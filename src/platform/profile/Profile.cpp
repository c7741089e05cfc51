#include "platform/profile/Profile.h"

#include "platform/basic/RuntimeError.h"
#include "platform/os/AtomicFile.h"
#include "platform/basic/CodePage.h"
#include "platform/os/FileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::profile {

namespace {

enum class Kind { Other, Section, Key };

// One line of the file: [start, end) is its text, next the start of the
// following line (after the CR LF, LF or CR that ends it).
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    Kind kind = Kind::Other;
    QByteArrayView name;    // section or key name, blanks removed
    QByteArrayView value;   // key value, blanks removed (quotes kept)
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(const char* begin, const char* end)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QByteArrayView(begin, end - begin);
}

QByteArray trimmed(const QByteArray& text)
{
    return trimmed(text.constData(), text.constData() + text.size()).toByteArray();
}

std::vector<Line> parse(const QByteArray& content)
{
    std::vector<Line> lines;
    const char* data = content.constData();
    const qsizetype size = content.size();
    // A UTF-8 byte order mark that an editor put in front is no part of the
    // first line.
    qsizetype pos = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < size) {
        Line line;
        line.start = pos;
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        line.end = end;
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            line.next = end + 2;
        else
            line.next = end < size ? end + 1 : end;

        const char* b = data + line.start;
        const char* e = data + line.end;
        while (b < e && isBlank(*b))
            ++b;
        if (b < e && *b != ';') {
            const char* close = nullptr;
            if (*b == '[') {
                for (const char* p = e; p > b; --p) {
                    if (p[-1] == ']') {
                        close = p - 1;
                        break;
                    }
                }
            }
            if (close) {
                line.kind = Kind::Section;
                line.name = trimmed(b + 1, close);
            } else {
                line.kind = Kind::Key;
                const char* eq = b;
                while (eq < e && *eq != '=')
                    ++eq;
                line.name = trimmed(b, eq);
                if (eq < e)
                    line.value = trimmed(eq + 1, e);
            }
        }
        pos = line.next;
        lines.push_back(std::move(line));
    }
    return lines;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    bool high = false;
    bool same = true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        high = high || uchar(a[i]) > 127 || uchar(b[i]) > 127;
        same = same && lower(a[i]) == lower(b[i]);
    }
    if (same || !high)
        return same;
    // Letters above 127 compare without case too, as in the ANSI code page.
    return os::decodeAnsi(a.toByteArray())
               .compare(os::decodeAnsi(b.toByteArray()), Qt::CaseInsensitive) == 0;
}

// Index of the first section line with that name, or -1.
qsizetype findSection(const std::vector<Line>& lines, const QByteArray& section)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
            return qsizetype(i);
    return -1;
}

// Index of the first line of the key in the section starting at sectionLine,
// or -1.
qsizetype findKey(const std::vector<Line>& lines, qsizetype sectionLine, const QByteArray& key)
{
    for (size_t i = size_t(sectionLine) + 1; i < lines.size(); ++i) {
        if (lines[i].kind == Kind::Section)
            break;
        if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
            return qsizetype(i);
    }
    return -1;
}

QByteArray stripQuotes(QByteArrayView value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2).toByteArray();
    return value.toByteArray();
}

// Profile files (settings, dictionaries) are a few kilobytes; a larger one
// is not read, so that a damaged or foreign file costs no more than this.
constexpr qint64 kMaxProfileSize = 1024 * 1024;

// The whole file; nothing when it is missing, unreadable, too large or not a
// regular file (a FIFO or device standing in its place is never waited on).
std::optional<QByteArray> readFile(const QString& file, QString* reason = nullptr)
{
    os::FileContent content = os::readRegularFile(file, kMaxProfileSize);
    if (!content.ok()) {
        if (reason)
            *reason = content.reason;
        return std::nullopt;
    }
    return std::move(content.bytes);
}

// What tells one version of a file from another: another writer replaces the
// file (new inode) or rewrites it (new size, modification or change time, to
// the nanosecond).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
            && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

// A file read and parsed once, kept while it stays the same: the dictionary
// is looked up hundreds of times at start-up, the INI files again and again.
struct ParsedFile {
    FileStamp stamp;
    bool settled = false; // last changed well before it was read
    QByteArray content;
    std::vector<Line> lines; // views into content
};

// The files changed by the open batch, parsed, not written yet.
struct Batch {
    int depth = 0;
    std::map<QString, std::shared_ptr<const ParsedFile>> pending;
};
Batch& batch()
{
    static Batch b;
    return b;
}

std::shared_ptr<const ParsedFile> parsedContent(QByteArray content)
{
    auto parsed = std::make_shared<ParsedFile>();
    parsed->content = std::move(content);
    parsed->lines = parse(parsed->content);
    return parsed;
}

// The parsed file, read afresh when it changed since it was last read; nothing
// when it cannot be read. A file changed by the open batch is its pending
// content.
std::shared_ptr<const ParsedFile> parsedFile(const QString& file)
{
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const ParsedFile>> cache;
    if (auto it = batch().pending.find(file); it != batch().pending.end())
        return it->second;
    const std::optional<FileStamp> stamp = stampOf(file);
    if (stamp) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (auto it = cache.find(file); it != cache.end() && it->second->settled && it->second->stamp == *stamp)
            return it->second;
    }
    std::optional<QByteArray> content = readFile(file);
    if (!content)
        return nullptr;
    auto parsed = std::make_shared<ParsedFile>();
    parsed->content = std::move(*content);
    parsed->lines = parse(parsed->content);
    // Kept only when the file did not change while it was read.
    const std::optional<FileStamp> after = stampOf(file);
    if (stamp && after && *stamp == *after && stamp->size == parsed->content.size()) {
        parsed->stamp = *stamp;
        // File times advance in ticks of a few milliseconds: a file changed
        // less than a second before it was read might change again within
        // the same tick, keeping its times, so its copy is not trusted.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        parsed->settled = now.tv_sec - stamp->modified.tv_sec > 1 && now.tv_sec - stamp->changed.tv_sec > 1;
        const std::lock_guard<std::mutex> lock(mutex);
        if (cache.size() >= 32)
            cache.clear();
        cache[file] = parsed;
    }
    return parsed;
}

// The line end the file already uses; CR LF for a new file.
QByteArray lineEnd(const QByteArray& content)
{
    const qsizetype at = content.indexOf('\n');
    const qsizetype cr = content.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return (cr + 1 < content.size() && content[cr + 1] == '\n') ? QByteArrayLiteral("\r\n")
                                                                   : QByteArrayLiteral("\r");
    if (at >= 0)
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

bool endsWithLineEnd(const QByteArray& content)
{
    return content.isEmpty() || content.endsWith('\n') || content.endsWith('\r');
}

} // namespace

std::optional<QByteArray> readValue(const QString& file, const QByteArray& section,
                                    const QByteArray& key)
{
    const std::shared_ptr<const ParsedFile> parsed = parsedFile(file);
    if (!parsed)
        return std::nullopt;
    const std::vector<Line>& lines = parsed->lines;
    const qsizetype s = findSection(lines, trimmed(section));
    if (s < 0)
        return std::nullopt;
    const qsizetype k = findKey(lines, s, trimmed(key));
    if (k < 0)
        return std::nullopt;
    return stripQuotes(lines[size_t(k)].value);
}

std::vector<std::pair<QByteArray, QByteArray>> readSection(const QString& file, const QByteArray& section)
{
    std::vector<std::pair<QByteArray, QByteArray>> keys;
    const std::shared_ptr<const ParsedFile> parsed = parsedFile(file);
    if (!parsed)
        return keys;
    const std::vector<Line>& lines = parsed->lines;
    const qsizetype s = findSection(lines, trimmed(section));
    if (s < 0)
        return keys;
    for (size_t i = size_t(s) + 1; i < lines.size() && lines[i].kind != Kind::Section; ++i)
        if (lines[i].kind == Kind::Key)
            keys.emplace_back(lines[i].name.toByteArray(), stripQuotes(lines[i].value));
    return keys;
}

QByteArray getString(const QString& file, const QByteArray& section, const QByteArray& key,
                     const QByteArray& defaultValue, int bufferSize)
{
    if (bufferSize <= 0)
        return {};
    QByteArray text;
    if (const std::optional<QByteArray> value = readValue(file, section, key)) {
        text = *value;
    } else {
        text = defaultValue;
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
    }
    return text.left(bufferSize - 1);
}

bool writeString(const QString& file, const QByteArray& section, const QByteArray& key,
                 const QByteArray& value, QString* error)
{
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray sectionName = trimmed(section);
    const QByteArray keyName = trimmed(key);
    QByteArray text = value;
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);

    const QFileInfo info(file);
    QByteArray content;
    const auto pending = batch().pending.find(file);
    if (pending != batch().pending.end()) {
        content = pending->second->content;
    } else if (info.exists()) {
        if (!info.isWritable())
            return failed(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(EACCES))));
        QString reason;
        const std::optional<QByteArray> read = readFile(file, &reason);
        if (!read)
            return failed(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), reason));
        content = *read;
    }

    const QByteArray eol = lineEnd(content);
    const std::vector<Line> lines = parse(content);
    QByteArray updated = content;
    const qsizetype s = findSection(lines, sectionName);
    if (s < 0) {
        if (!endsWithLineEnd(updated))
            updated += eol;
        updated += '[' + sectionName + ']' + eol + keyName + '=' + text + eol;
    } else if (const qsizetype k = findKey(lines, s, keyName); k >= 0) {
        const Line& line = lines[size_t(k)];
        updated.replace(line.start, line.end - line.start, line.name.toByteArray() + '=' + text);
    } else {
        // After the section's last non-blank line (its header when it has none).
        qsizetype last = s;
        for (size_t i = size_t(s) + 1; i < lines.size() && lines[i].kind != Kind::Section; ++i)
            if (!trimmed(content.constData() + lines[i].start, content.constData() + lines[i].end).isEmpty())
                last = qsizetype(i);
        const Line& line = lines[size_t(last)];
        QByteArray insert = keyName + '=' + text + eol;
        if (line.next == line.end)   // the file's last line, without a line end
            insert.prepend(eol);
        updated.insert(line.next, insert);
    }
    if ((info.exists() || pending != batch().pending.end()) && updated == content)
        return true;

    if (batch().depth > 0) {
        // Refused now what the final write would refuse; the new file is
        // written when the batch ends.
        if (pending == batch().pending.end()) {
            const QString folder = info.absolutePath();
            const QFileInfo where(folder);
            int err = 0;
            if (!where.isDir())
                err = ENOENT;
            else if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
                err = errno;
            else if (info.exists()
                     && (!info.isFile()
                         || (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) == 0
                         || ::access(QFile::encodeName(file).constData(), W_OK) != 0))
                err = EACCES;
            if (err)
                return failed(QStringLiteral("Cannot write \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(err))));
        }
        batch().pending[file] = parsedContent(updated);
        return true;
    }

    try {
        os::writeFileAtomically(file, updated);
    } catch (const basic::RuntimeError& e) {
        return failed(e.description());
    }
    return true;
}

WriteBatch::WriteBatch() : m_outermost(batch().depth == 0)
{
    ++batch().depth;
}

WriteBatch::~WriteBatch()
{
    commit();
    --batch().depth;
}

QStringList WriteBatch::commit()
{
    QStringList failures;
    if (!m_outermost)
        return failures;
    std::map<QString, std::shared_ptr<const ParsedFile>> files;
    files.swap(batch().pending);
    for (const auto& [file, parsed] : files) {
        try {
            os::writeFileAtomically(file, parsed->content);
        } catch (const basic::RuntimeError& e) {
            failures << e.description();
        }
    }
    return failures;
}

} // namespace platform::profile
