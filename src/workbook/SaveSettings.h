#pragma once
// Settings the workbook savers read: the Save dialog's start folder and the
// file type.
#include <QString>

namespace workbook {

// [General] SavePath of the profile, as read ("Boh!" when missing).
QString SavePath();
// 2 (Excel 4) when SaveAsExcel4, else 4 (Excel 5).
int FileTypeForSave();

} // namespace workbook
