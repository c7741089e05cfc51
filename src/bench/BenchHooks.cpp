#include "bench/BenchHooks.h"

namespace bench {

BenchLink& link()
{
    static BenchLink l;
    return l;
}

} // namespace bench
