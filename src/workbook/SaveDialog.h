#pragma once
// The Save dialog of the workbook savers and exports.
#include <QString>

namespace platform::ui { class CommonDialog; }

namespace workbook {

// [General] SavePath of the profile, as read ("Boh!" when missing).
QString SavePath();
// 2 (Excel 4) when SaveAsExcel4, else 4 (Excel 5).
int FileTypeForSave();

} // namespace workbook
