/*
 * Builds the list of dictionary numbers in use from the inventory file and the C++ sources, and
 * checks the language texts against it. ReadInventory parses the inventory; CollectUses then
 * blanks each source with codeOnly, finds the reader calls, cuts out their arguments with
 * callArguments and lets numbersOf draw the numbers from them. MissingTexts compares those uses
 * with the texts of ReadDictionarySource, while WrongLabels and UntranslatedTexts need just the
 * inventory and the texts. Problems come back as message strings, so the caller decides what
 * fails.
 */
#include "DictionaryUses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace dicttest {

namespace {

// [Index] holds the texts read at start-up, whatever the operation.
const QStringList Sections{QStringLiteral("Bench"), QStringLiteral("Printer"), QStringLiteral("Index")};
// English is left out because a "same" line excuses a text for being equal to the English one.
// "same en Bench 005" finds no language and ends up as an unreadable line.
const QStringList LanguageCodes{QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("gr"), QStringLiteral("es"),
                                QStringLiteral("pt")};

// Numbers and ranges separated by commas (013,018,425-428) as first-last
// pairs; empty when one of them is not a number from 001 to 600.
QVector<std::pair<int, int>> numberList(const QString& text)
{
    // Three digits are required: "013,018,425-428" gives {13,13}, {18,18}, {425,428}, while "13"
    // does not match.
    static const QRegularExpression range(QStringLiteral("^(\\d{3})(?:-(\\d{3}))?$"));
    QVector<std::pair<int, int>> out;
    for (const QString& part : text.split(u',')) {
        const QRegularExpressionMatch m = range.match(part);
        const int first = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int last = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : first;
        // A part that did not match arrives here with first 0. One bad part, or a reversed range
        // such as 428-425, empties the whole list, which the callers take as a line they cannot
        // read.
        if (first < 1 || last < first || last > 600)
            return {};
        out.append({first, last});
    }
    return out;
}

// A file that cannot be opened reads as an empty text. ReadInventory turns that into an error, and
// ReadDictionarySource into a dictionary without entries.
QString readUtf8(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The source with comments and the insides of string and character literals
// blanked out, line breaks kept, so that numbers in them are not taken for
// uses and line numbers stay right.
QString codeOnly(const QString& src)
{
    // Characters are replaced one for one and never removed, so an index or a line count in the
    // result also holds for the source.
    QString out = src;
    enum { Code, Line, Block, Str, Chr, Raw } state = Code;
    QString rawEnd;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                out[i] = u' ';
                out[++i] = u' ';
            } else if (c == u'R' && next == u'"' && (i == 0 || !out[i - 1].isLetterOrNumber())) {
                // The text between the quote and the parenthesis is the literal's delimiter:
                // R"sql( gives the end mark )sql". Both parentheses stay in the output, so the
                // bracket counts in callArguments still balance.
                const int open = out.indexOf(u'(', i + 2);
                if (open < 0)
                    break;
                rawEnd = u')' + out.mid(i + 2, open - i - 2) + u'"';
                state = Raw;
                i = open;
            } else if (c == u'"') {
                state = Str;
            } else if (c == u'\'' && !(i > 0 && out[i - 1].isDigit())) {
                // An apostrophe right after a digit, as in 1'000, is a digit separator and does
                // not get here.
                state = Chr;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[++i] = u' ';
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case Str:
        case Chr:
            // The escaped character is blanked along with its backslash, so \" does not end the
            // literal. A backslash at the end of a line leaves the line break in place, which
            // keeps the line count right.
            if (c == u'\\') {
                out[i] = u' ';
                if (i + 1 < out.size() && out[i + 1] != u'\n')
                    out[++i] = u' ';
            } else if ((state == Str && c == u'"') || (state == Chr && c == u'\'')) {
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case Raw:
            if (out.mid(i, rawEnd.size()) == rawEnd) {
                // Stops on the last character of the end mark, and the loop's own step then moves
                // past it.
                i += rawEnd.size() - 1;
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// The arguments of the call whose opening parenthesis is at open, split at
// top-level commas; end receives the index after the closing parenthesis.
QStringList callArguments(const QString& code, int open, int* end)
{
    // The opening bracket itself raises depth to 1, so a comma at depth 1 separates arguments and
    // the bracket that brings depth back to 0 ends the call. "(on ? f(1, 2) : 3, y)" gives "on ?
    // f(1, 2) : 3" and " y". Square brackets count too, since a reader may be called as name[3].
    QStringList args;
    int depth = 0;
    int start = open + 1;
    for (int i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                args << code.mid(start, i - start);
                *end = i + 1;
                return args;
            }
        } else if (c == u',' && depth == 1) {
            args << code.mid(start, i - start);
            start = i + 1;
        }
    }
    *end = code.size();
    // A call that is never closed yields no arguments, and CollectUses passes over it because it
    // wants at least one.
    return {};
}

// Index of the first top-level occurrence of ch in s, or -1.
int topLevel(const QString& s, QChar ch, int from = 0)
{
    // A colon that is half of "::" is skipped, so a qualified name such as app::D in a branch is
    // not taken for the middle of a choice. The search must start outside all brackets, as depth
    // begins at 0.
    int depth = 0;
    for (int i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}')
            --depth;
        else if (depth == 0 && c == ch && !(ch == u':' && ((i + 1 < s.size() && s[i + 1] == u':') || (i > 0 && s[i - 1] == u':'))))
            return i;
    }
    return -1;
}

// One number drawn from an argument, on its way from numbersOf to CollectUses, which looks at the
// section here only when no "use" line covers the number.
struct Found {
    int number;
    QString section;   // empty: not known from the expression
};

// The numbers an argument reads: a number, or a choice between numbers. A
// choice made on the operation in use gives the section of each side.
void numbersOf(QString arg, const QString& section, QVector<Found>* out)
{
    // Calls itself for each item of a brace list and each side of a choice; section is what an
    // enclosing choice has already settled, or empty. Anything that is neither a number, a list
    // nor a choice adds nothing to out.
    arg = arg.trimmed();
    // Parentheses around the whole argument: (cond ? 1 : 2).
    const auto wrapped = [](const QString& a) {
        if (!a.startsWith(u'(') || !a.endsWith(u')'))
            return false;
        // The first parenthesis must close at the very end. In "(a) + (b)" depth is back to 0 at
        // the third character, so nothing is stripped.
        int depth = 0;
        for (int i = 0; i < a.size(); ++i) {
            depth += a[i] == u'(' ? 1 : a[i] == u')' ? -1 : 0;
            if (depth == 0)
                return i == a.size() - 1;
        }
        return false;
    };
    while (wrapped(arg))
        arg = arg.mid(1, arg.size() - 2).trimmed();
    if (arg.startsWith(u'{') && arg.endsWith(u'}')) {
        QString items = arg.mid(1, arg.size() - 2);
        // Takes items off the front until no top-level comma is left; the last item has no comma
        // after it and is handled after the loop.
        for (int comma = topLevel(items, u','); comma >= 0; comma = topLevel(items, u',')) {
            numbersOf(items.left(comma), section, out);
            items = items.mid(comma + 1);
        }
        numbersOf(items, section, out);
        return;
    }
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    if (number.match(arg).hasMatch()) {
        out->append({arg.toInt(), section});
        return;
    }
    const int question = topLevel(arg, u'?');
    if (question < 0)
        return;
    // The first colon after the question mark splits the choice. In "a ? 1 : b ? 2 : 3" the right
    // side is "b ? 2 : 3", which the second recursive call splits again.
    const int colon = topLevel(arg, u':', question + 1);
    if (colon < 0)
        return;
    const QString condition = arg.left(question);
    QString whenTrue = section;
    QString whenFalse = section;
    static const QRegularExpression onOperation(QStringLiteral("[Pp]ortable"));
    if (onOperation.match(condition).hasMatch()) {
        // A negated condition swaps the sides: "portable ? 12 : 311" gives 12 to Printer and 311
        // to Bench, and "portable == 0 ? 311 : 12" gives the same result. A condition that does
        // not mention the operation leaves both sides with the section passed in.
        static const QRegularExpression negated(QStringLiteral("^\\s*!|==\\s*0\\b|\\bfalse\\b"));
        const bool printerFirst = !negated.match(condition).hasMatch();
        whenTrue = QString::fromLatin1(printerFirst ? "Printer" : "Bench");
        whenFalse = QString::fromLatin1(printerFirst ? "Bench" : "Printer");
    }
    numbersOf(arg.mid(question + 1, colon - question - 1), whenTrue, out);
    numbersOf(arg.mid(colon + 1), whenFalse, out);
}

QString numbered(int n)
{
    // Pads with zeros to three digits, 7 to "007". MissingTexts depends on this form when it looks
    // for placeholder texts.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

QStringList LanguageFiles()
{
    QStringList files;
    for (const char* l : {"en", "fr", "it", "gr", "es", "pt"})
        files << QStringLiteral("8944%1.txt").arg(QLatin1String(l));
    return files;
}

Texts ReadDictionarySource(const QString& path)
{
    Texts texts;
    QString section;
    for (QString line : readUtf8(path).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        // Entries above the first header or under a section not in Sections are dropped.
        if (!Sections.contains(section))
            continue;
        // The untrimmed line is split, so an entry with an empty text, "031 | ", still gives two
        // fields.
        const QStringList fields = line.split(QStringLiteral(" | "));
        bool ok = false;
        const int n = fields[0].trimmed().toInt(&ok);
        // A line whose key is not a number is passed over. If a number occurs twice in a section,
        // the later text replaces the earlier one.
        if (ok && fields.size() >= 2)
            texts[section][n] = fields[1].trimmed();
    }
    return texts;
}

Inventory ReadInventory(const QString& path)
{
    Inventory inv;
    const QStringList lines = readUtf8(path).split(u'\n');
    // Splitting gives at least one element even for an empty text, so a file that could not be
    // read shows up as a single line.
    if (lines.size() < 2)
        inv.errors << path + QStringLiteral(": cannot be read");
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // The description has to go before the words are counted, because the checks below tell
        // the line kinds apart by how many words remain.
        const int bar = line.indexOf(QStringLiteral(" | "));
        if (bar >= 0)
            line.truncate(bar);   // the rest says what the use is
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList w = line.split(space);
        const QString where = QStringLiteral("%1:%2: ").arg(QFileInfo(path).fileName()).arg(i + 1);
        if (w[0] == QLatin1String("call") && w.size() >= 2 && w.size() <= 4) {
            // ok starts out true because the argument may be omitted: "call D" means argument 1 in
            // every file. Zero and negative positions are refused, which leaves 0 free to mean "no
            // match" in CollectUses.
            bool ok = true;
            const int argument = w.size() >= 3 ? w[2].toInt(&ok) : 1;
            if (ok && argument >= 1)
                inv.calls.append({w[1], argument, w.size() == 4 ? w[3] : QString()});
            else
                inv.errors << where + QStringLiteral("call NAME [argument [file]]");
            continue;
        }
        if ((w[0] == QLatin1String("series") || w[0] == QLatin1String("pair")) && w.size() >= 3
            && Sections.contains(w[1])) {
            Inventory::Label label{w[0] == QLatin1String("series"), w[1], {}, i + 1};
            // A series may be written as one comma list, "085,087,089", or as separate words. A
            // pair always takes its two numbers as separate words.
            const QStringList parts = label.series && w.size() == 3 ? w[2].split(u',') : w.mid(2);
            for (const QString& part : parts) {
                const QVector<std::pair<int, int>> number = numberList(part);
                // numberList also accepts ranges and lists, but a label needs single numbers. A
                // part such as "085-089" is not added, so the count comes out short and complete
                // turns false below.
                if (number.size() == 1 && number[0].first == number[0].second)
                    label.numbers << number[0].first;
            }
            const bool complete = label.numbers.size() == parts.size();
            // WrongLabels reads numbers[0] and numbers[1] without checking, and relies on these
            // minimum counts. A label that fails them falls through to the error at the end of the
            // loop.
            if (complete && (label.series ? label.numbers.size() >= 2 : label.numbers.size() == 2)) {
                inv.labels << label;
                continue;
            }
        }
        // "same LANG... SECTIONS NUMBERS": the languages come first.
        int k = 1;
        // k walks over the languages and then the sections, and each line kind checks that just
        // its own words are left. For "same fr es Bench Printer 005,010-012" k is 3 after the
        // languages and 5 after the sections, with one word left, which gives the entries 5-5 and
        // 10-12.
        QStringList languages;
        if (w[0] == QLatin1String("same"))
            while (k < w.size() && LanguageCodes.contains(w[k]))
                languages << w[k++];
        // The sections come first, then a path prefix or a number and a file.
        QStringList sections;
        while (k < w.size() && Sections.contains(w[k]))
            sections << w[k++];
        if (w[0] == QLatin1String("scope") && !sections.isEmpty() && k + 1 == w.size()) {
            inv.scopes.append({w[k], sections});
            continue;
        }
        const bool token = w[0] == QLatin1String("token") && !sections.isEmpty() && k + 1 == w.size();
        const bool same = w[0] == QLatin1String("same") && !languages.isEmpty() && !sections.isEmpty()
                          && k + 1 == w.size();
        if (token || same) {
            // For a token the language list is empty, which stands for every language. If the
            // numbers cannot be read nothing is added, and the line goes on to the error below.
            const QVector<std::pair<int, int>> numbers = numberList(w[k]);
            for (const auto& [first, last] : numbers)
                inv.same.append({sections, first, last, languages});
            if (!numbers.isEmpty())
                continue;
        }
        if (w[0] == QLatin1String("use") && !sections.isEmpty() && k + 2 == w.size()) {
            const QVector<std::pair<int, int>> numbers = numberList(w[k]);
            for (const auto& [first, last] : numbers)
                inv.listed.append({sections, first, last, w[k + 1], i + 1});
            if (!numbers.isEmpty())
                continue;
        }
        inv.errors << where + QStringLiteral("expected 'call NAME [argument [file]]', 'scope SECTIONS PATH', "
                                             "'use SECTIONS NNN[-NNN][,NNN...] FILE', 'token SECTIONS NUMBERS', "
                                             "'same LANGUAGES SECTIONS NUMBERS', 'series SECTION NNN,NNN[,...]' or 'pair SECTION NNN NNN'");
    }
    return inv;
}

QVector<Use> CollectUses(const QString& root, const Inventory& inventory, QStringList* errors)
{
    QVector<Use> uses;
    // Sections given for a number in a file: file -> number -> sections.
    QMap<QString, QMap<int, QStringList>> given;
    for (const Inventory::Listed& l : inventory.listed) {
        // A missing file is reported, but its numbers are still added as uses, so their texts are
        // checked all the same.
        if (!QFileInfo::exists(root + u'/' + l.file))
            *errors << QStringLiteral("8944uses.txt:%1: %2 does not exist").arg(l.line).arg(l.file);
        for (int n = l.first; n <= l.last; ++n) {
            // Sections add up when several "use" lines name the same number in one file.
            given[l.file][n] << l.sections;
            for (const QString& s : l.sections)
                uses.append({s, n, QStringLiteral("%1 (8944uses.txt:%2)").arg(l.file).arg(l.line)});
        }
    }

    // Names may contain a dot, as in DictTexts.value, which unescaped would match any character.
    QStringList names;
    for (const Inventory::Call& c : inventory.calls)
        names << QRegularExpression::escape(c.name);
    // A reader called by name: not a member of another object (view.text(3)
    // is a text box), optionally qualified by a namespace (app::D).
    const QRegularExpression call(QStringLiteral("(?<![\\w.>])(?:\\w+::)?(%1)\\s*[(\\[]").arg(names.join(u'|')));

    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // Sorted so that messages come in the same order whatever order the directory is read in.
    files.sort();
    for (const QString& path : files) {
        // Relative to root, as in "src/portable/LotWindows.cpp", the form in which the inventory's
        // files and prefixes are compared.
        const QString file = QDir(root).relativeFilePath(path);
        QStringList fileScope;
        // For src/portable/LotWindows.cpp the prefix "src/portable/" (13 characters) beats "src/"
        // (4), whatever the order of the lines. Of two scope lines with the same prefix the first
        // one counts.
        int longest = -1;
        for (const Inventory::Scope& s : inventory.scopes)
            if (file.startsWith(s.prefix) && s.prefix.size() > longest) {
                longest = s.prefix.size();
                fileScope = s.sections;
            }
        const QString code = codeOnly(readUtf8(path));
        for (auto m = call.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            // Stays 0 when the name is known but its "call" line is limited to another file. If
            // several lines apply, the last one decides.
            int argument = 0;
            for (const Inventory::Call& c : inventory.calls)
                if (c.name == hit.captured(1) && (c.file.isEmpty() || c.file == file))
                    argument = c.argument;
            if (argument == 0)
                continue;
            // The pattern ends with the opening bracket, so the last matched character is where
            // callArguments has to start.
            const int open = hit.capturedEnd() - 1;
            int end = 0;
            const QStringList args = callArguments(code, open, &end);
            // Skips calls with too few arguments, including those callArguments found unclosed;
            // the index below needs this check.
            if (args.size() < argument)
                continue;
            QVector<Found> found;
            // The section passed in is empty, so a number comes back with one only if a choice on
            // the operation supplied it.
            numbersOf(args[argument - 1], QString(), &found);
            // Counts the line breaks before the match, which works because codeOnly keeps every
            // one of them.
            const int line = code.left(hit.capturedStart()).count(u'\n') + 1;
            const QString where = QStringLiteral("%1:%2").arg(file).arg(line);
            // A number computed from a base (13 + j) is listed by a use line.
            static const QRegularExpression computed(QStringLiteral("^\\s*\\d+\\s*[-+]|[-+]\\s*\\d+\\s*$"));
            // Catches "13 + j" and "base + 13", from which numbersOf gets no number. One "use"
            // line for the file, whatever numbers it lists, is enough to keep this message away.
            if (computed.match(args[argument - 1]).hasMatch() && !given.contains(file))
                *errors << QStringLiteral("%1 computes a dictionary number (%2): list the numbers it reads with a "
                                          "use line in 8944uses.txt")
                               .arg(where, args[argument - 1].trimmed());
            for (const Found& f : found) {
                // The same range as in numberList. The 0 in "on ? 5 : 0" is dropped here without a
                // message.
                if (f.number < 1 || f.number > 600)
                    continue;
                // value() is used because operator[] would add an empty entry for the file, and
                // given.contains(file) above would then silence the message about computed
                // numbers.
                QStringList sections = given.value(file).value(f.number);
                if (sections.isEmpty() && !f.section.isEmpty())
                    sections << f.section;
                if (sections.isEmpty())
                    sections = fileScope;
                // A number left without a section goes into errors only: the loop below has
                // nothing to add for it.
                if (sections.isEmpty())
                    *errors << QStringLiteral("%1 reads dictionary number %2, but no scope line of 8944uses.txt "
                                              "says which section that file reads")
                                   .arg(where, numbered(f.number));
                for (const QString& s : sections)
                    uses.append({s, f.number, where});
            }
        }
    }
    return uses;
}

QStringList WrongLabels(const Inventory& inventory, const QMap<QString, Texts>& languages)
{
    static const char* const places[] = {"first", "second", "third", "fourth", "fifth",
                                         "sixth", "seventh", "eighth", "ninth"};
    QStringList messages;
    for (const Inventory::Label& label : inventory.labels) {
        QStringList listed;
        for (int n : label.numbers)
            listed << numbered(n);
        const QString line = QStringLiteral("8944uses.txt:%1").arg(label.line);
        for (auto l = languages.cbegin(); l != languages.cend(); ++l) {
            // A language without this section gives an empty map, and each lookup in it an empty
            // text, so a missing text needs no case of its own.
            const QMap<int, QString> texts = l->value(label.section);
            auto reads = [&](int n) {
                return QStringLiteral("[%1] %2 in %3 reads \"%4\"")
                    .arg(label.section, numbered(n), l.key(), texts.value(n));
            };
            if (!label.series) {
                const int a = label.numbers[0], b = label.numbers[1];
                // The message blames the second number and quotes the first as the reference. Two
                // missing texts are equal and pass here.
                if (texts.value(a) != texts.value(b))
                    messages << reads(b) + QStringLiteral(", not the text of %1 (%2)").arg(numbered(a), line);
                continue;
            }
            // The stem is the first label's text without its " 1".
            const QString first = texts.value(label.numbers[0]);
            // "Channel 1" gives the stem "Channel". If the first text does not end in " 1" the
            // stem stays empty, and every number of the series gets a message, as there is nothing
            // to compare with.
            const QString stem = first.endsWith(QLatin1String(" 1")) ? first.chopped(2) : QString();
            for (int k = 0; k < label.numbers.size(); ++k) {
                const int n = label.numbers[k];
                // The position in the series decides the expected text, not the dictionary number:
                // in 085,087,089 the text of 089 must be the stem followed by " 3".
                if (!stem.isEmpty() && texts.value(n) == stem + u' ' + QString::number(k + 1))
                    continue;
                messages << reads(n) + QStringLiteral(", not the %1 of the series %2 (%3)")
                                           .arg(QLatin1String(k < 9 ? places[k] : "next"), listed.join(u','), line);
            }
        }
    }
    return messages;
}

QStringList MissingTexts(const QVector<Use>& uses, const QMap<QString, Texts>& languages)
{
    // section -> number -> where it is used
    QMap<QString, QMap<int, QStringList>> used;
    for (const Use& u : uses)
        used[u.section][u.number] << u.where;
    QStringList messages;
    // QMap iterates in key order, so messages are sorted by section and then by number, regardless
    // of the order of the uses.
    for (auto s = used.cbegin(); s != used.cend(); ++s)
        for (auto n = s->cbegin(); n != s->cend(); ++n) {
            QStringList lacking;
            for (auto l = languages.cbegin(); l != languages.cend(); ++l) {
                const QString text = l->value(s.key()).value(n.key());
                // For number 31 an absent or empty text, "Text 031" and "Boh!" in any letter case
                // all count as no text.
                if (text.isEmpty() || text == QStringLiteral("Text ") + numbered(n.key())
                    || text.compare(QLatin1String("Boh!"), Qt::CaseInsensitive) == 0)
                    lacking << l.key();
            }
            if (lacking.isEmpty())
                continue;
            QStringList where = n.value();
            where.removeDuplicates();
            // Shows three places at most: five different ones become the first three followed by
            // "2 more". Duplicates are removed first so that they are not counted.
            const int more = where.size() - 3;
            if (more > 0)
                where = where.mid(0, 3) << QStringLiteral("%1 more").arg(more);
            messages << QStringLiteral("[%1] %2 has no text in %3; used at %4")
                            .arg(s.key(), numbered(n.key()), lacking.join(QStringLiteral(", ")),
                                 where.join(QStringLiteral(", ")));
        }
    return messages;
}

QStringList UntranslatedTexts(const Inventory& inventory, const QMap<QString, Texts>& languages)
{
    const Texts english = languages.value(QStringLiteral("8944en.txt"));
    // An entry without languages is a token and matches in every language; one with languages
    // matches only in those. The section and the number range must fit in both cases.
    auto marked = [&inventory](const QString& language, const QString& section, int number) {
        for (const Inventory::Same& s : inventory.same)
            if (s.sections.contains(section) && number >= s.first && number <= s.last
                && (s.languages.isEmpty() || s.languages.contains(language)))
                return true;
        return false;
    };
    QStringList messages;
    for (auto l = languages.cbegin(); l != languages.cend(); ++l) {
        // Takes the two letters after "8944", so "8944fr.txt" gives "fr", the form used in "same"
        // lines. The keys must therefore be named as LanguageFiles names them.
        const QString code = l.key().mid(4, 2);
        if (code == QLatin1String("en"))
            continue;
        // Walks the entries the language itself has, so a number present only in English gives no
        // message here.
        for (const QString& section : Sections)
            for (auto n = l->value(section).cbegin(); n != l->value(section).cend(); ++n)
                if (n.value() == english.value(section).value(n.key()) && !marked(code, section, n.key()))
                    messages << QStringLiteral("[%1] %2 reads \"%3\" in %4 as in English")
                                    .arg(section, numbered(n.key()), n.value(), l.key());
    }
    return messages;
}

} // namespace dicttest
