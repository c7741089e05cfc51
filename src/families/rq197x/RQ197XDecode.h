#pragma once
// The decoders of the RQ 1977 / RQ 1979 replies into the family's records
// (RQ197XRecords.h), each a table of the field decoder (RQ197XFields.h).
// Every decoder answers true when the whole block decoded; a channel other
// than 1 or 2 gives false and changes nothing.
#include <QString>
#include <cstdint>

namespace RQ197X {

// ---- readings (32-byte record) ------------------------------------------
void ResetReading(int channel);
// The reply text (hex pairs) into ChannelReading(channel); the status word's
// flags are spread and the channel's alarm, hold and calibration-range labels
// follow. False when the text does not hold a whole record.
bool ParseReading(const QString& text, int channel);
// Spreads StatusWord of the channel's reading over its fields, the channel's
// calibration flags and the factory flag.
void DecodeStatusWord(int channel);
// A lot's 32-byte record (one character per byte) into ChannelReading
// (channel): the time stamp counted from 1969-12-31 16:00:00 like every
// stamp of the meter's memory; the record counts as a reading whatever its
// change flags say. False when the record is short or a value fails (the
// fields before it stay decoded).
bool ParseLotRecord(const QString& raw, int channel);

// ---- calibration (GLP) blocks -----------------------------------------------
bool ParseGlpHeader(int channel);
bool ParseLotGlpHeader();
bool ClearLotGlpHeader();
bool ParsePhGlp(int channel);
bool ParseIseGlp(int channel);
bool ParseRelMvGlp(int channel);
void ResetPhGlp(int channel);
// The grade of a pH calibration percentage: dictionary 533 below 10,
// 532 from 10 to 100, empty outside 0 to 100.
QString PhGradeText(double percent);

// ---- setups ---------------------------------------------------------------
bool ParsePhSetup(int channel);
bool ParseRelMvSetup(int channel);
bool ParseIseSetup(int channel);
bool ParseCommonSetup(int channel);

// ---- factory data -----------------------------------------------------------
void ResetFactoryData();
bool ParseFactoryData();

} // namespace RQ197X
