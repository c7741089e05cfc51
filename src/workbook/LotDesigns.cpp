// The designs of the lot windows: the portable meters' windows share one
// layout, the logger windows another; the rows differ only where the windows
// really do.
#include "workbook/LotWindow.h"

namespace workbook {

namespace {

// Sizes and places in twips.
constexpr LotWindowDesign portableLot(const char* name, bool questionIcon, bool lotNumberOneForSomeModels,
                                      bool givesBackOpen)
{
    return LotWindowDesign{
        .name = name,
        .width = 7185,
        .height = 4005,
        .sheet = {0, 30, 5055, 2535},
        .header = {30, 2790, 5475, 735},
        .buttonWidth = 1332,
        .buttonHeight = 372,
        .buttonTop = 3525,
        .buttonLefts = {30, 1395, 2760, 4170, 5565},
        .loggerLoad = false,
        .questionIcon = questionIcon,
        .flagStoredUnchanged = false,
        .lotNumberOneForSomeModels = lotNumberOneForSomeModels,
        .benchSide = false,
        .givesBackOpen = givesBackOpen,
        .ownModel = nullptr,
    };
}

constexpr LotWindowDesign loggerLot(const char* name, double width, double height, bool benchSide,
                                    const char* ownModel)
{
    return LotWindowDesign{
        .name = name,
        .width = width,
        .height = height,
        .sheet = {0, 0, 5055, 2535},
        .header = {30, 2790, 5475, 735},
        .buttonWidth = 1200,
        .buttonHeight = 372,
        .buttonTop = 3525,
        .buttonLefts = {30, 1200, 2400, 3600, 4800},
        .loggerLoad = true,
        .questionIcon = false,
        .flagStoredUnchanged = true,
        .lotNumberOneForSomeModels = true,
        .benchSide = benchSide,
        .givesBackOpen = false,
        .ownModel = ownModel,
    };
}

} // namespace

// The generic lot window: lots of the portable meters, the portable
// turbidity meter and the TZ 9444-77 log download.
const LotWindowDesign FlotDesign = portableLot("FLOT", false, true, false);
// RQ 794, RQ 797, RQ 799, KT 704, KT 724, KT 734 and KT 754.
const LotWindowDesign Flot79XDesign = portableLot("FLOT79X", false, false, true);
// RQ 1977 and RQ 1979.
const LotWindowDesign Flot197XDesign = portableLot("FLOT197X", true, false, true);
// The bench logger RQ 50277 (Bench-Top operation).
const LotWindowDesign Flot50277Design = loggerLot("FLOT50277", 9945, 4680, true, "RQ 50277");
// The portable logger RQ 53377.
const LotWindowDesign Flot53377Design = loggerLot("FLOT53377", 9660, 4650, false, "RQ 53377");

} // namespace workbook
