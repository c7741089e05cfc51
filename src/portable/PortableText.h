#pragma once
// Short forms the portable windows and links share: a dictionary text by
// number and the model in use, by name or among a list of names.
#include "core/ModelText.h"

namespace portable {

using app::D;
using app::isModel;
using app::model;

} // namespace portable
