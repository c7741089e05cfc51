/*
 * Writes each dictionary entry's index as its text, leaving entry 0 untouched.
 */
#include "RQ197XBytes.h"

#include "core/Globals.h"

namespace rq197xtest {

void NumberDictionary()
{
    for (int n = 1; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QString::number(n);
}

} // namespace rq197xtest
