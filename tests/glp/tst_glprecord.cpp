// The calibration record: its reset (with the fields that survive it), the
// instrument-information reset and the buffer status texts.
#include "core/Globals.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"

#include <QtTest>

// The two reset tests fill the shared records in Globals with other values first, so a reset that
// did nothing would fail. The status test passes its code as a variable, because the call may
// rewrite it.
class TestGlpRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Each text carries its own number, so an expected D224 shows which dictionary entry was
        // used.
        for (int n : {221, 222, 223, 224, 421})
            Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
        basic::regional() = basic::RegionalSettings{};
    }

    // The reference g sees what the reset does to the global record. Fields with a default must
    // return to it, while the pH check texts and the ISE fields set here must come through
    // unchanged.
    void resetKeepsTheLastDecodesFields()
    {
        GlpRecord& g = Globals::GlpData;
        g.SectionMask = 5;
        g.ExpiryState = GlpExpiry::Expired;
        g.PhOffset = "-12.5";
        g.Buffers[3].Flag = "N";
        g.Buffers[3].Value = "7.00";
        g.EcCalStandard = "1413";
        g.NaClCellConstant = "1.1";
        // Kept by the reset.
        g.PhCheck1Text = "check 1";
        g.PhCheck2Text = "check 2";
        g.IseStandard1Flag = "O";
        g.IseStandard1FlagCode = 3;
        g.IseStandard1Date = 37000;
        g.IseStandard2FlagText = "status";
        g.IseStandardCount = 2;
        g.IseSetting = "AB";

        KTXYZCode::ResetGLPData();

        QCOMPARE(g.SectionMask, int16_t(0));
        QCOMPARE(g.ExpiryState, GlpExpiry::Valid);
        QCOMPARE(g.CalDate, basic::DateSerial(2000, 1, 1));
        QCOMPARE(g.PhOffset, QString());
        QCOMPARE(g.RelMvOffset, QString("0.0"));
        QCOMPARE(g.NaClText1, QString("1.000"));
        QCOMPARE(g.EcCalStandard, QString());
        QCOMPARE(g.NaClCellConstant, QString());
        // Buffers count from 1. Only buffer 3 was changed above, but the defaults must hold in all
        // five.
        for (int b = 1; b <= 5; ++b) {
            QCOMPARE(g.Buffers[b].Flag, QString("D"));
            QCOMPARE(g.Buffers[b].Value, QString());
            QCOMPARE(g.Buffers[b].Resolution, QString("0.1"));
            QCOMPARE(g.Buffers[b].Date, QString("1/1/2004"));
        }
        QCOMPARE(g.PhCheck1Text, QString("check 1"));
        QCOMPARE(g.PhCheck2Text, QString("check 2"));
        QCOMPARE(g.IseStandard1Flag, QString("O"));
        QCOMPARE(g.IseStandard1FlagCode, int16_t(3));
        QCOMPARE(g.IseStandard1Date, 37000.0);
        QCOMPARE(g.IseStandard2FlagText, QString("status"));
        QCOMPARE(g.IseStandardCount, int16_t(2));
        QCOMPARE(g.IseSetting, QString("AB"));
    }

    // InfoDate is not set beforehand; its default is 1 January 2006, not the 1 January 2000 of the
    // calibration date.
    void resetInstrumentInfo()
    {
        InstrumentInfoRecord& i = Globals::InstrumentInfo;
        i.InstrumentId = "0042";
        i.GramsPerLitreSetting = "12";
        i.InfoTime = 0.5;
        KTXYZCode::ResetInstrumentInfo();
        QCOMPARE(i.InstrumentId, QString());
        QCOMPARE(i.GramsPerLitreSetting, QString());
        QCOMPARE(i.InfoTime, 0.0);
        QCOMPARE(i.InfoDate, basic::DateSerial(2006, 1, 1));
    }

    // A single digit is padded in place, so "1" comes back as "01" with the same text. Code 03
    // joins bits 1 and 2, which have texts of their own, yet gives an empty text: the codes are
    // matched whole, not bit by bit.
    void statusText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codeAfter");
        QTest::newRow("1") << "1" << "D221\r\n     D223" << "01";
        QTest::newRow("01") << "01" << "D221\r\n     D223" << "01";
        QTest::newRow("02") << "02" << "D224" << "02";
        QTest::newRow("04") << "04" << "D221" << "04";
        QTest::newRow("08") << "08" << "D421" << "08";
        QTest::newRow("20") << "20" << "D222\r\n     D223" << "20";
        QTest::newRow("two bits") << "03" << "" << "03";
        QTest::newRow("FF") << "FF" << "" << "FF";
        QTest::newRow("not hex") << "Z1" << "" << "Z1";
        QTest::newRow("empty") << "" << "" << "";
    }
    void statusText()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, codeAfter);
        // This call must come before the next comparison, which checks what it left in code.
        QCOMPARE(KTXYZCode::GlpStatusText(code), text);
        QCOMPARE(code, codeAfter);
    }
};

QTEST_MAIN(TestGlpRecord)
#include "tst_glprecord.moc"
