#pragma once
// The measure-mode views of the KTXYZ family and the RQ 98X models: when a
// reading arrives in another mode than the one before, the view blanks the
// four value labels of the LCD panel, writes the unit labels of the new mode
// and brings that mode's sheet of the bench workbook to the front. A view
// sends nothing to the meter, writes no cell and changes no global; each of
// its steps runs on its own (one that fails, such as a sheet the workbook
// lacks, is passed over). A mode the view does not know only blanks the
// values.
//
// Also the warning label of the LCD panel, which the readings of the RQ 79X /
// KT 70X-73X group set from their flags.
#include <cstdint>

namespace KTXYZCode {

// The view of CurrentModel (trimmed); another model gets none.
void SetModeView();

// The views. The KT 7X4 and KT 724 views keep the values on the panel when
// the new mode is exactly 8 above the one before.
void ModeViewRQ779();
void ModeViewRQ776();
void ModeViewKT7X4();
void ModeViewKT724();
void ModeViewRQ984();
void ModeViewRQ987();
void ModeViewRQ986();
void ModeViewRQ981();

// In pH modes 0 and 1 with bit value 4 of the flags set: RQ79XWarning set and
// the label shown with dictionary 422 and " !"; otherwise RQ79XWarning
// cleared and the label hidden and emptied.
void UpdateWarningLabel(int flags, int16_t mode);

} // namespace KTXYZCode
