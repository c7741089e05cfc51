#pragma once
// The channel titles of the instrument table's Printer rows as the windows
// of Portable operation show them.
#include "core/ModelText.h"

#include <QString>

namespace app {

// "Value 1" ... "Value 4" are words, shown as [Printer] 591 and the number
// in the user's language; units ("pH", "°C") stay as they are.
inline QString ShownChannelText(const QString& descr)
{
    const QLatin1String word("Value ");
    bool number = false;
    if (descr.startsWith(word))
        descr.mid(word.size()).toInt(&number);
    return number && !D(591).isEmpty() ? D(591) + descr.mid(word.size() - 1) : descr;
}

} // namespace app
