#pragma once
// Finds the dictionary numbers the program's sources read and checks that
// every language gives each of them a real text in the section that reads it.
//
// Two sources feed the list of uses:
//  - a scan of the C++ sources for calls of the dictionary readers named by
//    the "call" lines of data/dictionary/8944uses.txt, whose argument is a
//    number or a choice between numbers (cond ? 22 : 31);
//  - the "use" lines of that file, for numbers the scan cannot see (tables,
//    named constants, a base plus an offset) and for the section of a number
//    the scan sees in a file that serves both operations.
// Its "token" and "same" lines name the entries whose text may stay the
// English one in other languages.
// The section of a scanned number: a "use" line for that file and number,
// else the side of a choice made on the operation (portable ? 12 : 311),
// else the "scope" line with the longest path prefix of the file.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dicttest {

struct Use {
    QString section;   // "Bench", "Printer" or "Index"
    int number = 0;
    QString where;     // "src/portable/LotWindows.cpp:120"
};

// The numbered texts of one dictionary source: section -> number -> text.
using Texts = QMap<QString, QMap<int, QString>>;

// Reads a dictionary source (key | text | use) as the converter does.
Texts ReadDictionarySource(const QString& path);

struct Inventory {
    struct Call {
        QString name;          // "D", "DictTexts.value", "Caption"
        int argument = 1;      // which argument holds the number (1-based)
        QString file;          // only in this file; empty: everywhere
    };
    struct Scope {
        QString prefix;
        QStringList sections;
    };
    struct Listed {
        QStringList sections;
        int first = 0;
        int last = 0;
        QString file;
        int line = 0;
    };
    // Entries whose text may read as the English one: a token in every
    // language (a unit, a model name, a format, a marker files carry), or a
    // word spelt the same in the languages named.
    struct Same {
        QStringList sections;
        int first = 0;
        int last = 0;
        QStringList languages;   // "fr", "gr", ...; empty: every language (token)
    };
    // A "series" line (the texts of the numbers are one stem followed by
    // " 1", " 2", ...) or a "pair" line (two numbers, one text).
    struct Label {
        bool series = false;
        QString section;
        QVector<int> numbers;
        int line = 0;
    };
    QVector<Call> calls;
    QVector<Scope> scopes;
    QVector<Listed> listed;
    QVector<Same> same;
    QVector<Label> labels;
    QStringList errors;        // lines it cannot read
};

Inventory ReadInventory(const QString& path);

// Every use of a dictionary number in the sources under root/src plus the
// listed ones. Problems (a scanned number without a section, a listed file
// that does not exist) go to errors.
QVector<Use> CollectUses(const QString& root, const Inventory& inventory, QStringList* errors);

// One message per section and number whose text is missing, or only a
// placeholder, in one language or more:
// "[Printer] 031 has no text in 8944fr.txt; used at src/portable/...".
QStringList MissingTexts(const QVector<Use>& uses, const QMap<QString, Texts>& languages);

// One message per entry of a language whose text is the English text of
// the same section and number and which the inventory marks neither as a
// token nor as the same word in that language:
// "[Bench] 005 reads \"Autolog\" in 8944gr.txt as in English".
QStringList UntranslatedTexts(const Inventory& inventory, const QMap<QString, Texts>& languages);
// One message per label line that a language breaks:
// "[Bench] 089 in 8944fr.txt reads "Étalonnage", not the third of the series
// 085,087,089,213,214 (8944uses.txt:90)".
QStringList WrongLabels(const Inventory& inventory, const QMap<QString, Texts>& languages);

// The six shipped language files, by file name.
QStringList LanguageFiles();

} // namespace dicttest
