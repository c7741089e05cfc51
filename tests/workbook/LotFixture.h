#pragma once
// Test fixture of the lot windows: a main-window side with an MDI area, the
// Get Lot and Open buttons, the model list and the common dialog, and a
// bench-window side with its own dialog and model list. Every dictionary entry
// n reads "#n", so a test sees which entry a text came from.
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/Flot.h"
#include "families/rq197x/Flot197X.h"
#include "workbook/Flot50277.h"
#include "workbook/Flot53377.h"
#include "workbook/Flot79X.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace lottest {

struct FakeHost : workbook::LotHost {
    QMdiArea* area = nullptr;
    QPushButton getlot;
    QPushButton open;
    QComboBox models;
    platform::ui::CommonDialog dialog;

    QMdiArea* mdiArea() override { return area; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    void setGetLotEnabled(bool on) override { getlot.setEnabled(on); }
    void setOpenEnabled(bool on) override { open.setEnabled(on); }
    void setModelListEnabled(bool on) override { models.setEnabled(on); }

    // Everything disabled, as while a lot window is open.
    void disableAll()
    {
        getlot.setEnabled(false);
        open.setEnabled(false);
        models.setEnabled(false);
    }
};

struct Fixture {
    QTemporaryDir folder;
    QMdiArea area;
    FakeHost main;
    FakeHost bench;

    Fixture()
    {
        main.area = &area;
        bench.area = &area;
        workbook::setMainLotHost(&main);
        workbook::setBenchLotHost(&bench);
        area.resize(1200, 900);
        area.show();
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("#%1").arg(n);
        Globals::IniPath = folder.filePath(QStringLiteral("8944.ini"));
        Globals::PortableMode = 1;
        Globals::CurrentModel = QStringLiteral("RQ 794");
        Globals::NoDiscardPrompt = false;
        Globals::PortableConnected = false;
        Globals::DataModified = false;
        Globals::HeaderLotMode = 0;
        workbook::setPortableChannelCountSource({});
    }
    ~Fixture()
    {
        Globals::NoDiscardPrompt = true;
        area.closeAllSubWindows();
        for (auto* sub : area.subWindowList())
            delete sub;
        flushDeletes();
        Globals::NoDiscardPrompt = false;
        workbook::setMainLotHost(nullptr);
        workbook::setBenchLotHost(nullptr);
        workbook::setPortableChannelCountSource({});
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// A new lot window of the named class.
inline workbook::LotWindow* make(const QString& cls)
{
    if (cls == QLatin1String("Flot"))
        return new Flot;
    if (cls == QLatin1String("Flot79X"))
        return new Flot79X;
    if (cls == QLatin1String("Flot197X"))
        return new Flot197X;
    if (cls == QLatin1String("Flot50277"))
        return new Flot50277;
    if (cls == QLatin1String("Flot53377"))
        return new Flot53377;
    return nullptr;
}

} // namespace lottest
