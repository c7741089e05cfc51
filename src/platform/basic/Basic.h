#pragma once
// The run-time layer of the original language in one include: numbers,
// format masks, dates and texts (see the single headers).
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
