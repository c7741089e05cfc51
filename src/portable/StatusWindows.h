#pragma once
// The two windows of Portable operation that show what the status read
// found: the status window Fstatus with its status sheet FB1Sts (one row per
// lot of the connected meter), a hidden scratch workbook F1Book2 and, for the
// RQ 53377, the popup menu of its logger database; and the GLP window frmGLP
// with the meter's calibration report in a read-only plain-text box.
#include "platform/ui/TextBox.h"

#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QGroupBox;

namespace platform::book {
class F1Book;
class Workbook;
}

class Fstatus : public QWidget {
    Q_OBJECT
public:
    explicit Fstatus(QWidget* parent = nullptr);
    ~Fstatus() override;
    // The loaded status window, or nullptr.
    static Fstatus* instance();

    // The popup menu at the mouse for the right button (2) only.
    void RQ53377_ShowPopupMenu(int button);
    // Makes the window as wide as the columns of its sheet need (row
    // numbers, columns, scroll bar), within the main window's area; the
    // sheet scrolls what the area cannot show. Run after each layout of the
    // sheet's columns.
    void FitToSheet();
    void RQ53377_LoadPopupMenuCaption();

    platform::book::F1Book* FB1Sts = nullptr;
    // Reopening saved lots: a workbook only, never shown.
    std::unique_ptr<platform::book::Workbook> F1Book2;
    QMenu* LotsOperations = nullptr;
    QAction* ViewSelectDatabase = nullptr;
    QAction* ViewEntireDatabase = nullptr;
    QAction* SaveDatabase = nullptr;
    QAction* LoadDatabase = nullptr;             // never shown
    QAction* EmptyDB = nullptr;
    QAction* SelectOption = nullptr;
    QAction* TagsUpdate = nullptr;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void viewDatabase(bool selected);
    void layoutSheet();
};

class FrmGlp : public QWidget {
    Q_OBJECT
public:
    explicit FrmGlp(QWidget* parent = nullptr);
    ~FrmGlp() override;
    static FrmGlp* instance();
    // The loaded GLP window, loaded (and shown beside the status window, or
    // beside the bench window's top panel for the bench families) when it
    // is not.
    static FrmGlp* load();

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    // Meter texts go only into this plain-text box (its text kept as set,
    // CR LF line ends included); the user can neither edit nor select them.
    platform::ui::TextBox* txtGLP = nullptr;

private:
    // The window grows, within the main window's area, until its report's
    // longest line and all its lines show, and its title whole.
    void fitToContent();
};
