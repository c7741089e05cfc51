// Builds the photometer method files (.PAR) from their UTF-8 source.
//
//   pargen <methods.txt> <output folder>
//
// The source (data/methods/methods.txt) lists the languages with their code
// pages, the methods with their unit and one name per language, and the files
// with their methods in order. Each file gets one section per language:
//   [English]
//   000=2
//   001=Free Chlorine,mg/L
//   002=Total Chlorine,mg/L
// written in the language's code page, CR LF. A file that would come out
// unchanged is left alone, so the build does not touch it again.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "pargen: %s\n", qPrintable(message));
    return 1;
}

QStringList fields(const QString& text)
{
    QStringList out;
    for (const QString& f : text.split(QLatin1Char('|')))
        out << f.trimmed();
    return out;
}

struct Language {
    QString name;
    int codePage = 1252;
};

struct Method {
    QString unit;
    QStringList names;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail(QStringLiteral("usage: pargen <methods.txt> <output folder>"));
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(sourcePath));

    QList<Language> languages;
    QMap<QString, Method> methods;
    QList<QPair<QString, QStringList>> files;
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const QString where = QStringLiteral("%1:%2: ").arg(sourcePath).arg(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString tag = line.left(blank);
        const QStringList f = fields(line.mid(blank + 1));
        if (tag == QLatin1String("@language") && f.size() == 2) {
            languages.append({f[0], f[1].toInt()});
        } else if (tag == QLatin1String("@method") && f.size() == 2 + languages.size()) {
            methods.insert(f[0], Method{f[1], f.mid(2)});
        } else if (tag == QLatin1String("@file") && f.size() == 2) {
            QStringList ids;
            for (const QString& id : f[1].split(QLatin1Char(','))) {
                if (!methods.contains(id.trimmed()))
                    return fail(where + QStringLiteral("unknown method %1").arg(id.trimmed()));
                ids << id.trimmed();
            }
            files.append({f[0], ids});
        } else {
            return fail(where + QStringLiteral("cannot read the line"));
        }
    }
    if (!out.exists() && !QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot make %1").arg(out.path()));

    for (const auto& [name, ids] : files) {
        QByteArray bytes;
        for (int l = 0; l < languages.size(); ++l) {
            QStringEncoder encode(languages[l].codePage == 1253 ? "windows-1253" : "windows-1252");
            QString text = QLatin1Char('[') + languages[l].name + QStringLiteral("]\r\n");
            text += QStringLiteral("000=%1\r\n").arg(ids.size());
            for (int n = 0; n < ids.size(); ++n) {
                const Method& m = methods[ids[n]];
                text += QStringLiteral("%1=%2,%3\r\n").arg(n + 1, 3, 10, QLatin1Char('0')).arg(m.names[l], m.unit);
            }
            bytes += encode(text);
            if (encode.hasError())
                return fail(QStringLiteral("%1: a text of %2 has no code in its code page").arg(name, languages[l].name));
            bytes += "\r\n";
        }
        QFile file(out.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
            continue;
        file.close();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    }
    return 0;
}
