// The bench window's status panel as the progress bar of the log downloads,
// and LOG Download, which serves the RQ 997, RQ 999 and RQ 996.
#include "logs/GetLogCommands.h"
#include "logs/LogDownload.h"
#include "logs/LogSamples.h"

#include "core/Globals.h"
#include "core/link/RQ99X.h"

#include <QLabel>
#include <memory>

namespace logs {

namespace {

std::unique_ptr<LabelProgress> g_statusProgress;

} // namespace

void AttachStatusPanel(QLabel* status)
{
    if (!status) {
        SetProgressPanel(nullptr);
        g_statusProgress.reset();
        return;
    }
    g_statusProgress = std::make_unique<LabelProgress>(status);
    SetProgressPanel(g_statusProgress.get());
    QObject::connect(status, &QObject::destroyed, [label = status] {
        if (!g_statusProgress || g_statusProgress->label() != label)
            return;
        if (CurrentProgressPanel() == g_statusProgress.get())
            SetProgressPanel(nullptr);
        g_statusProgress.reset();
    });
}

void b_LOG_Download_Click()
{
    InitLogSamplesArray();
    const QString model = Globals::CurrentModel.trimmed();
    if (model != QLatin1String("RQ 997") && model != QLatin1String("RQ 999") && model != QLatin1String("RQ 996"))
        return;
    if (Globals::RQ99XFirmwareCode == QLatin1String("04"))
        GetLogRQ99X();
    else
        GetLogRQ99XOld();
}

} // namespace logs
