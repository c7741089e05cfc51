#pragma once
// The lot directory dialog: the user picks the folder kept as [General]
// SavePath of 8944.ini, where the save, export and open dialogs of workbooks
// and lots start. Opened modally by the "Lot Directory" buttons of the
// portable and bench settings dialogs (window name "LotDir"). Only Ok writes
// the key; Cancel and the close box write nothing.
#include <QDialog>
#include <QListWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// A folder list: the folder's ancestors from its drive's root down to the
// folder itself, then its subfolders; activating an entry (double click or
// Enter) opens it. pathChanged follows every change of the folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return m_path; }
    // False (and no change) when the path is no existing folder.
    bool setPath(const QString& path);

Q_SIGNALS:
    void pathChanged(const QString& path);

private:
    void fill();
    QString m_path;
};

class LotDir : public QDialog {
    Q_OBJECT
public:
    explicit LotDir(QWidget* parent = nullptr);

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void b_ok_Click();
    void Command1_Click();

    QLineEdit* Text1 = nullptr;
    QComboBox* Drive1 = nullptr;   // the mounted volumes, by their root folders
    FolderList* Dir1 = nullptr;
    QPushButton* b_ok = nullptr;
    QPushButton* Command1 = nullptr;

private:
    // The drive of a folder: the root of the volume that holds it.
    void selectDriveOf(const QString& folder);
    bool m_loading = false;
};
