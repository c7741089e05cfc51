// Builds a language dictionary (.voc) from its UTF-8 source.
//
//   vocgen <source.txt> <output.voc> <code page: 1252 | 1253> [entries]
//
// Source lines:
//   # comment                    (whole line)
//   [Section]
//   key | text | meaning         (meaning optional; " | " separates fields)
// Texts are written as they stand; a text whose leading or trailing blanks
// matter is written in quotes, as the profile reader removes them otherwise.
// The numbered sections [Bench] and [Printer] are written with every key from
// 001 to <entries> (600 by default): a number the source does not list gets a
// placeholder text, so the loader, which stops at the first missing key, reads
// the whole section. The output is a profile file in the code page, CR LF.
#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <QTextStream>
#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "vocgen: %s\n", qPrintable(message));
    return 1;
}

bool isNumberedSection(const QString& section)
{
    return section == QLatin1String("Bench") || section == QLatin1String("Printer");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return fail(QStringLiteral("usage: vocgen <source.txt> <output.voc> <1252|1253> [entries]"));
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    const int codePage = QByteArray(argv[3]).toInt();
    const int entries = argc > 4 ? QByteArray(argv[4]).toInt() : 600;
    if (codePage != 1252 && codePage != 1253)
        return fail(QStringLiteral("code page must be 1252 or 1253"));

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(sourcePath));
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));

    QStringList sectionOrder;
    QMap<QString, QMap<QString, QString>> texts;   // section -> key -> text
    QMap<QString, QStringList> keyOrder;
    QString section;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1:%2: ").arg(sourcePath).arg(i + 1);
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (sectionOrder.contains(section))
                return fail(where + QStringLiteral("section [%1] appears twice").arg(section));
            sectionOrder << section;
            continue;
        }
        if (section.isEmpty())
            return fail(where + QStringLiteral("entry outside any section"));
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() < 2 || fields.size() > 3)
            return fail(where + QStringLiteral("expected 'key | text | meaning'"));
        const QString key = fields[0].trimmed();
        const QString text = fields[1].trimmed();
        if (key.isEmpty())
            return fail(where + QStringLiteral("empty key"));
        if (isNumberedSection(section)) {
            bool ok = false;
            const int n = key.toInt(&ok);
            if (!ok || key.size() != 3 || n < 1 || n > entries)
                return fail(where + QStringLiteral("key must be 001 to %1").arg(entries));
        }
        if (texts[section].contains(key))
            return fail(where + QStringLiteral("key %1 appears twice").arg(key));
        if (text.isEmpty() || text.compare(QLatin1String("Boh!"), Qt::CaseInsensitive) == 0)
            return fail(where + QStringLiteral("a text may be neither empty nor the missing-key marker"));
        texts[section][key] = text;
        keyOrder[section] << key;
    }

    QString out;
    for (const QString& s : sectionOrder) {
        out += QLatin1Char('[') + s + QStringLiteral("]\r\n");
        if (isNumberedSection(s)) {
            for (int n = 1; n <= entries; ++n) {
                const QString key = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
                const QString text = texts[s].value(key, QStringLiteral("Text %1").arg(key));
                out += key + QLatin1Char('=') + text + QStringLiteral("\r\n");
            }
        } else {
            for (const QString& key : keyOrder[s])
                out += key + QLatin1Char('=') + texts[s][key] + QStringLiteral("\r\n");
        }
    }

    QStringEncoder encoder(codePage == 1253 ? "windows-1253" : "windows-1252");
    if (!encoder.isValid())
        return fail(QStringLiteral("no encoder for code page %1").arg(codePage));
    const QByteArray bytes = encoder.encode(out);
    if (encoder.hasError())
        return fail(QStringLiteral("%1 holds characters outside code page %2").arg(sourcePath).arg(codePage));

    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(bytes) != bytes.size())
        return fail(QStringLiteral("cannot write %1").arg(outputPath));
    return 0;
}
