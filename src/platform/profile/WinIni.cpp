/*
 * Describes a locale as the [intl] keys of win.ini and reads such a section back into regional
 * settings. windowsFolder settles the folder and, when win.ini is missing there, fills it once
 * with what intlValuesFor derives from the system locale; a file that exists is left as it is.
 * readRegionalSettings then looks keys up through the profile reader and lays them over the
 * defaults of RegionalSettings. For the file to be there on a first start, windowsFolder has to
 * run before readRegionalSettings; without it, the defaults stand.
 */
#include "platform/profile/WinIni.h"

#include "platform/basic/RuntimeError.h"
#include "platform/os/AtomicFile.h"
#include "platform/basic/CodePage.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace platform::os {

namespace {

// International dialling codes, which are the country codes of [intl].
int countryCode(QLocale::Territory territory)
{
    // The caller answers the C locale itself with 1, so this table is asked only for real locales.
    // Several territories can share a code in the numbering plan, but each entry here has its own;
    // Canada, for one, is told apart from the United States by 2.
    switch (territory) {
    case QLocale::UnitedStates: return 1;
    case QLocale::Canada: return 2;
    case QLocale::Russia: return 7;
    case QLocale::Egypt: return 20;
    case QLocale::SouthAfrica: return 27;
    case QLocale::Greece: return 30;
    case QLocale::Netherlands: return 31;
    case QLocale::Belgium: return 32;
    case QLocale::France: return 33;
    case QLocale::Spain: return 34;
    case QLocale::Hungary: return 36;
    case QLocale::Italy: return 39;
    case QLocale::Romania: return 40;
    case QLocale::Switzerland: return 41;
    case QLocale::Austria: return 43;
    case QLocale::UnitedKingdom: return 44;
    case QLocale::Denmark: return 45;
    case QLocale::Sweden: return 46;
    case QLocale::Norway: return 47;
    case QLocale::Poland: return 48;
    case QLocale::Germany: return 49;
    case QLocale::Peru: return 51;
    case QLocale::Mexico: return 52;
    case QLocale::Argentina: return 54;
    case QLocale::Brazil: return 55;
    case QLocale::Chile: return 56;
    case QLocale::Colombia: return 57;
    case QLocale::Venezuela: return 58;
    case QLocale::Malaysia: return 60;
    case QLocale::Australia: return 61;
    case QLocale::Indonesia: return 62;
    case QLocale::Philippines: return 63;
    case QLocale::NewZealand: return 64;
    case QLocale::Singapore: return 65;
    case QLocale::Thailand: return 66;
    case QLocale::Japan: return 81;
    case QLocale::SouthKorea: return 82;
    case QLocale::Vietnam: return 84;
    case QLocale::China: return 86;
    case QLocale::Turkey: return 90;
    case QLocale::India: return 91;
    case QLocale::Pakistan: return 92;
    case QLocale::Iran: return 98;
    case QLocale::Morocco: return 212;
    case QLocale::Algeria: return 213;
    case QLocale::Tunisia: return 216;
    case QLocale::Nigeria: return 234;
    case QLocale::Kenya: return 254;
    case QLocale::Gibraltar: return 350;
    case QLocale::Portugal: return 351;
    case QLocale::Luxembourg: return 352;
    case QLocale::Ireland: return 353;
    case QLocale::Iceland: return 354;
    case QLocale::Malta: return 356;
    case QLocale::Cyprus: return 357;
    case QLocale::Finland: return 358;
    case QLocale::Bulgaria: return 359;
    case QLocale::Lithuania: return 370;
    case QLocale::Latvia: return 371;
    case QLocale::Estonia: return 372;
    case QLocale::Andorra: return 376;
    case QLocale::Monaco: return 377;
    case QLocale::SanMarino: return 378;
    case QLocale::Ukraine: return 380;
    case QLocale::Serbia: return 381;
    case QLocale::Croatia: return 385;
    case QLocale::Slovenia: return 386;
    case QLocale::CzechRepublic: return 420;
    case QLocale::Slovakia: return 421;
    case QLocale::Guadeloupe: return 590;
    case QLocale::FrenchGuiana: return 594;
    case QLocale::FrenchPolynesia: return 689;
    case QLocale::HongKong: return 852;
    case QLocale::Taiwan: return 886;
    case QLocale::SaudiArabia: return 966;
    case QLocale::UnitedArabEmirates: return 971;
    case QLocale::Israel: return 972;
    // A territory without an entry ends up in the file as iCountry=0.
    default: return 0;
    }
}

// The three-letter language abbreviation of [intl] sLanguage.
QString languageAbbreviation(const QLocale& locale)
{
    switch (locale.language()) {
    // The C locale counts as United States English, in step with the country, the date order and
    // the clock chosen for it in intlValuesFor.
    case QLocale::C: return QStringLiteral("enu");
    case QLocale::English:
        // English of any territory but the United Kingdom, Ireland or Australia included, is given
        // as "enu".
        return locale.territory() == QLocale::UnitedKingdom ? QStringLiteral("eng")
                                                             : QStringLiteral("enu");
    case QLocale::Italian: return QStringLiteral("ita");
    case QLocale::French: return QStringLiteral("fra");
    case QLocale::German: return QStringLiteral("deu");
    case QLocale::Spanish: return QStringLiteral("esp");
    case QLocale::Portuguese:
        return locale.territory() == QLocale::Brazil ? QStringLiteral("ptb")
                                                      : QStringLiteral("ptg");
    case QLocale::Greek: return QStringLiteral("ell");
    case QLocale::Dutch: return QStringLiteral("nld");
    default: {
        // Languages without a case above take their ISO 639-2 code, so Swedish gives "swe"; a
        // language that has no such code falls back to "enu".
        const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2);
        return code.isEmpty() ? QStringLiteral("enu") : code.left(3);
    }
    }
}

// The first character of a pattern that is not a letter or a quote.
QString separatorOf(const QString& pattern, const QString& fallback)
{
    // Blanks are skipped as well as letters and quotes, and one character at most is returned:
    // "M/d/yyyy" gives "/", and "d. M. yyyy" gives "." without the blank after it. A pattern of
    // letters alone gives the fallback.
    for (const QChar c : pattern)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return QString(c);
    return fallback;
}

QString fromVisibleSpace(QString text)
{
    // Group separators such as U+202F NARROW NO-BREAK SPACE become a blank,
    // which the ANSI file can hold.
    for (QChar& c : text)
        if (c.isSpace())
            c = QLatin1Char(' ');
    return text;
}

// The short date as digits. The program logs dates in the short date and
// reads them back as dates; a short date that names the month or the day
// (the C locale's "d MMM yyyy") is no short date as Windows keeps it, so it
// becomes the numeric form in the same order ("M/d/yyyy" for the C locale,
// which stands for the United States here).
QString numericShortDate(const QLocale& locale, bool cLocale)
{
    if (cLocale)
        return QStringLiteral("M/d/yyyy");
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // "ddd" also catches "dddd", and "MMM" also catches "MMMM". A format such as "dd.MM.yyyy" has
    // neither and is returned with its own separators.
    if (!format.contains(QLatin1String("MMM")) && !format.contains(QLatin1String("ddd")))
        return format;
    // The first position of each letter gives the order of the fields: in "d MMM yyyy" d is at 0,
    // M at 2 and y at 6, so the day comes first and the result is "dd/MM/yyyy". The rebuilt forms
    // use "/" whatever separator the locale had, and sDate, which is taken from the result,
    // follows them.
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    // A letter that is missing has position -1. The test for y >= 0 keeps a format without a year
    // from passing as one that starts with it.
    if (y >= 0 && y < m && y < d)
        return QStringLiteral("yyyy/MM/dd");
    if (d >= 0 && d < m)
        return QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("MM/dd/yyyy");
}

} // namespace

QList<QPair<QString, QString>> intlValuesFor(const QLocale& locale)
{
    const bool cLocale = locale.language() == QLocale::C;
    const QString shortDate = numericShortDate(locale, cLocale);
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // A pattern with an AM/PM marker holds an "a" in either case ("AP", "ap"), while the hour,
    // minute and second letters do not, so one letter is enough to tell the 12-hour clock.
    const bool twelveHour = timeFormat.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    // Ignoring case lets "HH" of the 24-hour clock count too: "HH:mm" gives iTLZero=1, "h:mm AP"
    // gives 0.
    const bool hourZero = timeFormat.contains(QLatin1String("hh"), Qt::CaseInsensitive);

    // The order is taken from the numeric short date, not from the locale's own format, so that
    // iDate, sDate and sShortDate agree with each other.
    const qsizetype d = shortDate.indexOf(QLatin1Char('d'));
    const qsizetype m = shortDate.indexOf(QLatin1Char('M'));
    const qsizetype y = shortDate.indexOf(QLatin1Char('y'));
    // iDate is 0 for month first, 1 for day first and 2 for year first. "M/d/yyyy" has M at 0 and
    // d at 2 and stays 0; "dd.MM.yyyy" has d at 0 and M at 3 and gives 1; "yyyy-MM-dd" gives 2.
    QString iDate = QStringLiteral("0");
    if (y >= 0 && y < m && y < d)
        iDate = QStringLiteral("2");
    else if (d >= 0 && d < m)
        iDate = QStringLiteral("1");

    // QLocale has no direct answer for where the symbol and the sign go, so the amounts 1 and -1
    // are formatted and their layout is read off the resulting texts.
    const QString symbol = locale.currencySymbol();
    const QString positive = locale.toCurrencyString(1.0);
    const QString negative = locale.toCurrencyString(-1.0);
    QString iCurrency = QStringLiteral("0");
    // An empty symbol would count as a prefix of whatever text is tested, so without a symbol
    // iCurrency keeps its 0.
    if (!symbol.isEmpty()) {
        const bool prefix = positive.startsWith(symbol);
        const QString rest = prefix ? positive.mid(symbol.size()) : positive;
        const bool spaced = prefix ? rest.startsWith(QLatin1Char(' ')) || rest.startsWith(QChar(0xA0))
                                   : rest.contains(QLatin1Char(' ') + symbol) ||
                                         rest.contains(QChar(0xA0) + symbol);
        // The place of the symbol adds 0 or 1 and a blank between symbol and number adds 2:
        // "$1.00" gives 0, "1.00$" gives 1, "$ 1.00" gives 2 and "1,00 €" gives 3. The no-break
        // space U+00A0 counts as a blank, since locales commonly put it there.
        iCurrency = QString::number((prefix ? 0 : 1) + (spaced ? 2 : 0));
    }
    // The codes stand for these layouts: 0 is "($1.00)", 1 is "-$1.00", 2 is "$-1.00" and 8 is
    // "-1,00 €". A text that fits none of the tests below keeps 1.
    QString iNegCurr = QStringLiteral("1");
    if (negative.startsWith(QLatin1Char('(')))
        iNegCurr = QStringLiteral("0");
    else if (!symbol.isEmpty() && negative.startsWith(symbol) && negative.contains(QLatin1Char('-')))
        iNegCurr = QStringLiteral("2");
    else if (!symbol.isEmpty() && negative.endsWith(symbol))
        iNegCurr = QStringLiteral("8");
    // Counts the digits directly after the decimal point of the formatted amount: "1,00 €" gives
    // 2, as the blank ends the run. An amount written without a decimal point, such as "¥1", gives
    // 0.
    const qsizetype point = positive.indexOf(locale.decimalPoint());
    int currDigits = 0;
    if (point >= 0)
        for (qsizetype i = point + locale.decimalPoint().size();
             i < positive.size() && positive.at(i).isDigit(); ++i)
            ++currDigits;

    // It also decides sList below: where the comma is the decimal sign, lists are separated by
    // ";", so that "1,5;2,5" can still be split into two numbers.
    const QString decimal = locale.decimalPoint();
    const int country = cLocale ? 1 : countryCode(locale.territory());
    // The order here is the order of the lines in a newly created win.ini. A 24-hour locale gets
    // empty s1159 and s2359. iLzero comes from formatting 0.5: "0.5" gives 1, ".5" gives 0.
    // iMeasure is 0 for the metric system and 1 for both the US and the UK system.
    return {
        {QStringLiteral("sLanguage"), languageAbbreviation(locale)},
        {QStringLiteral("sCountry"),
         cLocale ? QStringLiteral("United States") : QLocale::territoryToString(locale.territory())},
        {QStringLiteral("iCountry"), QString::number(country)},
        {QStringLiteral("s1159"), cLocale || twelveHour ? locale.amText() : QString()},
        {QStringLiteral("s2359"), cLocale || twelveHour ? locale.pmText() : QString()},
        {QStringLiteral("sTime"), separatorOf(timeFormat.mid(1), QStringLiteral(":"))},
        {QStringLiteral("iTime"), twelveHour || cLocale ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("iTLZero"), hourZero ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("sShortDate"), shortDate},
        {QStringLiteral("iDate"), iDate},
        {QStringLiteral("sLongDate"), locale.dateFormat(QLocale::LongFormat)},
        {QStringLiteral("sDate"), separatorOf(shortDate, QStringLiteral("/"))},
        {QStringLiteral("sCurrency"), symbol},
        {QStringLiteral("iCurrency"), iCurrency},
        {QStringLiteral("iNegCurr"), iNegCurr},
        {QStringLiteral("iCurrDigits"), QString::number(currDigits)},
        {QStringLiteral("sDecimal"), decimal},
        {QStringLiteral("sList"), decimal == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",")},
        {QStringLiteral("sThousand"), fromVisibleSpace(locale.groupSeparator())},
        {QStringLiteral("iDigits"), QStringLiteral("2")},
        {QStringLiteral("iLzero"), locale.toString(0.5).startsWith(locale.zeroDigit())
                                       ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("iMeasure"), locale.measurementSystem() == QLocale::MetricSystem
                                         ? QStringLiteral("0") : QStringLiteral("1")},
    };
}

QString windowsFolder()
{
    // A variable that is set but empty counts the same as one that is not set.
    QString folder = qEnvironmentVariable("WINDOWS_FOLDER_8944");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/8944");
    // cleanPath drops a trailing slash except for the root, so the test below adds exactly one:
    // "/tmp/w//" becomes "/tmp/w" and then "/tmp/w/", while "/" stays as it is. Callers can append
    // a file name directly.
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    const QString path = folder + QStringLiteral("win.ini");
    // The file is written only when it is missing, so settings changed in it later survive the
    // next start. When the folder cannot be made, nothing is written, and its path is returned all
    // the same.
    if (!QFileInfo::exists(path) && QDir().mkpath(folder)) {
        QByteArray content("[intl]\r\n");
        for (const auto& [key, value] : intlValuesFor(QLocale::system()))
            content += encodeAnsi(key) + '=' + encodeAnsi(value) + "\r\n";
        // Without the file the regional settings keep their US values; the
        // next start tries again.
        try {
            // The file is put in place whole because the test for its existence is the only one
            // made: a file cut short would pass it at the next start and stay incomplete.
            writeFileAtomically(path, content);
        } catch (const basic::RuntimeError& e) {
            qWarning("%s", qPrintable(e.description()));
        }
    }
    return folder;
}

basic::RegionalSettings readRegionalSettings(const QString& winIniPath)
{
    basic::RegionalSettings r;
    // A missing key leaves the field at its default, but a key with an empty value overwrites it
    // with an empty text. That is how the empty s1159 and s2359 of a 24-hour locale come through.
    const auto read = [&](const char* key, QString& into) {
        if (const std::optional<QByteArray> v =
                profile::readValue(winIniPath, QByteArrayLiteral("intl"), QByteArray(key)))
            into = decodeAnsi(*v);
    };
    // The number is first read as text. A missing key leaves that text empty, the conversion fails
    // and the default stays; a value that is no whole number, such as "x1", is passed over in the
    // same way.
    const auto readInt = [&](const char* key, int& into) {
        QString text;
        read(key, text);
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok)
            into = value;
    };
    // Only a part of the keys that intlValuesFor writes is taken over here; the currency keys and
    // iMeasure, for example, stay in the file. A field added to this list also needs its key in
    // intlValuesFor, or a new win.ini will not supply it.
    read("sDecimal", r.sDecimal);
    read("sThousand", r.sThousand);
    read("sList", r.sList);
    read("sDate", r.sDate);
    read("sTime", r.sTime);
    read("sShortDate", r.sShortDate);
    read("sLongDate", r.sLongDate);
    read("s1159", r.s1159);
    read("s2359", r.s2359);
    readInt("iDate", r.iDate);
    readInt("iTime", r.iTime);
    readInt("iTLZero", r.iTLZero);
    readInt("iCountry", r.iCountry);
    return r;
}

} // namespace platform::os
