// The RQ 1977 / RQ 1979 block decoders: the reading record and its status
// word, the calibration header and blocks, the setups, the factory data, and
// the shared conversions (time stamps, source names, channel count).
#include "RQ197XBytes.h"

#include "families/rq197x/RQ197XDecode.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XShared.h"
#include "sim/RQ197XMeter.h"

#include "core/Globals.h"

#include <QTest>

using namespace RQ197X;
using namespace rq197xtest;

// Takes blocks from the simulated meter, overwrites bytes at chosen offsets, decodes them and
// compares the global channel records. ParseReading gets its text as an argument, hex in most of
// these calls; the calibration, setup and factory decoders read raw text that must be stored in
// their record first. Fields are stored as decoding proceeds, so several tests also check what a
// failed call leaves behind. Numeric texts such as "463" are dictionary indexes, which show the
// entry a decoder picked.
class TestRQ197XDecode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so channel records do not
    // carry over. RelMvSetups, RQ197XLotInfo and FactoryData are not cleared here; a test that
    // needs a known start value there has to set it.
    void init()
    {
        NumberDictionary();
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        Globals::PortableMode = 0;
        RQ197XChannelCount = 2;
        ChannelGlp = {};
        PhSetups = {};
        IseSetups = {};
        CommonSetups = {};
        ChannelReading = {};
    }

    // ---- reading record -------------------------------------------------------

    void statusWord_data()
    {
        QTest::addColumn<double>("word");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("setupChanged");
        QTest::addColumn<bool>("glpChanged");
        QTest::addColumn<int>("mainState");
        QTest::addColumn<int>("mvState");
        QTest::addColumn<int>("temperatureState");
        // 385 is 256 + 128 + 1: the low two bits give mode 1, and the other two bits are the
        // change flags. With them set the reading is not valid, although ParseReading itself
        // succeeds.
        QTest::newRow("385: mV, both changes") << 385.0 << 1 << false << true << true << 0 << 0 << 0;
        // 12288 is 3 shifted left by 12, so the main state takes bits 12 and 13. In the rows
        // below, 131072 is 2 shifted by 16 for the temperature state, and 49155 is 3 shifted by 14
        // for the mV state plus mode 3.
        QTest::newRow("12288: main state 3") << 12288.0 << 0 << true << false << false << 3 << 0 << 0;
        QTest::newRow("131072: temperature below") << 131072.0 << 0 << true << false << false << 0 << 0 << 2;
        QTest::newRow("49155: Ion, mV state 3") << 49155.0 << 3 << true << false << false << 0 << 3 << 0;
        // Unsigned: an unused top bit does not make the reading fail.
        QTest::newRow("2^31: bit 31 ignored") << 2147483648.0 << 0 << true << false << false << 0 << 0 << 0;
    }
    void statusWord()
    {
        QFETCH(double, word);
        QFETCH(int, mode);
        QFETCH(bool, valid);
        QFETCH(bool, setupChanged);
        QFETCH(bool, glpChanged);
        QFETCH(int, mainState);
        QFETCH(int, mvState);
        QFETCH(int, temperatureState);
        sim::RQ197XMeter meter;
        QByteArray record = meter.reading(1, 0, 0);
        // The status word is the four bytes from offset 28, low byte first. The extra "00" below
        // adds one hex byte after the record, which the decoder accepts.
        record.replace(28, 4, u32(quint32(word)));
        QVERIFY(ParseReading(sim::RQ197XMeter::hexOf(record) + QStringLiteral("00"), 1));
        const ChannelReadingRecord& r = ChannelReading[1];
        // Kept as a double, so 2147483648 stays positive instead of wrapping to a negative number.
        QCOMPARE(r.StatusWord, word);
        QCOMPARE(int(r.Mode), mode);
        QCOMPARE(r.Valid, valid);
        QCOMPARE(r.SetupChanged, setupChanged);
        QCOMPARE(r.GlpChanged, glpChanged);
        QCOMPARE(int(r.MainValueState), mainState);
        QCOMPARE(int(r.MvState), mvState);
        QCOMPARE(int(r.TemperatureState), temperatureState);
    }

    void statusFlags()
    {
        sim::RQ197XMeter meter;
        // source 1, factory, pH and ISE flags, hold, alarm, out of range
        const quint32 w = 4U | 16U | 32U | 64U | 512U | 1024U | 2048U;
        QVERIFY(ParseReading(sim::RQ197XMeter::hexOf(meter.reading(2, w, 0)), 2));
        const ChannelReadingRecord& r = ChannelReading[2];
        QCOMPARE(int(r.TempSource), 1);
        // The name depends on the mode as well as the code: in pH mode source 1 of an RQ 1979
        // reads "ATC2".
        QCOMPARE(r.TempSourceText, QStringLiteral("TEMP2"));   // channel 2 of the meter is in mV mode
        // One status word feeds three records: bit 4 (16) goes to FactoryData, the bits 32 and 64
        // to the calibration record, and hold, alarm and range to the reading.
        QVERIFY(FactoryData.StatusBit4);
        QVERIFY(ChannelGlp[2].PhStatusFlag);
        QVERIFY(ChannelGlp[2].IseStatusFlag);
        QVERIFY(r.Hold && r.Alarm && r.OutOfCalRange);
        QCOMPARE(r.MvText, QStringLiteral("8.4"));
        QCOMPARE(r.TemperatureText, QStringLiteral("23.5"));
    }

    void readingRecordEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        sim::RQ197XMeter meter;
        const QString whole = sim::RQ197XMeter::hexOf(meter.reading(1, 0, 0));
        QTest::newRow("whole") << whole << true;
        QTest::newRow("with checksum byte") << whole + "7F" << true;
        // Two hex digits make one byte, so 48 characters are 24 bytes and end before the status
        // word at offset 28.
        QTest::newRow("cut to 24 bytes") << whole.left(48) << false;
        // "r" is not a hex digit, yet the text parses and leaves a valid reading; a true result
        // does not prove that the input was hex.
        QTest::newRow("ASCII text") << QStringLiteral("Err6Err6Err6Err6Err6Err6Err6Err6Err6") << true;
        QTest::newRow("empty") << QString() << false;
        QByteArray ff = meter.reading(1, 0, 0);
        // Four FF bytes form a NaN as a single, and that makes the whole record fail.
        ff.replace(4, 4, QByteArray(4, char(0xFF)));
        QTest::newRow("all-ones float") << sim::RQ197XMeter::hexOf(ff) << false;
    }
    void readingRecordEdges()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QCOMPARE(ParseReading(text, 1), parsed);
        // The two agree here because the record's status word carries no change flag; with one
        // set, Valid would be false after a successful parse, as in the 385 row of
        // statusWord_data.
        QCOMPARE(ChannelReading[1].Valid, parsed);
        // Channel 3 is refused even for the texts that parse on channel 1.
        QVERIFY(!ParseReading(text, 3));
    }

    // ---- time stamps, sources, channel count ------------------------------------

    void timeStamps_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QDateTime>("meter");
        // Time stamps count seconds from the Unix epoch and are shown eight hours earlier, hence
        // 16:00 on the day before for 0. 28800 is 8 * 3600 and lands on midnight.
        QTest::newRow("0") << 0.0 << QDateTime(QDate(1969, 12, 31), QTime(16, 0, 0));
        QTest::newRow("28800") << 28800.0 << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0));
        // Unsigned 32-bit: the meter's clock goes on after 2038-01-18.
        QTest::newRow("2^31") << 2147483648.0 << QDateTime(QDate(2038, 1, 18), QTime(19, 14, 8));
        QTest::newRow("2^32 - 1") << 4294967295.0 << QDateTime(QDate(2106, 2, 6), QTime(22, 28, 15));
    }
    void timeStamps()
    {
        QFETCH(double, seconds);
        QFETCH(QDateTime, meter);
        // Date and time are compared as separate parts, so the time zone of the machine running
        // the test plays no role.
        QCOMPARE(TimeStampDate(seconds), meter.date());
        QCOMPARE(TimeStampTime(seconds), meter.time());
    }

    void temperatureSources_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("1979 source 1 pH") << "RQ 1979" << 1 << 0 << "ATC2";
        QTest::newRow("1977 source 1 pH") << "RQ 1977" << 1 << 0 << "";
        // Modes 100 and 102 stand for calibration buffers and standards, beside the reading modes
        // 0 to 3. Code 0 of a buffer has a name on the RQ 1977 but none on the RQ 1979.
        QTest::newRow("1979 buffer source 0") << "RQ 1979" << 0 << 100 << "";
        QTest::newRow("1977 buffer source 0") << "RQ 1977" << 0 << 100 << "ATC";
        QTest::newRow("1977 standard") << "RQ 1977" << 0 << 102 << "";
        QTest::newRow("1979 standard 2") << "RQ 1979" << 2 << 102 << "MTC";
        QTest::newRow("1979 Rel mV 2") << "RQ 1979" << 2 << 2 << "NO PROBE";
        // An unknown model, like the unknown code below, gives an empty name rather than an error.
        QTest::newRow("other model") << "RQ 988" << 0 << 0 << "";
        QTest::newRow("code 3") << "RQ 1979" << 3 << 0 << "";
    }
    void temperatureSources()
    {
        QFETCH(QString, model);
        QFETCH(int, code);
        QFETCH(int, mode);
        QFETCH(QString, name);
        Globals::CurrentModel = model;
        QCOMPARE(TemperatureSourceText(code, mode), name);
    }

    void channelCount()
    {
        // Starting from 1 shows that the next call really sets 2, and that it ignores case and
        // outer spaces.
        RQ197XChannelCount = 1;
        SetChannelCount(QStringLiteral("  rq 1979 "));
        QCOMPARE(int(RQ197XChannelCount), 2);
        // A model of another family leaves the count as it was, here still 2.
        SetChannelCount(QStringLiteral("RQ 988"));
        QCOMPARE(int(RQ197XChannelCount), 2);
        SetChannelCount(QStringLiteral("RQ 1977"));
        QCOMPARE(int(RQ197XChannelCount), 1);
    }

    // ---- calibration blocks ---------------------------------------------------------

    void phCalibration()
    {
        sim::RQ197XMeter meter;
        const QByteArray reply = meter.glpHeader(1, 0) + meter.phGlp(1);
        // 74 bytes of header and 264 of pH block. The two parts are stored separately because each
        // has its own decoder.
        QCOMPARE(reply.size(), 338);
        ChannelGlp[1].RawHeader = text(reply.left(74));
        // Bytes after the 264 that the decoder needs are ignored.
        ChannelGlp[1].RawPhBlock = text(reply.mid(74) + "extra bytes");
        QVERIFY(ParseGlpHeader(1));
        QVERIFY(ParsePhGlp(1));
        const ChannelGlpRecord& g = ChannelGlp[1];
        QCOMPARE(int(g.Header.Channel), 1);
        QCOMPARE(int(g.Header.Mode), 0);
        QCOMPARE(g.Header.Text2, QStringLiteral("SAMPLE-A"));
        QCOMPARE(int(g.PhBufferCount), 2);
        QCOMPARE(g.PhBuffers[1].PhValue, QStringLiteral("4.01"));
        QCOMPARE(g.PhBuffers[2].MilliVolts, QStringLiteral("-3.2"));
        QCOMPARE(g.PhBuffers[1].BufferTypeText, QStringLiteral("463"));
        QCOMPARE(g.PhBuffers[1].TemperatureSourceText, QStringLiteral("ATC"));
        // All five entries are decoded whatever the count says.
        QCOMPARE(g.PhBuffers[5].PhValue, QStringLiteral("0"));
        // 465 is the text for type codes 0 and 3, so an entry beyond the buffer count still gets a
        // type text.
        QCOMPARE(g.PhBuffers[5].BufferTypeText, QStringLiteral("465"));
        QCOMPARE(g.PhOffset, QStringLiteral("-3.2"));
        QCOMPARE(g.PhSlope, QStringLiteral("98.5"));
        QCOMPARE(g.PhGradeText, QStringLiteral("532"));
    }

    void headerChannel_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("channel");
        QTest::newRow("0 is channel 1") << 0U << true << 1;
        QTest::newRow("1 is channel 2") << 1U << true << 2;
        // The stored channel is the word plus 1 in 16 signed bits: 32766 gives 32767, which just
        // fits, while 32767 would give 32768 and fails.
        QTest::newRow("32766") << 32766U << true << 32767;
        QTest::newRow("32767 overflows") << 32767U << false << 0;
    }
    void headerChannel()
    {
        QFETCH(quint32, word);
        QFETCH(bool, ok);
        QFETCH(int, channel);
        sim::RQ197XMeter meter;
        QByteArray header = meter.glpHeader(1, 0);
        header.replace(0, 2, u16(word));
        // The header lies in slot 2 whatever channel it names; the decoder does not compare the
        // two.
        ChannelGlp[2].RawHeader = text(header);
        // Cleared so that the 0 expected after the overflow shows that no channel was stored.
        ChannelGlp[2].Header = GlpHeaderRecord{};
        QCOMPARE(ParseGlpHeader(2), ok);
        QCOMPARE(int(ChannelGlp[2].Header.Channel), channel);
    }

    void headerTexts()
    {
        // A text field is 11 bytes and needs a NUL among them. Text2 at offset 19 begins with one
        // and reads empty. Text3 at offset 30 has none, so decoding stops there, with Text1 and
        // Text2 already stored.
        sim::RQ197XMeter meter;
        QByteArray header = meter.glpHeader(1, 0);
        header.replace(19, 11, QByteArray(11, '\0'));         // Text2 empty
        header.replace(30, 11, QByteArray("ABCDEFGHIJK"));    // Text3 without NUL
        ChannelGlp[1].RawHeader = text(header);
        QVERIFY(!ParseGlpHeader(1));
        QCOMPARE(ChannelGlp[1].Header.Text1, QStringLiteral("OPERATOR"));
        QCOMPARE(ChannelGlp[1].Header.Text2, QString());
        QVERIFY(ChannelGlp[1].Header.Text4.isEmpty());   // not reached
    }

    void phBlockEdges_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        QTest::newRow("264") << 264 << true;
        // The last four bytes, from 260 on, are optional. The graded percent before them, at 256
        // to 259, is not, so 258 bytes cut it in half and the call fails.
        QTest::newRow("260: no extra number") << 260 << true;
        QTest::newRow("258: graded percent cut") << 258 << false;
        QTest::newRow("100: inside buffer 3") << 100 << false;
    }
    void phBlockEdges()
    {
        QFETCH(int, length);
        QFETCH(bool, ok);
        sim::RQ197XMeter meter;
        QByteArray block = meter.phGlp(1);
        // A value other than 0 tells a decoded number from the one left by the reset.
        block.replace(260, 4, u32(77));
        // A previous calibration with more in it.
        ChannelGlp[1].PhExtraNumber = 9;
        ChannelGlp[1].PhBuffers[4].BufferTypeText = QStringLiteral("old");
        ChannelGlp[1].PhSlope = QStringLiteral("old");
        ChannelGlp[1].RawPhBlock = text(block.left(length));
        QCOMPARE(ParsePhGlp(1), ok);
        const ChannelGlpRecord& g = ChannelGlp[1];
        // When the block ends before this number it reads 0, not the earlier 9, because the
        // decoder resets the old calibration first.
        QCOMPARE(g.PhExtraNumber, length >= 264 ? 77.0 : 0.0);
        // The slope stands before the cut percent, so it is stored although the call returns
        // false.
        if (length == 258)
            QCOMPARE(g.PhSlope, QStringLiteral("98.5"));
        if (length == 100) {
            // The reset values stand where the decoding did not reach.
            QCOMPARE(g.PhBuffers[4].BufferTypeText, QString());
            QCOMPARE(g.PhBuffers[4].Date, QDate(2000, 1, 1));
            QCOMPARE(g.PhSlope, QString());
        }
    }

    void bufferTypesAndGrades_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<float>("percent");
        QTest::addColumn<QString>("grade");
        // Percents of 10 and 100 get grade 532, 0 and 9.5 get 533, and values below 0 or above 100
        // get no grade text. Type 3 shares text 465 with type 0, and type 7 has none.
        QTest::newRow("type 3, 10 %") << 3 << "465" << 10.0f << "532";
        QTest::newRow("type 0, 100 %") << 0 << "465" << 100.0f << "532";
        QTest::newRow("type 2, 9.5 %") << 2 << "462" << 9.5f << "533";
        QTest::newRow("type 1, 0 %") << 1 << "463" << 0.0f << "533";
        QTest::newRow("type 7, 100.5 %") << 7 << "" << 100.5f << "";
        QTest::newRow("type 7, -1 %") << 7 << "" << -1.0f << "";
    }
    void bufferTypesAndGrades()
    {
        QFETCH(int, type);
        QFETCH(QString, typeText);
        QFETCH(float, percent);
        QFETCH(QString, grade);
        sim::RQ197XMeter meter;
        QByteArray block = meter.phGlp(1);
        // The first buffer starts at byte 2 and holds its type code 20 bytes further on, at byte
        // 22.
        block.replace(2 + 20, 2, u16(quint32(type)));
        block.replace(256, 4, f32(percent));
        // An unknown type must end up empty, not with this older text. The ISE charge text in
        // iseCalibration behaves the other way round.
        ChannelGlp[1].PhBuffers[1].BufferTypeText = QStringLiteral("named before");
        ChannelGlp[1].RawPhBlock = text(block);
        QVERIFY(ParsePhGlp(1));
        QCOMPARE(ChannelGlp[1].PhBuffers[1].BufferTypeText, typeText);
        QCOMPARE(ChannelGlp[1].PhGradeText, grade);
    }

    void iseCalibration()
    {
        sim::RQ197XMeter meter;
        QByteArray block = meter.iseGlp(1);
        ChannelGlp[1].RawIseBlock = text(block);
        QVERIFY(ParseIseGlp(1));
        QCOMPARE(int(ChannelGlp[1].IseStandardCount), 2);
        QCOMPARE(ChannelGlp[1].IseName, QStringLiteral("NO3"));
        QCOMPARE(ChannelGlp[1].IseChargeText, QStringLiteral("-1"));
        QCOMPARE(ChannelGlp[1].IseStandards[2].Concentration, QStringLiteral("100"));
        QCOMPARE(ChannelGlp[1].IseStandards[1].TemperatureSourceText, QStringLiteral("ATC"));
        // A charge code outside the table keeps the text of the decode before.
        block.replace(149, 2, u16(5));
        // The decoder reads the raw text in the record, so a patched block has to be stored again
        // before the next call.
        ChannelGlp[1].RawIseBlock = text(block);
        QVERIFY(ParseIseGlp(1));
        // The code itself is stored even where no text belongs to it, so code and text can
        // disagree: 5 beside "-1".
        QCOMPARE(ChannelGlp[1].IseChargeCode, 5.0);
        QCOMPARE(ChannelGlp[1].IseChargeText, QStringLiteral("-1"));
        // A standard's temperature source of 32768 fails.
        block.replace(4 + 16, 2, u16(32768));
        // Standards start at byte 4, with the source word 16 bytes in. The source has to fit a
        // signed 16-bit number, and 32768 is one more than the largest.
        ChannelGlp[1].RawIseBlock = text(block);
        QVERIFY(!ParseIseGlp(1));
    }

    void relMvCalibration()
    {
        // The block is eight bytes: a time stamp and then the offset as a single.
        ChannelGlp[1].RawRelMvBlock = text(u32(0) + f32(0.0f));
        QVERIFY(ParseRelMvGlp(1));
        QCOMPARE(ChannelGlp[1].RelMvDate, QDate(1969, 12, 31));
        QCOMPARE(ChannelGlp[1].RelMvTime, QTime(16, 0, 0));
        QCOMPARE(ChannelGlp[1].RelMvOffset, QStringLiteral("0"));
        // The time stamp is good but the single is a NaN, so a false result does not mean the
        // record is unchanged.
        ChannelGlp[1].RawRelMvBlock = text(u32(28800) + QByteArray(4, char(0xFF)));
        QVERIFY(!ParseRelMvGlp(1));
        QCOMPARE(ChannelGlp[1].RelMvDate, QDate(1970, 1, 1));   // stored before the float failed
        QVERIFY(!ParseRelMvGlp(0));
    }

    void lotHeader()
    {
        sim::RQ197XMeter meter;
        RQ197XLotInfo.Channel = 0;
        // A header for channel 2 in slot 1: ParseLotGlpHeader takes no channel, reads slot 1 and
        // gets the channel from the header itself.
        ChannelGlp[1].RawHeader = text(meter.glpHeader(2, 3));
        QVERIFY(ParseLotGlpHeader());
        QCOMPARE(int(RQ197XLotInfo.Channel), 2);
        QCOMPARE(int(RQ197XLotInfo.Header.Mode), 3);
        QCOMPARE(RQ197XLotInfo.Header.Text2, QStringLiteral("SAMPLE-B"));
    }

    // ---- setups ---------------------------------------------------------------------------

    void phSetupCodes_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QString>("text");
        QTest::newRow("01 00") << u16(1) << 1.0 << "X.XX";
        // Words come low byte first, so the bytes 00 01 are 256 and not 1. No resolution text
        // belongs to 256, and the number is stored while the old text stays.
        QTest::newRow("00 01 keeps the text") << u16(256) << 256.0 << "before";
        QTest::newRow("FF FF unsigned") << u16(65535) << 65535.0 << "before";
    }
    void phSetupCodes()
    {
        QFETCH(QByteArray, first);
        QFETCH(double, resolution);
        QFETCH(QString, text);
        sim::RQ197XMeter meter;
        QByteArray block = meter.phSetup(1);
        block.replace(0, 2, first);
        PhSetups[1].ResolutionText = QStringLiteral("before");
        // Qualified because the local QString named text hides the helper function.
        PhSetups[1].RawReply = rq197xtest::text(block);
        QVERIFY(ParsePhSetup(1));
        QCOMPARE(PhSetups[1].Resolution, resolution);
        QCOMPARE(PhSetups[1].ResolutionText, text);
        // The fields after an unknown resolution code are still decoded.
        QCOMPARE(PhSetups[1].Text478, QStringLiteral("USER"));
        QCOMPARE(PhSetups[1].Value482, QStringLiteral("4.01"));
        QCOMPARE(PhSetups[1].Choice509Text, QStringLiteral("503"));
    }

    void phSetupLengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        // A word past the end counts as 0, so Choice509 becomes 0 and takes its text from entry
        // 492. A cut single is not forgiven: with 30 bytes the call fails.
        QTest::newRow("48: words past the end read 0") << 48 << true;
        QTest::newRow("30: fails at Value482") << 30 << false;
    }
    void phSetupLengths()
    {
        QFETCH(int, length);
        QFETCH(bool, ok);
        sim::RQ197XMeter meter;
        PhSetups[1].Value483 = QStringLiteral("old");
        PhSetups[1].Value482 = QStringLiteral("old");
        PhSetups[1].RawReply = text(meter.phSetup(1).left(length));
        QCOMPARE(ParsePhSetup(1), ok);
        // Value483 comes before Value482 in the block, so even the 30-byte reply replaces its old
        // value.
        QCOMPARE(PhSetups[1].Value483, QStringLiteral("7"));
        if (ok) {
            QCOMPARE(PhSetups[1].Choice509, 0.0);
            QCOMPARE(PhSetups[1].Choice509Text, QStringLiteral("492"));
        } else {
            QCOMPARE(PhSetups[1].Value482, QStringLiteral("old"));
        }
    }

    void text11Fields_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("NUL first") << QByteArray(11, '\0') << true << "";
        // Ten characters and the NUL are the longest text that fits. With eleven characters and no
        // NUL the call fails and the old text stays.
        QTest::newRow("NUL eleventh") << QByteArray("ABCDEFGHIJ") + QByteArray(1, '\0') << true << "ABCDEFGHIJ";
        QTest::newRow("no NUL") << QByteArray("ABCDEFGHIJK") << false << "before";
    }
    void text11Fields()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        sim::RQ197XMeter meter;
        QByteArray block = meter.relMvSetup(1);
        block.replace(12, 11, field);
        // Set on each row because init() does not clear this record.
        RelMvSetups[1].Text478 = QStringLiteral("before");
        RelMvSetups[1].RawReply = rq197xtest::text(block);
        QCOMPARE(ParseRelMvSetup(1), ok);
        QCOMPARE(RelMvSetups[1].Text478, text);
    }

    void iseSetup()
    {
        sim::RQ197XMeter meter;
        QByteArray block = meter.iseSetup(1);
        block.replace(4, 2, u16(3));
        // Read as an unsigned number, all ones are valid and give 4294967295; the same bytes read
        // as a single would fail.
        block.replace(50, 4, u32(0xFFFFFFFFU));
        block.replace(72, 4, f32(1.5f));
        IseSetups[1].RawReply = text(block);
        QVERIFY(ParseIseSetup(1));
        QCOMPARE(IseSetups[1].UnitText, QStringLiteral("mg/mL"));
        QCOMPARE(IseSetups[1].UnitLongText, QString());
        QCOMPARE(IseSetups[1].Seconds502, 4294967295.0);
        QCOMPARE(IseSetups[1].MolarMass, QStringLiteral("1.5"));
        QCOMPARE(IseSetups[1].ChargeText, QStringLiteral("-1"));
        QCOMPARE(IseSetups[1].ResolutionText, QStringLiteral("X.XX"));
        // Codes 0 to 3 map to the charges 2, 1, -1 and -2, so the code is an index and not the
        // charge itself.
        for (int code = 0; code <= 3; ++code) {
            block.replace(76, 2, u16(quint32(code)));
            IseSetups[1].RawReply = text(block);
            QVERIFY(ParseIseSetup(1));
            QCOMPARE(IseSetups[1].ChargeText, QStringList({"2", "1", "-1", "-2"}).at(code));
        }
    }

    void commonSetup()
    {
        sim::RQ197XMeter meter;
        Globals::TemperatureUnit = 0;
        QByteArray block = meter.commonSetup(1);
        block.replace(4, 2, u16(1));
        CommonSetups[1].RawReply = text(block);
        // Must be set before the decoding: the source name follows the channel's reading mode, and
        // mode 1 (mV) gives a TEMP name instead of an ATC one.
        ChannelReading[1].Mode = 1;
        QVERIFY(ParseCommonSetup(1));
        QCOMPARE(CommonSetups[1].TempUnitText, QStringLiteral("441"));
        QCOMPARE(CommonSetups[1].TempSourceText, QStringLiteral("TEMP1"));
        QCOMPARE(CommonSetups[1].Choice537Text, QStringLiteral("540"));
        // The source word at byte 6 no longer fits a signed 16-bit number, while the unit at byte
        // 4 stays good. The unit is decoded first, so its text changes to 499 even though the call
        // fails.
        block.replace(6, 2, u16(32768));
        block.replace(4, 2, u16(2));
        CommonSetups[1].RawReply = text(block);
        QVERIFY(!ParseCommonSetup(1));
        QCOMPARE(CommonSetups[1].TempUnitText, QStringLiteral("499"));
        // The number is stored before the failure and only the name lookup is missed, so the old
        // name stands beside a new code.
        QCOMPARE(CommonSetups[1].TempSource, 32768.0);
        QCOMPARE(CommonSetups[1].TempSourceText, QStringLiteral("TEMP1"));   // old
        // Only channels 1 and 2 have a setup, so 3 is refused.
        QVERIFY(!ParseCommonSetup(3));
    }

    // ---- factory data ------------------------------------------------------------------------

    void factoryData()
    {
        sim::RQ197XMeter meter;
        const QByteArray block = meter.factoryBlock();
        QCOMPARE(block.size(), 84);
        // A count of 1 does not limit the decoder: the values of channel 2 are checked below all
        // the same.
        RQ197XChannelCount = 1;
        ResetFactoryData();
        // 68 of the 84 bytes. The words missing from channel 2's temperature block read 0, so the
        // decoding still succeeds.
        FactoryData.FactoryText = text(block.left(68));   // ends inside channel 2's temperature block
        QVERIFY(ParseFactoryData());
        QCOMPARE(FactoryData.FactoryNumber, 12.0);
        QCOMPARE(FactoryData.FactoryMvCal[2].State, 3.0);
        QCOMPARE(FactoryData.FactoryTempCal[1].Number3Text, QStringLiteral("300"));
        QCOMPARE(FactoryData.FactoryTempCal[2].Number1Text, QStringLiteral("0"));
        QCOMPARE(FactoryData.FactoryTempCal[2].State, 0.0);
        // At 30 bytes the cut falls inside a single, which fails the call, unlike the missing
        // words above.
        FactoryData.FactoryText = text(block.left(30));   // a single of channel 2's mV block cut
        QVERIFY(!ParseFactoryData());
        // The reset leaves printable defaults, "0" and 2000-01-01, not empty fields.
        ResetFactoryData();
        QCOMPARE(FactoryData.FactoryMvCal[1].CalDate, QDate(2000, 1, 1));
        QCOMPARE(FactoryData.FactoryMvCal[1].Value1Text, QStringLiteral("0"));
    }
};

QTEST_MAIN(TestRQ197XDecode)
#include "tst_rq197xdecode.moc"
