#pragma once
// Flot197X: the lot window of the RQ 1977 and RQ 1979. The filling code
// describes the lot through the public variables; the window changes none of
// them. The RQ197X workbook saver reads LotName and LotMode back.
#include "workbook/LotWindow.h"

class Flot197X : public workbook::LotWindow {
    Q_OBJECT
    Q_PROPERTY(qint16 CurrentLotNum READ StoredLotNumber WRITE setCurrentLotNumber)
    Q_PROPERTY(qint16 StoredLotNo MEMBER StoredLotNo)
    Q_PROPERTY(QString Channel MEMBER Channel)
    Q_PROPERTY(qint16 LogType MEMBER LogType)
    Q_PROPERTY(qint16 LotMode MEMBER LotMode)
    Q_PROPERTY(QString LotName MEMBER LotName)
    Q_PROPERTY(qint16 ChannelNo MEMBER ChannelNo)
    Q_PROPERTY(QString IonUnit MEMBER IonUnit)
    Q_PROPERTY(QString GlpHeaderText MEMBER GlpHeaderText)

public:
    explicit Flot197X(QWidget* parent = nullptr);

    // Kept in the same place as Flot79X's; nothing sets or reads it.
    int16_t StoredLotNo = 0;
    // The lot's name, used in the caption.
    QString Channel;
    // 5 for a lot downloaded from the meter, 6 for a reopened file, 0 until
    // set; the Save button puts it in the header block.
    int16_t LogType = 0;
    // Mode code of the lot (title block of the RQ197X workbook).
    int16_t LotMode = 0;
    // The lot's name (title block of the RQ197X workbook).
    QString LotName;
    // Channel (1 or 2) and Ion unit of the lot, set by the lot download.
    int16_t ChannelNo = 0;
    QString IonUnit;
    // The GLP header text of the lot shown (the second text field of its
    // GLP header), set by whoever fills the window; the title block's (4,2).
    QString GlpHeaderText;

protected:
    void loadCaptions() override;
    int16_t saveLot() override;
};
