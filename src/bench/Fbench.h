#pragma once
// Fbench: the bench window of Bench-Top operation, the main window's MDI
// child. It reads and writes its settings, lists the bench models of table
// Bench, runs the acquisition clock and autolog, logs samples, changes the
// model, opens, saves, exports, prints and plots its workbook, and ends the
// program through its exit sequence.
//
// The controls are public members under their own names; the meter families
// and the bench link work on them and on the public methods (putmsg,
// enable_timer, autolog_stop, bench_unconnect, lcd_clear, ...). The family
// calls of the clock and the buttons go through bench::link() (BenchHooks.h).
#include "bench/BenchClock.h"

#include "platform/ui/CommonDialog.h"

#include "workbook/BenchWindow.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace platform::book { class F1Book; class Workbook; }
namespace platform::comm { class MSComm; }

namespace bench {

class Fbench : public QWidget {
    Q_OBJECT
public:
    explicit Fbench(QWidget* parent = nullptr);
    // The bench window now loaded, or nullptr (one at a time).
    static Fbench* current();
    ~Fbench() override;

    // ---- controls ------------------------------------------------------
    platform::comm::MSComm* MSComm1 = nullptr;     // the bench serial port
    platform::book::F1Book* F1Book1 = nullptr;     // the bench workbook
    // The header workbook: a workbook only, never shown.
    std::unique_ptr<platform::book::Workbook> F1Book2;
    platform::ui::CommonDialog dlg_lot;

    QFrame* SSPanel1 = nullptr;                    // LCD panel
    std::array<QLabel*, 4> LCD{};
    std::array<QLabel*, 4> um{};
    QLabel* RQ79XMsgLabel = nullptr;               // warning of the KT 7X4 group
    QFrame* ThermoSSPanel = nullptr;               // LCD panel of the thermometers
    std::array<QLabel*, 3> ThermoLcd{};            // main value, second and third value
    std::array<QLabel*, 3> ThermoUM{};             // their units
    QLabel* Msg1Label = nullptr;                   // what the main value is
    QLabel* AvgMsgLabel = nullptr;                 // REL / AVG
    QLabel* HoldMsgLabel = nullptr;                // HOLD / MEM REC
    QLabel* T1MsgLabel = nullptr;                  // label of the second value
    QLabel* T2MsgLabel = nullptr;                  // label of the third value
    QLabel* ProbeTypeLabel = nullptr;
    std::array<QFrame*, 2> RQ197XLCDPanel{};
    QFrame* SSPanel2 = nullptr;                    // frame of F1Book1
    QFrame* SSPanel3 = nullptr;                    // bottom strip
    QLabel* status = nullptr;

    QGroupBox* Frame1 = nullptr;                   // instrument settings
    // Row n of Frame1: the caption Labeln beside the text box Textn.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QLineEdit* Text10 = nullptr;
    QGroupBox* fraInstInfo = nullptr;
    QPlainTextEdit* txtInstInfo = nullptr;
    QLabel* lblInstInfo = nullptr;
    QGroupBox* Channelfrm = nullptr;               // pH / mV choice
    std::array<QRadioButton*, 2> Option1{};
    std::array<QLabel*, 3> ChannelLabel{};         // 1 and 2 used
    QLabel* Label11 = nullptr;                     // hidden; its font serves the Greek dictionary
    QLabel* Image1 = nullptr;

    QComboBox* cmb_model = nullptr;
    QPushButton* b_settings = nullptr;
    QPushButton* b_connect = nullptr;
    QPushButton* b_autolog = nullptr;
    QPushButton* b_logsample = nullptr;
    QPushButton* b_exit = nullptr;
    QPushButton* b_save = nullptr;
    QPushButton* b_export = nullptr;
    QPushButton* b_print = nullptr;
    QPushButton* b_clear = nullptr;
    QPushButton* b_help = nullptr;
    QPushButton* b_about = nullptr;
    QPushButton* b_open = nullptr;
    QPushButton* b_plot = nullptr;
    QPushButton* btnGetLot = nullptr;
    QPushButton* b_LOG_Download = nullptr;
    QPushButton* LogCmd = nullptr;
    QPushButton* FunctionCmd = nullptr;
    QPushButton* GLPCmd = nullptr;
    QPushButton* ShowDBCmd1 = nullptr;

    QTimer* tmr_lcd = nullptr;                     // acquisition clock, armed for its next step
    QTimer* tmrSBTWatchdog = nullptr;              // 30000 ms turbidity watchdog

    QMenu* LotsOperations = nullptr;
    QAction* ViewSelectedMeas = nullptr;
    QAction* ViewAllReadings = nullptr;
    QAction* SaveMeasDB = nullptr;
    QAction* LoadMeasDB = nullptr;
    QAction* EmptyDB = nullptr;
    QAction* SelectCriteria = nullptr;
    QAction* TagsUpdate = nullptr;
    QMenu* ChangeRangeMenu = nullptr;
    QAction* smnuRes001 = nullptr;
    QAction* smnuRes01 = nullptr;
    QAction* mnumV = nullptr;
    QAction* mnuRelmV = nullptr;
    QAction* mnuEC = nullptr;
    QAction* mnuTDS = nullptr;
    QAction* mnuNaCl = nullptr;

    // The last sample: 0 the date, 1 the time, then one slot per reading.
    std::array<QString, 11> Readings{};

    // ---- public methods ----------------------------------------------------
    void autolog_start();
    void autolog_stop();
    bool bench_exit();
    void bench_unconnect();
    // Shows the message in the status panel at once; returns the former one.
    QString putmsg(const QString& message);
    // Puts back the message a putmsg replaced, painted with the next paint.
    void restoremsg(const QString& message);
    // Switches the clock; switching on always re-arms it. Returns whether it
    // was on before.
    bool enable_timer(bool on);
    void lcd_clear();
    void get_benchcmd();
    int16_t get_sample();
    void lcd_refresh();
    void sheet_refresh();
    void init_globals();
    void init_strings();
    void save_ini();
    void Bench_TimerUpdate();
    void UpdateModelAndProgram(platform::book::F1Book& book, platform::book::Workbook& buffer);
    int16_t SetComboModel(const QString& model) const;
    void SetStatusBarPosition(const QString& model);
    void RQ50277_LoadPopupMenuCaption();
    void SetModeFromSelectedSheet();
    void FormatFrame1();
    void SelectPhOption();
    void CloseAllOpenedForms();
    int16_t ClearSheet(bool ask);
    int16_t ClearSheetBeforeLogDownload(bool ask);
    int16_t ClearSheetBeforeInstrumentChange(bool ask);
    int16_t ClearSheetBeforeSampleLog(bool ask);
    void intesta_foglio();
    void SetF1BookWidth();
    void SetF1BookSheets();
    bool ToBeSaved() const;
    void setToBeSaved(bool value);

    // ---- event handlers --------------------------------------------------
    void Form_Load();
    // The close request; true lets the window go.
    bool Form_Unload();
    void Form_Resize();
    // Grows the controls whose captions the font in use does not fit (the
    // design positions and sizes are the least), and the window with them.
    void fitCaptions();
    // Cuts the grid's panel at the window's right edge.
    void keepGridInWindow();
    // The width from the grid panel's left edge to the window's right edge.
    double gridRoomTwips() const;
    void tmr_lcd_Timer();
    void tmrSBTWatchdog_Timer();
    void b_autolog_Click();
    void b_logsample_Click();
    void b_exit_Click();
    void b_connect_Click();
    void b_open_Click();
    void b_save_Click();
    void b_export_Click();
    void b_print_Click();
    void b_clear_Click();
    void b_plot_Click();
    void b_about_Click();
    void b_settings_Click();
    void GLPCmd_Click();
    void FunctionCmd_Click();
    void ShowDBCmd1_Click();
    void cmb_model_Click();
    void cmb_model_GotFocus();
    void LotsReview(bool all);
    void EmptyDB_Click();

    // The window as the workbook layer sees it.
    workbook::BenchWindow& workbookView();
    // Whether the model choice clears the workbook after a save prompt.
    bool clearBeforeModelChange() const { return m_clearBeforeModelChange; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WorkbookView;
    class Stepper;
    void buildControls();
    void connectEvents();
    void placeButtonsForModel(bool turbidity);
    void placeDatabaseButton();
    void restoreLiveLayoutAfterOpenError();
    void applyOpenedLayout(bool photometer);
    void readingUnavailable();
    // The display texts shown whole (FitDisplayText).
    void fitDisplays();
    // Starts tmr_lcd for the moment the next step of the model's clock is due.
    void armTimer();
    void revertModelChoice(const QString& previous);
    // The clearing of the model's workbook with its save prompt, as a model
    // choice runs it.
    int16_t clearForModel(const QString& model);
    void resetToOneSheet();
    void paintReading();
    void refreshForRow();
    void endProgram();
    // Closes the other windows of the MDI area (the lot windows, each with its
    // save question); false when one stays open.
    bool closeOtherWindows();
    int mainInnerWidthTwips() const;
    int mainInnerHeightTwips() const;

    std::unique_ptr<workbook::BenchWindow> m_view;
    std::unique_ptr<ClockActions> m_stepper;
    bool m_clearBeforeModelChange = false;
    bool m_keepReadings = false;
    bool m_inTick = false;
    bool m_exiting = false;
    bool m_fitting = false;
};

// A new bench window, loaded (its settings read and its model chosen).
Fbench* OpenBenchWindow(QWidget* parent);

} // namespace bench
