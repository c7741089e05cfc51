/*
 * Hands out one shared, modifiable settings object, built on first use.
 */
#include "platform/basic/Regional.h"

namespace basic {

RegionalSettings& regional()
{
    static RegionalSettings settings;
    return settings;
}

} // namespace basic
