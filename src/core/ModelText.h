#pragma once
// Short forms the windows, links and decoders share: a dictionary text by
// number, and the model in use, by name or among a list of names. Every model
// test trims the name it is given.
#include "core/Globals.h"

#include <QLatin1String>
#include <QString>
#include <initializer_list>

namespace app {

// Dictionary entry n of the running operation (empty when out of range).
inline QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// The model in use, trimmed.
inline QString model()
{
    return Globals::CurrentModel.trimmed();
}

// The trimmed model name is one of the names given.
inline bool IsOneOf(const QString& model, std::initializer_list<const char*> names)
{
    const QString m = model.trimmed();
    for (const char* n : names)
        if (m == QLatin1String(n))
            return true;
    return false;
}

// The model in use is one of the names given.
inline bool isModel(std::initializer_list<const char*> names)
{
    return IsOneOf(model(), names);
}

} // namespace app
