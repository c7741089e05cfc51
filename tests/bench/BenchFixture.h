#pragma once
// A temporary copy of the application folder for the bench window's tests,
// with its own 8944.ini and win.ini, the run-wide values reset, and a bench
// window loaded from it.
#include "bench/Fbench.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class BenchFixture {
public:
    BenchFixture();
    ~BenchFixture();

    bool valid() const { return m_dir.isValid(); }
    QString folder() const { return m_folder; }
    QString iniPath() const { return m_folder + QStringLiteral("8944.ini"); }
    QString ini(const QString& section, const QString& key) const;
    void writeIni(const QString& section, const QString& key, const QString& value) const;

    // A bench window, loaded (Form_Load) and shown offscreen.
    std::unique_ptr<bench::Fbench> load();

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

// Resets the run-wide values the bench window and its tests touch.
void ResetBenchGlobals();
