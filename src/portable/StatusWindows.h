#pragma once
// The two windows of Portable operation that show what the status read
// found: the status window Fstatus with its status sheet FB1Sts (one row per
// lot of the connected meter) and the GLP window frmGLP with the meter's
// calibration report in a read-only plain-text box.
#include <QWidget>

class QPlainTextEdit;

namespace platform::book {
class F1Book;
}

class Fstatus : public QWidget {
    Q_OBJECT
public:
    explicit Fstatus(QWidget* parent = nullptr);
    ~Fstatus() override;
    // The loaded status window, or nullptr.
    static Fstatus* instance();

    platform::book::F1Book* FB1Sts = nullptr;
};

class FrmGlp : public QWidget {
    Q_OBJECT
public:
    explicit FrmGlp(QWidget* parent = nullptr);
    ~FrmGlp() override;
    static FrmGlp* instance();
    // The loaded GLP window, loaded (and shown beside the status window)
    // when it is not.
    static FrmGlp* load();

    // Meter texts go only into this plain-text box.
    QPlainTextEdit* txtGLP = nullptr;
};
