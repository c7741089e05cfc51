/*
 * Keeps the one BenchLink in a function-local static and calls its window-only slots, turning an
 * empty one into run-time error 5.
 */
#include "bench/BenchHooks.h"

#include "platform/basic/RuntimeError.h"

namespace bench {

BenchLink& link()
{
    static BenchLink l;
    return l;
}

void CallSlot(const std::function<void(Fbench&)>& slot, Fbench& w, const QString& name)
{
    if (!slot)
        throw basic::RuntimeError(5, QStringLiteral("Invalid procedure call or argument: %1 has no bench link").arg(name));
    slot(w);
}

} // namespace bench
