/*
 * Reads model names and printer rows from the instrument tables in the application folder. Each
 * function opens its table into a recordset held in Globals, takes what it needs and closes the
 * workspace before returning, so results are held by value.
 */
#include "ShippedModels.h"

#include "core/InstrumentDatabase.h"

QStringList ShippedBenchModels()
{
    QStringList models;
    Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::BenchTable, Globals::BenchRecordset);
    auto& rs = *Globals::BenchRecordset;
    // Both flags set at once means an empty table, for which MoveFirst() is skipped.
    if (!(rs.bof() && rs.eof())) {
        for (rs.MoveFirst(); !rs.eof(); rs.MoveNext())
            models << rs.value(QStringLiteral("Model")).toString().trimmed();
    }
    Globals::CloseInstrWorkspace();
    return models;
}

QStringList ShippedPortableModels()
{
    QStringList models;
    Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::PrinterTable, Globals::PrinterRecordset);
    auto& rs = *Globals::PrinterRecordset;
    if (!(rs.bof() && rs.eof())) {
        for (rs.MoveFirst(); !rs.eof(); rs.MoveNext())
            models << rs.value(QStringLiteral("Model")).toString().trimmed();
    }
    Globals::CloseInstrWorkspace();
    return models;
}

PrinterCommandSet ShippedPrinterRow(const QString& model)
{
    Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::PrinterTable, Globals::PrinterRecordset);
    const std::optional<PrinterCommandSet> row = portable::LookupPrinterRow(*Globals::PrinterRecordset, model);
    Globals::CloseInstrWorkspace();
    // An unknown model yields a default-built set, not an error.
    return row.value_or(PrinterCommandSet{});
}
