// The bench window's procedures kept from earlier versions: thin calls of
// the routines in bench/legacy/ on the window's controls and its link.
#include "bench/FbenchLegacy.h"
#include "database/LoggerWindows.h"

#include "bench/Fbench.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "views/TwipsBox.h"
#include "bench/legacy/NewRowWriters.h"
#include "bench/legacy/ParamReports.h"
#include "bench/legacy/RemainingProcedures.h"
#include "bench/legacy/ReportView.h"
#include "bench/legacy/SampleSuperseded.h"
#include "bench/link/BenchLink.h"
#include "families/ktxyz/KTXYZLink.h"
#include "logs/LogDownload.h"
#include "platform/basic/Basic.h"
#include "platform/book/F1Book.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QGroupBox>

namespace bench {

namespace {

using benchlegacy::DispatchMember;
using benchlegacy::ReportMember;
using benchlegacy::WriterMember;

// Lets the report routines of benchlegacy reach the window's controls through numbers and an
// abstract interface, without knowing Fbench. report() and dispatch() each build one on the stack
// for a single call; it holds nothing but the window reference, so what a report writes stays in
// the window's text boxes after the view is gone.
class FbenchReportView final : public benchlegacy::ReportView {
public:
    explicit FbenchReportView(Fbench& f) : m_f(f) {}

    QString text(int n) const override
    {
        // Numbers 1 to 10 read a visible box's field, 11 to 19 a holder looked up by name. Reading
        // makes no holder: one not yet written, like a number outside 1 to 19, reads as an empty
        // string.
        if (const QLineEdit* t = box(n))
            return t->text();
        const QLineEdit* h = holder(n, false);
        return h ? h->text() : QString();
    }
    void setText(int n, const QString& text) override
    {
        // The first write to 11 to 19 makes the holder; a write to a number outside 1 to 19 is
        // dropped.
        if (QLineEdit* t = box(n))
            t->setText(text);
        else if (QLineEdit* h = holder(n, true))
            h->setText(text);
    }
    QRect lcdPanelTwips() const override
    {
        const QWidget* p = m_f.SSPanel1;
        return QRect(int(tw::left(p)), int(tw::top(p)), int(tw::width(p)), int(tw::height(p)));
    }
    void moveReportBox(int left, int top) override
    {
        tw::setLeft(m_f.txtInstInfo, left);
        tw::setTop(m_f.txtInstInfo, top);
    }
    void setVisible(benchlink::Control c, bool on) override
    {
        // The casts give the branches of the conditional one common pointer type. A control other
        // than these three yields nullptr, and the call then does nothing.
        QWidget* w = c == benchlink::Control::b_LOG_Download ? static_cast<QWidget*>(m_f.b_LOG_Download)
                     : c == benchlink::Control::fraInstInfo  ? static_cast<QWidget*>(m_f.fraInstInfo)
                     : c == benchlink::Control::txtInstInfo  ? static_cast<QWidget*>(m_f.txtInstInfo)
                                                             : nullptr;
        if (w)
            w->setVisible(on);
    }
    // The box keeps its lines; CR LF ends each of them.
    QString reportText() const override
    {
        // toPlainText returns a copy with bare LF between lines, so the replacement leaves the box
        // itself alone: "a\nb" is handed out as "a\r\nb".
        return m_f.txtInstInfo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    void setReportText(const QString& text) override
    {
        // Undoes the conversion of reportText, so text read, extended and set again does not
        // gather extra line breaks. The copy is needed because replace works in place and the
        // parameter is const.
        m_f.txtInstInfo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    void intesta_foglio() override { m_f.intesta_foglio(); }

private:
    QLineEdit* box(int n) const
    {
        QLineEdit* boxes[] = {m_f.Text1, m_f.Text2, m_f.Text3, m_f.Text4, m_f.Text5,
                              m_f.Text6, m_f.Text7, m_f.Text8, m_f.Text9, m_f.Text10};
        // The numbers count from 1 and the array from 0: n = 3 gives boxes[2], which is Text3.
        return n >= 1 && n <= 10 ? boxes[n - 1] : nullptr;
    }
    // Text11 .. Text19: hidden, disabled boxes of the window.
    QLineEdit* holder(int n, bool make) const
    {
        if (n < 11 || n > 19)
            return nullptr;
        const QString name = QStringLiteral("Text%1").arg(n);
        // The object name is the only record of a holder. Without setObjectName below, later reads
        // would miss the value and every write would add another box. The window, as parent, owns
        // the holder and deletes it.
        QLineEdit* h = m_f.findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly);
        if (!h && make) {
            h = new QLineEdit(&m_f);
            h->setObjectName(name);
            h->setEnabled(false);
            h->hide();
        }
        return h;
    }

    Fbench& m_f;
};

// The window's link (the one the families work through); nullptr when the
// window has none yet, and then nothing can be exchanged.
benchlink::Link* linkOf()
{
    return KTXYZCode::AttachedLink();
}

QDate today()
{
    return basic::SerialToDate(basic::Today());
}

// Without a link the report counts as stopped early: the answer is true, and meterModel and the
// controls stay untouched.
bool report(Fbench& f, ReportMember m, QString& meterModel)
{
    benchlink::Link* link = linkOf();
    if (!link)
        return true;
    FbenchReportView v(f);
    return benchlegacy::ParameterReport(m, *link, v, meterModel, today());
}

// Same rule as report(): true without a link, before any view is built.
bool dispatch(Fbench& f, DispatchMember m)
{
    benchlink::Link* link = linkOf();
    if (!link)
        return true;
    FbenchReportView v(f);
    return benchlegacy::ParameterDispatch(m, *link, v, today());
}

void writeRow(Fbench& f, WriterMember m)
{
    // Gathers the unit captions, two text boxes and the current model by value, so the writer
    // needs no access to the window. No link is involved: the row is made from the readings the
    // window already holds.
    benchlegacy::WriterContext x;
    for (size_t i = 0; i < x.um.size(); ++i)
        x.um[i] = f.um[i]->text();
    x.Text3 = f.Text3->text();
    x.Text4 = f.Text4->text();
    x.model = Globals::CurrentModel;
    benchlegacy::WriteNewRow(m, *f.F1Book1, Globals::SheetRow, f.Readings, Globals::BenchCommands, x);
}

// The stubs of the earlier row writers: the firmware test alone.
void firmwareTestOnly()
{
    // The answer is discarded, and PassOver keeps a runtime error raised by the test from reaching
    // the caller.
    basic::PassOver([] { (void)KTXYZCode::IsNewFirmware(Globals::FirmwareVersion); });
}

} // namespace

// The three dispatchers differ only in the enumerator; the choice of behaviour is made inside
// ParameterDispatch.
bool FbenchLegacy::FormatRQ986Params_UNUSED() { return dispatch(m_f, DispatchMember::RQ986); }
bool FbenchLegacy::FormatRQ987Params_UNUSED() { return dispatch(m_f, DispatchMember::RQ987); }
bool FbenchLegacy::FormatRQ981Params_UNUSED() { return dispatch(m_f, DispatchMember::RQ981); }

// MeterModel is passed on by reference through report(), so ParameterReport works on the caller's
// own string.
bool FbenchLegacy::FormatRQ986ParamsOld_UNUSED(QString& MeterModel) { return report(m_f, ReportMember::RQ986Old, MeterModel); }
bool FbenchLegacy::FormatRQ986ParamsNew_UNUSED(QString& MeterModel) { return report(m_f, ReportMember::RQ986New, MeterModel); }
bool FbenchLegacy::FormatRQ987ParamsOld_OLD(QString& MeterModel) { return report(m_f, ReportMember::RQ987Old, MeterModel); }
bool FbenchLegacy::FormatRQ981ParamsOld_UNUSED(QString& MeterModel) { return report(m_f, ReportMember::RQ981Old, MeterModel); }
bool FbenchLegacy::FormatRQ987ParamsNew_OLD(QString& MeterModel) { return report(m_f, ReportMember::RQ987New, MeterModel); }
bool FbenchLegacy::FormatRQ981ParamsNew_UNUSED(QString& MeterModel) { return report(m_f, ReportMember::RQ981New, MeterModel); }

void FbenchLegacy::sheet_rfrsh_RQ986New_UNUSED() { writeRow(m_f, WriterMember::RQ986); }
void FbenchLegacy::sheet_rfrsh_RQ987New_UNUSED() { writeRow(m_f, WriterMember::RQ987); }
void FbenchLegacy::sheet_rfrsh_RQ981New_UNUSED() { writeRow(m_f, WriterMember::RQ981); }
void FbenchLegacy::sheet_rfrsh_RQ986_UNUSED() { firmwareTestOnly(); }
void FbenchLegacy::sheet_rfrsh_RQ987_UNUSED() { firmwareTestOnly(); }
void FbenchLegacy::sheet_rfrsh_RQ981_UNUSED() { firmwareTestOnly(); }

int16_t FbenchLegacy::get_sample_UNUSED()
{
    benchlink::Link* link = linkOf();
    // A missing link gives 2, the same code as a failed transaction, so the caller cannot tell the
    // two apart.
    return link ? benchlegacy::GetSampleSuperseded(*link) : int16_t(2);
}

// The downloads run on the log engine, which works through the same link.
void FbenchLegacy::RQ987_LogRecsDownload_UNUSED()
{
    logs::GetLogRQ987Old();
}

void FbenchLegacy::RQ986_LogRecsDownloadOld_UNUSED()
{
    logs::GetLogRQ986Superseded();
}

void FbenchLegacy::RQ986_LogRecsDownload_UNUSED()
{
    // Newer firmware takes one download routine, older firmware the superseded one, reached
    // through the sibling method. The choice rests on Globals::FirmwareVersion, which must already
    // be that of the connected instrument.
    if (KTXYZCode::IsNewFirmware(Globals::FirmwareVersion))
        logs::GetLogRQ986Old();
    else
        RQ986_LogRecsDownloadOld_UNUSED();
}

void FbenchLegacy::ShowDBMenu()
{
    database::ShowDBMenu(&m_f);
}

void FbenchLegacy::LcdRefresh_FixedMasks()
{
    // The painter returns its result instead of touching the labels. An entry left unset means
    // "keep": if only p.lcd[0] is filled, the first display changes while the other three and all
    // units retain their text.
    const benchlink::LcdPaint p = benchlegacy::PaintFixedMasks(m_f.Readings, Globals::BenchCommands);
    for (size_t i = 0; i < 4; ++i) {
        if (p.lcd[i])
            m_f.LCD[i]->setText(*p.lcd[i]);
        if (p.um[i])
            m_f.um[i]->setText(*p.um[i]);
    }
}

void FbenchLegacy::SetBook2SingleSheet()
{
    // Works on F1Book1, the same book the row writers use, despite the Book2 in the name.
    benchlegacy::SetBook2SingleSheet(*m_f.F1Book1);
}

void FbenchLegacy::StoreDebugString(const QString& first, const QString& second)
{
    benchlegacy::StoreDebugString(first, second);
}

} // namespace bench
