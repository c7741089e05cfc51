#pragma once
// The bench window as the turbidity meter and the RQ556XX family see it: the
// port, the workbook, the LCD panel, the instrument-information frame, the
// buttons and timers they switch, and the few window procedures they call.
// The bench window fills it (MeterPanelOf); a test may fill it from any
// widgets. The families never include the window itself.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace platform::comm { class MSComm; }
namespace platform::book { class F1Book; }

namespace bench {

class Fbench;

struct MeterPanel {
    QWidget* window = nullptr;
    platform::comm::MSComm* port = nullptr;
    platform::book::F1Book* book = nullptr;
    QFrame* SSPanel1 = nullptr;
    QFrame* SSPanel2 = nullptr;
    std::array<QLabel*, 4> LCD{};
    std::array<QLabel*, 4> um{};
    QGroupBox* fraInstInfo = nullptr;
    QLabel* lblInstInfo = nullptr;
    QGroupBox* Channelfrm = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QComboBox* cmb_model = nullptr;
    QPushButton* btnGetLot = nullptr;
    QPushButton* b_logsample = nullptr;
    QPushButton* b_autolog = nullptr;
    QPushButton* b_exit = nullptr;
    QPushButton* b_open = nullptr;
    QPushButton* b_connect = nullptr;
    QPushButton* b_settings = nullptr;
    QPushButton* b_save = nullptr;
    QPushButton* b_export = nullptr;
    QPushButton* b_print = nullptr;
    QPushButton* b_clear = nullptr;
    QPushButton* b_help = nullptr;
    QPushButton* b_about = nullptr;
    QPushButton* b_plot = nullptr;
    QTimer* tmr_lcd = nullptr;
    QTimer* tmrSBTWatchdog = nullptr;
    std::array<QLineEdit*, 10> Text{};   // Text1..Text10

    // Fbench.putmsg: the status text at once; returns the former one.
    std::function<QString(const QString&)> putmsg;
    // Fbench.enable_timer; returns the former state.
    std::function<bool(bool)> enable_timer;
    std::function<void()> lcd_clear;
    std::function<void()> autolog_start;
    std::function<void()> autolog_stop;
    // The window's ToBeSaved property (sets DataModified).
    std::function<void(bool)> setToBeSaved;
};

// The panel of a bench window.
MeterPanel MeterPanelOf(Fbench& w);
// The panel of the bench window now loaded; nullopt when none is.
std::optional<MeterPanel> CurrentMeterPanel();

// Shows the screen pointer given for its lifetime and puts the former one
// back at its end.
class PointerKeeper {
public:
    explicit PointerKeeper(int pointer);
    ~PointerKeeper();
    PointerKeeper(const PointerKeeper&) = delete;
    PointerKeeper& operator=(const PointerKeeper&) = delete;

private:
    int m_saved;
};

// The instrument-information frame showing text, placed `gap` twips right
// of the LCD panel and 100 below its top, captioned: its word-wrapping label
// is the design width (2685 twips) times widthFactor wide and as high as the
// text needs, in a box that shows it whole where the window leaves the grid
// room below it and scrolls it otherwise; the frame round the box. An empty
// text hides the frame.
void ShowInstInfoFrame(const MeterPanel& p, const QString& caption, const QString& text, double gap,
                       double widthFactor);
// The frame back at its design size with its label, hidden.
void HideInstInfoFrame(const MeterPanel& p);

// Enables or disables the controls given (null ones are passed over).
void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled);
// Reads what the port holds and traces it as received.
QByteArray TakeInput(platform::comm::MSComm& port);
// The row of table Bench named by the model list into BenchCommands (the
// table opened when it is closed); kept when no row matches.
void LoadPanelCommands(const MeterPanel& p);

// The ten buttons the autolog switches off while it runs and on again after:
// Open, Connect, Settings, Save, Export, Print, Clear, Help, About, Plot.
void SetAutologButtons(const MeterPanel& p, bool enabled);

} // namespace bench
