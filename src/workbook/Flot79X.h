#pragma once
// Flot79X: the lot window of the portable meters RQ 794, RQ 797, RQ 799,
// KT 704, KT 724, KT 734 and KT 754. The filling code describes the lot
// through the public variables; the window changes none of them.
#include "workbook/LotWindow.h"

class Flot79X : public workbook::LotWindow {
    Q_OBJECT
    Q_PROPERTY(qint16 CurrentLotNum READ StoredLotNumber WRITE setCurrentLotNumber)
    Q_PROPERTY(qint16 StoredLotNo MEMBER StoredLotNo)
    Q_PROPERTY(QString Channel MEMBER Channel)
    Q_PROPERTY(qint16 LogType MEMBER LogType)
    Q_PROPERTY(qint16 LotMode MEMBER LotMode)

public:
    explicit Flot79X(QWidget* parent = nullptr);

    // CurrentLotNum is the lot number shown: the storage of CurrentLotNumber,
    // read as stored whatever the model.
    // Number of the lot as the meter stores it (set by the file opener).
    int16_t StoredLotNo = 0;
    // Channel of the lot ("Ch.1 - pH ", "Ch.2 - ISE "), used in the caption.
    QString Channel;
    // 5 for a lot downloaded from the meter, 6 for a reopened file, 0 until set.
    int16_t LogType = 0;
    // Mode code of the lot; the Save button puts it in the header block.
    int16_t LotMode = 0;

protected:
    void loadCaptions() override;
    int16_t saveLot() override;
};
