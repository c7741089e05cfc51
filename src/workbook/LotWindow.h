#pragma once
// The lot windows: one lot (readings downloaded from a meter, reopened from a
// saved workbook or drawn from a measurement database) shown in a sheet with
// Save, Export, Print and Discard. Flot, Flot79X, Flot197X, Flot50277 and
// Flot53377 share this engine; each class is a row of LotWindowDesign plus
// the few steps in which it really differs (caption, save, close question,
// discard, unload, double click).
//
// Several lot windows can be open at once, each a child of the main window's
// MDI area. The code that fills a window reaches its members by the names
// below, in C++; they are Qt properties as well, for the tests.
//
// The values of a lot are changed only by a deliberate edit: a double click
// (or F2) opens a cell that holds something; a key typed at a current cell
// that holds something, or Delete over such cells, changes nothing. Empty
// cells take typing as usual.
//
// Unsaved data: every lot window keeps its own unsaved flag behind ToBeSaved.
// Saving, discarding or filling one window never changes the flag of another
// window or of the bench workbook (DataModified), so no window closes with
// unsaved data without asking.
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace platform::book { class F1Book; }
namespace platform::ui { class CommonDialog; }

namespace Globals {
// True while the program itself closes lot windows (an aborted download, a
// refused file); a lot window then closes without asking to save. The code
// that fills a window sets it False once the window is filled.
inline bool NoDiscardPrompt = false;
} // namespace Globals

namespace workbook {

// What a lot window uses of the window it works with: the main window
// (Fprinter) for most of them, the bench window (Fbench) for the dialog and
// the model list of the RQ 50277 lot window.
class LotHost {
public:
    virtual ~LotHost() = default;
    // The MDI area the lot windows open in (nullptr: they open on their own).
    virtual QMdiArea* mdiArea() = 0;
    // The common dialog of the window (dlg_lot).
    virtual platform::ui::CommonDialog& dlg_lot() = 0;
    // Enabled state of b_getlot, b_open and cmb_model.
    virtual void setGetLotEnabled(bool on) = 0;
    virtual void setOpenEnabled(bool on) = 0;
    virtual void setModelListEnabled(bool on) = 0;
};

// The main window's side (Fprinter) and the bench window's side (Fbench).
// Until something else is installed they act on the loaded Fprinter and
// Fbench. Installing nullptr gives back the default; the caller keeps
// ownership of what it installs.
LotHost& mainLotHost();
void setMainLotHost(LotHost* host);
LotHost& benchLotHost();
void setBenchLotHost(LotHost* host);

// The number of value channels of the selected portable model (nch of the
// portable command set); 0 while no portable command set is loaded, as in
// Bench-Top operation. The portable link installs its source.
int16_t PortableChannelCount();
void setPortableChannelCountSource(std::function<int16_t()> source);

// Dictionary entries of the lot windows' texts in the section loaded for the
// operation that runs: the same number means something else in [Bench] and
// [Printer], so each operation has its own row.
struct LotTexts {
    int caption;      // "Lot", followed by " - " and the lot number
    int save;
    int print;
    int exportFile;
    int discard;
    int plot;
    int question;     // close question after the caption and ": "
};
inline constexpr LotTexts PortableLotTexts{174, 27, 28, 29, 30, 52, 23};
inline constexpr LotTexts BenchLotTexts{391, 8, 9, 36, 392, 52, 390};
// The row of the operation that runs (Globals::PortableMode).
const LotTexts& OperationLotTexts();
// Caption the file opener gives a window holding a reopened workbook file.
inline constexpr int ReopenedFileCaption = 72;

// Places and sizes in twips.
struct TwipsBox {
    double left = 0, top = 0, width = 0, height = 0;
};

// One row per lot window class.
struct LotWindowDesign {
    const char* name;           // class name, also the window's objectName
    double width, height;       // designed window size
    TwipsBox sheet;             // Sheet1
    TwipsBox header;            // F1Book2 (hidden)
    double buttonWidth, buttonHeight, buttonTop;
    // Lefts of b_print, b_save, b_export, b_discard, b_plot.
    std::array<double, 5> buttonLefts;
    // Logger load: the window becomes Sheet1's width + 200 wide and b_plot
    // is enabled.
    bool loggerLoad;
    // The close question carries the question-mark icon.
    bool questionIcon;
    // ToBeSaved is a 16-bit flag stored unchanged, and the close question is
    // asked only when it reads exactly True (-1) (logger windows); otherwise
    // it is a Boolean.
    bool flagStoredUnchanged;
    // CurrentLotNumber reads 1 with "Y 791" or "RQ 56246-77" selected.
    bool lotNumberOneForSomeModels;
    // Dialog and model list are the bench window's (else the main window's).
    bool benchSide;
    // Discard and Unload give the main window back its model list and Open
    // button (the RQ 79X and RQ197X lot windows).
    bool givesBackOpen;
    // The logger model whose selection allows the close question (nullptr:
    // any model).
    const char* ownModel;
};

class LotWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int CurrentLotNumber READ CurrentLotNumber WRITE setCurrentLotNumberValue)
    Q_PROPERTY(QVariant ToBeSaved READ ToBeSavedValue WRITE setToBeSavedValue)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString Tag MEMBER Tag)
    Q_PROPERTY(double Width READ WidthTwips WRITE setWidthTwips)
    Q_PROPERTY(double Height READ HeightTwips WRITE setHeightTwips)

public:
    ~LotWindow() override;

    // Controls reached by name by the filling code.
    platform::book::F1Book* Sheet1 = nullptr;   // the lot's readings
    platform::book::F1Book* F1Book2 = nullptr;  // hidden header workbook
    QPushButton* b_print = nullptr;
    QPushButton* b_save = nullptr;
    QPushButton* b_export = nullptr;
    QPushButton* b_discard = nullptr;
    QPushButton* b_plot = nullptr;              // hidden for the window's whole life
    // Free text of the filling code ("REVIEW" for database views).
    QString Tag;

    // The close check: true when the window may close. Run by the window's
    // own close request only.
    Q_INVOKABLE bool can_discard();

    // The unsaved flag: -1 (True) or 0 (False); see flagStoredUnchanged.
    int16_t ToBeSaved() const { return m_toBeSaved; }
    void setToBeSaved(bool value);
    void setToBeSavedFlag(int16_t value);

    // The lot number (0 until set). The read follows the window's rule.
    int16_t CurrentLotNumber() const;
    void setCurrentLotNumber(int16_t n);
    // The number as stored.
    int16_t StoredLotNumber() const { return m_lotNumber; }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // Load runs once: at the first Show or Load call (what touching a
    // control did).
    void Load();
    bool isLoaded() const { return m_loaded; }
    // Opens the window in the main window's MDI area (on its own when there
    // is none) and shows it; loads it first. While the user types into a
    // control of another window, the window shows without taking the keys
    // (platform/ui/OpenedByProgram.h).
    void Show();
    // Asks the window to close (close box, Discard, the main window's exit and
    // code all come here); false when the close was refused. A window closed
    // through QWidget::close() takes its MDI frame with it.
    bool Close();

    // The window's outer size in twips, as the filling code reads and sets it.
    double WidthTwips() const;
    void setWidthTwips(double twips);
    double HeightTwips() const;
    void setHeightTwips(double twips);

    // The MDI sub-window the window lives in, nullptr when on its own.
    QMdiSubWindow* subWindow() const;

    const LotWindowDesign& design() const { return m_design; }

protected:
    LotWindow(const LotWindowDesign& design, QWidget* parent);

    // Steps in which the classes differ.
    // Caption and button captions at load.
    virtual void loadCaptions();
    // The Save button's save: -1 written, 0 dialog cancelled, 99 failed.
    virtual int16_t saveLot();
    // The save of the close question's Yes (the Save button's own by default).
    virtual int16_t saveOnClose() { return saveLot(); }
    // Whether the close question may be shown at all (false refuses the
    // close without a message).
    virtual bool mayAskOnClose() const { return true; }
    virtual QString closeQuestion() const;
    // After the Discard button's close request, closed or not.
    virtual void afterDiscard();
    // After a close that was not cancelled.
    virtual void unload();
    // The column whose cells a double click unlocks (0: none).
    virtual int remarksColumn() const;
    // Mouse button pressed over Sheet1.
    virtual void sheetMouseDown(int button);

    // The single-sheet save of the workbook layer through the window's dialog
    // (failures are shown and answer 99).
    int16_t saveSheet();
    // The host of the window's dialog and model list.
    LotHost& dialogHost() const;
    platform::ui::CommonDialog& dialog() const;
    // Button captions from dictionary entries.
    void setButtonCaptions(const LotTexts& t);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void b_save_Click();
    void b_export_Click();
    void b_print_Click();
    void b_discard_Click();
    void b_plot_Click();
    void Sheet1_DblClick(int row, int col);
    void Sheet1_EndEdit();
    void Form_Activate();
    void Form_Resize();
    void placeControls();
    void attachToSubWindow();
    QWidget* outer() const;

    QVariant ToBeSavedValue() const;
    void setToBeSavedValue(const QVariant& value);
    void setCurrentLotNumberValue(int n);

    const LotWindowDesign& m_design;
    int16_t m_toBeSaved = 0;
    int16_t m_lotNumber = 0;
    bool m_loaded = false;
    bool m_unloaded = false;
    QMdiSubWindow* m_watched = nullptr;
    // Places of the controls in twips (applied to the widgets).
    TwipsBox m_sheet;
    std::array<TwipsBox, 5> m_buttons{};
};

// The logger lot windows: the column rule of a double click follows LotType,
// and the close question is asked only while the window's own model is
// selected.
class LoggerLotWindow : public LotWindow {
    Q_OBJECT
    Q_PROPERTY(qint16 LotType MEMBER LotType)

public:
    // Record layout of the sheet: 1 downloaded lot numbered 0, 2 downloaded
    // lot with a number, 3 records of a measurement database.
    int16_t LotType = 0;

protected:
    using LotWindow::LotWindow;
    bool mayAskOnClose() const override;
    int remarksColumn() const override;
};

// The lot windows of a meter's channel (Flot79X, Flot197X): the filling code
// describes the lot through the public variables; the window changes none of
// them.
class ChannelLotWindow : public LotWindow {
    Q_OBJECT
    Q_PROPERTY(qint16 CurrentLotNum READ StoredLotNumber WRITE setCurrentLotNumber)
    Q_PROPERTY(qint16 StoredLotNo MEMBER StoredLotNo)
    Q_PROPERTY(QString Channel MEMBER Channel)
    Q_PROPERTY(qint16 LogType MEMBER LogType)
    Q_PROPERTY(qint16 LotMode MEMBER LotMode)

public:
    // CurrentLotNum is the lot number shown: the storage of CurrentLotNumber,
    // read as stored whatever the model.
    // Number of the lot as the meter stores it (set by the file opener).
    int16_t StoredLotNo = 0;
    // The channel or name of the lot, used in the caption.
    QString Channel;
    // 5 for a lot downloaded from the meter, 6 for a reopened file, 0 until set.
    int16_t LogType = 0;
    // Mode code of the lot.
    int16_t LotMode = 0;

protected:
    using LotWindow::LotWindow;
};

// The designs of the lot window classes.
extern const LotWindowDesign FlotDesign;
extern const LotWindowDesign Flot79XDesign;
extern const LotWindowDesign Flot197XDesign;
extern const LotWindowDesign Flot50277Design;
extern const LotWindowDesign Flot53377Design;

// The selected model, trimmed.
QString TrimmedModel();

} // namespace workbook
