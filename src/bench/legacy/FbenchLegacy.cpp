// The bench window's members kept from earlier versions: thin calls of the
// routines in bench/legacy/ on the window's controls and its link. No
// control, timer or port event of the window calls them.
#include "bench/Fbench.h"

#include "app/Firmware.h"
#include "app/Globals.h"
#include "app/WindowCatalog.h"
#include "bench/BenchGlobals.h"
#include "bench/TwipsBox.h"
#include "bench/legacy/NewRowWriters.h"
#include "bench/legacy/ParamReports.h"
#include "bench/legacy/RemainingProcedures.h"
#include "bench/legacy/ReportView.h"
#include "bench/legacy/SampleSuperseded.h"
#include "bench/link/BenchLink.h"
#include "bench/link/FbenchLink.h"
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

// Lets the report routines work on numbered texts and a few named controls without knowing the
// window. Numbers 1 to 10 are the visible text boxes, 11 to 19 the window's HiddenText strings. It
// holds a bare reference, so it is made on the stack for a single call.
class FbenchReportView final : public benchlegacy::ReportView {
public:
    explicit FbenchReportView(Fbench& f) : m_f(f) {}

    // A number outside 1 to 19 gives an empty string. Number 15, for example, has no box and reads
    // HiddenText[4].
    QString text(int n) const override
    {
        if (const QLineEdit* t = box(n))
            return t->text();
        return n >= 11 && n <= 19 ? m_f.HiddenText[size_t(n - 11)] : QString();
    }
    // The same mapping as for reading, so a text stored here comes back from text(n). Other
    // numbers are ignored.
    void setText(int n, const QString& text) override
    {
        if (QLineEdit* t = box(n))
            t->setText(text);
        else if (n >= 11 && n <= 19)
            m_f.HiddenText[size_t(n - 11)] = text;
    }
    // The twips are cut to whole numbers, since QRect holds integers.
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
        // The casts give the branches of the conditional one common type. A control that is not
        // listed ends as null and is passed over.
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
        return m_f.txtInstInfo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    void setReportText(const QString& text) override
    {
        // Undoes the conversion of reportText, so a caller may read the text, append a line and
        // store it again without the line ends piling up. The copy is needed because replace
        // changes the string in place.
        m_f.txtInstInfo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    void intesta_foglio() override { m_f.intesta_foglio(); }

private:
    QLineEdit* box(int n) const
    {
        QLineEdit* boxes[] = {m_f.Text1, m_f.Text2, m_f.Text3, m_f.Text4, m_f.Text5,
                              m_f.Text6, m_f.Text7, m_f.Text8, m_f.Text9, m_f.Text10};
        // The range is tested before the index is used, so any n may be passed. Null tells the
        // callers to try the hidden texts.
        return n >= 1 && n <= 10 ? boxes[n - 1] : nullptr;
    }

    Fbench& m_f;
};

// The date is handed to the report routines as an argument, so they test the calibration's expiry
// against the day given and read no clock.
QDate today()
{
    return basic::SerialToDate(basic::Today());
}

// True means failure, as ParameterReport returns it. meterModel works both ways: the RQ 986
// reports overwrite it with the model the meter names, the others print what the caller passed in.
bool report(Fbench& f, ReportMember m, QString& meterModel)
{
    FbenchReportView v(f);
    return benchlegacy::ParameterReport(m, benchlink::LinkOf(f), v, meterModel, today());
}

// Also true on failure. The RQ 987 path prepares the sheet headings instead of writing a report
// and gives true on every way out.
bool dispatch(Fbench& f, DispatchMember m)
{
    FbenchReportView v(f);
    return benchlegacy::ParameterDispatch(m, benchlink::LinkOf(f), v, today());
}

void writeRow(Fbench& f, WriterMember m)
{
    // Copies the label captions and both settings as they are now, so the writer needs no access
    // to the window. The loop runs over the context's size, three captions, not over all the
    // labels of the window.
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
    // The result is dropped, so no row gets written here.
    basic::PassOver([] { (void)KTXYZCode::IsNewFirmware(Globals::FirmwareVersion); });
}

} // namespace

// These three ask the meter for its model first. For the RQ 986 and RQ 981 the firmware in the
// reply then picks the old or the new report.
bool Fbench::FormatRQ986Params_UNUSED() { return dispatch(*this, DispatchMember::RQ986); }
bool Fbench::FormatRQ987Params_UNUSED() { return dispatch(*this, DispatchMember::RQ987); }
bool Fbench::FormatRQ981Params_UNUSED() { return dispatch(*this, DispatchMember::RQ981); }

// Here the caller has already picked the protocol: a member decodes by its own layout and does not
// look at the firmware.
bool Fbench::FormatRQ986ParamsOld_UNUSED(QString& MeterModel) { return report(*this, ReportMember::RQ986Old, MeterModel); }
bool Fbench::FormatRQ986ParamsNew_UNUSED(QString& MeterModel) { return report(*this, ReportMember::RQ986New, MeterModel); }
bool Fbench::FormatRQ987ParamsOld_OLD(QString& MeterModel) { return report(*this, ReportMember::RQ987Old, MeterModel); }
bool Fbench::FormatRQ981ParamsOld_UNUSED(QString& MeterModel) { return report(*this, ReportMember::RQ981Old, MeterModel); }
bool Fbench::FormatRQ987ParamsNew_OLD(QString& MeterModel) { return report(*this, ReportMember::RQ987New, MeterModel); }
bool Fbench::FormatRQ981ParamsNew_UNUSED(QString& MeterModel) { return report(*this, ReportMember::RQ981New, MeterModel); }

// The row written is Globals::SheetRow, which must point at the target row beforehand.
void Fbench::sheet_rfrsh_RQ986New_UNUSED() { writeRow(*this, WriterMember::RQ986); }
void Fbench::sheet_rfrsh_RQ987New_UNUSED() { writeRow(*this, WriterMember::RQ987); }
void Fbench::sheet_rfrsh_RQ981New_UNUSED() { writeRow(*this, WriterMember::RQ981); }
void Fbench::sheet_rfrsh_RQ986_UNUSED() { firmwareTestOnly(); }
void Fbench::sheet_rfrsh_RQ987_UNUSED() { firmwareTestOnly(); }
void Fbench::sheet_rfrsh_RQ981_UNUSED() { firmwareTestOnly(); }

int16_t Fbench::get_sample_UNUSED()
{
    return benchlegacy::GetSampleSuperseded(benchlink::LinkOf(*this));
}

// The downloads run on the log engine, which works through the window's
// link: it is made first when it does not exist yet.
void Fbench::RQ987_LogRecsDownload_UNUSED()
{
    benchlink::LinkOf(*this);
    logs::GetLogRQ987Old();
}

void Fbench::RQ986_LogRecsDownloadOld_UNUSED()
{
    // Called for its effect alone: the link must exist before the log engine runs.
    benchlink::LinkOf(*this);
    logs::GetLogRQ986Superseded();
}

void Fbench::RQ986_LogRecsDownload_UNUSED()
{
    // Branches on the stored FirmwareVersion without asking the meter, so it has to be known by
    // then. The other branch gets its link inside the member it calls.
    if (KTXYZCode::IsNewFirmware(Globals::FirmwareVersion)) {
        benchlink::LinkOf(*this);
        logs::GetLogRQ986Old();
    } else {
        RQ986_LogRecsDownloadOld_UNUSED();
    }
}

void Fbench::ShowDBMenu()
{
    app::ShowModalByName(QStringLiteral("DBMenuFrm"), this);
}

void Fbench::LcdRefresh_FixedMasks()
{
    const benchlink::LcdPaint p = benchlegacy::PaintFixedMasks(Readings, Globals::BenchCommands);
    for (size_t i = 0; i < 4; ++i) {
        // An unset entry leaves the label's present text alone; a set but empty one clears it.
        if (p.lcd[i])
            LCD[i]->setText(*p.lcd[i]);
        if (p.um[i])
            um[i]->setText(*p.um[i]);
    }
}

void Fbench::SetBook2SingleSheet()
{
    benchlegacy::SetBook2SingleSheet(*F1Book1);
}

void Fbench::StoreDebugString(const QString& first, const QString& second)
{
    benchlegacy::StoreDebugString(first, second);
}

} // namespace bench
