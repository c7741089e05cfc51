#pragma once
// Fixture of the logger database tests: a fresh application folder with the
// shipped data (instr.mdb, RQ53377.mdb, RQ50277.mdb, the English dictionary
// loaded for the model's operation), lot hosts with an MDI area for the view
// windows, the model selected and its query on the shipped database.
#include "database/LoggerModels.h"

#include <QMdiArea>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace loggertest {

class Fixture {
public:
    // model "RQ 53377" (Portable operation, [Printer] texts) or "RQ 50277"
    // (Bench-Top operation, [Bench] texts).
    explicit Fixture(const QString& model);
    ~Fixture();
    bool ok() const { return m_ok; }

    QString folder() const { return m_folder; }
    // A copy of the shipped logger database of a model ("RQ53377.mdb") under
    // the given name (folders are made).
    QString copyOfShipped(const QString& shippedName, const QString& relativePath) const;
    // Runs one statement on a database file (fixture set-up only).
    static void exec(const QString& file, const QString& sql, const QVariantList& values = {});
    // The rows of a query, fields joined by '|'.
    static QStringList rows(const QString& file, const QString& sql, const QVariantList& values = {});

    // Closes the view windows.
    void closeWindows();

private:
    QTemporaryDir m_dir;
    QString m_folder;
    bool m_ok = false;
    QMdiArea m_area;
    struct Hosts;
    std::unique_ptr<Hosts> m_hosts;
};

} // namespace loggertest
