#include "TestAppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SetUpTestAppFolder(const QString& dirPath, bool* ok)
{
    const QString folder = dirPath + QLatin1Char('/');
    bool copied = true;
    // A fresh installation: the shipped files only, not the settings or the
    // trace that a run of the program from build/bin leaves there.
    const QStringList leftByRuns = {QStringLiteral("8944.ini"), QStringLiteral("debug.log")};
    for (const QFileInfo& f : QDir(QStringLiteral(APP_BIN_DIR)).entryInfoList(QDir::Files))
        if (!f.isExecutable() && !leftByRuns.contains(f.fileName()))
            copied = QFile::copy(f.absoluteFilePath(), folder + f.fileName()) && copied;
    QDir(folder).mkpath(QStringLiteral("windows"));
    qputenv("APP_FOLDER_8944", dirPath.toUtf8());
    qputenv("WINDOWS_FOLDER_8944", (folder + QStringLiteral("windows")).toUtf8());
    if (ok)
        *ok = copied;
    return folder;
}
