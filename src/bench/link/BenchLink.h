#pragma once
// The bench link: connecting and disconnecting a bench meter, the bench
// command transactions, the live sample of the table-driven models, and the
// dispatchers that paint a sample on the LCD panel and append it as a row.
// It works on the bench window through BenchView and calls every family
// directly: the KTXYZ family's requests, handshakes, RQ 779 decoder, LCD
// clears and live row writers (families/ktxyz/KTXYZLink.h), the RQ 988's
// transaction, handshake, reading decoder, layouts and save prompts
// (families/rq988/RQ988Code.h), the RQ197X family's connect, samples, LCD
// panel and live rows (families/rq197x/), the thermometers' connects, LCD
// clear and rows (families/rq56xyz/RQ56XYZ.h), the RQ 99X and old RQ 98X
// procedures (families/rq99x/) and the table-driven models' LCD painters and
// row writers (families/benchtable/). The TZ 9444-77 and the RQ556XX family
// work on the bench window's MeterPanel. The families call back through the
// Link it is (views/FamilyLink.h).
//
// Every wait goes through the installed clock and the port's own waits; no
// wait lets an event through, so a transaction, a sample and a connect never
// overlap.
#include "core/link/BenchFrame.h"
#include "views/BenchRequest.h"
#include "views/FamilyLink.h"
#include "families/benchtable/LcdPainters.h"
#include "families/benchtable/RowWriters.h"

#include <functional>

namespace benchlink {

class LinkEngine final : public Link {
public:
    // The KTXYZ family works through the link made last (see
    // families/ktxyz/KTXYZLink.h) until it goes.
    explicit LinkEngine(BenchView& view);
    ~LinkEngine() override;

    // Slot 2 of Readings (see Link) also takes the answer of GetQSBParam.

    // TDS factor of the RQ 5469 ("TF?").
    double TdsFactor = 0;
    // The Space key on the Connect button: the next click only clears it.
    bool SkipConnectClick = false;

    // ---- command rows -------------------------------------------------------
    // Fbench.get_benchcmd: the row of the model of the model list.
    void get_benchcmd();
    // Fbench.Option1_Click and Fbench.SelectPhOption (RQ 50984 only).
    void Option1_Click(int16_t index);
    void SelectPhOption();

    // ---- transactions (True when the meter answered) ---------------------
    bool GetCalStatus(const QString& command) override;
    bool GetQSBParam(const QString& command);
    bool gettdsfac();

    // ---- live samples (0 taken, 1 not taken, 2 failed and disconnected) --
    int16_t get_sample() override;
    int16_t get_sample_old();

    // ---- setup reads (True when the transaction failed) ------------------
    void FormatFrame1();
    bool FormatQSBParams();
    bool Format50984Params();
    bool FormatPH6XXParams();

    // ---- LCD and rows ---------------------------------------------------------
    void lcd_refresh() override;
    void lcd_clear();
    // Keeps the measuring mode of the multi-sheet models in step with the
    // workbook sheet the user selects while no meter is connected.
    void SetModeFromSelectedSheet();
    void sheet_refresh();

    // ---- connect and disconnect ------------------------------------------
    void b_connect_Click();
    void b_connect_KeyDown(int16_t& keyCode);
    void bench_connect();
    // Fbench.bench_unconnect, the one disconnect of the bench window: its
    // two parts below, in that order.
    void bench_unconnect() override;
    // The window's resets, and the steps of the model's family (connected
    // flag, family buttons, dependent windows) with the Instrument Settings
    // frame.
    void unconnect_window();
    void unconnect_family();
    void CloseAllOpenedForms();
    void MSComm1_OnComm();

    // ---- the bench port, for the families on the link (see Link) ----------
    QString takeInput() override;
    void sendPrefix() override;
    void sendText(const QString& text) override;

private:
    enum class TxKind { CalStatus, QsbParam, TdsFactor };
    bool transaction(const QString& command, TxKind kind);
    // One reading of the sampler; false when it failed.
    bool sampleReading(int k, SampleGroup group, bool& mark);
    void showFailure();
    void applyPaint(const LcdPaint& p);

    // What the meter's answers to each query of the live sample looked like.
    AnswerShapes m_shapes;
};

} // namespace benchlink
