/*
 * Checks how a user's regional settings in win.ini are switched to US values at start, saved in
 * 8944.ini and put back at exit. The tests write both files into a temporary folder, which an
 * environment variable presents as the Windows folder, run the program's own functions and compare
 * the resulting files byte for byte, so key order and line ends count too. The fixed texts and
 * builders below give the expected content at each stage: the user's file, the switched file and
 * the backup. Further tests cover the separators read into the globals, the reading of single
 * values, and the win.ini made from the system locale when there is none.
 */
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/RegionalOverride.h"
#include "platform/basic/Regional.h"
#include "platform/profile/WinIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that can't be opened gives "<missing>", so a comparison tells an absent file from an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed check marks the test as failed but returns only from this helper; the calling test goes
// on. The file is closed on return, so the content is on disk before the code under test reads it.
void putFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// A user's settings as win.ini holds them (iCountry left to each case).
const QByteArray UserIntl =
    "[intl]\r\n"
    "sLanguage=ita\r\n"
    "sCountry=Italy\r\n"
    "s1159=\r\n"
    "s2359=\r\n"
    "sTime=.\r\n"
    "iTime=1\r\n"
    "iTLZero=1\r\n"
    "sShortDate=dd/MM/yyyy\r\n"
    "iDate=1\r\n"
    "sLongDate=dddd d MMMM yyyy\r\n"
    "sDate=/\r\n"
    "sCurrency=\x80\r\n"
    "iCurrency=3\r\n"
    "iNegCurr=8\r\n"
    "iCurrDigits=2\r\n"
    "sDecimal=,\r\n"
    "sList=;\r\n"
    "sThousand=.\r\n"
    "iDigits=2\r\n"
    "iLzero=1\r\n"
    "iMeasure=0\r\n";

// The same file after the switch (iCountry appended where it was missing).
QByteArray switched(bool countryPresent)
{
    // Changed values stay on the line their key had, which is why this text follows the key order
    // of UserIntl.
    QByteArray s =
        "[intl]\r\n"
        "sLanguage=enu\r\n"
        "sCountry=United States\r\n"
        "s1159=AM\r\n"
        "s2359=PM\r\n"
        "sTime=:\r\n"
        "iTime=0\r\n"
        "iTLZero=0\r\n"
        "sShortDate=M/d/yy\r\n"
        "iDate=0\r\n"
        "sLongDate=dddd, MMMM dd, yyyy\r\n"
        "sDate=/\r\n"
        "sCurrency=$\r\n"
        "iCurrency=0\r\n"
        "iNegCurr=0\r\n"
        "iCurrDigits=2\r\n"
        "sDecimal=,\r\n"
        "sList=,\r\n"
        "sThousand=,\r\n"
        "iDigits=2\r\n"
        "iLzero=1\r\n"
        "iMeasure=1\r\n";
    // A key that was there is rewritten in place, between sCountry and s1159 where withCountry
    // puts it; a new one goes to the end of the section.
    if (countryPresent)
        s.insert(s.indexOf("s1159"), "iCountry=1\r\n");
    else
        s += "iCountry=1\r\n";
    return s;
}

// The backup in 8944.ini: the 22 keys in table order.
QByteArray backup(const QByteArray& country)
{
    // A missing iCountry still gets its line here, with the text "Boh!" passed in as the country.
    // The currency sign is the single byte 0x80, which is not valid UTF-8 by itself, so the
    // comparison also shows that raw bytes pass through unchanged.
    return "[intl]\r\n"
           "sLanguage=ita\r\nsCountry=Italy\r\niCountry=" + country + "\r\n"
           "s1159=\r\ns2359=\r\nsTime=.\r\niTime=1\r\niTLZero=1\r\n"
           "sShortDate=dd/MM/yyyy\r\niDate=1\r\nsLongDate=dddd d MMMM yyyy\r\nsDate=/\r\n"
           "sCurrency=\x80\r\niCurrency=3\r\niNegCurr=8\r\niCurrDigits=2\r\n"
           "sDecimal=,\r\nsList=;\r\nsThousand=.\r\niDigits=2\r\niLzero=1\r\niMeasure=0\r\n";
}

// The text passed in is written exactly as given, with its blanks, quotes or letters, since
// countryTest checks how such values are read.
QByteArray withCountry(const QByteArray& country)
{
    QByteArray s = UserIntl;
    s.insert(s.indexOf("s1159"), "iCountry=" + country + "\r\n");
    return s;
}

} // namespace

// One temporary folder serves the whole run and goes away with the test object. The two paths are
// set again by init, which also deletes both files, so no case sees what an earlier one left.
class TestRegional : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_winIni;
    QString m_ini;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row of one.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString windows = m_dir.filePath(QStringLiteral("windows"));
        QVERIFY(QDir().mkpath(windows));
        qputenv("WINDOWS_FOLDER_8944", windows.toLocal8Bit());
        m_winIni = windows + QStringLiteral("/win.ini");
        m_ini = m_dir.filePath(QStringLiteral("8944.ini"));
        QFile::remove(m_winIni);
        // countryTest takes the absence of this file as proof that no backup was made, so a
        // leftover would break it.
        QFile::remove(m_ini);
        Globals::IniPath = m_ini;
        // Back to the defaults, so that values checked later must have come from the calls under
        // test.
        basic::regional() = basic::RegionalSettings();
    }
    // Runs after a failed case too, so the environment variable and the globals don't leak into
    // the next one.
    void cleanup()
    {
        qunsetenv("WINDOWS_FOLDER_8944");
        Globals::IniPath.clear();
        basic::regional() = basic::RegionalSettings();
    }

    // The variable is set without a final slash and the function adds one.
    void windowsFolder()
    {
        QCOMPARE(ArkiFunz::GetWindowsFolder(), m_dir.filePath(QStringLiteral("windows/")));
    }

    // The switch is needed when the number read from iCountry is not among the accepted ones.
    // Leading zeros, blanks, quotes and trailing letters don't matter: "049" and " 49" count as
    // 49, "39abc" as 39.
    void countryTest_data()
    {
        QTest::addColumn<QByteArray>("country");   // "<none>": no iCountry key
        QTest::addColumn<bool>("needed");
        QTest::newRow("missing") << QByteArray("<none>") << true;
        QTest::newRow("39") << QByteArray("39") << false;
        QTest::newRow("049") << QByteArray("049") << false;
        QTest::newRow("blank 49") << QByteArray(" 49") << false;
        QTest::newRow("quoted 1") << QByteArray("\"1\"") << false;
        QTest::newRow("972") << QByteArray("972") << false;
        QTest::newRow("7") << QByteArray("7") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("abc") << QByteArray("abc") << true;
        QTest::newRow("39abc") << QByteArray("39abc") << false;
        // Halves round to the even number. 1.5 and 2.5 both give 2, which is accepted; had 2.5
        // become 3, the last row shows that it would need the switch. 0.5 gives 0, not the
        // accepted 1.
        QTest::newRow("1.5 rounds to 2") << QByteArray("1.5") << false;
        QTest::newRow("0.5 rounds to 0") << QByteArray("0.5") << true;
        QTest::newRow("2.5 rounds to 2") << QByteArray("2.5") << false;
        QTest::newRow("-1") << QByteArray("-1") << true;
        QTest::newRow("3 is not listed") << QByteArray("3") << true;
    }
    void countryTest()
    {
        QFETCH(QByteArray, country);
        QFETCH(bool, needed);
        putFile(m_winIni, country == "<none>" ? UserIntl : withCountry(country));
        QCOMPARE(Modulo1::NeedsRegionalOverride(), needed);
        // Called in both cases: the function has to decide by itself to do nothing when the
        // country is accepted.
        Modulo1::OverrideRegionalSettings();
        if (!needed) {
            // No backup, 8944.ini untouched, win.ini as it was.
            QVERIFY(!QFile::exists(m_ini));
            QCOMPARE(fileBytes(m_winIni), country == "<none>" ? UserIntl : withCountry(country));
        } else {
            // init removed 8944.ini, so the backup section is its whole content. A key missing
            // from win.ini is saved as "Boh!".
            QCOMPARE(fileBytes(m_ini), backup(country == "<none>" ? QByteArray("Boh!") : country));
            QCOMPARE(fileBytes(m_winIni), switched(country != "<none>"));
        }
    }

    // Start, separators, then the exit's restore: the user's values come back.
    void overrideThenRestore()
    {
        // 7 is not an accepted country, so the switch takes place.
        putFile(m_winIni, withCountry("7"));
        Modulo1::OverrideRegionalSettings();
        // Must follow the switch, since it reads win.ini as it then stands: the time separator is
        // "." in the user's file and ":" afterwards.
        Util::ReadSeparators();
        QCOMPARE(Globals::DecimalSep, QStringLiteral(","));
        QCOMPARE(Globals::DateSep, QStringLiteral("/"));
        QCOMPARE(Globals::TimeSep, QStringLiteral(":"));
        QCOMPARE(basic::regional().sDecimal, QStringLiteral(","));
        QCOMPARE(basic::regional().sThousand, QStringLiteral(","));
        QCOMPARE(basic::regional().sList, QStringLiteral(","));
        QCOMPARE(basic::regional().s1159, QStringLiteral("AM"));
        QCOMPARE(basic::regional().sShortDate, QStringLiteral("M/d/yy"));
        QCOMPARE(basic::regional().iCountry, 1);

        Modulo1::RestoreRegionalSettings();
        QCOMPARE(fileBytes(m_winIni), withCountry("7"));
        // The backup stays; a later run that finds US values makes no new one
        // and its exit restores the same values again.
        QCOMPARE(fileBytes(m_ini), backup("7"));
        // Stands for a win.ini still holding the US values when the program starts again. Its
        // iCountry=1 is accepted, so no backup is made; a new one would replace the user's values
        // with the US ones.
        putFile(m_winIni, switched(true));
        Modulo1::OverrideRegionalSettings();
        QCOMPARE(fileBytes(m_ini), backup("7"));
        Modulo1::RestoreRegionalSettings();
        QCOMPARE(fileBytes(m_winIni), withCountry("7"));
    }

    // 39 is accepted, so the values loaded are the user's own, such as "." for the time and an
    // empty s1159.
    void noOverrideKeepsUserSettings()
    {
        putFile(m_winIni, withCountry("39"));
        Modulo1::OverrideRegionalSettings();
        Util::ReadSeparators();
        QCOMPARE(Globals::DecimalSep, QStringLiteral(","));
        QCOMPARE(Globals::TimeSep, QStringLiteral("."));
        QCOMPARE(basic::regional().sThousand, QStringLiteral("."));
        QCOMPARE(basic::regional().s1159, QString());
        QCOMPARE(basic::regional().iDate, 1);
        QCOMPARE(basic::regional().iCountry, 39);
    }

    // The saved iCountry decides whether there is a backup. A section without that key, as here,
    // is not one, even if it holds other keys.
    void restoreWithoutBackupWritesNothing()
    {
        putFile(m_winIni, switched(true));
        putFile(m_ini, "[General]\r\nName=Ann\r\n[intl]\r\nsDecimal=,\r\n");
        Modulo1::RestoreRegionalSettings();
        QCOMPARE(fileBytes(m_winIni), switched(true));
        // A saved iCountry reading "Boh!" counts as no backup too.
        putFile(m_ini, backup("BOH!"));
        // The capitals show that the marker is matched without regard to case. The other saved
        // values are the Italian ones, so a restore would show up at once, for example as
        // sLanguage=ita.
        Modulo1::RestoreRegionalSettings();
        QCOMPARE(fileBytes(m_winIni), switched(true));
    }

    // A key win.ini lacked at the backup is saved as "Boh!"; the restore
    // never writes that text into win.ini.
    void restoreNeverWritesBoh()
    {
        // Country 7 forces the switch, and its saved value is a real one, so the backup counts as
        // present although two other keys are marked missing.
        QByteArray user = withCountry("7");
        user.replace("sDecimal=,\r\n", "");
        user.replace("sList=;\r\n", "");
        putFile(m_winIni, user);
        Modulo1::OverrideRegionalSettings();
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("intl"), QStringLiteral("sList"), m_ini), QStringLiteral("Boh!"));
        Modulo1::RestoreRegionalSettings();
        const QByteArray after = fileBytes(m_winIni);
        QVERIFY(!after.contains("Boh!"));
        QVERIFY(!after.contains("sDecimal"));
        // The marked keys don't stop the rest: sThousand goes from the switched "," back to ".",
        // and iCountry from 1 to 7.
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("intl"), QStringLiteral("sThousand"), m_winIni), QStringLiteral("."));
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("intl"), QStringLiteral("iCountry"), m_winIni), QStringLiteral("7"));
    }

    void separators_data()
    {
        QTest::addColumn<QByteArray>("intl");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("plain") << QByteArray("sDecimal=.\nsDate=-\nsTime=:\n") << "." << "-" << ":";
        // Blanks alone read as empty, with or without quotes round them.
        QTest::newRow("blanks only read empty") << QByteArray("sDecimal=   \nsDate=\"  \"\nsTime=.\n") << "" << "" << ".";
        QTest::newRow("missing read empty") << QByteArray("sTime=:\n") << "" << "" << ":";
        // The quotes are dropped but the blank inside them, before the comma, is kept.
        QTest::newRow("quoted blank kept before") << QByteArray("sDecimal=\" ,\"\nsDate=/\nsTime=:\n") << " ," << "/" << ":";
    }
    void separators()
    {
        QFETCH(QByteArray, intl);
        QFETCH(QString, decimal);
        QFETCH(QString, date);
        QFETCH(QString, time);
        putFile(m_winIni, "[intl]\n" + intl);
        // A mark that no row expects, so an empty result proves that the call overwrote the old
        // value even for a missing key.
        Globals::DecimalSep = Globals::DateSep = Globals::TimeSep = QStringLiteral("?");
        Util::ReadSeparators();
        QCOMPARE(Globals::DecimalSep, decimal);
        QCOMPARE(Globals::DateSep, date);
        QCOMPARE(Globals::TimeSep, time);
    }

    void readProfileText()
    {
        putFile(m_winIni, "[intl]\nlong=" + QByteArray(300, 'a') + "\ntrail=x  \nempty=\n");
        const QString s = QStringLiteral("intl");
        // A value is cut at 254 characters: of the 300 written, the last 46 are lost.
        QCOMPARE(Util::ReadProfileText(m_winIni, s, QStringLiteral("long")), QString(254, QLatin1Char('a')));
        QCOMPARE(Util::ReadProfileText(m_winIni, s, QStringLiteral("empty")), QString());
        QCOMPARE(Util::ReadProfileText(m_winIni, s, QStringLiteral("none")), QString());
        // The NUL sits inside a five-character string; it and the text after it are dropped.
        QCOMPARE(Util::CutAtNul(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("ab"));
        QCOMPARE(Util::CutAtNul(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    // A missing stand-in is created from the system locale, in its folder.
    void standInCreated()
    {
        // Neither folder of this path exists yet, so the call has to create both before it can
        // write the file.
        const QString folder = m_dir.filePath(QStringLiteral("new/windows"));
        qputenv("WINDOWS_FOLDER_8944", folder.toLocal8Bit());
        QCOMPARE(ArkiFunz::GetWindowsFolder(), folder + QLatin1Char('/'));
        const QString path = folder + QStringLiteral("/win.ini");
        QVERIFY(QFile::exists(path));
        for (const Modulo1::RegionalKey& k : Modulo1::RegionalKeys)
            QVERIFY2(!ArkiFunz::IsMissingIniValue(
                         ArkiFunz::ReadIni(QStringLiteral("intl"), QLatin1String(k.key), path)),
                     k.key);
        // An existing stand-in is never rewritten.
        putFile(path, "[intl]\r\niCountry=39\r\n");
        // The file now holds a single key, and a second call must not fill in the others.
        ArkiFunz::GetWindowsFolder();
        QCOMPARE(fileBytes(path), QByteArray("[intl]\r\niCountry=39\r\n"));
    }

    // Expected values for a few locales. In these rows iDate is 0 for month first and 1 for day
    // first, iTime 1 means the 24-hour clock, and iMeasure 1 means inches. Russia's 7 is a country
    // that countryTest switches, Italy's 39 one that it leaves alone.
    void localeValues_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale it(QLocale::Italian, QLocale::Italy);
        const QLocale gr(QLocale::Greek, QLocale::Greece);
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        QTest::newRow("US country") << us << "iCountry" << "1";
        QTest::newRow("US decimal") << us << "sDecimal" << ".";
        QTest::newRow("US date order") << us << "iDate" << "0";
        QTest::newRow("US 12-hour") << us << "iTime" << "0";
        QTest::newRow("US AM") << us << "s1159" << "AM";
        QTest::newRow("US inches") << us << "iMeasure" << "1";
        QTest::newRow("Italy country") << it << "iCountry" << "39";
        QTest::newRow("Italy decimal") << it << "sDecimal" << ",";
        QTest::newRow("Italy list") << it << "sList" << ";";
        QTest::newRow("Italy date order") << it << "iDate" << "1";
        QTest::newRow("Italy 24-hour") << it << "iTime" << "1";
        QTest::newRow("Italy metric") << it << "iMeasure" << "0";
        QTest::newRow("Greece country") << gr << "iCountry" << "30";
        QTest::newRow("Russia country") << ru << "iCountry" << "7";
        QTest::newRow("C locale country") << QLocale::c() << "iCountry" << "1";
        // The C locale's own short date names the month; the stand-in holds
        // digits, or logged dates would not read back as dates.
        QTest::newRow("C locale short date") << QLocale::c() << "sShortDate" << "M/d/yyyy";
        QTest::newRow("C locale date separator") << QLocale::c() << "sDate" << "/";
        QTest::newRow("C locale date order") << QLocale::c() << "iDate" << "0";
        QTest::newRow("Germany short date") << QLocale(QLocale::German, QLocale::Germany) << "sShortDate" << "dd.MM.yy";
    }
    void localeValues()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const auto values = platform::os::intlValuesFor(locale);
        // Checked first, because the loop below indexes the list up to 21 and a failed check ends
        // the test here.
        QCOMPARE(values.size(), 22);
        for (int i = 0; i < 22; ++i)
            QCOMPARE(values[i].first, QLatin1String(Modulo1::RegionalKeys[size_t(i)].key));
        // Values are compared only where the key matches, so a new data row must spell its key
        // exactly as the table does.
        for (const auto& [k, v] : values)
            if (k == key)
                QCOMPARE(v, value);
    }
};

// No window is opened, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
