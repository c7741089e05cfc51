/*
 * Builds the tag window and runs its edits on Globals::LotTags, whose entries are numbered from 1
 * to 200. A handler changes the table or CurrentRow, then usually calls FillGrid to rebuild the
 * grid and DisplayRow to show the current entry; DisplayRow goes through SelectRow and ShowEntry
 * and ends in EnableFields. UsedCount is set only by GetFirstEmptyRow, and it decides which
 * entries can be selected. FillGrid, GetFirstEmptyRow and CompactTags take the first empty tag as
 * the end of the used entries, so these should follow each other from entry 1 without a gap.
 * Reading from the meter shares TagReadState, TagReadCancel and TagReadText with ReadTagID.
 */
#include "database/LotSettingForm.h"

#include "core/Conversions.h"
#include "views/PortableView.h"
#include "core/ModelText.h"
#include "database/LoggerWindows.h"
#include "database/LotTags.h"
#include "database/TagReading.h"
#include "core/PhotometerGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/FitText.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "core/Subsystems.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace database {

namespace {

using app::D;
namespace Mb = platform::ui::Mb;
using Globals::LotTags;

// Entries are numbered from 1 and used directly as indexes, so LotTags must hold at least Entries
// + 1 elements; element 0 is not touched here.
constexpr int Entries = 200;

// The window's texts of a tag-logging model (dictionary numbers).
struct LotWindowTexts {
    // Compared as a whole with app::model(). The rows below are filled by position, so a field
    // added or moved here needs the same change in both rows.
    const char* model;
    int caption, tagLabel, nameLabel, lotNoLabel, update, close, empty, remove;
    int duplicate, duplicateTitle, cleanPrompt, cleanTitle, invalid;
    int heading0, heading1a, heading1b, heading2a, heading2b;   // 0: no second part
    int tableFull;   // a read tag finds no free entry
};

const LotWindowTexts WindowTexts[] = {
    {"RQ 53377", 177, 187, 188, 182, 178, 58, 179, 232, 233, 234, 185, 186, 257, 184, 174, 175, 174, 176, 229},
    {"RQ 50277", 402, 236, 395, 404, 403, 58, 405, 344, 345, 346, 397, 75, 408, 398, 399, 400, 366, 0, 341},
};

// Gives nullptr for a model without a row; the callers test for this and then keep the design
// captions or leave the headings empty.
const LotWindowTexts* currentTexts()
{
    const QString m = app::model();
    for (const LotWindowTexts& t : WindowTexts)
        if (m == QLatin1String(t.model))
            return &t;
    return nullptr;
}

// Builds a heading from one or two dictionary texts: 174 and 175 give both with a blank between
// them, while 366 and 0 give text 366 alone.
QString joined(int a, int b)
{
    return b == 0 ? D(a) : D(a) + QLatin1Char(' ') + D(b);
}

void place(QWidget* w, int left, int top, int width, int height)
{
    platform::ui::setGeometryTwips(w, left, top, width, height);
}

// Runs one statement of a handler; a failure passes over it.
template <class F>
void step(F&& f)
{
    basic::PassOver(std::forward<F>(f));
}

bool isEntry(int n)
{
    return n >= 1 && n <= Entries;
}

} // namespace

// ---------------------------------------------------------------- the table

int LotSettingForm::IsValidTagID(const QString& tag)
{
    // The length is tested first, so a tag of 13 characters gives 1 whatever it contains. Of 14
    // characters, "a" counts as "A" (65) and passes, while "g" becomes 71 and gives 2.
    if (tag.size() != 14)
        return 1;
    for (const QChar c : tag) {
        const int low = c.toUpper().unicode() & 0xFF;
        if (low < 48 || low > 70)
            return 2;
    }
    return 0;
}

// Entry n is left out so that a tag can be confirmed again in its own place. Empty entries are
// skipped, so an empty box is never reported as a duplicate.
bool LotSettingForm::TagIDAlreadyExist(const QString& tag, int n)
{
    const QString upper = tag.toUpper();
    for (int k = 1; k <= Entries; ++k)
        if (k != n && !LotTags[size_t(k)].LotTag.isEmpty() && LotTags[size_t(k)].LotTag.toUpper() == upper)
            return true;
    return false;
}

// Unlike TagIDAlreadyExist, this compares case as well and returns the place found, which
// placeReadTag needs to select the entry.
int LotSettingForm::CheckIfTagIDAlreadyExist(const QString& tag)
{
    for (int k = 1; k <= Entries; ++k)
        if (!LotTags[size_t(k)].LotTag.isEmpty() && LotTags[size_t(k)].LotTag == tag)
            return k;
    return -1;
}

void LotSettingForm::CompactTags()
{
    // With entries 1 to 5 used and 3 just cleared, f is 3: entry 4 moves to 3, 5 to 4, and the
    // empty 6 to 5. One call closes one place only.
    int f = 1;
    while (f <= Entries && !LotTags[size_t(f)].LotTag.isEmpty())
        ++f;
    // Runs upwards so that each entry is read before it is overwritten. LotNo is set to the
    // position and does not travel with the tag.
    for (int k = f; k < Entries; ++k) {
        LotTags[size_t(k)].LotNo = int16_t(k);
        LotTags[size_t(k)].LotTag = LotTags[size_t(k + 1)].LotTag;
        LotTags[size_t(k)].LotName = LotTags[size_t(k + 1)].LotName;
    }
    // Entry 200 has no successor to copy from and would otherwise remain as a duplicate of entry
    // 199. In a full table f is 201 and nothing changes.
    if (f <= Entries) {
        LotTags[Entries].LotTag.clear();
        LotTags[Entries].LotName.clear();
    }
}

// ---------------------------------------------------------------- the window

LotSettingForm::LotSettingForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LotSettingForm"));
    setWindowTitle(QStringLiteral("Lot Tag Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    platform::ui::resizeTwips(this, 9405, 5640);

    auto label = [this](const char* name, const char* caption, int left, int top) {
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setObjectName(QLatin1String(name));
        place(l, left, top, 1000, 255);
        return l;
    };
    LabelLotNo = label("LabelLotNo", "Selected Lot", 120, 120);
    InstrIDLabel = label("InstrIDLabel", "0", 1300, 120);
    QFont bold = InstrIDLabel->font();
    bold.setBold(true);
    InstrIDLabel->setFont(bold);
    LotTagLabel = label("LotTagLabel", "Lot Tag Id:", 120, 600);
    LotNameLabel = label("LotNameLabel", "Lot Name", 3600, 600);

    TagIdText = new QLineEdit(this);
    TagIdText->setObjectName(QStringLiteral("TagIdText"));
    // The same length that IsValidTagID demands, so a longer text cannot be typed.
    TagIdText->setMaxLength(14);
    place(TagIdText, 120, 960, 2535, 285);
    LotNameText = new QLineEdit(this);
    LotNameText->setObjectName(QStringLiteral("LotNameText"));
    LotNameText->setMaxLength(50);
    place(LotNameText, 3600, 960, 5655, 285);
    // Both boxes select their text on getting the focus; the check on losing it applies to the tag
    // box alone, as eventFilter decides.
    for (QLineEdit* box : {TagIdText, LotNameText})
        box->installEventFilter(this);

    static const char* const moves[] = {"<<", "<", ">", ">>"};
    static const int moveLeft[] = {120, 720, 1080, 1440};
    static const int moveWidth[] = {615, 375, 375, 615};
    const QFont moveFont = platform::ui::legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QLatin1String(moves[i]), this);
        b->setObjectName(QStringLiteral("MoveCmd_%1").arg(i));
        b->setFont(moveFont);
        // Push buttons in a dialog are auto-default, so Enter would press the focused one.
        // Switching this off here and in the button helper leaves Enter to Update, the default
        // button.
        b->setAutoDefault(false);
        place(b, moveLeft[i], 1440, moveWidth[i], 375);
        MoveCmd[size_t(i)] = b;
        // The index i is captured by value because the click comes long after the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, i] { app::Guarded([&] { MoveCmd_Click(i); }); });
    }
    auto button = [this](const char* name, const char* caption, int left, int width, int height) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        place(b, left, 1440, width, height);
        return b;
    };
    CmdReadTag = button("CmdReadTag", "Read Tag ID", 2280, 1215, 375);
    CmdUpdate = button("CmdUpdate", "&Update", 3600, 1215, 390);
    CmdClose = button("CmdClose", "&Close", 4920, 1215, 390);
    DeleteCmd = button("DeleteCmd", "Delete Rec.", 6240, 1335, 390);
    EmptyCmd = button("EmptyCmd", "Clean &Database", 7800, 1455, 390);
    CmdUpdate->setDefault(true);
    connect(CmdReadTag, &QPushButton::clicked, this, [this] { app::Guarded([this] { CmdReadTag_Click(); }); });
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { app::Guarded([this] { CmdUpdate_Click(); }); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(DeleteCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { DeleteCmd_Click(); }); });
    connect(EmptyCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { EmptyCmd_Click(); }); });

    LotGrid = new QTableWidget(this);
    LotGrid->setObjectName(QStringLiteral("LotGrid"));
    place(LotGrid, 120, 2040, 9135, 3495);
    LotGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LotGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LotGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    LotGrid->verticalHeader()->hide();
    LotGrid->verticalHeader()->setDefaultSectionSize(LotGrid->fontMetrics().height() + 6);
    LotGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    LotGrid->installEventFilter(this);
    connect(LotGrid, &QTableWidget::cellClicked, this,
            [this](int row, int) { app::Guarded([&] { LotGrid_MouseUp(row); }); });

    // Load.
    LoadFormStrings();
    // The labels are sized after LoadFormStrings because the dictionary texts may be wider than
    // the design captions; the entry number is then moved to start 100 twips after its caption.
    LabelLotNo->adjustSize();
    LotTagLabel->adjustSize();
    LotNameLabel->adjustSize();
    const int labelRight = LabelLotNo->x() + LabelLotNo->width();
    InstrIDLabel->move(labelRight + platform::ui::twipsToPixelsX(100, this), InstrIDLabel->y());
    platform::ui::KeepDesignWidth(InstrIDLabel);
    platform::ui::FitCaptions(this);
    setFixedSize(size());
    PlaceDialog(this, portable::mainWindow());

    // State 1 means that no read is waiting, so the first click on Read Tag ID starts one instead
    // of ending one.
    Globals::TagReadState = 1;
    Modulo1::TagReadCancel = false;
    CurrentRow = 1;
    Util::EnsureLotTags();
    // The order matters: the columns must exist before FillGrid sets items in them, and the rows
    // must exist before SelectRow can select one.
    InitGridHeader();
    FillGrid();
    GetFirstEmptyRow();
    SelectRow(CurrentRow);
    ShowEntry(CurrentRow);
}

// Does nothing unless the model has both a text row and a tag reader; the design captions then
// stay and the message texts remain empty.
void LotSettingForm::LoadFormStrings()
{
    const LotWindowTexts* t = currentTexts();
    const TagReaderRow* reader = CurrentTagReader();
    if (!t || !reader)
        return;
    setWindowTitle(D(t->caption));
    LotTagLabel->setText(D(t->tagLabel));
    LotNameLabel->setText(D(t->nameLabel));
    LabelLotNo->setText(D(t->lotNoLabel));
    CmdUpdate->setText(D(t->update));
    CmdClose->setText(D(t->close));
    EmptyCmd->setText(D(t->empty));
    // Both captions are kept because CmdReadTag_Click switches the button between them while a
    // read waits.
    ReadCaption = D(reader->readCaption);
    CmdReadTag->setText(ReadCaption);
    DeleteCmd->setText(D(t->remove));
    StopCaption = D(reader->stopCaption);
    DuplicateText = D(t->duplicate);
    DuplicateTitle = D(t->duplicateTitle);
    CleanPrompt = D(t->cleanPrompt);
    CleanTitle = D(t->cleanTitle);
    InvalidTagText = Util::FormatMessage(D(t->invalid));
    m_fullText = t->tableFull;
}

void LotSettingForm::InitGridHeader()
{
    LotGrid->setColumnCount(3);
    // At least two rows are needed for the heading row and the empty row below it; FillGrid keeps
    // these two and rebuilds the rest.
    LotGrid->setRowCount(std::max(LotGrid->rowCount(), 2));
    LotGrid->setVisible(true);
    const LotWindowTexts* t = currentTexts();
    static const int widths[] = {1000, 2000, 5800};
    QStringList headings{QString(), QString(), QString()};
    if (t)
        headings = {D(t->heading0), joined(t->heading1a, t->heading1b), joined(t->heading2a, t->heading2b)};
    for (int c = 0; c < 3; ++c) {
        LotGrid->setColumnWidth(c, platform::ui::twipsToPixelsX(widths[c], this));
        LotGrid->setItem(0, c, new QTableWidgetItem(headings[c]));
    }
    // Row 0 holds the headings; the grid's header shows them and stays in
    // view while the entries scroll.
    LotGrid->setHorizontalHeaderLabels(headings);
    LotGrid->setRowHidden(0, true);
}

void LotSettingForm::FillGrid()
{
    // Cutting back to two rows drops the old entries, so the first appended row is grid row 2,
    // which is entry 1.
    LotGrid->setRowCount(2);
    auto append = [this](int number, const QString& tag, const QString& name) {
        const int r = LotGrid->rowCount();
        LotGrid->insertRow(r);
        LotGrid->setItem(r, 0, new QTableWidgetItem(QString::number(number)));
        LotGrid->setItem(r, 1, new QTableWidgetItem(tag));
        LotGrid->setItem(r, 2, new QTableWidgetItem(name));
    };
    int m = 1;
    for (; m <= Entries && !LotTags[size_t(m)].LotTag.isEmpty(); ++m)
        append(m, LotTags[size_t(m)].LotTag, LotTags[size_t(m)].LotName);
    // Short tables are padded with empty numbered rows: with 5 used entries m is 6, rows 6 to 14
    // are added and the last line adds 15. With 20 used entries only the free row 21 follows.
    if (m < 14) {
        for (; m <= 14; ++m)
            append(m, QString(), QString());
        m = 15;
    }
    append(m, QString(), QString());
}

// Returns the first free entry and recounts UsedCount on the way: with entries 1 to 5 used it
// returns 6 and sets 5. A full table gives -1 and a count of 200.
int LotSettingForm::GetFirstEmptyRow()
{
    for (int n = 1; n <= Entries; ++n) {
        if (LotTags[size_t(n)].LotTag.isEmpty()) {
            UsedCount = int16_t(n - 1);
            return n;
        }
    }
    UsedCount = Entries;
    return -1;
}

void LotSettingForm::SelectRow(int n)
{
    // An n outside the table is brought to its nearest end, so the lookup in ShowEntry stays
    // within 1 to 200. Setting CurrentRow is left to the caller.
    const int k = std::clamp(n, 1, Entries);
    LotGrid->clearSelection();
    if (k + 1 < LotGrid->rowCount())
        LotGrid->selectRow(k + 1);
    InstrIDLabel->setText(QString::number(k));
    ShowEntry(k);
}

void LotSettingForm::ShowEntry(int n)
{
    if (isEntry(n)) {
        TagIdText->setText(LotTags[size_t(n)].LotTag);
        LotNameText->setText(LotTags[size_t(n)].LotName);
    } else {
        TagIdText->clear();
        LotNameText->clear();
    }
}

void LotSettingForm::EnableFields()
{
    // The entry after the last used one counts as selectable because a new tag is typed there:
    // with 5 used entries, 6 is enabled and 7 is not.
    const bool selected = CurrentRow >= 1 && CurrentRow <= UsedCount + 1;
    for (QWidget* w : std::initializer_list<QWidget*>{LotTagLabel, TagIdText, LotNameLabel, LotNameText})
        w->setEnabled(selected);
    if (!selected) {
        TagIdText->clear();
        LotNameText->clear();
    }
    // Read after the boxes have been filled or cleared, so ShowEntry must come before this method.
    // An empty tag leaves nothing to update or delete.
    const bool tag = selected && !TagIdText->text().isEmpty();
    CmdUpdate->setEnabled(tag);
    DeleteCmd->setEnabled(tag);
}

// Selects by n, but EnableFields and the scrolling for entry 1 look at CurrentRow, so the callers
// set CurrentRow first.
void LotSettingForm::DisplayRow(int n)
{
    SelectRow(n);
    InstrIDLabel->setText(QString::number(n));
    EnableFields();
    // Entry 20 gives top 9, so its grid row 21 lies twelve rows below the top one. Entry 1 scrolls
    // back to the start; entries 2 to 11 give -1 and leave the view where it is.
    const int top = n > 11 ? std::min(n - 11, LotGrid->rowCount() - 1) : CurrentRow == 1 ? 1 : -1;
    if (top >= 1)
        LotGrid->scrollTo(LotGrid->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    LotGrid->viewport()->update();
}

void LotSettingForm::DeleteEntry(int n)
{
    if (!isEntry(n))
        return;
    LotTags[size_t(n)].LotTag.clear();
    LotTags[size_t(n)].LotName.clear();
    // Compacting comes before FillGrid, which stops at the first empty tag and would not list the
    // entries behind the gap.
    CompactTags();
    FillGrid();
}

// ---------------------------------------------------------------- events

void LotSettingForm::MoveCmd_Click(int index)
{
    switch (index) {
    case 0:
        CurrentRow = 1;
        break;
    case 1:
        CurrentRow = int16_t(std::max(1, CurrentRow - 1));
        break;
    case 2:
        // Goes at most one place past the used entries, to the free one where a new tag can be
        // typed.
        CurrentRow = int16_t(std::min(CurrentRow + 1, UsedCount + 1));
        break;
    case 3: {
        // Looks in the table itself instead of using UsedCount: with entries 1 to 5 used the
        // search stops at n = 6 and last becomes 5.
        int last = -1;
        for (int n = 1; n <= Entries && last < 0; ++n)
            if (LotTags[size_t(n)].LotTag.isEmpty())
                last = n - 1;
        if (last >= 0)
            CurrentRow = int16_t(last);
        break;
    }
    default:
        return;
    }
    DisplayRow(CurrentRow);
    TagIdText->setFocus();
}

void LotSettingForm::LotGrid_MouseUp(int gridRow)
{
    // Grid row 2 is entry 1. The empty grid row 1 gives 0, which selects no entry, as does a
    // padding row beyond the first free entry; EnableFields then clears and disables the boxes.
    CurrentRow = int16_t(gridRow - 1);
    InstrIDLabel->setText(QString::number(CurrentRow));
    if (CurrentRow > UsedCount + 1 || CurrentRow < 1) {
        EnableFields();
        return;
    }
    SelectRow(CurrentRow);
    ShowEntry(CurrentRow);
    EnableFields();
    TagIdText->setFocus();
}

void LotSettingForm::LotGrid_KeyUp(int key)
{
    // Only the Delete key clears the current entry: moving through the grid
    // with Tab or the arrows changes nothing.
    if (key != Qt::Key_Delete)
        return;
    const int n = CurrentRow;
    if (n >= 1 && n <= UsedCount + 1 && isEntry(n)) {
        LotTags[size_t(n)] = Globals::LotTagEntry{int16_t(n), QString(), QString()};
        FillGrid();
        CurrentRow = int16_t(std::min<int>(n + 1, UsedCount));
        SelectRow(CurrentRow);
        DisplayRow(CurrentRow);
    } else {
        TagIdText->clear();
        LotNameText->clear();
    }
}

void LotSettingForm::TagIdText_LostFocus()
{
    // EnableFields disables Update while the tag box is empty, so for a new entry this line makes
    // the button available once a tag has been typed.
    step([&] { CmdUpdate->setEnabled(!TagIdText->text().isEmpty()); });
    // The label holds the number of the entry on display, so that entry's own tag is not taken for
    // a duplicate.
    const int n = InstrIDLabel->text().toInt();
    if (TagIDAlreadyExist(TagIdText->text(), n)) {
        platform::ui::MsgBox(DuplicateText, Mb::OKOnly | Mb::Critical, DuplicateTitle);
        TagIdText->setFocus();
        return;
    }
    TagIdText->setText(TagIdText->text().toUpper());
}

void LotSettingForm::CmdUpdate_Click()
{
    // Keeps a new tag next to the used entries: with 5 used, an update at 9 goes to entry 6 and
    // leaves no gap.
    if (CurrentRow > UsedCount + 1)
        CurrentRow = int16_t(UsedCount + 1);
    const int r = IsValidTagID(TagIdText->text());
    if (r == 1 || r == 2) {
        platform::ui::MsgBox(InvalidTagText, Mb::OKOnly | Mb::Critical, D(77));
        TagIdText->setFocus();
        return;
    }
    // The tag is stored as the box shows it after losing the focus, so a tag
    // confirmed with Enter matches the records' tags as well.
    const QString tag = TagIdText->text().toUpper();
    // A tag already held by another entry leaves the table as it is.
    if (isEntry(CurrentRow) && !TagIDAlreadyExist(tag, CurrentRow))
        LotTags[size_t(CurrentRow)] = Globals::LotTagEntry{CurrentRow, tag, LotNameText->text()};
    const int k = CurrentRow;
    FillGrid();
    // The recount must precede the next line. Filling entry 6 after 5 used ones raises UsedCount
    // to 6, so the window moves on to the free entry 7; updating entry 3 moves it to 4.
    GetFirstEmptyRow();
    CurrentRow = int16_t(std::min(k + 1, UsedCount + 1));
    SelectRow(CurrentRow);
    DisplayRow(CurrentRow);
    TagIdText->setFocus();
}

void LotSettingForm::DeleteCmd_Click()
{
    DeleteEntry(CurrentRow);
    if (CurrentRow > UsedCount)
        CurrentRow = UsedCount;
    SelectRow(CurrentRow);
    DisplayRow(CurrentRow);
}

void LotSettingForm::EmptyCmd_Click()
{
    // No is the preselected button, so pressing Enter at once does not empty the table.
    if (platform::ui::MsgBox(Util::FormatMessage(CleanPrompt), Mb::YesNo | Mb::DefaultButton2 | Mb::Exclamation,
                             CleanTitle) == Mb::No)
        return;
    for (int n = 1; n <= Entries; ++n)
        LotTags[size_t(n)] = Globals::LotTagEntry{int16_t(n), QString(), QString()};
    FillGrid();
    // Set before DisplayRow, which reads it for scrolling and enabling. Entry 1 is selectable
    // whatever UsedCount still holds, so the recount can come last.
    CurrentRow = 1;
    DisplayRow(1);
    EnableFields();
    GetFirstEmptyRow();
}

void LotSettingForm::CmdReadTag_Click()
{
    if (Globals::TagReadState != 1) {
        // A click while a read waits: the wait ends.
        CmdReadTag->setText(ReadCaption);
        Globals::TagReadState = 1;
        Modulo1::TagReadCancel = true;
        return;
    }
    const TagReaderRow* reader = CurrentTagReader();
    if (!reader)
        return;   // no tag-logging model: nothing to read
    // State 2 must be set before ReadTagID starts, so that a second click during the wait takes
    // the branch above.
    Globals::TagReadState = 2;
    Modulo1::TagReadCancel = false;
    CmdReadTag->setText(StopCaption);
    // The callback holds a guarded pointer, which turns null if the button is destroyed, so a late
    // caption change is skipped.
    QPointer<QPushButton> button = CmdReadTag;
    // A true result ends the handler with the table untouched; only after false is TagReadText
    // taken as the tag read.
    if (ReadTagID(*reader, [button](const QString& caption) {
            if (button)
                button->setText(caption);
        }))
        return;
    placeReadTag(Globals::TagReadText);
}

void LotSettingForm::placeReadTag(const QString& tag)
{
    // A read tag passes the test of a typed one before it enters the table.
    if (IsValidTagID(tag) != 0) {
        platform::ui::MsgBox(InvalidTagText, Mb::OKOnly | Mb::Critical, D(77));
        return;
    }
    // Known tags are looked up before a free entry is sought, so they are found even when the
    // table is full.
    const int known = CheckIfTagIDAlreadyExist(tag);
    if (isEntry(known)) {
        TagIdText->setText(tag);
        CurrentRow = int16_t(known);
        DisplayRow(known);
        return;
    }
    // This also sets UsedCount to n - 1, so entry n counts as selectable when DisplayRow enables
    // the boxes.
    const int n = GetFirstEmptyRow();
    if (!isEntry(n)) {
        platform::ui::MsgBox(D(m_fullText), Mb::OKOnly | Mb::Critical);
        return;
    }
    TagIdText->setText(tag);
    CurrentRow = int16_t(n);
    // Stored before DisplayRow because ShowEntry refills both boxes from the table. Only the tag
    // is written here; a lot name typed next is stored by Update.
    LotTags[size_t(n)].LotTag = tag;
    FillGrid();
    DisplayRow(n);
    LotNameText->setFocus();
}

bool LotSettingForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Selecting the whole text lets the next typed character replace it.
    if (box && event->type() == QEvent::FocusIn) {
        box->selectAll();
    } else if (box == TagIdText && event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window, or a message box taking the focus, is no move
        // to another control.
        const QWidget* modal = QApplication::activeModalWidget();
        // A box disabled by EnableFields loses the focus too, and that is no end of typing. The
        // modal test keeps the duplicate message from setting off the same check again.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && box->isEnabled() &&
            (!modal || modal == this))
            app::Guarded([this] { TagIdText_LostFocus(); });
    } else if (watched == LotGrid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        app::Guarded([&] { LotGrid_KeyUp(key); });
    }
    // The events are only watched: passing them to the base class lets the boxes and the grid
    // handle them as usual.
    return QDialog::eventFilter(watched, event);
}

void ShowLotSettingForm(QWidget* parent)
{
    // The dialog lives on the stack and is destroyed when this function returns; the edits outlast
    // it because they are in Globals::LotTags.
    LotSettingForm dialog(parent);
    platform::ui::prompts().showModal(&dialog);
}

} // namespace database
