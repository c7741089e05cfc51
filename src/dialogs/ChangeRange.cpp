/*
 * Lets the user switch a meter to another measuring range, with one dialog class serving six meter
 * families told apart by Kind. The constructor does all the preparation in a fixed order: it
 * builds the options, loads the texts, disables what the model lacks and marks the present range.
 * An option's index is its slot in NewRangeOption; slots a family does not use stay null, and
 * CodeToSend translates the chosen slot into the number the meter gets. The change button sends
 * that number through the family's function and then closes the dialog as Cancel does. A list of
 * open dialogs lets CloseRangeDialogs close them from outside.
 */
#include "dialogs/ChangeRange.h"
#include "families/rq988/RQ988Code.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "dialogs/DialogText.h"
#include "dialogs/RQ988Operations.h"
#include "families/ktxyz/KTXYZRange.h"
#include "platform/ui/LinkBusy.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Twips.h"
#include "workbook/BenchWindow.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace dialogs {

namespace {

using Kind = ChangeRangeDialog::Kind;

// The range dialogs now loaded.
QList<QPointer<ChangeRangeDialog>>& openRangeDialogs()
{
    static QList<QPointer<ChangeRangeDialog>> dialogs;
    // A QPointer turns null when its dialog is destroyed, so each call first drops the dead
    // entries and no destructor has to remove itself.
    dialogs.removeAll(QPointer<ChangeRangeDialog>());
    return dialogs;
}

using app::model;

// An empty list gives false; SetModelOptions relies on that for an option no model lacks.
bool modelIn(std::initializer_list<const char*> names)
{
    const QString m = model();
    for (const char* n : names)
        if (m == QLatin1String(n))
            return true;
    return false;
}

const char* windowName(Kind kind)
{
    switch (kind) {
    case Kind::XYZ: return "ChangeRngXYZForm";
    case Kind::RQ79X: return "ChangeRng79XForm";
    case Kind::KT70X: return "ChangeRngKT70XForm";
    case Kind::KT72X: return "ChangeRngKT72XForm";
    case Kind::KT73X: return "ChangeRngKT73XForm";
    case Kind::RQ988: return "ChangeRangeForm";
    }
    return "";
}

// Returns a reference, so that the constructor and the destructor set and clear the same flag. All
// kinds but RQ988 share one.
bool& openFlag(Kind kind)
{
    return kind == Kind::RQ988 ? Globals::ChangeRangeFormOpen : Globals::ChangeRngFormOpen;
}

} // namespace

// The leading blank sets the text off from the radio button or label before it. "0.01" gives " pH
// ", dictionary text 309, a blank and "0.01".
QString PhRangeText(const char* resolution)
{
    return QStringLiteral(" pH ") + Text(309) + QLatin1Char(' ') + QLatin1String(resolution);
}

ChangeRangeDialog::ChangeRangeDialog(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QLatin1String(windowName(kind)));
    setWindowTitle(QStringLiteral("Change Range"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Heights and widths are in twips; XYZ and RQ988 take the last value, 4680.
    const int height = kind == Kind::RQ79X ? 5805
        : kind == Kind::KT70X              ? 3825
        : kind == Kind::KT72X              ? 2820
        : kind == Kind::KT73X              ? 4095
                                           : 4680;
    const int width = kind == Kind::KT72X || kind == Kind::KT73X ? 3795 : 3840;
    platform::ui::resizeTwips(this, width, height);
    setFixedSize(size());

    QFont bold = font();
    bold.setBold(true);
    const int labelTop = kind == Kind::RQ79X ? 720 : 120;
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(i == 0 ? QStringLiteral("Present range:") : QStringLiteral("pH Resolution 0.01"), this);
        l->setObjectName(QStringLiteral("CurrentRNGLabel%1").arg(i));
        l->setFont(bold);
        platform::ui::setGeometryTwips(l, i == 0 ? 120 : 1800, labelTop, 1600, 255);
        l->adjustSize();
        CurrentRNGLabel[size_t(i)] = l;
    }
    const int buttonsTop = height - 900;
    NewRangeFrame = new QGroupBox(QStringLiteral("New range"), this);
    NewRangeFrame->setObjectName(QStringLiteral("NewRangeFrame"));
    NewRangeFrame->setFont(bold);
    // The frame fills the room between the labels and the buttons. For XYZ, buttonsTop is 3780 and
    // labelTop 120, so the frame starts at 480, is 3180 high and ends at 3660, 120 above the
    // buttons.
    platform::ui::setGeometryTwips(NewRangeFrame, 120, labelTop + 360, width - 360, buttonsTop - labelTop - 480);

    const QString ph001 = QStringLiteral(" pH 0.001"), ph01 = QStringLiteral(" pH 0.01"),
                  ph1 = QStringLiteral(" pH 0.1");
    // Each tuple is slot, caption and top within the frame. The pH captions are provisional:
    // LoadFormStrings replaces them. The option checked in each case stands only if
    // LoadInformation finds no other to check.
    switch (kind) {
    case Kind::XYZ:
        for (auto [i, caption, top] : std::initializer_list<std::tuple<int, QString, int>>{
                 {0, ph001, 300}, {1, ph01, 660}, {2, ph1, 1020}, {3, "mV", 1500}, {4, "Rel mV", 1860},
                 {5, "ISE", 2340}})
            addOption(i, caption, top);
        NewRangeOption[1]->setChecked(true);
        break;
    case Kind::RQ79X:
        // The wider gap before 2040 sets off options 4 to 6, which SetModelOptions disables on the
        // RQ 794 and RQ 799.
        for (auto [i, caption, top] : std::initializer_list<std::tuple<int, QString, int>>{
                 {0, ph001, 300}, {1, ph01, 660}, {2, "mV", 1020}, {3, "Rel mV", 1380}, {4, "ISE", 2040},
                 {5, "mV", 2400}, {6, "Rel mV", 2760}})
            addOption(i, caption, top);
        NewRangeOption[1]->setChecked(true);
        break;
    case Kind::KT70X:
        // Slots 2 and 4 stay null in this family, as the slot numbers follow the meter's mode
        // numbers.
        for (auto [i, caption, top] : std::initializer_list<std::tuple<int, QString, int>>{
                 {0, ph001, 300}, {1, ph01, 660}, {3, " mV / Rel mV", 1020}, {5, " ISE", 1380}})
            addOption(i, caption, top);
        NewRangeOption[0]->setEnabled(false);
        NewRangeOption[1]->setChecked(true);
        break;
    case Kind::KT73X:
        for (auto [i, caption, top] : std::initializer_list<std::tuple<int, QString, int>>{
                 {0, ph001, 300}, {1, ph01, 750}, {3, " mV / Rel mV", 1200}, {6, " EC", 1650}, {7, " TDS", 2100},
                 {8, " NaCl", 2550}})
            addOption(i, caption, top);
        // Disabled until SetModelOptions finds a KT 734, where it is enabled again.
        NewRangeOption[0]->setEnabled(false);
        NewRangeOption[1]->setChecked(true);
        break;
    case Kind::KT72X:
        for (auto [i, caption, top] : std::initializer_list<std::tuple<int, QString, int>>{
                 {6, " EC", 360}, {7, " TDS", 810}, {8, " NaCl", 1260}})
            addOption(i, caption, top);
        NewRangeOption[6]->setChecked(true);
        break;
    case Kind::RQ988:
        // The order on the screen differs from the slots here: pH 0.01 stands on top but is slot
        // 1, and the slot is what gets sent.
        for (auto [i, caption, top] : std::initializer_list<std::tuple<int, QString, int>>{
                 {1, ph01, 300}, {0, ph001, 660}, {2, "mV", 1140}, {3, "Rel mV", 1500}, {4, "EC", 1980},
                 {5, "TDS", 2340}, {6, "NaCl", 2700}})
            addOption(i, caption, top);
        NewRangeOption[0]->setChecked(true);
        break;
    }

    ChangeRNGCmd = new QPushButton(QStringLiteral("Change Range"), this);
    ChangeRNGCmd->setObjectName(QStringLiteral("ChangeRNGCmd"));
    platform::ui::setGeometryTwips(ChangeRNGCmd, 240, buttonsTop, 1575, 375);
    CancelCmd = new QPushButton(QStringLiteral("Cancel"), this);
    CancelCmd->setObjectName(QStringLiteral("CancelCmd"));
    platform::ui::setGeometryTwips(CancelCmd, 1935, buttonsTop, 1575, 375);
    // The range goes to the meter with Cancel the one control left: it ends
    // the exchange, and the dialog closes as after every change.
    connect(ChangeRNGCmd, &QPushButton::clicked, this, [this] {
        platform::ui::RunGuarded(this, {CancelCmd}, nullptr, [this] { app::Guarded([this] { ChangeRNGCmd_Click(); }); });
    });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });

    // Load.
    m_savedPointer = platform::ui::screenMousePointer();
    openFlag(m_kind) = true;
    openRangeDialogs().append(this);
    PlaceDialog(this, workbook::benchWidget());
    LoadFormStrings();
    // Has to follow LoadFormStrings, since the first label's width depends on its dictionary text.
    // The second label is put 100 twips to its right; in the other kinds it stays at 1800.
    if (m_kind == Kind::XYZ || m_kind == Kind::RQ988)
        CurrentRNGLabel[1]->move(CurrentRNGLabel[0]->x() + CurrentRNGLabel[0]->width()
                                     + platform::ui::twipsToPixelsX(100, this),
                                 CurrentRNGLabel[1]->y());
    // Comes before LoadInformation, which for XYZ checks an option only if it is enabled. The
    // RQ988 dialog offers its options unchanged.
    if (m_kind != Kind::RQ988)
        SetModelOptions();
    LoadInformation();
}

// The flag falls when the object is destroyed, not already when the dialog is rejected or hidden.
ChangeRangeDialog::~ChangeRangeDialog()
{
    platform::ui::setScreenMousePointer(m_savedPointer);
    openFlag(m_kind) = false;
}

void ChangeRangeDialog::addOption(int index, const QString& caption, int top)
{
    // Being children of the same frame makes the buttons exclude each other, and the frame owns
    // them.
    auto* o = new QRadioButton(caption, NewRangeFrame);
    o->setObjectName(QStringLiteral("NewRangeOption%1").arg(index));
    // Without this the button would inherit the bold font of the frame.
    o->setFont(font());
    platform::ui::setGeometryTwips(o, 360, top, 2800, 300);
    NewRangeOption[size_t(index)] = o;
}

void ChangeRangeDialog::LoadFormStrings()
{
    Caption(this, 305);
    Caption(CurrentRNGLabel[0], 307);
    CurrentRNGLabel[0]->adjustSize();
    Caption(NewRangeFrame, 308);
    Caption(CancelCmd, 311);
    // Null slots are skipped, so a caption can be set without asking whether the family has that
    // option.
    auto set = [this](int i, const QString& text) {
        if (QRadioButton* o = NewRangeOption[size_t(i)])
            o->setText(text);
    };
    if (m_kind != Kind::KT72X) {
        set(0, PhRangeText("0.001"));
        set(1, PhRangeText("0.01"));
    }
    if (m_kind == Kind::XYZ)
        set(2, PhRangeText("0.1"));
    // The KT72X family has no pH options. Its slots 6 to 8 mean EC, TDS and NaCl on the KT 724,
    // but ppm and percent on the KT 754, whose slot 8 SetModelOptions hides.
    if (m_kind == Kind::KT72X) {
        if (model() == QLatin1String("KT 724")) {
            set(6, QStringLiteral(" EC"));
            set(7, QStringLiteral(" TDS"));
            set(8, QStringLiteral(" NaCl"));
        } else if (model() == QLatin1String("KT 754")) {
            set(6, QStringLiteral(" [ ppm ]"));
            set(7, QStringLiteral(" [ % ]"));
            set(8, QStringLiteral(" ---"));
        }
    }
}

void ChangeRangeDialog::SetModelOptions()
{
    // Qt does not let the checked button of an exclusive group be unchecked by itself, so the
    // exclusion is lifted for that moment. The slot must not be null.
    auto unchoose = [this](int i) {
        QRadioButton* o = NewRangeOption[size_t(i)];
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    };
    switch (m_kind) {
    case Kind::XYZ: {
        // Entry i names the models on which option i is disabled. The RQ 779 stands in entries 2
        // to 5 and keeps pH 0.001 and 0.01; the RQ 984 stands in 0, 3, 4 and 5 and keeps pH 0.01
        // and 0.1.
        const std::array<std::initializer_list<const char*>, 6> disabledFor{{
            {"RQ 984", "RQ 987"},
            {},
            {"RQ 779", "RQ 776"},
            {"RQ 779", "RQ 984"},
            {"RQ 779", "RQ 984"},
            {"RQ 779", "RQ 776", "RQ 984", "RQ 987", "RQ 981"},
        }};
        for (int i = 0; i < 6; ++i) {
            const bool off = modelIn(disabledFor[size_t(i)]);
            NewRangeOption[size_t(i)]->setEnabled(!off);
            if (off)
                unchoose(i);
        }
        break;
    }
    case Kind::RQ79X: {
        // Options 4 to 6 are enabled on the RQ 797 and disabled on the RQ 794 and RQ 799; on
        // another model they stay as built.
        const bool twoChannels = model() == QLatin1String("RQ 797");
        if (twoChannels || modelIn({"RQ 794", "RQ 799"}))
            for (int i = 4; i <= 6; ++i)
                NewRangeOption[size_t(i)]->setEnabled(twoChannels);
        break;
    }
    case Kind::KT70X:
        if (model() == QLatin1String("KT 704")) {
            NewRangeOption[0]->setEnabled(false);
            for (int i : {1, 3, 5})
                NewRangeOption[size_t(i)]->setEnabled(true);
        }
        break;
    case Kind::KT73X:
        if (model() == QLatin1String("KT 734"))
            for (int i : {0, 1, 3, 6, 7, 8})
                NewRangeOption[size_t(i)]->setEnabled(true);
        break;
    case Kind::KT72X:
        if (model() == QLatin1String("KT 724")) {
            for (int i : {6, 7, 8}) {
                NewRangeOption[size_t(i)]->setEnabled(true);
                NewRangeOption[size_t(i)]->show();
            }
        } else if (model() == QLatin1String("KT 754")) {
            // With option 8 hidden, option 7 moves down from 810 to 960 so that the two remaining
            // ones are spread out.
            QRadioButton* o7 = NewRangeOption[7];
            o7->move(o7->x(), platform::ui::twipsToPixelsY(960, this));
            NewRangeOption[6]->setEnabled(true);
            o7->setEnabled(true);
            NewRangeOption[8]->setEnabled(false);
            NewRangeOption[8]->hide();
        }
        break;
    case Kind::RQ988:
        break;
    }
}

// Checks the option even when it is disabled, so the present range can be marked though it cannot
// be picked. With a null slot only the label changes.
void ChangeRangeDialog::choose(int index, const QString& presentText)
{
    CurrentRNGLabel[1]->setText(presentText);
    CurrentRNGLabel[1]->adjustSize();
    if (QRadioButton* o = NewRangeOption[size_t(index)])
        o->setChecked(true);
}

// Translates the mode the program holds into an option and a label text. A mode that matches no
// case leaves the label and the option as the constructor set them.
void ChangeRangeDialog::LoadInformation()
{
    const int m = Globals::ReadingMode;
    switch (m_kind) {
    case Kind::XYZ: {
        // Also guards the index into texts: past this test m is 0 to 5, and 5 only on the RQ 986.
        const bool listed = (m >= 0 && m <= 4) || (m == 5 && model() == QLatin1String("RQ 986"));
        if (!listed)
            return;
        // The first three are null because the pH texts need a dictionary word and are built by
        // PhRangeText.
        static const char* const texts[] = {nullptr, nullptr, nullptr, " mV", " Rel mV", " ISE"};
        const QString text = m == 0 ? PhRangeText("0.001")
            : m == 1                ? PhRangeText("0.01")
            : m == 2                ? PhRangeText("0.1")
                                    : QLatin1String(texts[m]);
        QRadioButton* o = NewRangeOption[size_t(m)];
        CurrentRNGLabel[1]->setText(text);
        CurrentRNGLabel[1]->adjustSize();
        // A range the model cannot be switched to is shown as the present
        // one without being offered, except on the RQ 776 at pH 0.1.
        if (o->isEnabled() || (m == 2 && model() == QLatin1String("RQ 776")))
            o->setChecked(true);
        return;
    }
    // Slots and modes differ in this family: mode 3 is option 2 and mode 4 option 3. Modes 13 to
    // 15 belong to the second channel and count only on the RQ 797.
    case Kind::RQ79X:
        if (m == 0)
            choose(0, PhRangeText("0.001"));
        else if (m == 1)
            choose(1, PhRangeText("0.01"));
        else if (m == 3)
            choose(2, QStringLiteral(" mV"));
        else if (m == 4)
            choose(3, QStringLiteral(" Rel mV"));
        else if (model() == QLatin1String("RQ 797") && m == 13)
            choose(5, QStringLiteral(" mV"));
        else if (model() == QLatin1String("RQ 797") && m == 14)
            choose(6, QStringLiteral(" Rel mV"));
        else if (model() == QLatin1String("RQ 797") && m == 15)
            choose(4, QStringLiteral(" ppm"));
        return;
    case Kind::KT70X:
    case Kind::KT73X:
        // Modes 3 and 4 share option 3 and are both shown as Rel mV. Modes 5 to 8 are checked
        // against the family, since KT70X has no slots 6 to 8 and KT73X no slot 5.
        if (m == 0)
            choose(0, PhRangeText("0.001"));
        else if (m == 1)
            choose(1, PhRangeText("0.01"));
        else if (m == 3 || m == 4)
            choose(3, QStringLiteral(" Rel mV"));
        else if (m == 5 && m_kind == Kind::KT70X)
            choose(5, QStringLiteral(" ISE"));
        else if (m_kind == Kind::KT73X && m == 6)
            choose(6, QStringLiteral(" EC"));
        else if (m_kind == Kind::KT73X && m == 7)
            choose(7, QStringLiteral(" TDS"));
        else if (m_kind == Kind::KT73X && m == 8)
            choose(8, QStringLiteral(" NACL"));
        return;
    case Kind::KT72X:
        if (model() == QLatin1String("KT 724")) {
            if (m == 6)
                choose(6, QStringLiteral(" EC"));
            else if (m == 7)
                choose(7, QStringLiteral(" TDS"));
            else if (m == 8)
                choose(8, QStringLiteral(" NACL"));
        } else if (model() == QLatin1String("KT 754")) {
            // On the KT 754 the two run crosswise: mode 9 is option 7 and mode 10 option 6.
            // CodeToSend reverses this, so both places have to change together.
            if (m == 9)
                choose(7, QStringLiteral(" [ % ]"));
            else if (m == 10)
                choose(6, QStringLiteral(" [ ppm ]"));
        }
        return;
    case Kind::RQ988: {
        // This family has its own mode variable; ReadingMode plays no part.
        const int mode = Globals::RQ988Mode;
        // Mode 0 is pH and is split by resolution into options 0 and 1.
        if (mode == 0 && Globals::RQ988Resolution == 2)
            choose(0, PhRangeText("0.001"));
        else if (mode == 0 && Globals::RQ988Resolution == 1)
            choose(1, PhRangeText("0.01"));
        else if (mode >= 1 && mode <= 5) {
            static const char* const texts[] = {nullptr, " mV", " Rel mV", " EC", " TDS", " NaCl"};
            // As pH takes two options, the others lie one higher than their mode: mode 3, EC, is
            // option 4.
            choose(mode + 1, QLatin1String(texts[mode]));
        }
        return;
    }
    }
}

// Gives the slot of the checked option, or -1. For KT70X slot 0 is left out: in mode 0 choose()
// checks it to show the present range, though it is disabled, and pressing the change button then
// sends nothing.
int ChangeRangeDialog::ChosenOption() const
{
    auto chosen = [this](int i) {
        const QRadioButton* o = NewRangeOption[size_t(i)];
        return o && o->isChecked();
    };
    switch (m_kind) {
    case Kind::KT70X:
        // Nothing chosen sends nothing: the meter keeps its range (a "CHU 00"
        // would put the KT 704 into a mode it is never asked a reading in).
        for (int i : {1, 3, 5})
            if (chosen(i))
                return i;
        return -1;
    default:
        for (int i = 0; i < OptionCount; ++i)
            if (chosen(i))
                return i;
        return -1;
    }
}

// A negative result means that nothing is to be sent. The kinds without a case of their own send
// the slot number as it is, or -1 when none is chosen.
int16_t ChangeRangeDialog::CodeToSend() const
{
    const int option = ChosenOption();
    switch (m_kind) {
    case Kind::RQ79X: {
        // The second channel's mV and Rel mV are sent with the mode numbers
        // the meter reports for them, so that no two options share a code.
        static const int codes[] = {0, 1, 3, 4, 5, 13, 14};
        // Option 2 sends 3 and option 5 sends 13. The test comes first because -1 must not index
        // the table.
        return option >= 0 ? int16_t(codes[option]) : int16_t(-1);
    }
    case Kind::KT72X:
        // Option 6 sends 10 and option 7 sends 9; anything else sends nothing.
        if (model() == QLatin1String("KT 754"))
            return option == 6 ? 10 : option == 7 ? 9 : int16_t(-1);
        // The KT 724 slots 6, 7 and 8 are the mode numbers themselves.
        return int16_t(option);
    case Kind::RQ988:
        // No option chosen sends the first range.
        return int16_t(option >= 0 ? option : 0);
    default:
        return int16_t(option);
    }
}

void ChangeRangeDialog::ChangeRNGCmd_Click()
{
    // Its destructor runs on every way out, the early return and an exception included, so the
    // dialog closes whether or not a range was sent. It uses the dialog's pointer, so the dialog
    // must still exist when this function ends.
    struct CloseAfter {
        ChangeRangeDialog* d;
        ~CloseAfter() { d->CancelCmd_Click(); }
    } closeAfter{this};
    int16_t code = CodeToSend();
    if (code < 0)
        return;   // no range offered to this model is chosen
    // KT70X, KT72X and KT73X fall under default and share one function.
    switch (m_kind) {
    case Kind::XYZ: KTXYZCode::ChangeRange_XYZ(code); break;
    case Kind::RQ79X: KTXYZCode::ChangeRange_RQ79X(code); break;
    case Kind::RQ988: RQ988Code::ChangeRange(code); break;
    default: KTXYZCode::ChangeRange_KT7X4(code); break;
    }
}

void ChangeRangeDialog::CancelCmd_Click()
{
    reject();
}

void CloseRangeDialogs()
{
    // A copy is walked, because openRangeDialogs reshapes its list when called again while a
    // dialog closes. The null test in the loop covers a dialog that was destroyed while an earlier
    // one was being rejected.
    const QList<QPointer<ChangeRangeDialog>> open = openRangeDialogs();
    for (const QPointer<ChangeRangeDialog>& d : open)
        if (d)
            d->reject();
}

} // namespace dialogs
