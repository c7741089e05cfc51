// Number masks, number reading, range limits and EC / TDS titles of the
// KTXYZ family, with "." and "," as the regional decimal separator.
#include "workbook/KTXYZFormats.h"

#include "StubBench.h"

#include "core/Globals.h"
#include "platform/basic/Basic.h"
#include "platform/basic/Regional.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"

#include <QTest>

using namespace KTXYZCode;

namespace {

// The decimal separator of the regional settings and of DecimalSep, for one
// test; restored afterwards.
class Separator {
public:
    // The old values are saved in the initializer list, before the body overwrites them.
    explicit Separator(const QString& sep)
        : m_regional(basic::regional().sDecimal), m_thousand(basic::regional().sThousand), m_global(Globals::DecimalSep)
    {
        SetDecimalSeparator(sep);
    }
    // The three values are put back one by one. Going through SetDecimalSeparator would derive the
    // thousands separator anew and force the regional and the program separator to be equal. As a
    // destructor this also runs when a failed comparison returns early.
    ~Separator()
    {
        basic::regional().sDecimal = m_regional;
        basic::regional().sThousand = m_thousand;
        Globals::DecimalSep = m_global;
    }

private:
    QString m_regional, m_thousand, m_global;
};

// Masks are written with "." in the tables; `sep` puts the separator in.
QString withSep(QString mask, const QString& sep)
{
    // FormatValueText gives this mask for zero with a point under both separators, so replacing it
    // here would make the "zero" row fail for the comma. Range limits pass through here as well:
    // "131.0" becomes "131,0".
    if (mask != u"#####0.00")   // the zero mask keeps its point
        mask.replace(u'.', sep);
    return mask;
}

} // namespace

class TestKtxyzFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row, so a changed dictionary entry does not reach the
    // next one.
    void init()
    {
        StubDictionary(QStringLiteral("d%1"));
        // Entry 304 is the unit that the EC titles show. With the pattern alone it would read
        // "d304" instead of the text expected below.
        Globals::DictTexts[304] = QStringLiteral("µS");
    }

    void rangeLimit_data()
    {
        // Unit 0 is Fahrenheit, 1 Celsius and 2 Kelvin. The Fahrenheit limits are the Celsius ones
        // converted: 55.0 * 9 / 5 + 32 = 131.0, and -5.0 gives 23.0.
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("selector");
        QTest::addColumn<QString>("limit");
        QTest::newRow("KT 754 F high") << "KT 754" << 0 << 2 << "131.0";
        QTest::newRow("KT 754 F low") << "KT 754" << 0 << 1 << "23.0";
        QTest::newRow("KT 754 C low") << " KT 754 " << 1 << 1 << "-5.0";
        // Selector 1 asks for the low limit. The high one comes back for 2 and also for a value
        // such as 7.
        QTest::newRow("KT 754 C high, any selector") << "KT 754" << 1 << 7 << "55.0";
        QTest::newRow("KT 724 C low") << "KT 724" << 1 << 1 << "-20.0";
        QTest::newRow("KT 704 F high") << "KT 704" << 0 << 2 << "248.0";
        QTest::newRow("KT 734 F low") << "KT 734" << 0 << 1 << "-4.0";
        QTest::newRow("Kelvin") << "KT 724" << 2 << 1 << "";
        QTest::newRow("other model") << "RQ 779" << 1 << 1 << "";
    }
    void rangeLimit()
    {
        QFETCH(QString, model);
        QFETCH(int, unit);
        QFETCH(int, selector);
        QFETCH(QString, limit);
        // GetKTRangeLimit takes no model argument and depends on this global, so it must be set
        // before the call.
        Globals::CurrentModel = model;
        for (const QString& sep : {QStringLiteral("."), QStringLiteral(",")}) {
            // The object ends with each pass of the loop, so the second pass starts from the
            // original separators again.
            Separator s(sep);
            QCOMPARE(GetKTRangeLimit(int16_t(unit), int16_t(selector)), withSep(limit, sep));
        }
    }

    // The masks by value size; texts with a comma only where "," is the
    // separator (elsewhere the regional reading fails and the caller handles
    // it).
    void masks_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mask");
        for (const QString& sep : {QStringLiteral("."), QStringLiteral(",")}) {
            const auto row = [&](const char* builder, const char* value, const char* mask) {
                // The separator is part of the row name, because the same cases are added twice
                // and would otherwise share their names.
                QTest::addRow("%s %s '%s'", qPrintable(sep), builder, value) << sep << builder << value << mask;
            };
            // Larger values get fewer decimals: three at 9.99, two from 10.0, one at 999.9 and
            // none from 1000.0.
            row("value", "9.99", "###0.000");
            row("value", "10.0", "###0.00");
            row("value", "999.9", "####0.0");
            row("value", "1000.0", "#####0");
            // Without a separator in the text the mask has no decimals, whatever the size: "10"
            // gives "#####0" where "10.0" gives "###0.00".
            row("value", "10", "#####0");
            // This builder compares the signed value, so -500.0 counts as small and gets three
            // decimals.
            row("value", "-500.0", "###0.000");
            row("value", "", "#####0");
            row("value", ".x", "###0.000");
            // The wide builder goes by magnitude: 799.9 keeps one decimal, while 800.0 and -800.0
            // lose it.
            row("wide", "799.9", "####0.0");
            row("wide", "800.0", "#####0");
            row("wide", "-800.0", "#####0");
            row("wide", "-12.5", "####0.0");
            row("wide", "250", "#####0");
            row("decimals", "7.012", "####0.000");
            row("decimals", "7.01", "####0.00");
            // Three decimals are recognised after a point. This row gives two under both
            // separators, even where the comma is the regional one.
            row("decimals", "7,012", "####0.00");
            row("decimals", "", "####0.00");
        }
        QTest::newRow(", value comma") << "," << "value" << "12,5" << "###0.00";
        QTest::newRow(", wide comma") << "," << "wide" << "-812,5" << "#####0";
    }
    void masks()
    {
        QFETCH(QString, sep);
        QFETCH(QString, builder);
        QFETCH(QString, value);
        QFETCH(QString, mask);
        Separator s(sep);
        // A builder name other than "value" and "wide" falls through to GetDecimalsMask, so a
        // misspelt name in a row would test the wrong function.
        const QString got = builder == u"value" ? GetValueFormatMask(value)
                            : builder == u"wide" ? GetWideValueMask(value)
                                                 : GetDecimalsMask(value);
        QCOMPARE(got, withSep(mask, sep));
    }

    void maskOfNoNumberWithCommaFails()
    {
        // With "." as the separator these texts can be read neither as a number nor as an empty
        // value, and both builders let the error out to the caller.
        Separator s(QStringLiteral("."));
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, GetValueFormatMask(QStringLiteral("1,x")));
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, GetWideValueMask(QStringLiteral("ab,c")));
    }

    void textToNumber_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow(", comma") << "," << "1,5" << 1.5;
        QTest::newRow(", point") << "," << "1.5" << 1.5;
        QTest::newRow(", letters") << "," << "abc" << 0.0;
        QTest::newRow(", empty") << "," << "" << 0.0;
        // Leading blanks are skipped and reading stops at the first character that is no part of
        // the number, so the unit does no harm.
        QTest::newRow(". point with unit") << "." << " 12.5mS" << 12.5;
        QTest::newRow(", padded separator") << " , " << "1,5" << 1.5;
        // A separator that is neither comma nor point gives 0 for either spelling of the number.
        QTest::newRow("other separator") << ";" << "1.5" << 0.0;
        QTest::newRow("other separator, comma") << ";" << "1,5" << 0.0;
    }
    void textToNumber()
    {
        QFETCH(QString, sep);
        QFETCH(QString, text);
        QFETCH(double, number);
        Separator s(sep.trimmed() == u"," ? QStringLiteral(",") : QStringLiteral("."));
        // This must follow the Separator object, whose constructor writes DecimalSep too. The raw
        // text goes in here, so the padded " , " and the ";" reach the function while the regional
        // settings hold a plain separator.
        Globals::DecimalSep = sep;
        QCOMPARE(TextToNumberBySeparator(text), number);
    }

    void formatValue_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("scaled");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("mask");
        for (const QString& sep : {QStringLiteral("."), QStringLiteral(",")}) {
            const auto row = [&](const char* name, const char* raw, const char* scaled, double divisor, int mode,
                                 const char* mask) {
                QTest::addRow("%s %s", qPrintable(sep), name) << sep << raw << scaled << divisor << mode << mask;
            };
            row("zero", "0.0", "0.0", 1, 6, "#####0.00");
            // In mode 6 a value above 300 gets no decimals, and 300.0 itself still has one. In
            // mode 7 the bound lies lower, as 150.5 shows.
            row("above 300", "1413.0", "1413.0", 1, 6, "#####0");
            row("300 is not above", "300.0", "300.0", 1, 6, "####0.0");
            row("TDS above 150", "150.5", "150.5", 1, 7, "#####0");
            row("84.0", "84.0", "84.0", 1, 6, "####0.0");
            row("two decimals", "12.88", "12.88", 1, 6, "###0.00");
            row("negative goes on", "-1.5", "-1.5", 1, 6, "####0.0");
            // Up to six decimals are copied into the mask. With seven the separator lies too far
            // back and the mask is empty.
            row("six decimals", "1.234567", "1.234567", 1, 3, "###0.000000");
            row("separator too far back", "1.2345678", "1.2345678", 1, 3, "");
            row("trailing point", "12.", "12.", 1, 3, "#####0");
            // An empty raw text and a divisor of 0 both end in the one-decimal mask instead of an
            // error.
            row("empty raw", "", "", 1, 6, "####0.0");
            row("divisor 0", "12.5", "", 0, 6, "####0.0");
            row("no separator", "1413", "1413", 1, 3, "#####0");
        }
        // Divided values: the quotient is written under the regional rules.
        QTest::newRow(". 1413.0 / 1000") << "." << "1413.0" << "" << 1000.0 << 6 << "###0.000";
        // The raw text has no separator, so the mask is whole although the quotient is 1.413.
        QTest::newRow(". 1413 / 1000") << "." << "1413" << "" << 1000.0 << 6 << "#####0";
        // The quotient is written as "1". The raw text has a separator but the quotient has none,
        // and the mask comes out empty.
        QTest::newRow(". 1000.0 / 1000") << "." << "1000.0" << "" << 1000.0 << 6 << "";
        QTest::newRow(", 1413 / 1000") << "," << "1413" << "" << 1000.0 << 6 << "#####0";
        // 1413,5 / 1000 = 1,4135, hence four decimals.
        QTest::newRow(", 1413,5 / 1000") << "," << "1413,5" << "" << 1000.0 << 6 << "###0.0000";
        QTest::newRow(", 12,88 regional") << "," << "12,88" << "12,88" << 1.0 << 6 << "###0.00";
        QTest::newRow(", scaled no number") << "," << "12,88" << "----" << 1.0 << 6 << "####0.0";
    }
    void formatValue()
    {
        QFETCH(QString, sep);
        QFETCH(QString, raw);
        QFETCH(QString, scaled);
        QFETCH(double, divisor);
        QFETCH(int, mode);
        QFETCH(QString, mask);
        Separator s(sep);
        QCOMPARE(FormatValueText(raw, scaled, divisor, int16_t(mode)), withSep(mask, sep));
    }

    void ecUnitText_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("unit");
        // The standard is matched as trimmed text, not as a number. "1413.0" and "1413" are µS,
        // while "1413.00", "84" and "1413,0" equal none of the known spellings and fall to mS.
        QTest::newRow("1413.0 with blanks") << " 1413.0 " << "( µS )";
        QTest::newRow("0") << "0" << "( µS )";
        QTest::newRow("0.00") << "0.00" << "( µS )";
        QTest::newRow("84.0") << "84.0" << "( µS )";
        QTest::newRow("1413") << "1413" << "( µS )";
        QTest::newRow("1413.00") << "1413.00" << "( mS )";
        QTest::newRow("84") << "84" << "( mS )";
        QTest::newRow("1413,0") << "1413,0" << "( mS )";
        QTest::newRow("empty") << "" << "( mS )";
        QTest::newRow("12.88") << "12.88" << "( mS )";
    }
    void ecUnitText()
    {
        QFETCH(QString, standard);
        QFETCH(QString, unit);
        QCOMPARE(GetECUnitText(standard), unit);
    }

    void headings()
    {
        StubBenchWindow w;
        // The heading functions take no workbook argument; they reach book1 through this global
        // window.
        workbook::setBenchWindow(&w);
        w.book1.SetNumSheets(3);
        for (int sheet = 1; sheet <= 3; ++sheet) {
            w.book1.SetSheet(sheet);
            w.book1.SetMaxCol(6);
            for (int c = 1; c <= 6; ++c)
                w.book1.SetColText(c, QStringLiteral("t%1").arg(c));
        }
        // Starts from sheet 1, so that the check for sheet 2 below shows that SetECHeading
        // selected it.
        w.book1.SetSheet(1);

        // Unit 1 writes µS and 0 writes mS into the given column. With another unit, such as 2,
        // the sheet is still selected but its title stays.
        SetECHeading(QStringLiteral("2"), 1, 5);
        QCOMPARE(w.book1.Sheet(), 2);
        QCOMPARE(w.book1.ColText(5), QStringLiteral("EC ( µS )"));
        SetECHeading(QStringLiteral("3"), 0, 3);
        QCOMPARE(w.book1.Sheet(), 3);
        QCOMPARE(w.book1.ColText(3), QStringLiteral("EC ( mS )"));
        SetECHeading(QStringLiteral("2"), 2, 3);
        QCOMPARE(w.book1.Sheet(), 2);
        QCOMPARE(w.book1.ColText(3), QStringLiteral("t3"));
        // A sheet the workbook lacks is passed over; the title goes to the
        // current sheet.
        SetECHeading(QStringLiteral("9"), 0, 4);
        QCOMPARE(w.book1.Sheet(), 2);
        QCOMPARE(w.book1.ColText(4), QStringLiteral("EC ( mS )"));

        // TDS titles go to column 3: unit 0 is g/L and 1 is ppm. On sheet 3 the title replaces the
        // EC one written above.
        SetTDSHeading(1, 0);
        QCOMPARE(w.book1.Sheet(), 1);
        QCOMPARE(w.book1.ColText(3), QStringLiteral("TDS ( g/L )"));
        SetTDSHeading(3, 1);
        QCOMPARE(w.book1.ColText(3), QStringLiteral("TDS ( ppm )"));
        SetTDSHeading(2, 5);
        QCOMPARE(w.book1.Sheet(), 2);
        // Sheet 2 still has its first title here, because neither the EC call with unit 2 nor this
        // TDS call with unit 5 wrote one.
        QCOMPARE(w.book1.ColText(3), QStringLiteral("t3"));
        workbook::setBenchWindow(nullptr);
    }
};

// The bench window holds workbooks and a dialog, so this test runs under QTEST_MAIN and not under
// the GUI-less main of the command test.
QTEST_MAIN(TestKtxyzFormats)
#include "tst_ktxyzformats.moc"
