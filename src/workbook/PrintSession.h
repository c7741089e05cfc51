#pragma once
// A print session: while it lives, the sheets printed go into one document,
// one after the other (every sheet of a workbook into the one file or
// printer job that the first print dialog chose), and the workbook control
// on show keeps showing what it showed before the print while header blocks
// come and go in its sheets. A session opened inside another one adds to
// the outer one's document.
#include "workbook/Workbook.h"

#include <memory>

namespace workbook {

class PrintSession {
public:
    // `shown`: the workbook the user sees (held while the session lasts when
    // it is a control on show).
    explicit PrintSession(Book& shown);
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    // Prints the current sheet of `sheet` `copies` times on the printer that
    // `dialog` chose: into the open session's document, else one document
    // per copy. Raises basic::RuntimeError when the printer cannot be used.
    static void Print(Book& sheet, const CommonDialog& dialog, int copies);

    struct State;   // the printing code's own

private:
    std::unique_ptr<State> m_state;
};

} // namespace workbook
