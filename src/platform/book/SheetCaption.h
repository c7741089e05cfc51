#pragma once
// The tab text of a sheet that has no name of its own: the program gives it
// in the user's language; "Sheet<n>" while it gives none or gives an empty
// text. Files keep their own default names.
#include <QString>
#include <functional>

namespace platform::book {

class Workbook;

void SetUnnamedSheetCaption(std::function<QString(int n)> caption);
QString UnnamedSheetCaption(int n);
// The text the tab of sheet n shows: its name, or the caption of a sheet
// without one. A doubled "&" in a name (the layouts name a sheet
// "pH && mV") shows as one "&", any other "&" as it stands. Page headers and
// messages name a sheet by it.
QString SheetCaption(const Workbook& book, int n);

} // namespace platform::book
