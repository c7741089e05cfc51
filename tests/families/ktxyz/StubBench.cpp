/*
 * Puts known values into shared program state for the tests: numbered dictionary texts and
 * matching separators.
 */
#include "StubBench.h"

#include "core/Globals.h"
#include "platform/basic/Regional.h"

void StubDictionary(const QString& pattern)
{
    // One slot more than the count, so index DictTextCount is valid.
    Globals::DictTexts = QVector<QString>(Globals::DictTextCount + 1);
    for (int n = 1; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = pattern.arg(n);
}

void SetDecimalSeparator(const QString& sep)
{
    Globals::DecimalSep = sep;
    basic::regional().sDecimal = sep;
    basic::regional().sThousand = sep == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}
