/*
 * Lets the user walk the folder tree and stores the chosen folder in the ini file. The folder list
 * holds the current folder; the drive box and an activated entry both go through its setPath,
 * which rebuilds the list and signals a change, and that signal refreshes the text box. Loading
 * opens the saved folder, selects its drive with the drive handler held off, and runs at the end
 * of the constructor, once the widgets and connections exist. Ok saves the list's path and not the
 * displayed text.
 */
#include "dialogs/LotDir.h"

#include "core/CenterForm.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ModelText.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>

namespace {

using app::D;

void place(QWidget* w, int left, int top, int width, int height)
{
    platform::ui::setGeometryTwips(w, left, top, width, height);
}

// Gives a folder one spelling, absolute and without . or .. steps, so that setPath can compare it
// with m_path as plain text.
QString cleanFolder(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Holds the full path of an entry, since its visible text is only the indented folder name.
constexpr int kPathRole = Qt::UserRole + 1;

} // namespace

// ---------------------------------------------------------------------------

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The path is copied out of the item before setPath runs, because fill clears the list and
        // deletes that item.
        if (item)
            setPath(item->data(kPathRole).toString());
    });
}

bool FolderList::setPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    const QString folder = cleanFolder(path);
    const bool changed = folder != m_path;
    m_path = folder;
    // Rebuilt even for the same folder, which picks up subfolders made or removed since; only the
    // signal depends on a real change.
    fill();
    if (changed)
        Q_EMIT pathChanged(m_path);
    return true;
}

void FolderList::fill()
{
    clear();
    // Ancestors from the root down, each one step further in.
    QStringList chain;
    // cdUp fails when the parent does not exist, which ends the walk just as the root does. For
    // /data/lots/may the chain becomes /, /data, /data/lots, /data/lots/may.
    for (QDir d(m_path);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // fileName is empty for a root, so a root shows its whole path.
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        // Two spaces per level: in that example may has depth 3 and gets six spaces, and its
        // subfolders, at depth 4, get eight.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, folder);
        ++depth;
    }
    // Done before the subfolders are added, while the last row is still the folder itself.
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(kPathRole, QDir(m_path).filePath(sub));
    }
}

// ---------------------------------------------------------------------------

LotDir::LotDir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LotDir"));
    setModal(true);
    platform::ui::resizeTwips(this, 4050, 2655);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEnabled(false);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    Text1->setFont(bold);
    place(Text1, 180, 120, 3645, 315);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    place(Drive1, 180, 540, 1725, 315);
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    place(Dir1, 150, 930, 1755, 1605);
    b_ok = new QPushButton(QStringLiteral("&Ok"), this);
    b_ok->setObjectName(QStringLiteral("b_ok"));
    b_ok->setDefault(true);
    place(b_ok, 2700, 570, 1095, 435);
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 2700, 1050, 1095, 465);

    // Filled before the signal below is connected, so the first entry, which the box selects by
    // itself, does not run Drive1_Change. A root mounted twice is listed once.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && Drive1->findData(volume.rootPath()) < 0)
            Drive1->addItem(volume.rootPath(), volume.rootPath());

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            Drive1_Change();
    });
    connect(Dir1, &FolderList::pathChanged, this, [this] { Dir1_Change(); });
    connect(b_ok, &QPushButton::clicked, this, &LotDir::b_ok_Click);
    connect(Command1, &QPushButton::clicked, this, &LotDir::Command1_Click);
    Form_Load();
}

void LotDir::selectDriveOf(const QString& folder)
{
    const QString root = QStorageInfo(folder).rootPath();
    int index = Drive1->findData(root);
    if (index < 0 && !root.isEmpty()) {
        Drive1->addItem(root, root);
        index = Drive1->count() - 1;
    }
    // Held off because Drive1_Change would replace the folder just opened with the root of its
    // drive.
    m_loading = true;
    Drive1->setCurrentIndex(index);
    m_loading = false;
}

void LotDir::Form_Load()
{
    setWindowState(Qt::WindowNoState);
    ArkiFunz::CenterForm(this);
    const bool portable = Globals::PortableMode != 0;
    setWindowTitle(D(portable ? 146 : 128));
    b_ok->setText(D(portable ? 11 : 19));
    // Cancel: [Bench] 311 (020 is the lot marker that files carry).
    Command1->setText(D(portable ? 12 : 311));
    // A missing key, or a saved folder that is gone, starts at the program's
    // folder.
    const QString saved = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("SavePath"), Globals::IniPath);
    QString start = saved;
    if (ArkiFunz::IsMissingIniValue(saved) || !QFileInfo(saved).isDir())
        start = Globals::AppFolder.isEmpty() ? QDir::currentPath() : Globals::AppFolder;
    // The last resort when the program's folder cannot be opened either.
    if (!Dir1->setPath(start))
        Dir1->setPath(QDir::currentPath());
    selectDriveOf(Dir1->path());
    // Set directly as well, since setPath gives no signal when the folder was already open.
    Text1->setText(QDir::toNativeSeparators(Dir1->path()));
}

void LotDir::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    // A drive that cannot be read leaves the folder list where it was.
    if (!Dir1->setPath(root))
        return;
    // This moves the working directory of the whole process; opening a folder in the list does
    // not.
    QDir::setCurrent(Dir1->path());
    Text1->setText(QDir::toNativeSeparators(Dir1->path()));
}

void LotDir::Dir1_Change()
{
    Text1->setText(QDir::toNativeSeparators(Dir1->path()));
}

void LotDir::b_ok_Click()
{
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("SavePath"), Dir1->path(), Globals::IniPath);
    accept();
}

void LotDir::Command1_Click()
{
    reject();
}
