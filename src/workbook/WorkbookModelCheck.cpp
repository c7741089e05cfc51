/*
 * Decides from the header cells of an opened workbook whether its model and layout fit the
 * requested mode. The model name in cell (3, 2) picks the branch, and further cells then settle
 * the result: 0 accepts the file, and -1, -3 or 255 refuse it. For two of the models it also
 * stores channel and ion texts in globals along the way. Every refusal shows one message before
 * the code is returned.
 */
#include "workbook/WorkbookModelCheck.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelGroups.h"
#include "core/link/BenchGlobals.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"

#include <QStringList>

namespace KTXYZCode {

bool IsLotLabel(const QString& cell)
{
    // Trimming both sides lets " Lot number " match; the fixed English label passes whatever
    // dictionary text 20 holds.
    const QString label = cell.trimmed();
    return label == Globals::DictTexts.value(20).trimmed() || label == QLatin1String("Lot number");
}

int16_t CheckWorkbookModel(workbook::Book& book, int16_t mode)
{
    using platform::ui::MsgBox;
    namespace Mb = platform::ui::Mb;
    const auto D = [](int n) { return Globals::DictTexts.value(n); };
    // Stays 255 when no branch handles the model and mode together, for example "RQ 794" in mode
    // 6.
    int16_t r = 255;
    // Kept untrimmed, so "RQ 1977" with a trailing blank misses the exact comparisons below.
    const QString m = book.TextRC(3, 2);
    static const QStringList ktxyz = {QStringLiteral("RQ 794"), QStringLiteral("RQ 797"), QStringLiteral("RQ 799"),
                                      QStringLiteral("KT 704"), QStringLiteral("KT 724"), QStringLiteral("KT 734"),
                                      QStringLiteral("KT 754"), QStringLiteral("KT 640")};
    // Mode 1 refuses only when (3, 3) differs from text 286 and (5, 3) equals text 134; mode 3
    // refuses KT 640 whatever its cells hold.
    if (ktxyz.contains(m)) {
        if (mode == 1)
            r = (book.TextRC(3, 3) == D(286) || book.TextRC(5, 3) != D(134)) ? 0 : -1;
        else if (mode == 3)
            r = (m != QLatin1String("KT 640") && book.TextRC(5, 3) == D(150)) ? 0 : -3;
    } else if (m == QLatin1String("RQ 1977") || m == QLatin1String("RQ 1979")) {
        if (mode == 3 || mode == 6) {
            if (mode == 3)
                r = book.TextRC(5, 1).trimmed() == D(544) ? -3 : 0;
            else
                r = IsLotLabel(book.TextRC(5, 1)) ? 0 : -1;
            // The number in (5, 4) picks the column of row 13: 0 or 2 takes column 5, 1 takes
            // column 4, 3 takes column 6 and also the ion text. Another value leaves both globals
            // as they were, and they are filled even when r already refuses the file.
            const int k = int(book.NumberRC(5, 4));
            auto& ion = Globals::FileIonUnits[0];
            if (k == 0 || k == 2) {
                Globals::FileChannelTexts[0] = book.TextRC(13, 5);
                ion.First.clear();
            } else if (k == 1) {
                Globals::FileChannelTexts[0] = book.TextRC(13, 4);
                ion.First.clear();
            } else if (k == 3) {
                Globals::FileChannelTexts[0] = book.TextRC(13, 6);
                ion.First = book.TextRC(15, 4);
            }
        }
    } else if (bench::IsThermometer(m) && m == m.trimmed()) {
        r = 0;
    } else if (mode == 1 && (bench::IsRQ77X(m) || bench::IsRQ98X(m) || bench::IsTurbidity(m) || bench::IsRQ556XX(m)
                             || bench::IsRQ988(m))) {
        // The RQ 779, RQ 776, RQ 98X, TZ 9444-77, RQ556XX and RQ 988 files the
        // bench window saves itself.
        r = 0;
    }
    if (r != 0) {
        const bool portable = Globals::PortableMode == 1;
        // A file of a model this window opens in no mode: choosing its model
        // would not help, so the message names the model and says so.
        const QString held = m.trimmed();
        // Uses the trimmed name, so a model refused only for stray blanks can still count as one
        // that opens here.
        const bool opensHere = ktxyz.contains(held) || held == QLatin1String("RQ 1977")
                               || held == QLatin1String("RQ 1979") || bench::IsThermometer(held)
                               || (!portable && (bench::IsRQ77X(held) || bench::IsRQ98X(held) || bench::IsRQ988(held)));
        // An empty model cell gets one of the general messages, as there is no name to insert.
        if (!opensHere && !held.isEmpty())
            MsgBox(Util::FormatMessage(D(596), {held}), Mb::OKOnly | Mb::Critical, D(portable ? 240 : 358));
        else if (portable)
            MsgBox(D(250) + QLatin1Char('\r') + D(251), Mb::OKOnly | Mb::Critical, D(240));
        else
            MsgBox(D(367) + QLatin1Char('\r') + D(368), Mb::OKOnly | Mb::Critical, D(358));
    }
    return r;
}

} // namespace KTXYZCode
