/*
 * Checks a source tree against a table of folder layers and, apart from the table, looks for a
 * cycle between folders. The table text becomes a list of placements, a map of exceptions and a
 * list of faults. The tree scan finds the quoted includes that cross from one folder to another,
 * sorted by file and line. check() joins the two: it looks up both folders of an include, compares
 * their layers, and consults the exceptions when the include does not run downward. cycle() uses
 * the same scan but no table, and searches the folder graph depth first.
 */
#include "LayerCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <optional>

namespace layers {

namespace {

struct Placement {
    QString pattern;
    int layer = 0;
};

struct Table {
    QList<Placement> placements;
    // A pair allowed twice keeps the later line number, since insert() replaces the value of an
    // existing key.
    QHash<QString, int> allowLine; // "from>to" -> line of the table
    QStringList faults;
};

Table readTable(const QString& text)
{
    Table t;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // The text from the first # on is cut before the words are counted, so a reason written
        // behind a # does not count: "base 1 # ground" leaves two words and is a fault.
        const QString line = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const int n = i + 1;
        // The first word decides the kind of line, so a folder named "allow" cannot be placed by
        // this table.
        if (w[0] == QLatin1String("allow")) {
            if (w.size() < 4)
                t.faults << QStringLiteral("LAYERS:%1: an exception needs two folders and its reason").arg(n);
            else
                t.allowLine.insert(w[1] + QLatin1Char('>') + w[2], n);
            continue;
        }
        bool ok = false;
        // With a single word toInt() is not called and ok stays false, so the line ends in the
        // fault below.
        const int layer = w.size() > 1 ? w[1].toInt(&ok) : 0;
        if (!ok || w.size() < 3)
            t.faults << QStringLiteral("LAYERS:%1: a folder line needs its layer number and its reason").arg(n);
        else
            t.placements.append({w[0], layer});
    }
    return t;
}

// An exact entry returns at once, wherever it stands in the table. A pattern match is only
// remembered, so a later exact line can still win, and of several matching patterns the last one
// counts. Empty when nothing places the folder.
std::optional<int> layerOf(const Table& t, const QString& folder)
{
    std::optional<int> byPattern;
    for (const Placement& p : t.placements) {
        if (p.pattern == folder)
            return p.layer;
        if (p.pattern.endsWith(QLatin1String("/*"))) {
            const QString parent = p.pattern.chopped(1);   // "families/"
            if (folder.startsWith(parent) && !folder.mid(parent.size()).contains(QLatin1Char('/')))
                byPattern = p.layer;
        }
    }
    return byPattern;
}

// "core/link/A.h" gives "core/link"; a file directly in the root gives an empty string, which the
// messages show as "(top)".
QString folderOf(const QString& relPath)
{
    const int slash = relPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relPath.left(slash);
}

// One include of a file of src/ into a file of another folder.
struct Include {
    QString file;      // the including file, from the root
    int line = 0;
    QString from;      // its folder
    QString to;        // the included file's folder
    QString name;      // as written
};

struct Scan {
    QList<Include> includes;   // in file order, then line order
    QStringList faults;        // files that cannot be read
};

// Every #include "..." of the tree that names one of its files in another
// folder. The house writes includes from src/; a name beside the file counts
// too. Anything else is not the program's own.
Scan scanIncludes(const QString& srcRoot)
{
    Scan scan;
    const QDir root(srcRoot);
    QSet<QString> files;
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(root.relativeFilePath(it.next()));
    // A QSet has no fixed order. Sorting makes the order of the faults, and the include that
    // stands for an edge in cycle(), the same on every run.
    QStringList sorted(files.begin(), files.end());
    sorted.sort();

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    for (const QString& rel : sorted) {
        const QString from = folderOf(rel);
        QFile f(root.filePath(rel));
        if (!f.open(QIODevice::ReadOnly)) {
            scan.faults << QStringLiteral("%1: cannot be read").arg(rel);
            continue;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = include.match(lines[i]);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(1);
            // cleanPath() resolves dots, so "../X.h" written in core/link becomes "core/X.h" and
            // can be found among the relative paths.
            const QString beside = QDir::cleanPath(from.isEmpty() ? name : from + QLatin1Char('/') + name);
            // A path from the root wins over a file beside the including one.
            const QString target = files.contains(name) ? name : files.contains(beside) ? beside : QString();
            if (target.isEmpty())
                continue;
            const QString to = folderOf(target);
            if (to != from)
                scan.includes.append({rel, i + 1, from, to, name});
        }
    }
    return scan;
}

} // namespace

QStringList check(const QString& srcRoot, const QString& tableText)
{
    Table t = readTable(tableText);
    // The order of the result is: table faults, unreadable files, includes, unneeded exceptions.
    // The tests compare whole lists, so it matters.
    QStringList faults = t.faults;
    const Scan scan = scanIncludes(srcRoot);
    faults << scan.faults;

    QSet<QString> unplaced;
    QSet<QString> allowUsed;
    for (const Include& inc : scan.includes) {
        const QString& from = inc.from;
        const QString& to = inc.to;
        const std::optional<int> lf = layerOf(t, from);
        const std::optional<int> lt = layerOf(t, to);
        bool placed = true;
        // Both folders are looked at even if the first is unplaced, so one include can report two.
        // The set keeps a folder from being reported again at later includes.
        for (const QString& folder : {from, to}) {
            if (!layerOf(t, folder) && !unplaced.contains(folder)) {
                unplaced.insert(folder);
                faults << QStringLiteral("%1:%2: folder %3 has no line in LAYERS")
                              .arg(inc.file).arg(inc.line).arg(folder.isEmpty() ? QStringLiteral("(top)") : folder);
            }
            placed = placed && layerOf(t, folder);
        }
        // An unplaced folder has no layer to compare, and testing placed first keeps the empty
        // optionals from being read. Equal layers do not pass: 3 into 3 goes on to the exceptions.
        if (!placed || *lt < *lf)
            continue;
        const QString key = from + QLatin1Char('>') + to;
        // Reached by includes that do not run downward, so an exception for a downward pair is
        // never marked used and is reported below.
        if (t.allowLine.contains(key)) {
            allowUsed.insert(key);
            continue;
        }
        faults << QStringLiteral("%1:%2: %3 (layer %4) includes %5 (layer %6), which is not below it: \"%7\"")
                      .arg(inc.file).arg(inc.line).arg(from).arg(*lf).arg(to).arg(*lt).arg(inc.name);
    }
    for (auto a = t.allowLine.cbegin(); a != t.allowLine.cend(); ++a) {
        if (!allowUsed.contains(a.key()))
            faults << QStringLiteral("LAYERS:%1: the exception %2 is no longer needed; remove its line")
                          .arg(a.value()).arg(QString(a.key()).replace(QLatin1Char('>'), QLatin1String(" -> ")));
    }
    return faults;
}

QStringList cycle(const QString& srcRoot)
{
    // The folder graph: one edge per pair of folders, carried by the first
    // include that makes it.
    QMap<QString, QMap<QString, Include>> edges;
    // Files are scanned in sorted order, so the include kept for a pair is the first by file name,
    // then by line.
    for (const Include& inc : scanIncludes(srcRoot).includes)
        if (!edges[inc.from].contains(inc.to))
            edges[inc.from].insert(inc.to, inc);

    // Depth first from each folder in name order; a folder met again while
    // it is still on the path closes a cycle.
    enum class Mark { New, OnPath, Done };
    QHash<QString, Mark> mark;
    QStringList path;
    QStringList found;
    // Returns true as soon as a cycle is found, with its folders in found. It is a std::function
    // because the lambda has to call itself by name.
    std::function<bool(const QString&)> visit = [&](const QString& folder) {
        mark[folder] = Mark::OnPath;
        path << folder;
        // value() gives an empty map for a folder without outgoing edges and, unlike [], does not
        // add it to edges, which the loop below is walking.
        const QMap<QString, Include> out = edges.value(folder);
        for (auto e = out.cbegin(); e != out.cend(); ++e) {
            const Mark m = mark.value(e.key(), Mark::New);
            if (m == Mark::OnPath) {
                // Cuts off the folders that merely lead in: with the path app, x, y, z and an edge
                // from z back to x, the cycle is x, y, z.
                found = path.mid(path.indexOf(e.key()));
                return true;
            }
            // A folder marked Done was searched to its end without a cycle, so reaching it by a
            // second way needs no new search.
            if (m == Mark::New && visit(e.key()))
                return true;
        }
        path.removeLast();
        mark[folder] = Mark::Done;
        return false;
    };
    for (auto f = edges.cbegin(); f != edges.cend() && found.isEmpty(); ++f)
        if (mark.value(f.key(), Mark::New) == Mark::New)
            visit(f.key());
    if (found.isEmpty())
        return {};

    const auto named = [](const QString& folder) { return folder.isEmpty() ? QStringLiteral("(top)") : folder; };
    QStringList ring;
    for (const QString& folder : found)
        ring << named(folder);
    QStringList lines{QStringLiteral("cycle: %1 -> %2").arg(ring.join(QLatin1String(" -> ")), ring.first())};
    for (int i = 0; i < found.size(); ++i) {
        // The modulo closes the ring: with three folders, i = 2 pairs the last with index 3 % 3 =
        // 0. Each pair was walked as an edge, so the lookup finds an existing entry.
        const Include& inc = edges[found[i]][found[(i + 1) % found.size()]];
        lines << QStringLiteral("%1 -> %2: %3:%4 \"%5\"")
                     .arg(named(inc.from), named(inc.to), inc.file)
                     .arg(inc.line)
                     .arg(inc.name);
    }
    return lines;
}

} // namespace layers
