/*
 * Paints the readings of one or two channels on a panel of labels and keeps the workbook turned to
 * the matching sheet. A panel is handed over first, with its labels built at once or left pending;
 * later writes go through lcd(), which builds pending labels before it returns the shared set.
 * LcdRefresh takes a channel's valid reading, brings unit place, mode and status labels in line,
 * lets ComposeLcd turn the records into texts, then writes these and moves the values against
 * their units. ChannelMode keeps the mode last painted beside the current one, which is how a mode
 * change is noticed.
 */
#include "families/rq197x/RQ197XLcd.h"

#include "families/rq197x/RQ197XShared.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "views/TwipsBox.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"
#include "workbook/BenchWindow.h"

#include <QFrame>
#include <QLabel>
#include <utility>

namespace RQ197X {

namespace {

using app::D;
namespace tw = bench::tw;

const QString kDashes = QStringLiteral("----");

LcdPanel g_panel;
// A panel given to the family whose labels are built when it is first
// written or shown: a bench window whose model is of another family never
// builds them.
QPointer<QFrame> g_pending;

void buildLabels(QFrame* panel);

// The panel the family writes, its labels built.
LcdPanel& lcd()
{
    if (g_pending) {
        QFrame* const panel = g_pending;
        // Must be cleared before the build: buildLabels calls anchorValues, which comes back
        // through lcd() and would start the build again without end if a panel were still pending.
        g_pending = nullptr;
        buildLabels(panel);
    }
    return g_panel;
}

bool validChannel(int channel)
{
    return channel == 1 || channel == 2;
}

// The label sized to its text, its top left corner kept.
void fitToText(QLabel* l)
{
    const QSize need = l->sizeHint();
    // The 15 twips added to the width are one pixel at 96 dpi, a little room beyond what the size
    // hint asks for.
    tw::place(l, tw::left(l), tw::top(l), platform::ui::pixelsToTwipsX(need.width(), l) + 15,
              platform::ui::pixelsToTwipsY(need.height(), l));
}

void setText(const QPointer<QLabel>& l, const QString& text)
{
    // An unchanged text is neither set nor measured again.
    if (l && l->text() != text) {
        // The text goes in first, because fitToText measures the label by what it holds.
        l->setText(text);
        fitToText(l);
    }
}

// Each value of the channel ends where its unit begins, however long it is:
// its label grows leftwards.
void anchorValues(size_t i)
{
    const std::pair<QPointer<QLabel>, QPointer<QLabel>> pairs[] = {
        {lcd().LCD1[i], lcd().MU1[i]}, {lcd().LCD2[i], lcd().MU2[i]}, {lcd().LCD3[i], lcd().MU3[i]}};
    for (const auto& [value, unit] : pairs) {
        if (!value || !unit)
            continue;
        const double width = platform::ui::pixelsToTwipsX(value->sizeHint().width(), value) + 15;
        // The value ends 30 twips before its unit. With a unit at 2880 the right edge is 2850, so
        // a value 600 wide starts at 2250 and one 900 wide at 1950.
        const double right = tw::left(unit) - 30;
        tw::place(value, right - width, tw::top(value), width,
                  platform::ui::pixelsToTwipsY(value->sizeHint().height(), value));
    }
}

// A label whose size is fixed keeps it while its text changes.
void setFixedText(const QPointer<QLabel>& l, const QString& text)
{
    if (l && l->text() != text)
        l->setText(text);
}

void setVisible(const QPointer<QLabel>& l, bool on)
{
    if (l)
        l->setVisible(on);
}

void selectSheet(int n)
{
    if (workbook::BenchWindow* w = workbook::benchWindow())
        basic::PassOver([&] { w->F1Book1().SetSheet(n); });
}

QString masked(const QString& value, const char* mask)
{
    return basic::Format(basic::Val(value), QString::fromLatin1(mask));
}

QLabel* makeLabel(QFrame* panel, const QString& name, int channel, double left, double top, const QFont& font,
                  const QString& style, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The panel is the parent and so deletes the label with itself; the QPointers in LcdPanel then
    // turn empty, which is why the writers test them.
    auto* l = new QLabel(panel);
    // The channel ends the object name, as in "LCD1_2" for the main value of channel 2.
    l->setObjectName(name + QLatin1Char('_') + QString::number(channel));
    // Keeps Qt from taking a text, such as a unit name that came with a setup, for rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(align);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    // A provisional size. Labels written with setText are fitted to their text; one written with
    // setFixedText needs a place and size of its own.
    tw::place(l, left, top, 600, 300);
    return l;
}

} // namespace

LcdPanel& Panel()
{
    return lcd();
}

void BuildLcdPanel(QFrame* panel)
{
    // Drops a panel still waiting from AttachLcdPanel, or the next lcd() would build that one and
    // replace the labels made here.
    g_pending = nullptr;
    buildLabels(panel);
}

void AttachLcdPanel(QFrame* panel)
{
    // The old pointers go at once, so nothing is written to the former panel. With a null panel
    // nothing is pending either, and lcd() returns an empty set.
    g_panel = LcdPanel{};
    g_panel.panel = panel;
    g_pending = panel;
}

namespace {

void buildLabels(QFrame* panel)
{
    using platform::ui::legacyFont;
    // Reset before the null test, so that a null panel also leaves no pointers to former labels.
    g_panel = LcdPanel{};
    g_panel.panel = panel;
    if (!panel)
        return;
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("RQ197XLCDPanel"));
    // The background rule is bound to the panel's object name, which is why an unnamed panel gets
    // one first. A plain QFrame rule would also match the labels, since QLabel derives from
    // QFrame.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: #404040; }"
                                        "QLabel { color: #40f040; background: transparent; }")
                             .arg(panel->objectName()));
    const QFont big = legacyFont(QStringLiteral("Courier New"), 26.25, true);
    const QFont small = legacyFont(QStringLiteral("Courier New"), 14.25, true);
    const QString red = QStringLiteral("color: #ff3030;");
    for (int c = 1; c <= 2; ++c) {
        const size_t i = size_t(c);
        const bool one = c == 1;
        const auto right = Qt::AlignRight | Qt::AlignVCenter;
        g_panel.LCD1[i] = makeLabel(panel, QStringLiteral("LCD1"), c, one ? 2400 : 6360, 240, big, {}, right);
        g_panel.LCD2[i] = makeLabel(panel, QStringLiteral("LCD2"), c, one ? 1110 : 5010, 1080, small, {}, right);
        g_panel.LCD3[i] = makeLabel(panel, QStringLiteral("LCD3"), c, one ? 2880 : 6810, 1080, small, {}, right);
        g_panel.MU1[i] = makeLabel(panel, QStringLiteral("MU1"), c, one ? 2880 : 6840, 480,
                                   legacyFont(QStringLiteral("MS Sans Serif"), 13.5), {});
        // This unit is written with setFixedText and never fitted, so it gets its full box here;
        // PlaceUnitLabel later sets the box by mode.
        tw::place(g_panel.MU1[i], one ? 2880 : 6840, 480, 615, 360);
        g_panel.MU2[i] = makeLabel(panel, QStringLiteral("MU2"), c, one ? 1400 : 5280, 1110,
                                   legacyFont(QStringLiteral("MS Sans Serif"), 9.75), {});
        g_panel.MU3[i] = makeLabel(panel, QStringLiteral("MU3"), c, one ? 3120 : 7080, 1110,
                                   legacyFont(QStringLiteral("MS Sans Serif"), 9.75), {});
        g_panel.ExpLabel[i] = makeLabel(panel, QStringLiteral("ExpLabel"), c, one ? 2820 : 6780, 120,
                                        legacyFont(QStringLiteral("MS Sans Serif"), 12, true), {});
        g_panel.ExpLabel[i]->hide();
        g_panel.AlarmLabel[i] = makeLabel(panel, QStringLiteral("AlarmLabel"), c, one ? 1800 : 5760, 15,
                                          legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true), red);
        g_panel.AlarmLabel[i]->hide();
        const QFont flag = legacyFont(QStringLiteral("MS Sans Serif"), 8.25, true);
        g_panel.HoldLabel[i] = makeLabel(panel, QStringLiteral("HoldLabel"), c, one ? 40 : 4000, 600, flag, {});
        g_panel.HoldLabel[i]->hide();
        g_panel.OutCalRngLabel[i] = makeLabel(panel, QStringLiteral("OutCalRngLabel"), c, one ? 40 : 4000, 840,
                                              flag, {});
        g_panel.OutCalRngLabel[i]->hide();
        g_panel.ChannelLabel[i] = makeLabel(panel, QStringLiteral("ChannelLabel"), c, one ? 15 : 3960, 15,
                                            legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true), {});
        for (const QPointer<QLabel>& l : {g_panel.LCD1[i], g_panel.LCD2[i], g_panel.LCD3[i]})
            setText(l, kDashes);
        // Comes after the units are placed and the dashes are set, as both the right edges and the
        // widths are taken from them.
        anchorValues(i);
    }
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: #40f040;"));
    tw::place(line, 3920, 0, 15, 1440);
    g_panel.Line1 = line;
}

} // namespace

// ---- composition -------------------------------------------------------------

LcdTexts ComposeLcd(const ChannelReadingRecord& r, const PhSetupRecord& ph, const IseSetupRecord& ise)
{
    LcdTexts t;
    // A range state other than 0 shows no value: 1 above, 2 below, and 3,
    // which the meter does not define, as dashes too.
    auto stateText = [](int16_t state, const QString& value, const char* mask) {
        return state == 0 ? masked(value, mask) : kDashes;
    };
    const QString mvText = stateText(r.MvState, r.MvText, "####0.0");
    // Temperature treats state 3 differently from the other values: the figure is still shown, and
    // dashes stand for the states other than 0 and 3.
    t.temperature = (r.TemperatureState == 0 || r.TemperatureState == 3) ? FormatTemperature(r.TemperatureText)
                                                                          : kDashes;
    switch (r.Mode) {
    case 0: {
        static const char* const masks[] = {"###0.0", "###0.00", "###0.000"};
        const int code = int(ph.Resolution);
        // The comparison with the whole number refuses a fractional code: 1.5 would otherwise be
        // cut to 1 and pick a mask. The range test guards the index into masks.
        if (ph.Resolution != code || code < 0 || code > 2)
            return t;
        t.main = stateText(r.MainValueState, r.PhText, masks[code]);
        // At three decimals the size of the number decides and not MvState: 2000.1 and -2000.1
        // give dashes, 2000.0 is shown.
        if (code == 2)
            t.mv = std::abs(basic::Val(r.MvText)) >= 2000.1 ? kDashes : masked(r.MvText, "####0.0");
        else
            t.mv = mvText;
        break;
    }
    case 1:
        // In this mode the mV value is the main value, so it is judged by MvState, and mv stays
        // empty, which blanks the second line.
        t.main = stateText(r.MvState, r.MvText, "###0.0");
        break;
    case 2:
        t.main = stateText(r.MainValueState, r.RelMvText, "####0.0");
        t.mv = mvText;
        break;
    case 3: {
        static const char* const masks[] = {"0E+0", "0.0E-0", "0.00E-0", "0.000E-0"};
        // Set before the resolution is tested, so that the unit name is there even when the
        // function returns without values.
        t.unit = ise.UnitText;
        const int code = int(ise.Resolution);
        if (ise.Resolution != code || code < 0 || code > 3)
            return t;
        const QString main = stateText(r.MainValueState, r.IonText, masks[code]);
        // Mantissa and exponent go to separate labels: 0.00123 at code 2 becomes "1.23E-3", split
        // into "1.23" and "E-3". Dashes have no exponent, and the empty text then clears an
        // earlier one from its label.
        const qsizetype e = main.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
        if (main == kDashes || e < 0) {
            t.main = main;
        } else {
            t.main = main.left(e);
            t.exponent = main.mid(e);
        }
        t.mv = mvText;
        break;
    }
    default:
        return t;
    }
    // Reached when the mode and its resolution code are both known; the early returns leave values
    // false, and LcdRefresh then keeps the value texts already on the panel.
    t.values = true;
    return t;
}

// ---- repaint --------------------------------------------------------------------

void LcdRefresh(int n)
{
    if (!validChannel(n))
        return;
    const ChannelReadingRecord& r = ChannelReading[size_t(n)];
    if (!r.Valid)
        return;
    const size_t i = size_t(n);
    ChannelMode.Current[i] = r.Mode;
    PlaceUnitLabel(n, r.Mode);
    // BenchConnect sets Previous to 255, which is no mode, so the first valid reading after a
    // connect always counts as a change and turns the workbook to its sheet.
    if (ChannelMode.Current[i] != ChannelMode.Previous[i]) {
        LcdModeChange(n);
        // Stored after LcdModeChange and not before, because that function compares the two modes
        // itself to decide whether the old values give way to dashes.
        ChannelMode.Previous[i] = ChannelMode.Current[i];
    }
    LcdStatusLabels(n);
    const LcdTexts t = ComposeLcd(r, PhSetups[i], IseSetups[i]);
    // Written at each repaint and not just on a mode change, since the Ion unit may change with a
    // newly read setup while the mode stays.
    if (r.Mode == 3)
        setFixedText(lcd().MU1[i], t.unit);
    if (!t.values)
        return;
    setText(lcd().LCD1[i], t.main);
    setText(lcd().LCD2[i], t.mv);
    setText(lcd().LCD3[i], t.temperature);
    if (r.Mode == 3)
        setText(lcd().ExpLabel[i], t.exponent);
    // setText keeps the left edge when it fits a label, so a value whose length changed has to be
    // moved back against its unit.
    anchorValues(i);
}

void LcdModeChange(int n)
{
    if (!validChannel(n))
        return;
    const size_t i = size_t(n);
    const int base = (n - 1) * 4;
    QString unit;
    switch (Globals::TemperatureUnit) {
    case 0: unit = D(441); break;
    case 1: unit = D(181); break;
    case 2: unit = QStringLiteral("K"); break;
    default: break;
    }
    const int mode = ChannelMode.Current[i];
    if (mode < 0 || mode > 3)
        return;
    // When called without a change of mode, the values stay and just the units and the sheet are
    // set again.
    const bool changed = ChannelMode.Current[i] != ChannelMode.Previous[i];
    if (changed) {
        setText(lcd().LCD1[i], kDashes);
        setText(lcd().LCD2[i], mode == 1 ? QString() : kDashes);
        setText(lcd().LCD3[i], kDashes);
    }
    // The null entry belongs to Ion mode, which takes its unit from the setup and does not read
    // this table.
    static const char* const units[] = {"pH", "mV", "Rel mV", nullptr};
    setFixedText(lcd().MU1[i], mode == 3 ? IseSetups[i].UnitText : QString::fromLatin1(units[mode]));
    setText(lcd().MU2[i], mode == 1 ? QString() : QStringLiteral("mV"));
    setText(lcd().MU3[i], unit);
    anchorValues(i);
    // Four sheets per channel, counted from 1: pH of channel 1 is sheet 1, Ion of channel 2 is 4 +
    // 3 + 1 = 8.
    selectSheet(base + mode + 1);
}

void LcdStatusLabels(int n)
{
    if (!validChannel(n))
        return;
    const size_t i = size_t(n);
    const ChannelReadingRecord& r = ChannelReading[i];
    auto show = [](const QPointer<QLabel>& l, bool on, int dict) {
        setText(l, on ? D(dict) : QString());
        setVisible(l, on);
    };
    show(lcd().AlarmLabel[i], r.Alarm, 93);
    show(lcd().HoldLabel[i], r.Hold, 539);
    show(lcd().OutCalRngLabel[i], r.OutOfCalRange, 422);
}

// ---- clearing, geometry ----------------------------------------------------------

void LayoutLcdPanel()
{
    const QString m = app::model();
    // Two models are known here; with another one selected the function leaves before lcd(), so
    // pending labels are not built for it.
    const bool one = m == QLatin1String("RQ 1977");
    if (!one && m != QLatin1String("RQ 1979"))
        return;
    LcdPanel& p = lcd();
    if (p.panel)
        tw::setWidth(p.panel, one ? 6000 : 7815);
    auto left = [](const QPointer<QLabel>& l, double x) {
        if (l)
            tw::setLeft(l, x);
    };
    // Channel 1 alone is moved, while channel 2 keeps its design places. For the three value
    // labels these positions are provisional: anchorValues below sets them anew from the units, so
    // with MU1 at 4780 the main value ends at 4750.
    left(p.LCD1[1], one ? 3400 : 1500);
    left(p.LCD2[1], one ? 1110 : 610);
    left(p.LCD3[1], one ? 3880 : 2380);
    left(p.AlarmLabel[1], 1800);
    left(p.ExpLabel[1], one ? 4720 : 2820);
    left(p.MU1[1], one ? 4780 : 2880);
    left(p.MU2[1], one ? 1900 : 1400);
    left(p.MU3[1], one ? 4620 : 3120);
    for (int c = 1; c <= 2; ++c)
        setText(p.ChannelLabel[size_t(c)], D(414) + QLatin1Char(' ') + QString::number(c));
    // Both channel captions go when there is a single channel, not just that of channel 2.
    for (const QPointer<QLabel>& l : {p.LCD1[2], p.LCD2[2], p.LCD3[2], p.MU1[2], p.MU2[2], p.MU3[2],
                                      p.ChannelLabel[1], p.ChannelLabel[2]})
        setVisible(l, !one);
    // The status texts of channel 2 show when its readings say so.
    if (one)
        for (const QPointer<QLabel>& l : {p.AlarmLabel[2], p.ExpLabel[2], p.HoldLabel[2], p.OutCalRngLabel[2]})
            setVisible(l, false);
    if (p.Line1)
        p.Line1->setVisible(!one);
    for (size_t i : {size_t(1), size_t(2)})
        anchorValues(i);
}

void LcdClearChannel(const QString& channel)
{
    bool ok = false;
    // Blanks around the number are accepted; a text that is no number, or a number other than 1
    // and 2, changes nothing.
    const int n = channel.trimmed().toInt(&ok);
    if (!ok || !validChannel(n))
        return;
    const size_t i = size_t(n);
    const int mode = ChannelMode.Current[i];
    if (mode >= 0 && mode <= 3) {
        // Ion mode shows "ppm" here whatever the setup says; the next repaint from a valid reading
        // puts the setup's unit name back.
        static const char* const units[] = {"pH", "mV", "Rel mV", "ppm"};
        setText(lcd().LCD1[i], kDashes);
        setText(lcd().LCD2[i], mode == 1 ? QString() : kDashes);
        setText(lcd().LCD3[i], kDashes);
        setText(lcd().ExpLabel[i], QString());
        setFixedText(lcd().MU1[i], QString::fromLatin1(units[mode]));
        setText(lcd().MU2[i], mode == 1 ? QString() : QStringLiteral("mV"));
        setText(lcd().MU3[i], TemperatureUnitText());
        anchorValues(i);
        selectSheet((n - 1) * 4 + mode + 1);
    }
    // Outside the mode test on purpose of order: the status texts are cleared even when the
    // channel's mode is none of the four.
    for (const QPointer<QLabel>& l : {lcd().AlarmLabel[i], lcd().HoldLabel[i], lcd().OutCalRngLabel[i]}) {
        setVisible(l, false);
        setText(l, QString());
    }
}

void LcdClear()
{
    LcdClearChannel(QStringLiteral("1"));
    LcdClearChannel(QStringLiteral("2"));
}

void PlaceUnitLabel(int n, int mode)
{
    if (!validChannel(n) || mode < 0 || mode > 3)
        return;
    const size_t i = size_t(n);
    // A single channel stands 1900 twips further right: its unit is at 4740 on the RQ 1977 and at
    // 2840 on the RQ 1979.
    const double x = app::model() == QLatin1String("RQ 1977") ? 1900 : 0;
    const double left = n == 1 ? x + 2840 : 6800;
    // Rel mV gets a box that starts higher and is taller than the others, and Ion a wider one for
    // the unit name from the setup.
    const double top = mode == 2 ? 120 : mode == 3 ? 480 : 360;
    const double height = mode == 2 ? 735 : 375;
    const double width = mode == 3 ? 930 : 470;
    if (lcd().MU1[i])
        tw::place(lcd().MU1[i], left, top, width, height);
    // The one place that shows the exponent label; leaving Ion mode hides it here, so its text
    // need not be cleared in the other modes.
    setVisible(lcd().ExpLabel[i], mode == 3);
    // The main value hangs on the unit just moved: with MU1 at 4740 it now ends at 4710.
    anchorValues(i);
}

} // namespace RQ197X
