#pragma once
// The bench window's procedures kept from earlier versions, under their own
// names, on a bench window. No control, timer or port event of the window
// calls them. Each exchange goes through the window's link (its
// GetCalStatus, its port); without a link every exchange fails. The
// parameter reports answer true when they stopped early.
//
// They are held apart from the window class so that they do not weigh on
// every user of Fbench.h; they use only the window's public controls and
// methods. The hidden value holders Text11 to Text19 of the reports are
// hidden, disabled text boxes of the window, made when first written.
#include <QString>
#include <cstdint>

namespace bench {

class Fbench;

class FbenchLegacy {
public:
    explicit FbenchLegacy(Fbench& window) : m_f(window) {}

    // Parameter-report dispatchers and reports.
    bool FormatRQ986Params_UNUSED();
    bool FormatRQ987Params_UNUSED();
    bool FormatRQ981Params_UNUSED();
    bool FormatRQ986ParamsOld_UNUSED(QString& MeterModel);
    bool FormatRQ986ParamsNew_UNUSED(QString& MeterModel);
    bool FormatRQ987ParamsOld_OLD(QString& MeterModel);
    bool FormatRQ981ParamsOld_UNUSED(QString& MeterModel);
    bool FormatRQ987ParamsNew_OLD(QString& MeterModel);
    bool FormatRQ981ParamsNew_UNUSED(QString& MeterModel);

    // Row writers of the new protocol and their stubs.
    void sheet_rfrsh_RQ986New_UNUSED();
    void sheet_rfrsh_RQ987New_UNUSED();
    void sheet_rfrsh_RQ981New_UNUSED();
    void sheet_rfrsh_RQ986_UNUSED();
    void sheet_rfrsh_RQ987_UNUSED();
    void sheet_rfrsh_RQ981_UNUSED();

    // The sample transaction: 0 taken, 1 busy, 2 failed.
    int16_t get_sample_UNUSED();

    // Log downloads.
    void RQ987_LogRecsDownload_UNUSED();
    void RQ986_LogRecsDownloadOld_UNUSED();
    void RQ986_LogRecsDownload_UNUSED();

    void ShowDBMenu();
    void LcdRefresh_FixedMasks();
    void SetBook2SingleSheet();
    void StoreDebugString(const QString& first, const QString& second);

private:
    Fbench& m_f;
};

} // namespace bench
