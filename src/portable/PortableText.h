#pragma once
// Short forms the portable windows and links share: a dictionary text by
// number and the model in use, by name or among a list of names.
#include "app/Globals.h"

#include <QLatin1String>
#include <QString>
#include <initializer_list>

namespace portable {

inline QString D(int n)
{
    return Globals::DictTexts.value(n);
}

inline QString model()
{
    return Globals::CurrentModel.trimmed();
}

inline bool isModel(std::initializer_list<const char*> names)
{
    const QString m = model();
    for (const char* n : names)
        if (m == QLatin1String(n))
            return true;
    return false;
}

} // namespace portable
