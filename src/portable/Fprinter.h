#pragma once
// The main window Fprinter: the MDI frame of the program in both modes. In
// Bench-Top operation it only hosts the bench window (the shell's main
// window, which derives from it, opens that); in Portable operation it is the
// working window with its two toolbars and the portable model list.
#include "core/PortSettings.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/CommonDialog.h"

#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QMdiArea;
class QPushButton;
class Flot;
namespace workbook { class LotWindow; }
namespace portable { class LotProgress; }
namespace portable::lots { struct DecodedLot; }
namespace platform::comm { struct SilenceReply; }

namespace portable {
struct Packet3;
struct LotSelection;
}
namespace platform::book {
class F1Book;
class Workbook;
}

class Fprinter : public QMainWindow {
    Q_OBJECT
public:
    explicit Fprinter(QWidget* parent = nullptr);
    ~Fprinter() override;

    // The loaded main window, nullptr when none.
    static Fprinter* instance();

    // Window events.
    void MDIForm_Resize();
    void MDIForm_Unload();

    // Portable initialisation, settings, captions, shutdown.
    void init_globals();
    void LoadPrinter();
    void init_strings();
    void save_ini();
    void UnloadPrinter();
    // Sets the status panel's caption; returns the caption it replaced.
    QString putmsg(const QString& text);
    void ResizePrinter();
    void SetUpperButtonsStatus();

    // Commands.
    void cmb_model_Click();
    void b_settings_Click();
    void DBMenuCmd_Click();
    void DelLotCmd_Click();
    void b_about_Click();
    void b_exit_Click();

    // Portable link (src/portable/FprinterLink.cpp): protocol row, frames,
    // packet readers, identification, connect and disconnect.
    void get_printercmd();
    void req_cmd(const QString& cmd);
    bool set_cmd(const QString& cmd, const QString& par, bool mustwait);
    bool chk_answer();
    // numBytes 0: no expected length; maxBytes, without one, the longest
    // packet taken (0: any up to the reader's ceiling).
    bool get_packet(QString& buffer, int numBytes = 0, qint64 maxBytes = 0);
    int16_t get_packet_2(QString& buffer);
    // seen, when given, receives what actually arrived (a 2- or 3-character
    // payload is not a CAN or NAK there).
    int16_t GetPacket3(QString& buffer, portable::Packet3* seen = nullptr);
    QString get_token(QString& inpstr);
    bool set_baud();
    void mscomm1_OnComm();
    int Delay(int dtime);
    void b_connect_Click();
    bool Connect_501144();
    void printer_unconnect();
    bool printer_connect();
    bool get_status(bool& nolot);
    // Status reads of the portable families (FprinterStatus.cpp).
    bool GetStatusGeneric(bool& nolot);
    bool GetStatus_53347(bool& nolot);
    bool GetStatus_PH614(bool& nolot);
    bool GetStatus_53377(bool& nolot);
    bool GetGlp_PH614();
    bool RequestPacket3();
    // Headings of the status sheet.
    void intesta_status();
    void intesta_status_53377();
    // Every byte until `silenceMs` pass without new ones, traced; a meter
    // that never stops ends the read at maxBytes (or the time that many
    // take on the line, or maxMs when that is shorter and not 0), what
    // arrived kept and `bounded` set.
    platform::comm::SilenceReply CollectUntilSilence(int silenceMs, qint64 maxBytes, qint64 maxMs = 0);
    // Reads and traces everything waiting on the port; the text is dropped.
    void DrainInput();
    // The portable port keeps one request in flight (its OwedAnswers): an
    // exchange begins by letting what earlier requests may still be answered
    // come in, dropped and traced, before its own command goes out; its tries
    // are request frames sent with RequestTry, or set frames sent with the
    // answer check. SettleLine only lets the line settle, before a command
    // that waits for no answer.
    void BeginExchange(const platform::comm::AnswerShape& shape);
    void RequestTry(const QString& cmd);
    void SettleLine();
    // Before the end command of Disconnect and of the program's end: an
    // answer the meter still owes (a try that heard nothing in its window)
    // may yet come, late; the line is given one TimeOut of the row for it to
    // begin, then settles as before any command.
    void SettleBeforeEnd();
    // The shape of a text packet read by get_packet (numBytes and maxBytes as
    // there), its window the row's TimeOut and extraMs waited before the
    // read; the shape of a set frame's answer.
    platform::comm::AnswerShape TextPacketShape(int numBytes, qint64 maxBytes = 0, int extraMs = 0) const;
    platform::comm::AnswerShape SetFrameShape() const;
    // The shape of an STX/ETX packet read by get_packet_2 (its window the
    // row's TimeOut), and of a reply read by GetPacket3 (its window the
    // silence that ends it and extraMs waited before the read).
    platform::comm::AnswerShape FramedReplyShape(int tries = 1) const;
    platform::comm::AnswerShape Packet3Shape(int extraMs = 0) const;
    // Opens the serial trace window and switches the trace on.
    void ShowSerialTrace();

    // Lot download (src/portable/LotDownload.cpp): the Get Lot # dispatch,
    // the lot selection every family download starts from, the generic
    // download, and the lot windows of downloaded lots (LotWindows.cpp).
    void b_getlot_Click();
    bool get_lot();
    bool GetSelectedLot(portable::LotSelection& lot);
    void DecodeLotHeader(const QString& payload, portable::LotSelection& lot);
    void WriteLotSamples(const QString& payload, portable::LotSelection& lot);
    void WriteRQ566644Sample(const QString& reading, const QString& second, platform::book::Workbook& sheet,
                             int32_t row);
    void SetupLotWindow(const portable::LotSelection& lot, QWidget* lotWindow);
    void SetupLotWindow53377(const portable::LotSelection& lot, QWidget* lotWindow);
    void WriteLotRemarks(int entry, platform::book::Workbook& sheet);
    // RQ 53377 lot download (src/portable/RQ53377Lot.cpp).
    bool GetLot_53377();
    void ClearSamples_53377();
    bool ContainsDifferentTags_53377();
    // Tells the user how many samples of a lot could not be kept.
    void ReportLeftOutSamples(int32_t leftOut);
    // Reopening saved lot workbooks (src/portable/LotReopen.cpp).
    void b_open_Click();
    int16_t UpdateModelAndProgram(QWidget* lotWindow, platform::book::Workbook& sheet,
                                  platform::book::Workbook& headerBook);
    bool IsAutomaticLog(const QVariant& unused);
    void SetLotFileLayout(QWidget* lotWindow);
    void SetLotFileLayout53377(QWidget* lotWindow);
    // Lot downloads of the binary loggers and the single-lot meters
    // (src/portable/LotDownload2.cpp): true when a lot window was filled.
    bool GetLot_53914();   // RQ 53914, PH 614, RQ 53964
    // The earlier download of the same models, decoding while it receives;
    // no control runs it. True when the packet's byte sum was accepted.
    bool get_lot_2();
    bool GetLot_53314();   // RQ 53314, RQ 53394, RQ 53374
    bool GetLot_53341();   // RQ 53341, RQ 53347
    bool GetLot_55711();   // RQ 55711, RQ 53784, PH 984, RQ 53714
    bool GetLot_53704();
    bool GetLot_53604();   // RQ 53604, KT 640
    enum class BinaryLogger { PhLogger, Temperature, WideTemperature };
    enum class SingleLot { Flagged, RQ53704, Ranged };
    bool GetBinaryLoggerLot(BinaryLogger family);
    bool GetSingleLot(SingleLot family);
    // Every byte of a lot reply until silenceMs pass without new ones, after
    // the pause of cmd2cmddelay; the progress follows expected.
    // With `end`, the reply is read as the answer owed to the request sent
    // last (the port's OwedAnswers): a start heard before is joined to what
    // comes, and the read ends once it holds a whole answer or bytes that
    // can be none.
    QByteArray ReceiveLotReply(int silenceMs, qint64 expected, bool traceChunks, portable::LotProgress& progress,
                               const platform::comm::AnswerEnd& end = {});
    // A new lot window laid out for the selection and filled with the lot.
    Flot* OpenDecodedLot(const portable::LotSelection& selection, const portable::lots::DecodedLot& lot);
    void WriteLotCells(workbook::LotWindow* window, const portable::lots::DecodedLot& lot);

    QMdiArea* mdiArea() const { return m_mdi; }

    // Controls.
    QFrame* SSPanel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* b_settings = nullptr;
    QPushButton* b_connect = nullptr;
    QPushButton* b_getlot = nullptr;
    QPushButton* b_open = nullptr;
    QPushButton* DBMenuCmd = nullptr;
    QPushButton* b_exit = nullptr;
    QFrame* SSPanel2 = nullptr;
    QLabel* status = nullptr;
    QPushButton* b_help = nullptr;
    QPushButton* DelLotCmd = nullptr;
    QPushButton* b_about = nullptr;
    QComboBox* cmb_model = nullptr;
    QLabel* Label1 = nullptr;

    // The portable port (its OnComm event belongs to the portable link).
    platform::comm::MSComm* MSComm1 = nullptr;

    // Open and save dialogs of the lot windows and lot operations.
    platform::ui::CommonDialog dlg_lot{this};

    // Set by the port's break event; the packet readers stop while it is set.
    bool CommuBreak = false;
    // What the port's event handler read while CommuBreak was set.
    QString BreakDiscard;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The upper toolbar's buttons at their places for the model, each as wide
    // as its design or as its caption needs.
    void placeUpperButtons();
    // Runs a command that talks to the meter under the window's link guard,
    // Disconnect its ending control; once ended, the window disconnects.
    void runOnLink(const std::function<void()>& handler);
    bool closeChildWindows();

    QMdiArea* m_mdi = nullptr;
    bool m_unloaded = false;
    // Port settings of 8944.ini refused at start, told once the dictionary
    // is loaded.
    QList<Globals::RefusedSetting> m_refusedSettings;
};
