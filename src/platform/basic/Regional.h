#pragma once
// The regional settings in force for this run (the win.ini [intl] values after
// the program's override). Every formatter and parser of the run-time layer
// consults this instead of QLocale, so the program reads and writes numbers
// and dates as the original did on the user's machine.
#include <QString>

namespace basic {

struct RegionalSettings {
    QString sDecimal = QStringLiteral(".");
    QString sThousand = QStringLiteral(",");
    QString sList = QStringLiteral(",");
    QString sDate = QStringLiteral("/");
    QString sTime = QStringLiteral(":");
    QString sShortDate = QStringLiteral("M/d/yyyy");
    QString sLongDate = QStringLiteral("dddd, MMMM dd, yyyy");
    QString s1159 = QStringLiteral("AM");
    QString s2359 = QStringLiteral("PM");
    int iDate = 0;     // 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
    int iTime = 0;     // 0 12-hour, 1 24-hour
    int iTLZero = 0;   // leading zero of hours
    int iCountry = 1;
};

// The settings in force (US values until something sets them).
RegionalSettings& regional();

} // namespace basic
