/*
 * Fits buttons, sheet names and menu captions to the model and firmware in Globals, which must be
 * set first.
 */
#include "bench/ModelCommands.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "bench/Fbench.h"
#include "platform/book/F1Book.h"

#include <QAction>
#include <QPushButton>

namespace KTXYZCode {

void EnableBenchCommands(bench::Fbench& w)
{
    w.GLPCmd->setEnabled(true);
    w.LogCmd->setEnabled(true);
    w.FunctionCmd->setEnabled(FunctionCommandAllowed(Globals::CurrentModel, Globals::FirmwareVersion));
    w.b_logsample->setEnabled(true);
    w.b_autolog->setEnabled(true);
}

void SetBenchSheetNames(bench::Fbench& w, int16_t sheetMode)
{
    const QStringList names = BenchSheetNames(Globals::CurrentModel, sheetMode, Globals::FirmwareVersion);
    // Stops at the shorter of the two counts, so an empty list changes nothing. Sheets count from
    // 1.
    for (int i = 0; i < names.size() && i < w.F1Book1->NumSheets(); ++i)
        w.F1Book1->SetSheetName(i + 1, names.at(i));
}

void LoadModeMenuCaptions(bench::Fbench& w)
{
    QAction* items[] = {w.smnuRes001, w.smnuRes01, w.mnumV, w.mnuRelmV, w.mnuEC, w.mnuTDS, w.mnuNaCl};
    int entry = 321;
    for (QAction* item : items) {
        if (item)
            item->setText(Globals::DictTexts.value(entry));
        // Counts on for a null item too, so the others keep their captions: mnumV gets 323 in any
        // case.
        ++entry;
    }
}

void LoadModeMenuCaptions()
{
    if (bench::Fbench* w = bench::Fbench::current())
        LoadModeMenuCaptions(*w);
}

} // namespace KTXYZCode
