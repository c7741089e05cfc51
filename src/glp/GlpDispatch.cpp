// The choice of the calibration decoder by model and firmware generation.
#include "core/Firmware.h"
#include "core/Globals.h"
#include "glp/GlpDecoders.h"
#include "platform/basic/Basic.h"
#include "workbook/WorkbookGlobals.h"

// Built afresh for each decode, so the date handed to the decoders is that of the call and not of
// the program start. Every entry point without a GlpTargets argument goes through here and so
// works on the global records.
GlpTargets CurrentGlpTargets()
{
    return GlpTargets{Globals::GlpData, Globals::InstrumentInfo, Globals::ReadingMode,
                      basic::SerialToDate(basic::Today())};
}

namespace Numeric {

// The trimmed model name must match exactly, letter case included; the first match decides and the
// decoder's own result is passed on.
int16_t DecodeGlpRecord(const QString& model, const QString& firmware, const QString& reply, GlpTargets t)
{
    using namespace KTXYZCode;
    const QString m = basic::Trim(model);
    const auto is = [&m](const char* name) { return m == QLatin1String(name); };
    if (is("RQ 779"))
        return DecodeGlpRQ779(reply, t);
    if (is("RQ 776"))
        return DecodeGlpRQ776(reply, t);
    if (is("RQ 794") || is("RQ 799"))
        return DecodeGlpRQ794(reply, t);
    if (is("RQ 797") || is("KT 704"))
        return DecodeGlpRQ797(reply, t);
    if (is("KT 724") || is("KT 734"))
        return DecodeGlpKT724(reply, t);
    if (is("KT 754"))
        return DecodeInfKT754(reply, t);
    // Only the models tested from here on have one decoder per firmware generation; the ones above
    // have returned already, whatever their firmware text says.
    const bool fresh = IsNewFirmware(firmware);
    if (is("RQ 984") || is("RQ 987"))
        return fresh ? DecodeGlpRQ984New(reply, t) : DecodeGlpRQ984Old(reply, t);
    if (is("RQ 986"))
        return fresh ? DecodeGlpRQ986New(reply, t) : DecodeGlpRQ986Old(reply, t);
    if (is("RQ 981"))
        return fresh ? DecodeGlpRQ981New(reply, t) : DecodeGlpRQ981Old(reply, t);
    // A model without a decoder gives 0 and leaves the targets untouched. decode79X also returns 0
    // for a reply read to its end, so 0 alone does not show that a record was filled.
    return 0;
}

int16_t DecodeGlpRecord(const QString& reply)
{
    return DecodeGlpRecord(Globals::CurrentModel, Globals::FirmwareVersion, reply, CurrentGlpTargets());
}

} // namespace Numeric

namespace KTXYZCode {

int16_t DecodeGlpRQ797(const QString& reply)
{
    return DecodeGlpRQ797(reply, CurrentGlpTargets());
}

int16_t DecodeGlpKT724(const QString& reply)
{
    return DecodeGlpKT724(reply, CurrentGlpTargets());
}

int16_t DecodeInfKT754(const QString& reply)
{
    return DecodeInfKT754(reply, CurrentGlpTargets());
}

} // namespace KTXYZCode
