// The thermometers' pure parts: frames cut from the received text, frames
// read into readings, the LCD painting of a reading, the cells of a live row,
// the graph quantities of the items mask and the plot value of a cell.
#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "workbook/RQ56XYZCells.h"
#include "families/rq56xyz/RQ56XYZRows.h"
#include "graph/GraphData.h"
#include "platform/basic/Regional.h"
#include "platform/book/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QTest>

using namespace RQ56XYZ;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A frame from its fields, each padded to its width.
QString frame(const char* probe, const char* display, const char* mode, const char* hold, const char* v1,
              const char* unit, const char* m1, const char* v2, const char* m2, const char* v3)
{
    // The last argument also cuts a text that is too long, so each field fills exactly its width
    // and cannot push the next ones aside.
    auto pad = [](const char* s, int w) { return QString::fromLatin1(s).leftJustified(w, QLatin1Char(' '), true); };
    // Counted from 0, the probe is at 0, the display at 1, mode at 3, hold at 4, the first value
    // at 5 with its sign in front, the unit at 11, and the other two values at 15 and 24, each
    // behind its two-character label. The tests below replace characters at these places.
    const QString f = pad(probe, 1) + pad(display, 2) + pad(mode, 1) + pad(hold, 1) + pad(v1, 6) + pad(unit, 1)
        + QLatin1Char(' ') + pad(m1, 2) + pad(v2, 6) + QLatin1Char(' ') + pad(m2, 2) + pad(v3, 6) + QStringLiteral("  ");
    Q_ASSERT(f.size() == 32);
    return f;
}

// Here the display is T1 with no mode and no hold, so the three values are the reading, its low
// and its high.
const QString F1 = frame("k", "T1", " ", " ", " 23.4", "C", "Lo", " 20.1", "Hi", " 25.0");
// The opposite case, with display T2, mode R, hold H and Fahrenheit. The sign of the first value
// stands apart from its digits, and the parser has to join "-  1.5" to "-1.5".
const QString F2 = frame("j", "T2", "R", "H", "-  1.5", "F", "T1", " 70.0", "T2", " 71.5");

void dictionary()
{
    // One entry more than the count, because the texts are numbered from 1. Replacing the whole
    // vector also undoes whatever an earlier test left in it.
    Globals::DictTexts = QVector<QString>(Globals::DictTextCount + 1);
    for (int n = 1; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
}

// The separator is held in two places which must agree, or text written with one would be read
// with the other. The thousands separator is always the other of the two signs, so the same
// character never has both meanings.
void setDecimal(const QString& sep)
{
    Globals::DecimalSep = sep;
    basic::regional().sDecimal = sep;
    basic::regional().sThousand = sep == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}

// The pairs are joined in the order in which they come, so an expected text such as "6=V1 3=V2"
// pins down the order of the writes as well as their content.
QString cellsText(const std::vector<std::pair<int, QString>>& cells)
{
    QStringList out;
    for (const auto& [c, t] : cells)
        out << QStringLiteral("%1=%2").arg(c).arg(t);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestRQ56XYZFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test and every data row. Tests that switch to the decimal
    // comma therefore need not switch back.
    void init()
    {
        dictionary();
        setDecimal(QStringLiteral("."));
    }

    // The cutter takes the newest frame followed by two more characters and
    // keeps the text from the last separator whose frame is incomplete.
    void cutter_data()
    {
        // With two probes the separator is a double CR LF, otherwise a single one.
        QTest::addColumn<bool>("two");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("rest");
        // A frame has 32 characters and needs two more behind it before it is taken. With 33 the
        // text stays untouched and waits for the next receive event.
        QTest::newRow("33 after CR LF: none yet") << false << CRLF + F1 + QStringLiteral("\r") << QString()
                                                  << CRLF + F1 + QStringLiteral("\r");
        // With 34 the frame is cut, and the CR LF behind it stays in the rest, because it is also
        // the separator that opens the next frame.
        QTest::newRow("34 after CR LF: the frame") << false << CRLF + F1 + CRLF << F1 << CRLF;
        // The older frame is dropped, not queued: a caller that falls behind gets the latest
        // reading instead of working through old ones.
        QTest::newRow("two frames: the newest") << false << CRLF + F1 + CRLF + F2 + CRLF << F2 << CRLF;
        QTest::newRow("second incomplete: first, rest kept") << false << CRLF + F1 + CRLF + F2.left(10) << F1
                                                              << CRLF + F2.left(10);
        QTest::newRow("two probes: CR LF CR LF") << true << QStringLiteral("xx\r\n\r\n") + F1 + CRLF << F1 << CRLF;
        QTest::newRow("two probes: lone CR LF is none") << true << CRLF + F1 + CRLF << QString() << CRLF + F1 + CRLF;
        // The broken frame has 34 characters behind its separator as well, if those of the next
        // frame are counted. Starting from the newest separator keeps such a mixture from being
        // taken for a frame.
        QTest::newRow("cut frame then whole one") << false << CRLF + F1.left(12) + CRLF + F2 + CRLF << F2 << CRLF;
        // Without a separator nothing can be judged yet, so the text is kept whole; only the
        // length limit shortens it.
        QTest::newRow("garbage without separator") << false << QStringLiteral("garbage") << QString()
                                                   << QStringLiteral("garbage");
    }
    void cutter()
    {
        QFETCH(bool, two);
        QFETCH(QString, text);
        QFETCH(QString, frame);
        QFETCH(QString, rest);
        const Cut cut = CutFrame(text, two);
        QCOMPARE(cut.frame, frame);
        QCOMPARE(cut.rest, rest);
    }

    // A frame arriving in receive events of any size is completed; a model of
    // 32-character events cuts every frame.
    void frameOverSeveralAppends()
    {
        // Twenty times 2 + 32 characters make 680, and the closing CR LF completes the last frame.
        QString stream;
        for (int i = 0; i < 20; ++i)
            stream += CRLF + (i % 2 ? F2 : F1);
        stream += CRLF;
        for (int chunk : {32, 7, 64}) {
            QString rx;
            int frames = 0;
            for (int p = 0; p < stream.size(); p += chunk) {
                rx += stream.mid(p, chunk);
                const Cut cut = CutFrame(rx, false);
                if (!cut.frame.isEmpty())
                    ++frames;
                // The rest has to be carried over to the next append. Without it a frame split
                // between two events would be lost.
                rx = cut.rest;
            }
            // One frame takes 34 characters of the stream. Chunks of 32 or 7 hold less than that
            // and must give at least 680 / 34 - 1 = 19 frames. A chunk of 64 may complete two at
            // once, of which the newest counts, so 680 / 64 - 1 = 9 are enough.
            QVERIFY2(frames >= 20 * 34 / std::max(chunk, 34) - 1, qPrintable(QString::number(chunk)));
        }
        // One frame in two appends.
        QString rx = CRLF + F1.left(20);
        Cut cut = CutFrame(rx, false);
        QVERIFY(cut.frame.isEmpty());
        cut = CutFrame(cut.rest + F1.mid(20) + CRLF, false);
        QCOMPARE(cut.frame, F1);
    }

    // The receive text is capped while nothing can be cut from it.
    void receiveTextCapped()
    {
        // Garbage without any separator would otherwise grow with every receive event.
        const Cut cut = CutFrame(QString(10000, QLatin1Char('x')), false);
        QCOMPARE(cut.rest.size(), kRxLimit);
        // What came before the last separator goes.
        const Cut open = CutFrame(QString(10000, QLatin1Char('x')) + CRLF + QStringLiteral("abc"), false);
        QVERIFY(open.frame.isEmpty());
        QCOMPARE(open.rest, CRLF + QStringLiteral("abc"));
    }

    void parser_data()
    {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("flag");
        QTest::newRow("-23.4") << "-" << " 23.4" << "-23.4" << "";
        QTest::newRow("1000") << " " << " 1000" << "1000" << "";
        QTest::newRow("999.9") << " " << "999.9" << "999.9" << "";
        // The sign column may hold a digit. It is put in front of the number, so "2" and "  1.0"
        // give 21.0 once the blanks are out.
        QTest::newRow("sign 2") << "2" << "  1.0" << "21.0" << "";
        // No number always shows as dashes, but the flag keeps the reason apart: O for OVRG, R for
        // dashes or blanks.
        QTest::newRow("OVRG") << " " << " OVRG" << "----" << "O";
        QTest::newRow("dashes") << " " << " ----" << "----" << "R";
        QTest::newRow("blanks") << " " << "     " << "----" << "R";
    }
    void parser()
    {
        QFETCH(QString, sign);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, flag);
        // Column 5 is the sign of the first value and 6 to 10 are its digits. Both replacements
        // have the length of what they replace, so the later fields stay in place.
        QString f = F1;
        f.replace(5, 1, sign);
        f.replace(6, 5, field);
        const Reading r = ParseFrame(f);
        QCOMPARE(r.values[0], value);
        QCOMPARE(r.rangeFlag, flag);
        // Whatever the first value holds, the other two must still be read; an OVRG in one field
        // does not spoil the frame.
        QCOMPARE(r.values[1], QStringLiteral("20.1"));
        QCOMPARE(r.values[2], QStringLiteral("25.0"));
    }

    void parserFields()
    {
        const Reading r = ParseFrame(F2);
        QCOMPARE(r.probeType, QStringLiteral("j"));
        QCOMPARE(r.display, QStringLiteral("T2"));
        QCOMPARE(r.mode, QStringLiteral("R"));
        QCOMPARE(r.hold, QStringLiteral("H"));
        QCOMPARE(r.unit, QStringLiteral("F"));
        QCOMPARE(r.message1, QStringLiteral("T1"));
        QCOMPARE(r.message2, QStringLiteral("T2"));
        QCOMPARE(r.values[0], QStringLiteral("-1.5"));
        // OVRG then blanks in one frame: the last field decides.
        QString f = F1;
        f.replace(6, 5, QStringLiteral(" OVRG"));
        f.replace(25, 5, QStringLiteral("     "));
        QCOMPARE(ParseFrame(f).rangeFlag, QStringLiteral("R"));
        // Regional decimal comma in the value text.
        setDecimal(QStringLiteral(","));
        // The thermometer sends a point in either case; the parser puts in the regional separator,
        // so the value is text for the user and for later conversion.
        QCOMPARE(ParseFrame(F1).values[0], QStringLiteral("23,4"));
    }

    // With a mode set, T1 hides the second small value and T2 the first; Td shows both. A blank
    // display leaves the caption and the visibility alone, yet the mode text is still painted.
    void lcd_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("msg1");
        QTest::addColumn<int>("visible1");   // -1 unchanged
        QTest::addColumn<int>("visible2");
        QTest::addColumn<QString>("avg");
        QTest::newRow("T1 none") << "T1" << " " << "T1" << 1 << 1 << "";
        QTest::newRow("T1 REL") << "T1" << "R" << "T1" << 1 << 0 << "REL";
        QTest::newRow("T2 none") << "T2" << " " << "T2" << 1 << 1 << "";
        QTest::newRow("T2 REL") << "T2" << "R" << "T2" << 0 << 1 << "REL";
        QTest::newRow("T2 AVG") << "T2" << "A" << "T2" << 0 << 1 << "AVG";
        QTest::newRow("Td REL") << "Td" << "R" << "T1 - T2" << 1 << 1 << "REL";
        QTest::newRow("Td a") << "Td" << "a" << "T1 - T2" << 1 << 1 << "D437 D438";
        QTest::newRow("blank display") << "  " << "A" << "(unchanged)" << -1 << -1 << "AVG";
    }
    void lcd()
    {
        QFETCH(QString, display);
        QFETCH(QString, mode);
        QFETCH(QString, msg1);
        QFETCH(int, visible1);
        QFETCH(int, visible2);
        QFETCH(QString, avg);
        Reading r = ParseFrame(F1);
        r.display = display;
        r.mode = mode;
        const LcdPaint p = LcdOf(r);
        // An unset caption means that the label is not touched, an empty one that it is cleared.
        // The "none" rows expect "", so a mode text from an earlier reading does not stay on the
        // panel.
        QCOMPARE(p.captions[Msg1Label].value_or(QStringLiteral("(unchanged)")), msg1);
        QCOMPARE(p.visible[1] ? int(*p.visible[1]) : -1, visible1);
        QCOMPARE(p.visible[2] ? int(*p.visible[2]) : -1, visible2);
        QCOMPARE(p.captions[AvgMsgLabel].value_or(QStringLiteral("(unchanged)")), avg);
        // Values, units and labels are painted whatever the display says.
        QCOMPARE(*p.captions[ThermoLcd0], QStringLiteral("23.4"));
        // The unit letter is painted as a dictionary text, entry 181 for C and 441 for F. The
        // probe letter goes to upper case, from "k" to "K".
        QCOMPARE(*p.captions[ThermoUM2], QStringLiteral("D181"));
        QCOMPARE(*p.captions[T1MsgLabel], QStringLiteral("Lo"));
        QCOMPARE(*p.captions[ProbeTypeLabel], QStringLiteral("K"));
    }

    void lcdTexts()
    {
        Reading r = ParseFrame(F2);
        // Mode "a" has no fixed text: this T2 reading gives D464, while the Td reading in the
        // table above gives D437 and D438.
        r.mode = QStringLiteral("a");
        r.values[0] = QStringLiteral("----");
        LcdPaint p = LcdOf(r);
        QCOMPARE(*p.captions[AvgMsgLabel], QStringLiteral("D464"));
        QCOMPARE(*p.captions[HoldMsgLabel], QStringLiteral("HOLD"));
        for (Label l : {ThermoUM0, ThermoUM1, ThermoUM2})
            QCOMPARE(*p.captions[l], QStringLiteral("D441"));
        // Codes the painter does not know leave their labels unset, so the panel goes on showing
        // the last known unit, hold and mode.
        r.unit = QStringLiteral("K");
        r.hold = QStringLiteral("x");
        r.mode = QStringLiteral("?");
        p = LcdOf(r);
        QVERIFY(!p.captions[ThermoUM0] && !p.captions[HoldMsgLabel] && !p.captions[AvgMsgLabel]);
        // The blank panel has dashes, the unit D181 and an emptied message. It leaves the
        // visibility as it is, so a value hidden by the last reading stays hidden.
        const LcdPaint blank = LcdBlank();
        QCOMPARE(*blank.captions[ThermoLcd1], QStringLiteral("----"));
        QCOMPARE(*blank.captions[ThermoUM1], QStringLiteral("D181"));
        QCOMPARE(*blank.captions[Msg1Label], QString());
        QVERIFY(!blank.visible[1] && !blank.visible[2]);
    }

    // The row cells of the display x mode table with their remarks.
    void rowCells_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("m1");
        QTest::addColumn<QString>("m2");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("cells");
        // With mode R the first value goes to the Rel column 6 and the second, the plain
        // temperature, to column 3. The third is not written, since this model has no second input
        // to hold it.
        QTest::newRow("67R REL") << "RQ 56867R" << "T1" << "R" << " " << "C" << "Lo" << "Hi" << ""
                                 << "6=V1 3=V2 8=D181 9=";
        // For Td the labels decide what the small values are. Lo and Hi belong to the difference
        // and go to 14 and 15; T1 and T2, in the next row, are the two inputs and go to 3 and 8.
        // Any other label leaves them unwritten.
        QTest::newRow("69R Td Lo Hi") << "RQ 56869R" << "Td" << " " << " " << "C" << "Lo" << "Hi" << ""
                                      << "13=V1 14=V2 15=V3 18=D181 19=";
        QTest::newRow("69R Td T1 T2") << "RQ 56869R" << "Td" << " " << " " << "C" << "T1" << "T2" << ""
                                      << "13=V1 3=V2 8=V3 18=D181 19=";
        QTest::newRow("69R Td other labels") << "RQ 56869R" << "Td" << " " << " " << "C" << "xx" << "yy" << ""
                                             << "13=V1 18=D181 19=";
        // The flag O puts D328 in front of the remark, parted by "; ", and the hold text names the
        // display. For T2 without a mode the small values are low and high, even though the labels
        // say T1 and T2.
        QTest::newRow("69R T2 O H") << "RQ 56869R" << "T2" << " " << "H" << "F" << "T1" << "T2" << "O"
                                    << "8=V1 9=V2 10=V3 18=D441 19=D328; T2: HOLD";
        QTest::newRow("69R T2 AVG") << "RQ 56869R" << "T2" << "A" << " " << "C" << "" << "" << ""
                                    << "12=V1 8=V3 18=D181 19=";
        QTest::newRow("69R Td a M") << "RQ 56869R" << "Td" << "a" << "M" << "C" << "" << "" << ""
                                    << "17=V1 3=V2 8=V3 18=D181 19=D443T1 - T2: MEM REC";
        // On the model with one input the remark says T1 although the display is T2. The text D443
        // joins it without a separator, unlike D328.
        QTest::newRow("67R a M: no separator") << "RQ 56867R" << "T2" << "a" << "M" << "C" << "" << "" << "R"
                                               << "7=V1 3=V2 8=D181 9=D443T1: MEM REC";
        // An unknown unit leaves column 8 out altogether. The remark is still written, even when
        // empty, so the cell is cleared.
        QTest::newRow("unit K unwritten") << "RQ 56867R" << "T1" << " " << " " << "K" << "" << "" << ""
                                          << "3=V1 4=V2 5=V3 9=";
        // With an unknown display no value and no remark text is written, despite the hold and the
        // flag. The unit and the probe letter do not depend on the display and are still there.
        QTest::newRow("two probes, other display") << "RQ 56889R" << "Tx" << " " << "H" << "C" << "" << "" << "O"
                                                   << "18=D181 19=P 20=";
        QTest::newRow("89R probe and remark") << "RQ 56889R" << "T1" << "R" << " " << "C" << "" << "" << ""
                                              << "6=V1 3=V2 18=D181 19=P 20=";
        QTest::newRow("87R") << "RQ 56887R" << "T1" << " " << " " << "F" << "" << "" << ""
                             << "3=V1 4=V2 5=V3 8=D441 9=P 10=";
    }
    void rowCells()
    {
        QFETCH(QString, model);
        QFETCH(QString, display);
        QFETCH(QString, mode);
        QFETCH(QString, hold);
        QFETCH(QString, unit);
        QFETCH(QString, m1);
        QFETCH(QString, m2);
        QFETCH(QString, flag);
        QFETCH(QString, cells);
        Reading r;
        // The lower-case letter shows that the probe cell is put into upper case. The values are
        // plain marks, so each expected cell tells which of the three went there.
        r.probeType = QStringLiteral("p");
        r.display = display;
        r.mode = mode;
        r.hold = hold;
        r.unit = unit;
        r.message1 = m1;
        r.message2 = m2;
        r.rangeFlag = flag;
        r.values = {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")};
        const RowModel* m = RowModelOf(model);
        // RowModelOf returns a pointer, which must be checked before the next line dereferences
        // it.
        QVERIFY(m);
        QCOMPARE(cellsText(RowCells(r, *m)), cells);
    }

    void graphUnits_data()
    {
        // Bit 14 stands for column 3 and each lower bit for the next column, so bit b is column 17
        // - b. 0x7000 has bits 14 to 12, which are columns 3 to 5; 0x0011 has bits 4 and 0, which
        // are 13 and 17.
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("units");
        QTest::newRow("&H7000") << 0x7000 << "T1@3 T1 Low@4 T1 High@5";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("low bits") << 0x0011 << "T1-T2@13 T1-T2 A@17";
        // Bits are taken from the top and no more than four fit. Bits 14 to 11 fill the places,
        // and bits 10 and 0 are dropped without a message.
        QTest::newRow("six bits: the four highest") << 0x7C01 << "T1@3 T1 Low@4 T1 High@5 T1 Rel@6";
    }
    void graphUnits()
    {
        QFETCH(int, mask);
        QFETCH(QString, units);
        Globals::SheetMode = 1;
        Globals::SelectedItemsMask = mask;
        // A count that no mask can give shows that it is written anew: for mask 0 it must end at
        // 0, not stay at 99.
        Globals::PlotUnitCount = 99;
        SetGraphUnits();
        QStringList got;
        // Units and columns run in parallel from index 1, so both are read with the same n.
        for (int n = 1; n <= Globals::PlotUnitCount; ++n)
            got << Globals::PlotUnits[size_t(n)] + QLatin1Char('@')
                    + QString::number(Globals::RQ56XYZPlotColumns[size_t(n)]);
        QCOMPARE(got.join(QLatin1Char(' ')), units);
        // Another sheet mode leaves everything as it was.
        Globals::SheetMode = 4;
        // This mask would give a count of 1, which no row above expects. A call that wrote in this
        // sheet mode would therefore be noticed in each of them.
        Globals::SelectedItemsMask = 0x4000;
        const int16_t count = Globals::PlotUnitCount;
        SetGraphUnits();
        QCOMPARE(Globals::PlotUnitCount, count);
    }

    // Plot unit 0 is Fahrenheit and 1 Celsius, and the cell is converted only when its own unit
    // differs: 25 x 9 / 5 + 32 = 77. A cell without a number gives 999999, which the plot can tell
    // from a real temperature, while a number with an unknown unit gives 0.
    void temperatureCell_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("plotUnit");
        QTest::addColumn<double>("value");
        for (const char* sep : {".", ","}) {
            const QString s = QString::fromLatin1(sep);
            auto t = [&](const char* v) { return QString::fromLatin1(v).replace(QLatin1Char('.'), s); };
            // The separator is part of the row name, because both passes of the loop would
            // otherwise add rows with equal names.
            const QByteArray tag = QByteArray(" ") + sep;
            // The blanks around the unit are on purpose: the cell's unit text has to be trimmed
            // before it is compared.
            QTest::newRow("C to F" + tag) << s << t("25.0") << " D181 " << 0 << 77.0;
            QTest::newRow("F to C" + tag) << s << t("77.0") << "D441" << 1 << 25.0;
            QTest::newRow("C kept" + tag) << s << t("-23.4") << "D181" << 1 << -23.4;
            QTest::newRow("F kept" + tag) << s << t("98.6") << "D441" << 0 << 98.6;
            QTest::newRow("err" + tag) << s << "eRr" << "D181" << 1 << 999999.0;
            QTest::newRow("dashes" + tag) << s << "----" << "D181" << 1 << 999999.0;
            QTest::newRow("empty" + tag) << s << "" << "D181" << 1 << 999999.0;
            QTest::newRow("other unit" + tag) << s << t("25.0") << "K" << 1 << 0.0;
        }
    }
    void temperatureCell()
    {
        QFETCH(QString, sep);
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(int, plotUnit);
        QFETCH(double, value);
        setDecimal(sep);
        Globals::RQ56XYZSettings[0] = int16_t(plotUnit);
        QCOMPARE(ParseTemperatureCell(text, unit), value);
    }

    // Kind 5 changes nothing; kinds 1 to 4 format the cell.
    void cellNumberFormat()
    {
        // The call is watched through the active cell: a kind that formats moves it to row 3, and
        // kind 5 must leave it in row 1.
        platform::book::Workbook book;
        book.SetActiveCell(1, 1);
        SetCellNumberFormat(book, 5, 3, 3, QStringLiteral("0.00"));
        QCOMPARE(book.Row(), 1);
        SetCellNumberFormat(book, 3, 3, 3, QStringLiteral("0.00"));
        QCOMPARE(book.Row(), 3);
    }

    // The four layouts: column count, titles verbatim, widths, view scale.
    void layouts_data()
    {
        // The column numbers here are the ones the row cells are written to. A column added or
        // moved has to change in both, and in the column list of the graph units as well.
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("maxCol");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("67R") << "RQ 56867R" << 9
                             << QStringList{"D22", "D23", " T ", " T Low ", " T High ", " T Rel ", " T Avg ", "D108", "D24"}
                             << QList<int>{3000, 2500, 2600, 2600, 2600, 2600, 2600, 2600, 12240};
        QTest::newRow("87R") << "RQ 56887R" << 10
                             << QStringList{"D22", "D23", " T ", " T Low ", " T High ", " T Rel ", " T Avg ", "D108",
                                            "D442", "D24"}
                             << QList<int>{3000, 2500, 2600, 2600, 2600, 2600, 2600, 2600, 3000, 12240};
        // The blanks inside the titles are part of the expected text, such as the two behind " T1
        // - T2  ". These 18 columns are shared; only the closing ones differ between the two
        // models.
        QStringList two{"D22",      "D23",      " T1 ",     " T1 Low ",    " T1 High ",  " T1 Rel ",   " T1 Avg ",
                        " T2 ",     " T2 Low ", " T2 High ", " T2 Rel ",   " T2 Avg ",   " T1 - T2  ", "T1-T2 Low ",
                        "T1-T2 High", "T1-T2 Rel ", "T1-T2 Avg ", "D108"};
        QList<int> w69(13, 2000);
        w69[0] = 3000;
        // The copy is taken before the loop, so both lists share the first 13 widths and then get
        // five of their own, 2800 against 2500.
        QList<int> w89 = w69;
        for (int i = 0; i < 5; ++i) {
            w69 << 2800;
            w89 << 2500;
        }
        QTest::newRow("69R") << "RQ 56869R" << 19 << (two + QStringList{"D24"}) << (w69 + QList<int>{12240});
        QTest::newRow("89R") << "RQ 56889R" << 20 << (two + QStringList{"D442", "D24"})
                             << (w89 + QList<int>{3000, 12240});
    }
    void layouts()
    {
        QFETCH(QString, model);
        QFETCH(int, maxCol);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        platform::book::Workbook book;
        book.SetNumSheets(2);
        // A row left over from earlier use: the new headings have to set the sheet's row counter
        // back to 0, or the next row would land below the old ones.
        Globals::SheetTable[1].CurRow = 7;
        SetSheetHeadings(book, model);
        QCOMPARE(book.Sheet(), 1);
        // Setting up the headings works on sheet 1 and must not add or remove sheets.
        QCOMPARE(book.NumSheets(), 2);
        QCOMPARE(Globals::SheetTable[1].CurRow, 0);
        QCOMPARE(book.MaxCol(), maxCol);
        QCOMPARE(book.ViewScale(), 80);
        QStringList gotTitles;
        QList<int> gotWidths;
        for (int c = 1; c <= maxCol; ++c) {
            gotTitles << book.ColText(c);
            gotWidths << book.ColWidth(c);
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotWidths, widths);
    }
};

QTEST_MAIN(TestRQ56XYZFrame)
#include "tst_rq56xyzframe.moc"
