#pragma once
// The models of the shipped instrument database (instr.mdb of the
// application folder, built from data/instr.sql), read through the program's
// own database layer, in table order.
#include <QStringList>

QStringList ShippedBenchModels();

#include "core/link/PrinterCommands.h"

// The portable models of the shipped database (table Printer), in table
// order, and the row of one of them as the program reads it.
QStringList ShippedPortableModels();
PrinterCommandSet ShippedPrinterRow(const QString& model);
