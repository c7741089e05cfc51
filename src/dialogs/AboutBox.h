#pragma once
// The about box: product name and version, company, two dictionary texts and
// the text of ABOUT.TXT from the program's folder.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ArkiFunz {
// The text of a file read line by line as the run time's line input reads
// it (a line ends at CR or CR LF, the end itself not kept), lines joined with
// CR LF and no break after the last. nullopt for an empty file.
std::optional<QString> JoinTextLines(const QByteArray& bytes);
} // namespace ArkiFunz

class form_about : public QDialog {
    Q_OBJECT
public:
    explicit form_about(QWidget* parent = nullptr);

    void Form_Load();
    void b_ok_Click();

    // Loads a new box, shows it modally and unloads it again.
    static void ShowModal(QWidget* parent);

    QPlainTextEdit* Text1 = nullptr;
    QLabel* lab_title = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* b_ok = nullptr;
    QLabel* Label1 = nullptr;

    // The text put into Text1 (lines joined with CR LF).
    QString aboutText() const { return m_text; }

private:
    QString m_text;
};
