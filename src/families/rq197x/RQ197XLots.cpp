/*
 * Runs the lots side of the portable link: it connects to the meter, reads its lot directory into
 * a table mirrored by the status window's list, downloads and decodes one lot, and deletes lots.
 * PortableConnect comes first: it opens the port, identifies the model, reads the setups and calls
 * ReadLotDirectory, which fills the table that DownloadLot and CountSelectedLots index by list
 * row. Commands go through PortableCommand and leave their answer in the shared RQ197XReply, so a
 * reply has to be used before the next command is sent. Answers in several blocks are joined first
 * and parsed only after the end reply or a bound has stopped the loop.
 */
#include "families/rq197x/RQ197XLots.h"

#include "families/rq197x/RQ197XDecode.h"
#include "families/rq197x/RQ197XLink.h"
#include "families/rq197x/RQ197XLotWindow.h"
#include "families/rq197x/RQ197XShared.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "views/LotProgress.h"
#include "views/PortableView.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

#include <algorithm>

namespace RQ197X {

namespace {

using app::D;
namespace Mb = platform::ui::Mb;
using platform::ui::MsgBox;

// The listing ends with the status reply "T"; a meter that never sends it
// is given up after this many bytes (far more than 99 entries) or rounds.
constexpr int kDirectoryByteLimit = 1000 * kDirectoryEntryBytes;
// Needed beside the byte limit because a reply that holds nothing but its checksum character adds
// no text, so only a count of rounds can end such a listing. For scale, the byte limit is 1000 *
// 23 = 23000 characters, while a full table of lots takes 99 * 23 = 2277.
constexpr int kDirectoryRoundLimit = 2000;

// The lot file of the last transfer, in the application folder.
const QString kTransferFile = QStringLiteral("temp.tmp");

// Reads four characters as a little-endian number, starting from the last one: 10 27 00 00 (hex)
// gives 0x2710 = 10000. The caller must make sure that pos + 3 lies inside the text;
// ParseLotDirectory reads at 15 and 19 of a 23-character entry.
uint32_t u32At(const QString& text, int pos)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | (text.at(pos + i).unicode() & 0xFFU);
    return v;
}

// The Hex test matters to the lot transfer as much as to the directory: without it a data block
// whose first byte is 0x54 would cut the lot short.
bool isEndReply()
{
    return !RQ197XReply.Hex && RQ197XReply.Reply.startsWith(QLatin1Char('T'));
}

// The reply without its last character (the decoded checksum byte).
QString piece(const QString& reply)
{
    return reply.left(std::max<qsizetype>(reply.size() - 1, 0));
}

// An empty or blank reply gives an empty string, which matches none of the status letters; the
// directory read and the deletions then treat it as a refusal.
QString firstLetter(const QString& reply)
{
    return reply.trimmed().left(1);
}

using portable::Control;
using portable::PortableView;
using portable::portableView;

// Null while there is no portable view, so the callers test the result before they touch the
// sheet.
platform::book::F1Book* lotList()
{
    PortableView* w = portableView();
    return w ? w->statusSheet() : nullptr;
}

void unconnect()
{
    if (PortableView* w = portableView())
        basic::PassOver([w] { w->printer_unconnect(); });
}

void putmsg(const QString& text)
{
    if (PortableView* w = portableView())
        w->putmsg(text);
}

QString errorCodeText()
{
    return QStringLiteral("!  ErrorCode = ") + QString::number(Globals::CommErrorCode);
}

// The failure of a portable command was told by the transaction itself (the
// silent meter) or needs no telling (Disconnect broke it off).
bool failureTold()
{
    return PortableExchangeBroken() || Globals::CommErrorState == 10;
}

void statusCaption(const QString& caption)
{
    if (PortableView* w = portableView())
        w->setStatusCaption(caption);
}

// The font applies to the selection, hence the whole sheet is selected first. Going back to cell
// 1,1 matters because CountSelectedLots reads the same selection, and a sheet left fully selected
// could mark every lot for deletion. The point size is cut to a whole number, so 9.75 becomes 9.
void applyAppFont(platform::book::F1Book& book)
{
    const QFont& f = Globals::AppFont;
    book.SetSelection(1, 1, book.MaxRow(), book.MaxCol());
    book.SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    book.SetSelection(1, 1, 1, 1);
}

// The failure exit of a directory read: told once, link closed.
int16_t directoryFailed()
{
    const int16_t code = Globals::CommErrorCode;
    if (!failureTold()) {
        if (code == 7 || code == 8)
            MsgBox(D(271) + QLatin1Char('\r') + D(272), Mb::OKOnly | Mb::Exclamation);
        else
            MsgBox(D(25), Mb::OKOnly | Mb::Critical);
    }
    putmsg(QString());
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
    unconnect();
    // With a count of zero DownloadLot turns down every row, so entries of a list that could not
    // be completed are out of reach. The result -1 keeps a failed read apart from 0, a meter
    // without lots.
    RQ197XLotCount = 0;
    return -1;
}

// Whole lots left out of the list, told after the list is shown.
void tellLeftOut(const LotDirectory& d, bool unended)
{
    // With 102 readable entries the message is given 99 (listed) and 3 (left out).
    if (d.beyondTable > 0)
        MsgBox(Util::FormatMessage(D(520), {QString::number(d.lots.size()), QString::number(d.beyondTable)}),
               Mb::OKOnly | Mb::Exclamation);
    if (d.unreadable > 0)
        MsgBox(Util::FormatMessage(D(561), {QString::number(d.unreadable)}), Mb::OKOnly | Mb::Exclamation);
    if (unended)
        MsgBox(D(562), Mb::OKOnly | Mb::Exclamation);
}

// Set by the last directory read: entries it could not list.
int g_leftOut = 0;

} // namespace

// ---- pure helpers ------------------------------------------------------------------

QString HexEncodeText(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QString::number(c.unicode() & 0xFF, 16).toUpper();
    return out;
}

// A NUL in the first place still counts as found and gives an empty name; on false the output is
// left as it was.
bool TextBeforeNul(const QString& text, QString& before)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul < 0)
        return false;
    before = text.left(nul);
    return true;
}

// A size of 3538 gives (3538 - 338) / 32 = 100 records. A size below the header can give a
// negative count, such as -10 for size 0, which is why the users of the count clamp it before
// sizing anything.
int32_t LotRecordCount(double size)
{
    return int32_t((int64_t(size) - kLotHeaderBytes) / kLotRecordBytes);
}

// An entry is 15 characters of name ended by a NUL, 4 of time stamp and 4 of size, 23 together.
// The entry count is a whole division, so 50 characters give two entries and the last 4 are
// dropped.
LotDirectory ParseLotDirectory(const QString& text)
{
    LotDirectory d;
    const int n = int(text.size() / kDirectoryEntryBytes);
    for (int k = 0; k < n; ++k) {
        const QString entry = text.mid(qsizetype(k) * kDirectoryEntryBytes, kDirectoryEntryBytes);
        RQ197XLot lot;
        if (!TextBeforeNul(entry.left(15), lot.Name)) {
            ++d.unreadable;
            continue;
        }
        // Tested after the name, so an unreadable entry is counted as unreadable even when the
        // table is already full, and beyondTable counts only lots that could have been listed.
        if (d.lots.size() >= kMaxLots) {
            ++d.beyondTable;
            continue;
        }
        const double seconds = u32At(entry, 15);
        lot.Date = TimeStampDate(seconds);
        lot.Time = TimeStampTime(seconds);
        lot.Size = u32At(entry, 19);
        lot.RecordCount = LotRecordCount(lot.Size);
        d.lots.append(lot);
    }
    return d;
}

// Decodes in the order of the bytes: 74 characters of GLP header, the calibration block of the
// lot's mode up to character 338, then records of 32. The results go into shared state
// (RQ197XLotInfo, ChannelGlp, RQ197XLotRecords), part of which is already overwritten when a later
// step fails. RQ197XLotRecordCount is set last, on success only.
int16_t ParseLotData(const QString& bytes, int32_t recordCount, LotDecodeReport* report)
{
    LotDecodeReport r;
    r.announced = recordCount;
    // All exits pass through here, so the report tells how far the decoding got also when it
    // failed.
    auto done = [&](int16_t result) {
        if (report)
            *report = r;
        return result;
    };
    const QString header = bytes.left(kLotHeaderBytes);
    if (header.size() <= 74)
        return done(-1);
    ChannelGlp[1].RawHeader = header.left(74);
    // Cleared so that the channel of an earlier lot cannot pass the check below.
    RQ197XLotInfo.Channel = 0;
    if (!ParseLotGlpHeader()) {
        Globals::CommErrorCode = 25;
        return done(-1);
    }
    // Only channel codes 0 and 1 name a channel of the meter.
    const int16_t ch = RQ197XLotInfo.Channel;
    if (ch != 1 && ch != 2) {
        Globals::CommErrorCode = 25;
        return done(-1);
    }
    // The channel check above keeps this index valid. The lot's header fields are copied into the
    // channel's own record, replacing what was there, because the block parsers below are given
    // only the channel number.
    ChannelGlpRecord& g = ChannelGlp[size_t(ch)];
    g.Header.Channel = RQ197XLotInfo.Header.Channel;
    g.Header.HeaderWord2 = RQ197XLotInfo.Header.HeaderWord2;
    g.Header.HeaderWord3 = RQ197XLotInfo.Header.HeaderWord3;
    g.Header.Mode = RQ197XLotInfo.Header.Mode;
    const QString block = header.mid(74);
    switch (g.Header.Mode) {
    case 0:
        g.RawPhBlock = block;
        if (!ParsePhGlp(ch)) {
            Globals::CommErrorCode = 21;
            return done(-1);
        }
        break;
    case 2:
        g.RawRelMvBlock = block;
        if (!ParseRelMvGlp(ch)) {
            Globals::CommErrorCode = 22;
            return done(-1);
        }
        break;
    case 3:
        g.RawIseBlock = block;
        if (!ParseIseGlp(ch)) {
            Globals::CommErrorCode = 23;
            return done(-1);
        }
        break;
    // Mode 1 (mV) has no block to decode here. Other values are not refused either; decoding goes
    // on with the records.
    default:
        break;
    }
    // Counts whole records only: 370 characters give one record, 369 give none. The lower bound of
    // zero covers a transfer that ended inside the header.
    r.arrived = int32_t(std::max<qsizetype>(bytes.size() - kLotHeaderBytes, 0) / kLotRecordBytes);
    const int32_t wanted = std::clamp<int32_t>(recordCount, 0, kMaxLotRecords);
    // The smaller of what was announced and what came: 100 announced and 80 arrived decodes 80,
    // while 6000 announced and 5200 arrived decodes 5000. A shortfall is no error here; the report
    // lets DownloadLot tell it.
    const int32_t n = std::min(wanted, r.arrived);
    // Never a record of an earlier lot: the table holds this lot's alone.
    RQ197XLotRecords.assign(size_t(n) + 1, ChannelReadingRecord{});
    // Readings are numbered from 1, so reading i starts at 338 + (i - 1) * 32; reading 3 starts at
    // 402.
    for (int32_t i = 1; i <= n; ++i) {
        const QString raw = bytes.mid(kLotHeaderBytes + qsizetype(i - 1) * kLotRecordBytes, kLotRecordBytes);
        if (!ParseLotRecord(raw, 1)) {
            Globals::CommErrorCode = 30;
            // Keeps the readings decoded before the bad one: if reading 4 fails, the size becomes
            // 4, which is the unused element 0 and readings 1 to 3.
            RQ197XLotRecords.resize(size_t(i));
            return done(-1);
        }
        // Each record is decoded into channel 1's current reading, used as a work place whatever
        // the lot's channel, so it has to be copied out before the next pass overwrites it.
        RQ197XLotRecords[size_t(i)] = ChannelReading[1];
        r.decoded = i;
    }
    RQ197XLotRecordCount = int16_t(n);
    return done(0);
}

// ---- directory -------------------------------------------------------------------------

void ResetLotDirectory()
{
    RQ197XLotDirectoryText.clear();
    RQ197XLotCount = 0;
    for (size_t i = 1; i < RQ197XLots.size(); ++i) {
        RQ197XLot& lot = RQ197XLots[i];
        lot.Name.clear();
        lot.Date = QDate(2000, 1, 1);
        lot.Time = QTime(0, 0, 0);
        lot.Size = 0;
        lot.Selected = false;
    }
}

// The column order here (date, time, name, number of records) must match the cells that
// FillLotList writes. The status window is fitted last, once the column widths it depends on are
// set.
void LayoutLotList()
{
    platform::book::F1Book* book = lotList();
    if (!book)
        return;
    static const int titles[] = {31, 32, 287, 18};
    static const int widths[] = {2300, 2800, 5400, 2800};
    book->SetMaxCol(4);
    book->SetColWidthTwips(true);
    for (int c = 1; c <= 4; ++c) {
        book->SetColText(c, D(titles[c - 1]));
        book->SetColWidth(c, widths[c - 1]);
    }
    book->SetShowVScrollBar(true);
    book->Refresh();
    if (PortableView* w = portableView())
        w->fitStatusToSheet();
}

void FillLotList()
{
    platform::book::F1Book* book = lotList();
    if (!book)
        return;
    // Cleared over the old number of rows before that number changes, so no lot of a longer
    // earlier list stays behind. At least 10 rows are kept: 3 lots give 10 rows, 25 lots give 25.
    book->ClearRange(1, 1, book->MaxRow(), book->MaxCol(), platform::book::ClearAll);
    book->SetMaxRow(std::max<int>(RQ197XLotCount, 10));
    const QString blanks = QStringLiteral("  ");
    for (int i = 1; i <= RQ197XLotCount; ++i) {
        const RQ197XLot& lot = RQ197XLots[size_t(i)];
        book->SetTextRC(i, 1, blanks + basic::FormatDate(QDateTime(lot.Date, QTime(0, 0)), QStringLiteral("Short Date")));
        // 30 December 1899 is day zero of Basic dates, so the value is a pure time of day for the
        // time format.
        book->SetTextRC(i, 2, blanks + basic::FormatDate(QDateTime(QDate(1899, 12, 30), lot.Time),
                                                         QStringLiteral("Long Time")));
        book->SetTextRC(i, 3, blanks + lot.Name);
        book->SetTextRC(i, 4, blanks + QString::number(lot.RecordCount));
    }
}

// The exchange is ":LSALR", which must be answered with "O", then ":LISTR" for the first block and
// ":NEXTR" for each further one. The table is emptied before anything is sent, so a failure at any
// step leaves no lot of an earlier read.
int16_t ReadLotDirectory()
{
    ResetLotDirectory();
    g_leftOut = 0;
    // A link that a failure closed gets no further command; it was told.
    if (!PortableLinkOpen())
        return -1;
    try {
        if (!PortableCommand(QStringLiteral(":LSALR")))
            return directoryFailed();
        if (firstLetter(RQ197XReply.Reply) != QLatin1String("O")) {
            // No listing: the list shows no lot the meter may no longer hold.
            LayoutLotList();
            FillLotList();
            return 0;
        }
        if (!PortableCommand(QStringLiteral(":LISTR")))
            return directoryFailed();
        RQ197XLotDirectoryText += piece(RQ197XReply.Reply);
        bool unended = false;
        for (int round = 1;; ++round) {
            // At a bound the loop stops without failing: the entries received so far are parsed
            // and listed, and the user is told afterwards that the listing did not end.
            if (round > kDirectoryRoundLimit || RQ197XLotDirectoryText.size() > kDirectoryByteLimit) {
                unended = true;
                break;
            }
            if (!PortableCommand(QStringLiteral(":NEXTR")))
                return directoryFailed();
            // Only the status reply ends the listing; a block may begin
            // with the byte of "T".
            if (isEndReply())
                break;
            RQ197XLotDirectoryText += piece(RQ197XReply.Reply);
        }
        const LotDirectory d = ParseLotDirectory(RQ197XLotDirectoryText);
        // Shifted by one so that the table index equals the sheet row. The table has 100 elements
        // and the parser returns at most 99 lots, so the last index is 99.
        for (qsizetype i = 0; i < d.lots.size(); ++i)
            RQ197XLots[size_t(i + 1)] = d.lots.at(i);
        RQ197XLotCount = int16_t(d.lots.size());
        // Lets PortableConnect tell a meter without lots from one whose entries could not be
        // listed, which is reported below.
        g_leftOut = d.unreadable + d.beyondTable;
        platform::book::F1Book* book = lotList();
        // The list shows what the meter holds now, also when that is nothing.
        LayoutLotList();
        FillLotList();
        if (book) {
            // Comes after the fill, which sets the number of rows that the font has to cover.
            applyAppFont(*book);
            book->SetShowVScrollBar(RQ197XLotCount > 10);
            book->Refresh();
        }
        tellLeftOut(d, unended);
        return RQ197XLotCount;
    } catch (const basic::RuntimeError&) {
        return directoryFailed();
    }
}

// ---- connect ------------------------------------------------------------------------------

bool PortableConnect()
{
    PortableView* w = portableView();
    if (!w)
        return false;
    // The protocol row of the model: the reply time of the transaction.
    basic::PassOver([w] { w->get_printercmd(); });
    // The callback lets the link layer close the connection; it looks the window up anew and does
    // nothing when there is none.
    AttachPortablePort(w->MSComm1(), [] { unconnect(); });
    Globals::RQ197XPortableConnected = false;
    w->putmsg(D(34));
    // While the connect waits for the meter no other command starts and the
    // port stays open; a failure gives the buttons back (printer_unconnect).
    w->setEnabled(Control::b_settings, false);
    w->setEnabled(Control::b_exit, false);
    w->setEnabled(Control::cmb_model, false);
    // Set wherever a message has already been shown, so that the common failure exit does not add
    // a second one.
    bool told = false;
    auto failure = [&]() {
        // Every failure is told once: with its code when it has one.
        if (!told)
            MsgBox(D(25) + (Globals::CommErrorCode != 0 ? errorCodeText() : QString()), Mb::OKOnly | Mb::Critical);
        w->putmsg(QString());
        platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
        w->printer_unconnect();
        return false;
    };
    try {
        if (!w->MSComm1()->PortOpen())
            w->MSComm1()->setPortOpen(true);
        // Sent outside PortableCommand to wake the meter. What it answers is taken from the port
        // and only traced, so that it is not mistaken for the start of the reply to ":INFOR".
        w->MSComm1()->Output("zzzz");
        Util::TraceSent(QStringLiteral("zzzz"));
        Util::TraceReceived(w->MSComm1()->Input());
        SetPortableBaudTimeOut();
        SetChannelCount(app::model());
        InitIonUnitNames();
        if (!PortableCommand(QStringLiteral(":INFOR"))) {
            told = failureTold();
            return failure();
        }
        Globals::RQ197XPortableConnected = true;
        w->setEnabled(Control::b_open, false);
        // Only the first seven characters are compared, so models that differ after them count as
        // the same. A mismatch closes the link before any setup or lot is read.
        if (RQ197XReply.Reply.left(7) != Globals::CurrentModel.left(7)) {
            Globals::CommErrorState = 255;
            MsgBox(D(122), Mb::OKOnly | Mb::Exclamation);
            told = true;
            return failure();
        }
        w->putmsg(D(295));
        if (!ReadSetups()) {
            told = failureTold();
            return failure();
        }
        ParseSetups();
        w->putmsg(D(289));
        const int16_t count = ReadLotDirectory();
        if (count < 0)
            return false;   // told and disconnected by the read
        if (count == 0) {
            // Entries left out were reported by ReadLotDirectory, so a message is due only if
            // there were none: the error code if one is set, otherwise the note that there are no
            // lots. Either way a connection without a listed lot is closed again.
            if (g_leftOut == 0) {
                if (Globals::CommErrorCode != 0)
                    MsgBox(D(25) + errorCodeText(), Mb::OKOnly | Mb::Critical);
                else
                    MsgBox(D(41), Mb::OKOnly | Mb::Exclamation);
            }
            w->putmsg(D(36));
            told = true;
            return failure();
        }
        w->setEnabled(Control::DelLotCmd, true);
        w->setEnabled(Control::b_settings, false);
        w->setEnabled(Control::b_exit, false);
        w->setEnabled(Control::b_getlot, true);
        w->setConnectCaption(D(4));
        w->setEnabled(Control::cmb_model, false);
        statusCaption(D(19));
        w->putmsg(D(37));
        return true;
    } catch (const basic::RuntimeError& e) {
        if (e.number() == basic::Err::DialogCancelled)
            return false;
        // Without a communication code the runtime error itself is shown; with one, the failure
        // exit shows the code, so the user gets one message in both cases.
        if (Globals::CommErrorCode == 0) {
            MsgBox(QString::number(e.number()) + QStringLiteral("   RQ197X.PortableConnect - ")
                       + e.description(),
                   Mb::OKOnly | Mb::Critical);
            told = true;
        }
        return failure();
    }
}

// ---- transfer ----------------------------------------------------------------------------

int16_t DownloadLot(int16_t row)
{
    PortableView* w = portableView();
    if (!w || row < 1 || row > RQ197XLotCount)
        return 0;
    // A copy, so that name, size and record count stay the same through the whole transfer even if
    // the table changes meanwhile.
    const RQ197XLot lot = RQ197XLots[size_t(row)];
    if (lot.Name.trimmed().isEmpty())
        return 0;
    platform::ui::HourglassGuard pointer;
    portable::LotProgress progress(w->statusPanel());
    RQ197XLotInfo.Channel = 0;
    const QString path = QDir(Globals::AppFolder).filePath(kTransferFile);
    // Removes the file or a link planted in its place, never its target.
    QFile::remove(path);
    w->setEnabled(Control::DelLotCmd, false);

    auto failTail = [&]() -> int16_t {
        if (!failureTold())
            MsgBox(D(25) + (Globals::CommErrorCode != 0
                                ? QStringLiteral("  Errorcode = ") + QString::number(Globals::CommErrorCode)
                                : QString()),
                   Mb::OKOnly | Mb::Critical);
        progress.stop();
        w->putmsg(QString());
        w->printer_unconnect();
        return 0;
    };

    try {
        // The directory's own name, blanks kept.
        if (!PortableCommand(QStringLiteral(":LOGGR") + HexEncodeText(lot.Name)))
            return failTail();
        const QString first = firstLetter(RQ197XReply.Reply);
        // Only a plain status reply means that no lot follows, and the download then ends without
        // a message. A Hex reply that begins with the byte of one of these letters is lot data and
        // goes on to be stored.
        if (!RQ197XReply.Hex && (first == u"W" || first == u"N" || first == u"O")) {
            progress.stop();
            w->setEnabled(Control::DelLotCmd, true);
            return 0;
        }
        // What is kept: the header and at most kMaxLotRecords records. The
        // loop gives up on a lot that goes on well past its announced size.
        const qint64 keep = kLotHeaderBytes + qint64(std::clamp<int32_t>(lot.RecordCount, 0, kMaxLotRecords))
                                                  * kLotRecordBytes;
        // A quarter above the announced size plus 4096, leaving room for checksum characters: 3538
        // gives 4422 + 4096 = 8518. An announced size below the header counts as 338, so even size
        // 0 allows 422 + 4096 = 4518.
        const qint64 limit = std::max<qint64>(qint64(lot.Size), kLotHeaderBytes) * 5 / 4 + 4096;
        QString bytes;
        qint64 received = 0;
        // Counts every reply in full, also when nothing more is kept. The limit therefore still
        // stops a lot that goes on after the kept bytes have reached their maximum. The last piece
        // kept is cut to fit exactly.
        auto store = [&](const QString& reply) {
            received += reply.size();
            const QString p = piece(reply);
            if (bytes.size() < keep)
                bytes += p.left(keep - bytes.size());
        };
        store(RQ197XReply.Reply);
        bool unended = false;
        for (;;) {
            if (received > limit) {
                unended = true;
                break;
            }
            if (!PortableCommand(QStringLiteral(":NEXTR"))) {
                // Replaces whatever code the command left, so a transfer broken off between blocks
                // is reported as 12.
                Globals::CommErrorCode = 12;
                return failTail();
            }
            if (isEndReply())
                break;
            store(RQ197XReply.Reply);
            // A size of zero gives no total to measure against. The received count includes the
            // checksum characters, so it can run past the announced size.
            if (lot.Size != 0)
                progress.show(received, qint64(lot.Size));
        }
        // The lot as it came stays in the application folder; written
        // through a new file, so a link planted there is replaced, not
        // followed.
        basic::PassOver([&] {
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                // Each character stands for one byte, so Latin-1 writes the bytes as they came;
                // the file takes its final name only at the commit.
                file.write(bytes.toLatin1());
                file.commit();
            }
        });
        progress.stop();
        LotDecodeReport report;
        if (ParseLotData(bytes, lot.RecordCount, &report) != 0) {
            MsgBox(D(566), Mb::OKOnly | Mb::Critical);
        } else {
            FillLotWindow(lot.Name.trimmed());
            // The shortfall is measured against the clamped count, so a lot of 6000 records that
            // decoded 5000 gets only the message about the maximum and not the one about missing
            // records.
            const int32_t wanted = std::clamp<int32_t>(report.announced, 0, kMaxLotRecords);
            if (report.announced > kMaxLotRecords)
                MsgBox(Util::FormatMessage(D(564), {QString::number(report.announced), QString::number(kMaxLotRecords)}),
                       Mb::OKOnly | Mb::Exclamation);
            if (report.decoded < wanted)
                MsgBox(Util::FormatMessage(D(565), {QString::number(report.decoded), QString::number(wanted)}),
                       Mb::OKOnly | Mb::Exclamation);
        }
        if (unended)
            MsgBox(D(563), Mb::OKOnly | Mb::Exclamation);
        w->setEnabled(Control::DelLotCmd, true);
        return 0;
    } catch (const basic::RuntimeError&) {
        progress.stop();
        return 0;
    }
}

// ---- deletion ---------------------------------------------------------------------------

int16_t CountSelectedLots()
{
    for (RQ197XLot& lot : RQ197XLots)
        lot.Selected = false;
    if (platform::book::F1Book* book = lotList()) {
        for (int k = 0; k < book->SelectionCount(); ++k) {
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            book->GetSelection(k, r1, c1, r2, c2);
            // A range may come with its ends reversed, and the marking loop below needs the
            // smaller row first.
            if (r1 > r2)
                std::swap(r1, r2);
            // A range that reaches outside the listed lots is passed over as a whole, not clipped,
            // which also keeps the index below inside the table.
            if (r1 < 1 || r2 > RQ197XLotCount)
                continue;
            for (int r = r1; r <= r2; ++r)
                RQ197XLots[size_t(r)].Selected = true;
        }
    }
    // Counts marks, not ranges, so a lot in two overlapping ranges counts once: rows 2 to 4 and 3
    // to 5 give 4.
    int16_t count = 0;
    for (int i = 1; i <= RQ197XLotCount; ++i)
        if (RQ197XLots[size_t(i)].Selected)
            ++count;
    return count;
}

namespace {

// Sends one delete command and reports 0 only if the reply begins with "O". The lot table and the
// list are not changed here; ReadLotDirectory has to run again before they show what the meter
// still holds.
int16_t deleteBy(const QString& command, bool keepCaption)
{
    PortableView* w = portableView();
    if (!w || !PortableLinkOpen())
        return 1;
    // The call returns the message shown until now, so that it can be put back afterwards.
    const QString kept = w->putmsg(D(306));
    // Set for the time of the command and cleared after both outcomes, once the hourglass has been
    // released.
    RQ197XBusy = true;
    int16_t result = 1;
    {
        platform::ui::HourglassGuard pointer;
        if (PortableCommand(command)) {
            result = firstLetter(RQ197XReply.Reply) == QLatin1String("O") ? 0 : 1;
            w->putmsg(keepCaption ? kept : QString());
        } else {
            if (!failureTold())
                MsgBox(D(25), Mb::OKOnly | Mb::Critical);
            w->printer_unconnect();
        }
    }
    RQ197XBusy = false;
    return result;
}

} // namespace

// The name goes out with its blanks, as the directory gave it, because it identifies the lot to
// the meter. The earlier message is put back, so a run of deletions does not wipe it.
int16_t DeleteLot(const RQ197XLot& lot)
{
    return deleteBy(QStringLiteral(":DELTS") + HexEncodeText(lot.Name), true);
}

// Names no lot and needs no marks; on an answer from the meter the message line is left empty.
int16_t DeleteAllLots()
{
    return deleteBy(QStringLiteral(":DELAS"), false);
}

} // namespace RQ197X
