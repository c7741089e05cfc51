#pragma once
// The models of the shipped instrument database (instr.mdb of the
// application folder, built from data/instr.sql), read through the program's
// own database layer, in table order.
#include <QStringList>

QStringList ShippedBenchModels();
