#pragma once
// The lot tag settings window: the user keeps the table of known tags
// (Globals::LotTags) and their lot names. A grid lists the used entries; two
// boxes show the tag and the name of the current entry; four buttons move
// between entries; Update, Delete Rec., Read Tag ID (which asks the meter,
// TagReading.h) and Clean Database change the table at once. Closing saves
// nothing: the table is written to instr.mdb at exit.
//
// Grid rows follow the entries: grid row 0 holds the headings (shown as the
// grid's header), grid row 1 stays empty, entry n is grid row n + 1.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace database {

class LotSettingForm : public QDialog {
    Q_OBJECT
public:
    explicit LotSettingForm(QWidget* parent = nullptr);

    QLabel* LabelLotNo = nullptr;
    QLabel* InstrIDLabel = nullptr;
    QLabel* LotTagLabel = nullptr;
    QLineEdit* TagIdText = nullptr;
    QLabel* LotNameLabel = nullptr;
    QLineEdit* LotNameText = nullptr;
    std::array<QPushButton*, 4> MoveCmd{};
    QPushButton* CmdReadTag = nullptr;
    QPushButton* CmdUpdate = nullptr;
    QPushButton* CmdClose = nullptr;
    QPushButton* DeleteCmd = nullptr;
    QPushButton* EmptyCmd = nullptr;
    QTableWidget* LotGrid = nullptr;

    // Number of the entry the window works on; outside 1..UsedCount + 1 no
    // entry is selected.
    int16_t CurrentRow = 1;
    // Entries before the first free one, as last counted by GetFirstEmptyRow.
    int16_t UsedCount = 0;
    QString StopCaption, ReadCaption;
    QString DuplicateText, DuplicateTitle;
    QString CleanPrompt, CleanTitle;
    QString InvalidTagText;

    // ---- the table (pure; on Globals::LotTags) ----
    // 0 valid: 14 characters, each upper-cased with its code's low byte from
    // 48 to 70 ("0" to "F", the seven signs between "9" and "A" included);
    // 1 another length; 2 a character outside (the first one ends the test).
    static int IsValidTagID(const QString& tag);
    // Some entry 1..200 other than n has a non-empty tag equal to `tag`,
    // both upper-cased.
    static bool TagIDAlreadyExist(const QString& tag, int n);
    // The first entry 1..200 whose non-empty tag equals `tag` exactly; -1.
    static int CheckIfTagIDAlreadyExist(const QString& tag);
    // Closes the gap at the first free entry: the entries after it move up
    // by one place, entry 200 becomes free.
    static void CompactTags();

    // ---- the window ----
    void LoadFormStrings();
    void InitGridHeader();
    void FillGrid();
    int GetFirstEmptyRow();
    void SelectRow(int n);
    void ShowEntry(int n);
    void EnableFields();
    void DisplayRow(int n);
    void DeleteEntry(int n);

    // ---- events ----
    void MoveCmd_Click(int index);
    void LotGrid_MouseUp(int gridRow);
    void LotGrid_KeyUp(int key);
    void TagIdText_LostFocus();
    void CmdUpdate_Click();
    void DeleteCmd_Click();
    void EmptyCmd_Click();
    void CmdReadTag_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places an identifier read from the meter: a known one selects its
    // entry, a new one fills the first free entry.
    void placeReadTag(const QString& tag);
    int m_fullText = 0;   // dictionary number: no free entry for a read tag
};

// Shows the window modally through the prompts.
void ShowLotSettingForm(QWidget* parent);

} // namespace database
