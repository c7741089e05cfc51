// The measure-mode views: one table per view, one engine for them all.
#include "families/ktxyz/KTXYZModeView.h"

#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZPanel.h"

#include "core/Globals.h"
#include "workbook/WorkbookGlobals.h"

#include <initializer_list>
#include <vector>

namespace KTXYZCode {

namespace {

using namespace panel;

// What a unit label gets.
enum class Unit {
    Empty,          // ""
    Text,           // the literal
    Temperature,    // dictionary 181, whatever the temperature unit
    TempLabel,      // TempUnitLabel (the KT 7X4 group's unit, Fahrenheit or Celsius)
    Conductivity,   // "µS" for ModeSubtype 1, "mS" for 2, else unchanged
};

struct Label {
    Unit unit = Unit::Empty;
    const char* text = "";
};

// Only the pointer is stored, so the text has to outlive the tables, as a string literal does.
Label T(const char* text)
{
    return {Unit::Text, text};
}
// These constants stand above the views because objects in one source file are initialised in
// order of definition and the tables copy them.
const Label E{Unit::Empty, ""};
const Label D181{Unit::Temperature, ""};
const Label TL{Unit::TempLabel, ""};
const Label EC{Unit::Conductivity, ""};

// Both mode codes are inclusive. The four labels fill the unit positions 0 to 3, and E blanks a
// position the mode does not use.
struct ViewRow {
    int16_t first, last;   // mode codes
    Label um[4];
    int sheet;
};

struct ModeView {
    // The values stay when the new mode is exactly 8 above the one before.
    bool keepsValuesEightAbove;
    std::vector<ViewRow> rows;
};

// ModeViewRQ984 runs this table too, so a change here affects both models.
const ModeView RQ779View{false, {{0, 2, {T("pH"), D181, E, E}, 1}}};

// Shared with ModeViewRQ981. Mode 5 is the one whose first unit depends on ModeSubtype.
const ModeView RQ776View{false,
                         {{0, 2, {T("pH"), T("mV"), D181, E}, 1},
                          {3, 3, {T("mV"), D181, E, E}, 2},
                          {4, 4, {T("Rel mV"), T("mV"), D181, E}, 3},
                          {5, 5, {EC, D181, E, E}, 4}}};

const ModeView RQ987View{false,
                         {{0, 2, {T("pH"), T("mV"), D181, E}, 1},
                          {3, 3, {T("mV"), D181, E, E}, 2},
                          {4, 4, {T("Rel mV"), T("mV"), D181, E}, 3}}};

const ModeView RQ986View{false,
                         {{0, 2, {T("pH"), T("mV"), D181, E}, 1},
                          {3, 3, {T("mV"), D181, E, E}, 2},
                          {4, 4, {T("Rel mV"), T("mV"), D181, E}, 3},
                          {5, 5, {T("ppm"), T("mV"), D181, E}, 4}}};

// The RQ 794 / RQ 799 workbooks hold pH, mV and Rel mV on sheets 1 to 3; the
// group's one table sends their mV and Rel mV readings to sheet 2.
const ModeView KT7X4View{true,
                         {{0, 2, {T("pH"), T("mV"), TL, E}, 1},
                          {3, 4, {T("Rel mV"), T("mV"), TL, E}, 2},
                          {5, 5, {T("ppm"), T("mV"), TL, E}, 3},
                          {6, 6, {T("µS"), TL, E, E}, 3},
                          {7, 7, {T("ppm"), TL, E, E}, 4},
                          {8, 8, {T("%"), TL, E, E}, 5},
                          {9, 9, {T("%"), TL, E, E}, 2},
                          {10, 10, {T("ppm"), TL, E, E}, 1}}};

// The same labels as modes 6 to 8 of KT7X4View, but on sheets 1 to 3 instead of 3 to 5. Any other
// mode finds no row here.
const ModeView KT724View{true,
                         {{6, 6, {T("µS"), TL, E, E}, 1},
                          {7, 7, {T("ppm"), TL, E, E}, 2},
                          {8, 8, {T("%"), TL, E, E}, 3}}};

void setLabel(int i, const Label& l)
{
    switch (l.unit) {
    case Unit::Empty: setUm(i, QString()); break;
    // The literals include "µS", which is not ASCII, so they have to be read as UTF-8.
    case Unit::Text: setUm(i, QString::fromUtf8(l.text)); break;
    case Unit::Temperature: setUm(i, D(181)); break;
    case Unit::TempLabel: setUm(i, Globals::TempUnitLabel); break;
    case Unit::Conductivity:
        // With any other subtype the label keeps the unit set before, which may come from a
        // different mode.
        if (Globals::ModeSubtype == 1)
            setUm(i, QStringLiteral("µS"));
        else if (Globals::ModeSubtype == 2)
            setUm(i, QStringLiteral("mS"));
        break;
    }
}

// Clears the values where needed, then applies the one row that covers the mode. If no row does,
// labels and sheet stay as they are, though the values may already be blank. PrevReadingMode is
// only read here, so it must still hold the former mode when a view is run.
void run(const ModeView& view)
{
    const int16_t mode = Globals::ReadingMode;
    const int prev = Globals::PrevReadingMode;
    // Views without the flag clear the values on every call, even when the mode has not changed.
    // With the flag, an unchanged mode keeps them as well, and so does a step such as 0 to 8 or 2
    // to 10; a step from 0 to 3 clears them.
    if (!view.keepsValuesEightAbove || (mode != prev && mode != prev + 8))
        setValues(QString(), QString(), QString(), QString());
    for (const ViewRow& row : view.rows) {
        if (mode < row.first || mode > row.last)
            continue;
        for (int i = 0; i < 4; ++i)
            setLabel(i, row.um[i]);
        selectSheet(row.sheet);
        return;
    }
}

} // namespace

void SetModeView()
{
    // The name has to match exactly once outer blanks are removed. An unlisted model runs no view,
    // so values, labels and sheet stay as they were.
    const QString m = Globals::CurrentModel.trimmed();
    if (m == u"RQ 779")
        ModeViewRQ779();
    else if (m == u"RQ 776")
        ModeViewRQ776();
    else if (m == u"RQ 794" || m == u"RQ 799" || m == u"RQ 797" || m == u"KT 704" || m == u"KT 734"
             || m == u"KT 754")
        ModeViewKT7X4();
    else if (m == u"KT 724")
        ModeViewKT724();
    else if (m == u"RQ 984")
        ModeViewRQ984();
    else if (m == u"RQ 987")
        ModeViewRQ987();
    else if (m == u"RQ 986")
        ModeViewRQ986();
    else if (m == u"RQ 981")
        ModeViewRQ981();
}

void ModeViewRQ779()
{
    run(RQ779View);
}

void ModeViewRQ776()
{
    run(RQ776View);
}

void ModeViewKT7X4()
{
    run(KT7X4View);
}

void ModeViewKT724()
{
    run(KT724View);
}

void ModeViewRQ984()
{
    run(RQ779View);
}

void ModeViewRQ987()
{
    run(RQ987View);
}

void ModeViewRQ986()
{
    run(RQ986View);
}

void ModeViewRQ981()
{
    run(RQ776View);
}

void UpdateWarningLabel(int flags, int16_t mode)
{
    // Bit 2 of the flags matters only in modes 0 and 1: flags 6 warn there, flags 3 do not, and
    // mode 2 never does. A false result empties the label, so calling this after a mode change
    // also removes an old warning.
    const bool warn = (mode == 0 || mode == 1) && (flags & 4);
    Globals::RQ79XWarning = warn;
    setWarningLabel(warn ? D(422) + QStringLiteral(" !") : QString(), warn);
}

} // namespace KTXYZCode
