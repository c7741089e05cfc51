// Thermometer plot series: the loaders of the chosen items and the item
// choice window.
#include "families/rq56xyz/RQ56XYZPlot.h"

#include "core/CenterForm.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "graph/GraphData.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace RQ56XYZ {

namespace {

using app::D;

// Value of series n (an index into RQ56XYZPlotColumns, from 1) in a sheet row. The unit is read
// from the same row, so rows logged in Fahrenheit and in Celsius are each brought to the plot
// unit.
double rowValue(const Book& book, int row, int n)
{
    const int column = Globals::RQ56XYZPlotColumns[size_t(n)];
    return ParseTemperatureCell(book.TextRC(row, column), book.TextRC(row, UnitColumn(Globals::CurrentModel.trimmed())));
}

// The callbacks the Modulo3 loaders work through, shared by the three fill functions below. The
// object is built once, but the columns are looked up at each call, so a new item choice needs no
// new reader.
const Modulo3::SeriesReader& reader()
{
    static const Modulo3::SeriesReader r{&rowValue, [](int n) { return int(Globals::RQ56XYZPlotColumns[size_t(n)]); },
                                         &WidenCommonRange};
    return r;
}

} // namespace

// Sheet column of the unit text: 8 for the two one-probe models, 18 for any other name, unknown
// ones included. An untrimmed name would miss the match and give 18.
int UnitColumn(const QString& trimmedModel)
{
    return app::IsOneOf(trimmedModel, {"RQ 56867R", "RQ 56887R"}) ? 8 : 18;
}

void PlotFill(Book& book)
{
    Modulo3::LoadSheetRows(book, reader());
}

void PlotFillSelection(Book& book)
{
    Modulo3::LoadSelectedRows(book, reader());
}

void PlotFillRow(Book& book, int32_t row)
{
    Modulo3::AddSheetRow(book, row, reader());
}

// Widens the value range for graph point i. The running range lives in YMin[1] and YMax[1], is fed
// by all the plotted series, and is copied to the further series as the loop reaches them.
void WidenCommonRange(int32_t i)
{
    using namespace Globals;
    static constexpr double lowFactor[5] = {0, 0.05, 0.1, 0.15, 0.2};
    if (i < 1 || i > GraphPointLimit)
        return;
    // The cap of 4 keeps n inside lowFactor, whose last index is 4.
    const int count = std::min<int>(PlotUnitCount, 4);
    for (int n = 1; n <= count; ++n) {
        const double v = GraphValues[n][i];
        // A gap must not stretch the axis, so it leaves the range alone.
        if (v != NoValue) {
            if (i == 1) {
                if (v != 0) {
                    YMin[1] = v - std::abs(v) * lowFactor[n];
                    YMax[1] = v + std::abs(v) * 0.1;
                }
            } else {
                // The margin is taken from the absolute value so that it points outwards for
                // negative readings too. For series 2, a new low of 10 gives 10 - 1 = 9, and -10
                // gives -11.
                if (v < YMin[1])
                    YMin[1] = v - std::abs(v) * lowFactor[n];
                if (v > YMax[1])
                    YMax[1] = v + std::abs(v) * 0.1;
            }
        }
        if (n >= 2) {
            YMin[n] = YMin[1];
            YMax[n] = YMax[1];
        }
    }
}

// ---- the item choice ----------------------------------------------------------------

ItemsSelectFrm::ItemsSelectFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ItemsSelectFrm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    platform::ui::resizeTwips(this, 7335, 3900);
    // Value red, low blue, high magenta, relative green, average purple.
    static const QColor colours[5] = {QColor(0xFF, 0, 0), QColor(0, 0, 0xFF), QColor(0xFF, 0, 0xFF),
                                      QColor(0, 0x80, 0), QColor(0x80, 0, 0x80)};
    auto frame = [this](const char* name, int left, int top, int width, int height) {
        auto* f = new QGroupBox(this);
        f->setObjectName(QLatin1String(name));
        platform::ui::setGeometryTwips(f, left, top, width, height);
        return f;
    };
    T1Frame = frame("T1Frame", 120, 120, 2280, 2280);
    T2Frame = frame("T2Frame", 2520, 120, 2280, 2280);
    T1T2Frame = frame("T1T2Frame", 4920, 120, 2280, 2280);
    const std::array<QGroupBox*, 3> frames{T1Frame, T2Frame, T1T2Frame};
    // Box k sits in group k / 5 at row k % 5, the same numbering the mask bits and captions use.
    // Box 7 is the third row of T2Frame, magenta, at 300 + 2 * 375 = 1050 twips.
    for (int k = 0; k < 15; ++k) {
        auto* box = new QCheckBox(frames[size_t(k / 5)]);
        box->setObjectName(QStringLiteral("ItemsCheck%1").arg(k));
        platform::ui::setGeometryTwips(box, 120, 300 + (k % 5) * 375, 2040, 300);
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, colours[k % 5]);
        box->setPalette(p);
        ItemsCheck[size_t(k)] = box;
        // clicked comes from the user, not from setChecked, so code that ticks a box must call
        // ItemsCheck_Click itself, as ShowSelection does.
        connect(box, &QCheckBox::clicked, this, [this, k] { ItemsCheck_Click(k); });
    }
    TempMUFrameFrame2 = frame("TempMUFrameFrame2", 120, 2520, 2280, 1200);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(TempMUFrameFrame2);
        option->setObjectName(QStringLiteral("TempMUOption%1").arg(i));
        option->setText(i == 0 ? QStringLiteral("F") : QStringLiteral("C"));
        platform::ui::setGeometryTwips(option, 240, 300 + i * 400, 1800, 300);
        TempMUOption[size_t(i)] = option;
    }
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    platform::ui::setGeometryTwips(CmdOK, 3600, 3000, 1500, 435);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    platform::ui::setGeometryTwips(CmdCancel, 5400, 3000, 1500, 435);
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    ArkiFunz::CenterForm(this);
    // Both calls reach into the boxes, options and buttons, so they must follow the creation of
    // all of them.
    SetCaptions();
    ShowSelection();
}

void ItemsSelectFrm::SetCaptions()
{
    setWindowTitle(D(444));
    CmdOK->setText(D(19));
    CmdCancel->setText(D(20));
    T1Frame->setTitle(D(414) + QStringLiteral(" 1: T1"));
    T2Frame->setTitle(D(414) + QStringLiteral(" 2: T2"));
    T1T2Frame->setTitle(QStringLiteral("T1 - T2"));
    TempMUFrameFrame2->setTitle(D(451));
    // The unit options read as the units themselves.
    TempMUOption[1]->setText(D(181));
    TempMUOption[0]->setText(D(441));
    static const char* const prefixes[3] = {"T1", "T2", "T1 - T2"};
    static const int words[4] = {445, 446, 440, 437};
    for (int f = 0; f < 3; ++f) {
        const QString prefix = QLatin1String(prefixes[f]);
        ItemsCheck[size_t(f * 5)]->setText(prefix);
        // The first box of a group bears the bare prefix, the next four add a word: f = 1, w = 2
        // gives box 8 the text "T2" and D(440).
        for (int w = 0; w < 4; ++w)
            ItemsCheck[size_t(f * 5 + 1 + w)]->setText(prefix + QLatin1Char(' ') + D(words[w]));
    }
}

// Ticks the boxes from the stored mask, box 0 at bit 0x4000 down to box 14 at bit 0x0001. It
// counts on all boxes being clear at the start, as they are in the constructor.
void ItemsSelectFrm::ShowSelection()
{
    for (int k = 0; k < 15; ++k) {
        const bool set = (Globals::SelectedItemsMask & (0x4000 >> k)) != 0;
        ItemsCheck[size_t(k)]->setChecked(set);
        // Applies the limit of four to a stored mask as well. With 0x7C00, boxes 0 to 4 are set:
        // the fifth brings up the message, before the window is shown, and is cleared again.
        if (set)
            ItemsCheck_Click(k);
    }
    TempMUOption[Globals::RQ56XYZSettings[0] == 0 ? 0 : 1]->setChecked(true);
}

// The reverse of ShowSelection: boxes 0 and 5 give 0x4000 | 0x0200 = 0x4200. The whole mask is
// replaced, so bits that belong to no box are dropped.
void ItemsSelectFrm::StoreSelection()
{
    int32_t mask = 0;
    for (int k = 0; k < 15; ++k)
        if (ItemsCheck[size_t(k)]->isChecked())
            mask |= 0x4000 >> k;
    Globals::SelectedItemsMask = mask;
    // Any nonzero setting is shown as Celsius and is stored back as 1.
    Globals::RQ56XYZSettings[0] = TempMUOption[0]->isChecked() ? 0 : 1;
}

// Counting stops at 5, which is enough to tell that the limit of four is passed; the result is no
// full count beyond that.
int16_t ItemsSelectFrm::CheckSelectedItemsNo() const
{
    int16_t n = 0;
    for (int k = 0; k < 15 && n < 5; ++k)
        if (ItemsCheck[size_t(k)]->isChecked())
            ++n;
    return n;
}

// Runs after the box has changed, so the count already includes it. Clearing it with setChecked
// raises no clicked signal and does not lead back here.
void ItemsSelectFrm::ItemsCheck_Click(int index)
{
    if (!ItemsCheck[size_t(index)]->isChecked() || CheckSelectedItemsNo() <= 4)
        return;
    platform::ui::MsgBox(D(447), platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
    ItemsCheck[size_t(index)]->setChecked(false);
}

// The globals change here alone; Cancel leaves the mask and the unit setting as they were.
void ItemsSelectFrm::CmdOK_Click()
{
    StoreSelection();
    accept();
}

void ItemsSelectFrm::CmdCancel_Click()
{
    reject();
}

// Gives no result back: a caller finds the choice in SelectedItemsMask and RQ56XYZSettings[0],
// unchanged after a cancel.
void ShowItemsSelection(QWidget* parent)
{
    ItemsSelectFrm dialog(parent);
    platform::ui::prompts().showModal(&dialog);
}

} // namespace RQ56XYZ
