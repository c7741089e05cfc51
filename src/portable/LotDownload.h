#pragma once
// Downloading one lot of a portable meter: the working record of a download,
// the choice of the family routine behind Get Lot #, and the generic text lot
// packet (header layouts G and S, the sample word encodings) as pure
// functions. The transactions and the lot windows are Fprinter's
// (LotDownload.cpp, LotWindows.cpp).
#include "core/link/PrinterCommands.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace Globals {
// Try counter of the RQ 53914 family's download; set to 1 by the dispatch.
inline int16_t LotTryCount = 0;
} // namespace Globals

namespace portable {

// The working record of one lot download, filled from the current status row
// by Fprinter::GetSelectedLot.
struct LotSelection {
    int16_t LotNumber = 0;        // 0..99
    int32_t SampleCount = 0;      // 1..19999 from the status row; the header's own count later
    double FirstSampleTime = 0;   // date serial of the first sample
    double SampleInterval = 0;    // days from one sample to the next
    int32_t PacketLength = 0;     // largest length of the generic packet
    std::array<bool, 5> ChannelOn{}; // channels 1..4 present in the packet (element 0 unused)
};

// The models whose meters keep a lot 0 (the lot number may be 0).
bool HasLotZero(const QString& model);
// The lot number of a status row's lot cell: rounded, at least 0 (models with
// a lot 0) or 1, at most 99.
int16_t ClipLotNumber(const QString& model, double cell);
// The sample count of a status row's count cell: rounded, 1..19999.
int32_t ClipSampleCount(double cell);

// The family routine that Get Lot # runs for a model, and how often it is
// tried while it answers False.
enum class LotRoutine {
    Turbidity,    // RQ56246.DownloadTurbidityLot
    RQ53914,      // Fprinter.GetLot_53914 (LotTryCount set to 1 first)
    RQ53314,      // Fprinter.GetLot_53314
    RQ53377,      // Fprinter.GetLot_53377
    RQ53341,      // Fprinter.GetLot_53341
    RQ55711,      // Fprinter.GetLot_55711
    RQ53704,      // Fprinter.GetLot_53704
    RQ53604,      // Fprinter.GetLot_53604
    KTXYZ,        // KTXYZCode.GetLotRQ79X
    RQ197X,       // RQ197X.DownloadLot
    Generic,      // Fprinter.get_lot
};
LotRoutine LotRoutineOf(const QString& model);
// 3 for the families that are tried again while they fail, else 1.
int LotTries(LotRoutine routine);

// Header of the generic lot packet: layout S for the PH 647, RQ 501144 and
// RQ 9144, layout G for every other model.
bool UsesHeaderS(const QString& model);
// Characters of the header before the first sample (23 or 21).
int LotHeaderLength(const QString& model);
// Seconds of an interval code of layout S (0..9), by model.
int IntervalCodeSeconds(const QString& model, int code);
// Fills SampleCount, FirstSampleTime, SampleInterval and ChannelOn from the
// payload's header. Header digits that are not decimal count as 0.
void DecodeLotHeader(const QString& model, const QString& payload, LotSelection& lot);

// Characters of one sample of the generic packet: 8 for the RQ 566644, else 4
// for each channel 1..nch whose flag is on.
int LotSampleWidth(const QString& model, const PrinterCommandSet& row, const LotSelection& lot);
// The largest generic packet a lot of sampleCount samples may come in (start
// and end characters included): 4 characters per sample for each channel
// marked in its status row, and 35 more. The RQ 566644 sends 8 characters a
// sample whatever its channel flags say, so its lot is allowed two channels
// even when the status row marks one.
int32_t LotPacketLength(const QString& model, int32_t sampleCount, int channelsMarked);
// Whole samples that the payload holds after the header (at most the
// header's sample count; every sample when a sample takes no room).
int32_t SamplesInPayload(const QString& model, const PrinterCommandSet& row, const LotSelection& lot,
                         const QString& payload);

// One cell of a generic lot row.
struct LotCell {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    QString text;
    double number = 0;
    // RQ 9144: the word was out of range (remark in column 7).
    bool outOfRange = false;
    bool operator==(const LotCell&) const = default;
};
// A 4-character field as a 16-bit word; nothing when it is not four
// hexadecimal digits.
std::optional<uint16_t> FieldWord(const QString& field);
// Signed magnitude: bit 15 the sign, bits 0..14 the magnitude.
double SignedMagnitude(uint16_t w);
// ppm encoding (bits 14..15 the exponent, bits 0..13 the mantissa).
double PpmValue(uint16_t w);
// Scaled reading of the RQ 566644 (bits 14..15 the scale).
double ScaledReading(uint16_t w);
// The cell of channel i (1..4) of a sample field.
LotCell ChannelCell(const QString& model, const PrinterCommandSet& row, int channel, const QString& field);
// The two cells (columns 3 and 4) of an RQ 566644 sample.
std::array<LotCell, 2> RQ566644Cells(const PrinterCommandSet& row, const QString& reading, const QString& second);

} // namespace portable
