#pragma once
// The lots of an RQ 1977 / RQ 1979 in Portable operation, on the main
// window's port through the portable transaction (RQ197XLink.h): the connect
// with the lot directory and its list in the status window, the transfer of
// one lot (":LOGGR" and ":NEXTR" up to the end reply "T"), its decoding into
// the decoded lot, and the deletion of lots.
//
// Nothing the meter sends is trusted for a size: the directory and the lot
// loops stop at bounds of their own, a directory entry that cannot be read or
// does not fit the table is counted and told, a lot keeps at most 5000
// readings and decodes only the records that came.
#include "families/rq197x/RQ197XRecords.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <array>
#include <cstdint>
#include <vector>

namespace RQ197X {

// ---- the lot directory ------------------------------------------------------

struct RQ197XLot {
    QString Name;                 // as the directory gives it, blanks kept
    QDate Date{2000, 1, 1};
    QTime Time{0, 0, 0};
    double Size = 0;              // bytes of the lot as transferred
    int32_t RecordCount = 0;      // (Size - 338) / 32, truncated toward zero
    bool Selected = false;        // marked for deletion
};

constexpr int kMaxLots = 99;
constexpr int kDirectoryEntryBytes = 23;
constexpr int kLotHeaderBytes = 338;
constexpr int kLotRecordBytes = 32;
constexpr int kMaxLotRecords = 5000;

// Entries 1 to RQ197XLotCount; row i of the status window's lot list is entry i.
inline std::array<RQ197XLot, kMaxLots + 1> RQ197XLots{};
inline int16_t RQ197XLotCount = 0;
// The directory as received, the replies joined (each without its checksum byte).
inline QString RQ197XLotDirectoryText;

// A lot name as the upper-case hexadecimal codes of its characters (low
// byte), each without a leading zero: "abc" gives "616263".
QString HexEncodeText(const QString& text);
// The characters before the first NUL; false when the text holds none.
bool TextBeforeNul(const QString& text, QString& before);
int32_t LotRecordCount(double size);

struct LotDirectory {
    QVector<RQ197XLot> lots;      // at most kMaxLots, in directory order
    int unreadable = 0;           // entries whose name holds no NUL
    int beyondTable = 0;          // readable entries after the 99th
};
// The whole 23-byte entries of the text; bytes after the last one are ignored.
LotDirectory ParseLotDirectory(const QString& text);

// ---- the decoded lot ------------------------------------------------------------

// Element i is reading i of the lot downloaded last (element 0 unused).
inline std::vector<ChannelReadingRecord> RQ197XLotRecords;
inline int16_t RQ197XLotRecordCount = 0;

struct LotDecodeReport {
    int32_t announced = 0;        // the directory's record count
    int32_t arrived = 0;          // whole records in the bytes received
    int32_t decoded = 0;
};

// Decodes a transferred lot (header and records, one character per byte)
// for the directory's record count: 0 decoded, -1 not (CommErrorCode 25 the
// GLP header or its channel, 21 / 22 / 23 the pH, Rel mV or ISE block, 30 a
// record). Only records that arrived are decoded, at most kMaxLotRecords.
int16_t ParseLotData(const QString& bytes, int32_t recordCount, LotDecodeReport* report = nullptr);

// ---- the portable operations ------------------------------------------------------

// The connect of the Connect button: wakes and identifies the meter, reads
// its setups and lists its lots. True when connected with at least one lot;
// on False the user has been told why once and the link is closed.
bool PortableConnect();
// Reads the directory into the lot table and the lot list: the number of
// lots; 0 the meter holds none or refused the listing; -1 the read failed
// (told, link closed) or the link is closed already.
int16_t ReadLotDirectory();
void ResetLotDirectory();
// The empty lot list of the status window (headings and widths).
void LayoutLotList();
void FillLotList();
// Get Lot: the lot of the lot list's row into a new lot window. Always 0.
int16_t DownloadLot(int16_t row);
// Marks every lot of the lot list's selected rows (earlier marks dropped)
// and returns the number marked.
int16_t CountSelectedLots();
// 0 the meter deleted the lot(s); 1 otherwise. A failed command closes the
// link, after which nothing more is sent.
int16_t DeleteLot(const RQ197XLot& lot);
int16_t DeleteAllLots();

} // namespace RQ197X
