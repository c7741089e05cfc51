/*
 * Sets up the global state that the logger code reads, points it at a temporary application
 * folder, and takes the lot hosts and windows down again. The constructor fills the folder, resets
 * the globals and registers two fake hosts that share one MDI area; the destructor closes the
 * windows before it withdraws the hosts. Because globals and host registrations are process-wide,
 * only one Fixture may live at a time. The static helpers open the given database file anew on
 * each call.
 */
#include "LoggerFixture.h"

#include "TestAppFolder.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ShellGlobals.h"
#include "database/LotTags.h"
#include "database/LoggerModels.h"
#include "platform/basic/Regional.h"
#include "platform/db/Database.h"
#include "platform/ui/CommonDialog.h"
#include "core/link/PrinterCommands.h"
#include "workbook/LotWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>

namespace loggertest {

namespace {

// Real widgets stand behind the interface, so a test can drive lot windows without the main forms.
// The area belongs to the Fixture and is not deleted here.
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
};

} // namespace

// Defined here to keep the host types out of the header; the destructor must therefore also be in
// this file, where unique_ptr sees the complete type.
struct Fixture::Hosts {
    FakeHost main;
    FakeHost bench;
};

Fixture::Fixture(const QString& model) : m_hosts(std::make_unique<Hosts>())
{
    // File names are appended directly below, so the returned folder must end with a separator.
    m_folder = SetUpTestAppFolder(m_dir.path(), &m_ok);
    // A constructor returns nothing, so a failed set-up shows only through ok().
    m_ok = m_ok && m_dir.isValid();
    Globals::AppFolder = m_folder;
    Globals::AppPath = m_folder;
    Globals::IniPath = m_folder + QStringLiteral("8944.ini");
    Globals::CurrentModel = model;
    // Any model other than this one gets portable mode 1 and the Printer texts.
    const bool bench = model == QLatin1String("RQ 50277");
    Globals::PortableMode = bench ? 0 : 1;
    // Emptied first, so that no text of a section loaded by an earlier fixture remains.
    Globals::DictTexts.fill(QString());
    ArkiFunz::LoadDictionarySection(bench ? QStringLiteral("Bench") : QStringLiteral("Printer"),
                                    m_folder + QStringLiteral("8944en.voc"), Globals::DictTexts);
    Globals::PrinterCommands = PrinterCommandSet{};
    // One command is defined, and its description sits at index 1, not 0.
    Globals::PrinterCommands.nch = 1;
    Globals::PrinterCommands.descr[1] = QStringLiteral("°C/°F");
    // Both queries are reset before their database paths are set; the other order would wipe the
    // paths.
    for (Globals::LoggerQuery* q : {&Globals::RQ53377Query, &Globals::RQ50277Query})
        *q = Globals::LoggerQuery{};
    Globals::RQ53377Query.LastMDBFile = m_folder + QStringLiteral("RQ53377.mdb");
    Globals::RQ50277Query.LastMDBFile = m_folder + QStringLiteral("RQ50277.mdb");
    Globals::MeasDbFile.clear();
    Globals::NewMeasDbFile.clear();
    Globals::LotTags.fill(Globals::LotTagEntry{});
    Globals::LotTagsLoaded = 0;
    Globals::NoDiscardPrompt = false;
    m_hosts->main.area = &m_area;
    m_hosts->bench.area = &m_area;
    workbook::setMainLotHost(&m_hosts->main);
    workbook::setBenchLotHost(&m_hosts->bench);
    m_area.resize(1200, 900);
    m_area.show();
}

Fixture::~Fixture()
{
    // Windows go first, while their hosts are still registered. The registrations are then cleared
    // because m_hosts is destroyed right after this body.
    closeWindows();
    workbook::setMainLotHost(nullptr);
    workbook::setBenchLotHost(nullptr);
    Globals::NoDiscardPrompt = false;
}

void Fixture::closeWindows()
{
    Globals::NoDiscardPrompt = true;
    m_area.closeAllSubWindows();
    // A window may refuse to close or only hide, so whatever is left is deleted. The list is a
    // copy, which makes deleting during the loop possible.
    for (QMdiSubWindow* sub : m_area.subWindowList())
        delete sub;
    // Carries out pending deleteLater calls now; without a running event loop they would wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Globals::NoDiscardPrompt = false;
}

QString Fixture::copyOfShipped(const QString& shippedName, const QString& relativePath) const
{
    const QString target = m_folder + relativePath;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so an earlier copy at this path has to go first.
    QFile::remove(target);
    QFile::copy(m_folder + shippedName, target);
    // The copy takes over the source's permissions; a read-only original would otherwise block
    // writing statements.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void Fixture::exec(const QString& file, const QString& sql, const QVariantList& values)
{
    platform::db::Database db = platform::db::Database::open(file);
    db.execute(sql, values);
}

QStringList Fixture::rows(const QString& file, const QString& sql, const QVariantList& values)
{
    QStringList out;
    platform::db::Database db = platform::db::Database::open(file);
    platform::db::Recordset rs = db.openQuery(sql, values);
    // The end is tested before the first read, so a query without rows gives an empty list. A null
    // field becomes an empty string: 3, null and 7 give "3||7".
    for (; !rs.eof(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields << rs.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace loggertest
