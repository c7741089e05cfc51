/*
 * Turns cell numbers into display text through spreadsheet masks, and typed text back into typed
 * values. For display, formatNumber expands a named mask, picks one of its ';' sections by the
 * sign of the value and hands it to the general, date or numeric renderer. For input, parseEntry
 * tries one reading after another and keeps the text when none fits. Dates and times travel as one
 * double, whole days since kEpoch plus the fraction of a day. Masks use '.' and ',' internally;
 * the regional separators come in only when a result is written, an entry is read or a mask is
 * converted for the user.
 */
#include "platform/book/CellFormat.h"

#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace platform::book {

namespace {

// Serial 0 falls on this day, so 1 is 1899-12-31 and 2000-01-01 is 36526. Both conversion
// directions count from it, so changing it would shift the meaning of each stored date.
const QDate kEpoch(1899, 12, 30);

// A mask with its named formats replaced by real masks.
QString expandNamed(const QString& mask, const basic::RegionalSettings& regional)
{
    // Names match regardless of case and outer blanks. A mask that is not a name is returned
    // exactly as given, blanks included, because these may be literal text.
    const QString m = mask.trimmed().toLower();
    if (m == QLatin1String("short date")) {
        QString s = regional.sShortDate;
        s.replace(QLatin1Char('M'), QLatin1Char('m'));
        return s;
    }
    if (m == QLatin1String("short time"))
        return QStringLiteral("hh:mm");
    if (m == QLatin1String("long time") || m == QLatin1String("medium time"))
        return QStringLiteral("hh:mm:ss");
    if (m == QLatin1String("general date") || m == QLatin1String("long date")
        || m == QLatin1String("medium date"))
        return QStringLiteral("yyyy/mm/dd hh:mm:ss");
    if (m == QLatin1String("fixed"))
        return QStringLiteral("0.00");
    if (m == QLatin1String("standard"))
        return QStringLiteral("#,##0.00");
    if (m == QLatin1String("percent"))
        return QStringLiteral("0.00%");
    if (m == QLatin1String("general number"))
        return QStringLiteral("General");
    return mask;
}

// Splits a mask into its ';' sections (outside quotes).
QStringList sections(const QString& mask)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // A backslash and the character after it are copied as a pair, so an escaped ';' does not
        // split and an escaped quote does not open a quoted run. Both characters stay in the
        // section because the renderers interpret the escape themselves.
        if (!quoted && c == QLatin1Char('\\') && i + 1 < mask.size()) {
            cur += c;
            cur += mask[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last section is added even when empty: "0;" gives "0" and an empty second section, and
    // an empty mask gives one empty section. formatNumber relies on this to tell an empty section
    // from an absent one.
    out << cur;
    return out;
}

// Decides by the first date or time letter that is neither quoted, escaped nor inside a bracket.
// "General" contains an n and would count as a date here, so callers must rule it out first.
bool sectionIsDate(const QString& section)
{
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        // Only a bracket holding an elapsed time unit makes a date. Others are skipped whole, or
        // the d of "[Red]" would turn a numeric mask into a date. An unclosed bracket ends the
        // scan with no date found.
        if (c == QLatin1Char('[')) { // [h], [Red], ...
            const int end = section.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            const QString inner = section.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh")
                || inner == QLatin1String("m") || inner == QLatin1String("mm")
                || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                return true;
            i = end;
            continue;
        }
        const QChar l = c.toLower();
        if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d')
            || l == QLatin1Char('h') || l == QLatin1Char('n') || l == QLatin1Char('s'))
            return true;
        if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString generalNumber(double v, const basic::RegionalSettings& regional)
{
    // Neither value has digits to show, so the error text stands in for them.
    if (std::isnan(v) || std::isinf(v))
        return QStringLiteral("#NUM!");
    // Up to 11 significant digits are shown. When that form needs an exponent, the number is
    // written again with at most five decimals: 123456789012 becomes 1.23457E+11.
    QString s = QString::number(v, 'g', 11);
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(v, 'E', 5);
        // 1.23450E+07 -> 1.2345E+07
        const int e = s.indexOf(QLatin1Char('E'));
        QString mant = s.left(e);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            // A mantissa of zeros only loses its point as well: 0.00001 goes from "1.00000E-05"
            // through "1." to "1E-05".
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        s = mant + s.mid(e);
    }
    // The regional separator goes in last, since the trimming above looks for a plain point.
    s.replace(QLatin1Char('.'), regional.sDecimal);
    return s;
}

QString renderDate(double serial, const QString& section, const basic::RegionalSettings& regional)
{
    // The serial is rounded to whole seconds here, and one that is not finite or is out of range
    // is shown as serial 0.
    const QDateTime dt = serialToDateTime(serial);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // This must be known before the walk starts, because the hour usually stands ahead of the
    // designator that changes how it is written.
    const bool ampm = section.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
        || section.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    QString out;
    bool quoted = false;
    // Set by an hour field and kept across separators, so that the m in "h:mm" is read as minutes.
    // The next letter field clears it.
    bool lastWasHour = false;
    const int n = section.size();
    // Counts equal letters from i regardless of case; the length of the run selects the form of
    // the field, such as d, dd, ddd or dddd.
    auto runOf = [&](int i, QChar ch) {
        int j = i;
        while (j < n && section[j].toLower() == ch)
            ++j;
        return j - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted) {
            out += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            out += section[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[') ) {
            const int end = section.indexOf(QLatin1Char(']'), i);
            if (end > i) {
                const QString inner = section.mid(i + 1, end - i - 1).toLower();
                if (inner.startsWith(QLatin1Char('h'))) {
                    // Elapsed hours are not wrapped at 24: 1.5 through "[h]:mm" gives "36:00". The
                    // small addition keeps a product that falls just short of a whole hour from
                    // losing that hour. The length of the bracket's text sets the minimum digits.
                    const qint64 hours = qint64(std::floor(serial * 24 + 1e-9));
                    out += QString::number(hours).rightJustified(int(inner.size()), QLatin1Char('0'));
                    lastWasHour = true;
                }
                // A bracket is skipped whole, so a colour name leaves nothing in the output.
                i = end + 1;
                continue;
            }
        }
        // The designators are tested before the single letters; otherwise the M of "AM/PM" would
        // be written as a month or as minutes.
        if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? regional.s1159 : regional.s2359;
            i += 5;
            continue;
        }
        if (section.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        const QChar l = c.toLower();
        const int run = runOf(i, l);
        if (l == QLatin1Char('y')) {
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                            : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        } else if (l == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            else if (run == 3)
                out += QLocale::c().dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QLocale::c().dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (l == QLatin1Char('h')) {
            // On the 12-hour clock, hour 0 becomes 12 and 13 becomes 1; noon stays 12.
            int h = t.hour();
            if (ampm) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run >= 2 ? QString::number(h).rightJustified(2, QLatin1Char('0')) : QString::number(h);
            lastWasHour = true;
            // Leaves before the reset at the end of the loop, which would clear the hour mark just
            // set.
            i += run;
            continue;
        } else if (l == QLatin1Char('m') || l == QLatin1Char('n')) {
            // minutes after an hour, before seconds, or written as n
            bool minute = l == QLatin1Char('n') || lastWasHour;
            if (!minute) {
                // Looks past separators to the next letter only. In "mm:ss" it meets s, so mm
                // means minutes; in "mm/dd" it meets d, so mm stays the month.
                for (int j = i + run; j < n; ++j) {
                    const QChar cj = section[j].toLower();
                    if (cj == QLatin1Char('s')) {
                        minute = true;
                        break;
                    }
                    if (cj.isLetter())
                        break;
                }
            }
            // Only one or two letters can mean minutes. A run of three or more gives a month name,
            // even straight after an hour.
            if (minute && run <= 2) {
                out += run == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                                : QString::number(t.minute());
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            } else if (run == 3) {
                out += QLocale::c().monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += QLocale::c().monthName(d.month(), QLocale::LongFormat);
            }
        } else if (l == QLatin1Char('s')) {
            out += run >= 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0'))
                            : QString::number(t.second());
        } else {
            // Anything else is copied from the section itself, not from the lowered letter, so its
            // case survives.
            for (int k = 0; k < run; ++k)
                out += section[i + k];
        }
        // Separators such as ':' leave the hour mark in place; only letters end its reach.
        if (l.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

// Number rendering through one section of a numeric mask.
QString renderNumber(double v, const QString& section, const basic::RegionalSettings& regional)
{
    // Separate literal prefix, numeric core, literal suffix.
    QString prefix, suffix, core;
    bool quoted = false;
    // The core is the run of digit placeholders with its point, commas and exponent. The first
    // literal after it closes it, and from then on everything goes to the suffix.
    bool inCore = false, coreDone = false;
    bool percent = false;
    const int n = section.size();
    auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?');
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        QString lit;
        if (quoted) {
            lit = c;
        } else if (c == QLatin1Char('\\') && i + 1 < n) {
            lit = section[++i];
        } else if (c == QLatin1Char('[')) {
            // Bracketed colours and conditions print nothing; without a closing bracket the rest
            // of the section is dropped.
            const int end = section.indexOf(QLatin1Char(']'), i);
            i = end < 0 ? n : end;
            continue;
        } else if (c == QLatin1Char('_') && i + 1 < n) {
            // An underscore stands for a blank as wide as the character after it, drawn here as
            // one space. An asterisk, handled next, is dropped together with its fill character.
            ++i;
            lit = QStringLiteral(" ");
        } else if (c == QLatin1Char('*') && i + 1 < n) {
            ++i;
            continue;
        } else if (c == QLatin1Char('%')) {
            // Only an unquoted, unescaped '%' scales the value; a quoted one was taken as plain
            // text above. The sign itself is still printed at its place.
            percent = true;
            lit = c;
        } else if (!coreDone && (isPlaceholder(c) || c == QLatin1Char('.')
                                 || (inCore && c == QLatin1Char(','))
                                 || (inCore && (c == QLatin1Char('E') || c == QLatin1Char('e'))
                                     && i + 1 < n
                                     && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))))) {
            inCore = true;
            core += c;
            // The sign is taken together with the E. Left for the next round, it would count as a
            // literal, close the core and push the exponent digits into the suffix.
            if (c == QLatin1Char('E') || c == QLatin1Char('e')) {
                core += section[++i];
            }
            continue;
        } else {
            lit = c;
        }
        if (inCore)
            coreDone = true;
        (inCore ? suffix : prefix) += lit;
    }
    // Scaling comes before any rounding, so 0.125 through "0.0%" gives "12.5%".
    if (percent)
        v *= 100;
    // A section without placeholders shows only its literals; neither the number nor a minus sign
    // appears.
    if (core.isEmpty())
        return prefix + suffix;

    // Analyse the core.
    const int ePos = core.indexOf(QRegularExpression(QStringLiteral("[Ee]")));
    QString mant = ePos >= 0 ? core.left(ePos) : core;
    const QString expPart = ePos >= 0 ? core.mid(ePos + 1) : QString();
    const int dot = mant.indexOf(QLatin1Char('.'));
    const QString intMask = dot >= 0 ? mant.left(dot) : mant;
    const QString fracMask = dot >= 0 ? mant.mid(dot + 1) : QString();
    // Each 0 in the integer part demands a digit, while # and ? do not.
    int minInt = int(intMask.count(QLatin1Char('0')));
    const bool thousands = intMask.contains(QLatin1Char(','));
    // trailing commas scale by 1000
    int scale = 0;
    {
        // Each comma at the end of the integer part divides by 1000: 1234567 through "#,##0,"
        // becomes 1234.567 and prints as "1,235".
        QString im = intMask;
        while (im.endsWith(QLatin1Char(','))) {
            ++scale;
            im.chop(1);
        }
    }
    for (int k = 0; k < scale; ++k)
        v /= 1000;
    // The zeros set how many decimals must appear, and all placeholders together how many may:
    // through "0.0##", 1.5 prints as "1.5" and 1 as "1.0".
    const int minFrac = int(fracMask.count(QLatin1Char('0')));
    const int maxFrac = int(fracMask.count(QLatin1Char('0')) + fracMask.count(QLatin1Char('#'))
                            + fracMask.count(QLatin1Char('?')));

    const bool negative = v < 0;
    double a = std::fabs(v);
    QString expText;
    if (ePos >= 0) {
        int e = 0;
        // Zero has no logarithm, so it keeps exponent 0.
        if (a != 0) {
            e = int(std::floor(std::log10(a)));
            const int intDigits = std::max(1, int(intMask.count(QLatin1Char('0')) + intMask.count(QLatin1Char('#'))));
            // With several integer placeholders the exponent is kept a multiple of their count:
            // 12345 through "##0.0E+0" has exponent 4, lowered to 3, and prints as "12.3E+3".
            if (intDigits > 1)
                e = int(std::floor(double(e) / intDigits)) * intDigits;
            a = a / std::pow(10.0, e);
            // rounding may carry to the next power
            const double p = std::pow(10.0, maxFrac);
            // Example with "0.00E+00": 9.999 rounds to 10.00, which is one digit too many, so the
            // exponent goes up to 1, the mantissa becomes 0.9999 and the result is "1.00E+01".
            double r = std::round(a * p) / p;
            if (r >= std::pow(10.0, std::max(1, int(intMask.count(QLatin1Char('0')) + intMask.count(QLatin1Char('#')))))) {
                e += 1;
                a /= 10;
            }
        }
        // A plus sign is printed only for a mask with E+; a minus sign is printed for either form.
        const bool plus = expPart.startsWith(QLatin1Char('+'));
        const int expDigits = std::max(1, int(expPart.count(QLatin1Char('0'))));
        expText = QStringLiteral("E");
        if (e < 0)
            expText += QLatin1Char('-');
        else if (plus)
            expText += QLatin1Char('+');
        expText += QString::number(std::abs(e)).rightJustified(expDigits, QLatin1Char('0'));
        // A mantissa always shows an integer digit, even when the mask has only # there.
        if (minInt == 0)
            minInt = 1;
    }
    // Round half away from zero at maxFrac decimals.
    const QString fixed = QString::number(a + (a == 0 ? 0 : a * 1e-15), 'f', maxFrac);
    const int fixedDot = fixed.indexOf(QLatin1Char('.'));
    QString intDigits = fixedDot >= 0 ? fixed.left(fixedDot) : fixed;
    QString fracDigits = fixedDot >= 0 ? fixed.mid(fixedDot + 1) : QString();
    // Zeros are dropped from the right only down to the number of decimals the mask demands.
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    // Without a 0 in the integer part, a lone zero is not shown: 0.5 through "#.##" gives ".5".
    // The next step then pads to the demanded width, so 7 through "000" gives "007".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    intDigits = intDigits.rightJustified(minInt, QLatin1Char('0'));
    if (thousands && intDigits.size() > 3) {
        QString grouped;
        int count = 0;
        for (int k = int(intDigits.size()) - 1; k >= 0; --k) {
            grouped.prepend(intDigits[k]);
            // Groups are counted from the right. The test on k avoids a separator in front of the
            // first digit when the length is a multiple of three.
            if (++count % 3 == 0 && k > 0)
                grouped.prepend(regional.sThousand);
        }
        intDigits = grouped;
    }
    QString body = intDigits;
    // The point stays whenever the mask has one, even when no decimals are left: 5 through "0.##"
    // gives "5.".
    if (dot >= 0)
        body += regional.sDecimal + fracDigits;
    body += expText;
    // A value that rounds to zero loses its minus: -0.001 through "0.00" is "0.00". Otherwise the
    // minus goes ahead of the literal prefix, so a currency sign follows it.
    const bool allZero = !body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative && !allZero ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

} // namespace

// Counts whole days from kEpoch; earlier dates give negative serials.
double dateToSerial(const QDate& date)
{
    return double(kEpoch.daysTo(date));
}

double dateTimeToSerial(const QDateTime& dateTime)
{
    const QTime t = dateTime.time();
    // The time is added as a fraction of a day, milliseconds included: 06:00 adds 0.25.
    return dateToSerial(dateTime.date())
        + (t.hour() * 3600.0 + t.minute() * 60.0 + t.second() + t.msec() / 1000.0) / 86400.0;
}

QDateTime serialToDateTime(double serial)
{
    // Values that are not finite or lie beyond the bound become serial 0. This also keeps the
    // multiplication and the rounding to a 64-bit integer below in range.
    if (std::isnan(serial) || std::isinf(serial) || std::fabs(serial) > 3e6)
        serial = 0;
    // Rounding the whole serial to seconds before splitting it lets a carry reach the date:
    // 1.999999 becomes day 2 at 00:00:00, not day 1 with a 60th second.
    const qint64 secs = qint64(std::llround(serial * 86400.0));
    qint64 days = secs / 86400;
    qint64 rest = secs % 86400;
    if (rest < 0) {
        // negative serials: the time part counts forward from the day before
        rest = -rest;
    }
    return QDateTime(kEpoch.addDays(days), QTime(0, 0).addSecs(int(rest)));
}

bool isDateFormat(const QString& mask)
{
    const QString m = mask.trimmed().toLower();
    // "General" has to be excluded by name, since its n would pass for minutes in the letter scan.
    if (m.isEmpty() || m == QLatin1String("general"))
        return false;
    if (m == QLatin1String("short date") || m == QLatin1String("short time")
        || m == QLatin1String("long time") || m == QLatin1String("medium time")
        || m == QLatin1String("general date") || m == QLatin1String("long date")
        || m == QLatin1String("medium date"))
        return true;
    // The first section decides for the whole mask.
    return sectionIsDate(sections(mask).value(0));
}

QString formatNumber(double value, const QString& maskIn, const basic::RegionalSettings& regional)
{
    const QString mask = expandNamed(maskIn, regional);
    // Tested after the expansion, so that "General Number", which expands to General, is caught as
    // well.
    if (mask.trimmed().isEmpty() || mask.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return generalNumber(value, regional);
    const QStringList secs = sections(mask);
    QString section = secs.value(0);
    double v = value;
    // A negative value with a section of its own is passed on as positive, because that section
    // supplies the sign: -5 through "0;(0)" gives "(5)". When the second section is empty, the
    // first is used and the renderer adds the minus.
    if (value < 0 && secs.size() >= 2 && !secs[1].isEmpty()) {
        section = secs[1];
        v = -value;
    } else if (value == 0 && secs.size() >= 3) {
        // An empty third section therefore prints nothing for zero.
        section = secs[2];
    }
    // This must come before the date test, which would take the n in "General" for minutes.
    if (section.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return generalNumber(v, regional);
    if (sectionIsDate(section))
        return renderDate(v, section, regional);
    return renderNumber(v, section, regional);
}

namespace {
QString swapSeparators(const QString& mask, const QString& from, const QString& fromThousand,
                       const QString& to, const QString& toThousand)
{
    if (from == to && fromThousand == toThousand)
        return mask;
    QString out;
    bool quoted = false;
    // Both separators are exchanged in one pass. Two replacements in a row would undo each other:
    // "#,##0.00" has to become "#.##0,00", and a second pass could no longer tell the new points
    // from the old. Quoted text is left alone.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && QString(c) == from)
            out += to;
        else if (!quoted && QString(c) == fromThousand)
            out += toThousand;
        else
            out += c;
    }
    return out;
}
} // namespace

// Converts a mask typed with the user's separators into the internal form with '.' and ',';
// maskToRegional goes the other way. Date masks pass unchanged in both, because a point in
// "dd.mm.yyyy" separates fields and is no decimal sign.
QString maskFromRegional(const QString& mask, const basic::RegionalSettings& regional)
{
    if (isDateFormat(mask))
        return mask;
    return swapSeparators(mask, regional.sDecimal, regional.sThousand, QStringLiteral("."),
                          QStringLiteral(","));
}

QString maskToRegional(const QString& mask, const basic::RegionalSettings& regional)
{
    if (isDateFormat(mask))
        return mask;
    return swapSeparators(mask, QStringLiteral("."), QStringLiteral(","), regional.sDecimal,
                          regional.sThousand);
}

namespace {

bool validYmd(int y, int m, int d)
{
    return QDate::isValid(y, m, d);
}

int fullYear(const QString& y)
{
    int v = y.toInt();
    // Two-digit years turn over at 30: 29 is 2029 and 30 is 1930. Years of three or four digits
    // are taken as written.
    if (y.size() <= 2)
        v += v < 30 ? 2000 : 1900;
    return v;
}

// date part: returns serial or NaN
double parseDatePart(const QString& s, const basic::RegionalSettings& regional)
{
    // This text goes inside a character class, so the hyphen is escaped to stand for itself and
    // not for a range; the regional separator is escaped for the same reason.
    QString seps = QStringLiteral("/\\-");
    if (!regional.sDate.isEmpty() && !seps.contains(regional.sDate))
        seps += QRegularExpression::escape(regional.sDate);
    // The expression is kept between calls and rebuilt only when the separators change. Each
    // thread has its own copy, so no lock is needed.
    static thread_local QRegularExpression re;
    static thread_local QString reSeps;
    if (reSeps != seps || re.pattern().isEmpty()) {
        re.setPattern(QStringLiteral("^(\\d{1,4})[%1](\\d{1,2})[%1](\\d{1,4})$").arg(seps));
        reSeps = seps;
    }
    const auto m = re.match(s);
    if (!m.hasMatch()) {
        // A date as the program writes it by the regional short date, which
        // may name the month ("13 Dec 2026" under the C locale's settings).
        if (const auto d = basic::ParseDatePicture(s, regional.sShortDate))
            return *d;
        return std::numeric_limits<double>::quiet_NaN();
    }
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    int y, mo, d;
    // A first group of three or four digits is always the year, whatever the regional order.
    // Otherwise iDate decides: 1 is day, month, year; 2 is year, month, day; anything else is
    // month, day, year.
    if (a.size() >= 3) {
        y = a.toInt();
        mo = b.toInt();
        d = c.toInt();
    } else if (regional.iDate == 1) {
        d = a.toInt();
        mo = b.toInt();
        y = fullYear(c);
    } else if (regional.iDate == 2) {
        y = fullYear(a);
        mo = b.toInt();
        d = c.toInt();
    } else {
        mo = a.toInt();
        d = b.toInt();
        y = fullYear(c);
    }
    // An impossible day such as 31 February gives NaN, the sign for the caller that this is no
    // date.
    if (!validYmd(y, mo, d))
        return std::numeric_limits<double>::quiet_NaN();
    return dateToSerial(QDate(y, mo, d));
}

double parseTimePart(const QString& s, const basic::RegionalSettings& regional)
{
    QString seps = QStringLiteral(":");
    if (!regional.sTime.isEmpty() && regional.sTime != seps)
        seps += QRegularExpression::escape(regional.sTime);
    QString am = QRegularExpression::escape(regional.s1159);
    QString pm = QRegularExpression::escape(regional.s2359);
    QString designators = QStringLiteral("AM|PM|A|P");
    if (!am.isEmpty())
        designators += QLatin1Char('|') + am;
    if (!pm.isEmpty())
        designators += QLatin1Char('|') + pm;
    static thread_local QRegularExpression re;
    static thread_local QString reKey;
    // The key covers everything that goes into the pattern, so a change of separator or of either
    // designator rebuilds it.
    const QString key = seps + QLatin1Char('\n') + designators;
    if (reKey != key || re.pattern().isEmpty()) {
        re.setPattern(QStringLiteral("^(\\d{1,2})[%1](\\d{1,2})(?:[%1](\\d{1,2}(?:\\.\\d+)?))?\\s*(%2)?$")
                          .arg(seps, designators));
        re.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        reKey = key;
    }
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::numeric_limits<double>::quiet_NaN();
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const double se = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
    const QString des = m.captured(4);
    if (!des.isEmpty()) {
        // With a designator the hour must lie between 1 and 12, so "13:00 PM" is refused. The
        // remainder by 12 then makes 12 AM hour 0, and 12 PM becomes 12 after the addition.
        if (h < 1 || h > 12)
            return std::numeric_limits<double>::quiet_NaN();
        const bool isPm = des.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0
            || des.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0
            || (!regional.s2359.isEmpty() && des.compare(regional.s2359, Qt::CaseInsensitive) == 0);
        h %= 12;
        if (isPm)
            h += 12;
    }
    if (h > 23 || mi > 59 || se >= 60)
        return std::numeric_limits<double>::quiet_NaN();
    return (h * 3600.0 + mi * 60.0 + se) / 86400.0;
}

bool parseNumber(const QString& s, const basic::RegionalSettings& regional, double& out)
{
    QString t = s;
    bool percent = false;
    if (t.endsWith(QLatin1Char('%'))) {
        percent = true;
        t.chop(1);
    }
    if (regional.sDecimal != QLatin1String(".") && !regional.sDecimal.isEmpty()) {
        // With a decimal comma, both "1,5" and "1.5" are read as 1.5, but an entry holding both
        // signs is refused because its meaning is unclear.
        if (t.contains(regional.sDecimal) && t.contains(QLatin1Char('.')))
            return false;
        t.replace(regional.sDecimal, QStringLiteral("."));
    }
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d{1,3})?$"));
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    double v = t.toDouble(&ok);
    // A number too large for a double, such as 1e999, is refused; out is written only on success.
    if (!ok || std::isinf(v))
        return false;
    out = percent ? v / 100 : v;
    return true;
}

// The entries the program itself writes most, read without the general
// parser: a date of three digit groups ("2026/12/13", "13.12.2026" with the
// regional date separator) and a time "hh:mm" or "hh:mm:ss". Gives false for
// anything else, and for these when the general parser would read them
// otherwise, so both always agree.
bool fastEntry(const QString& s, const basic::RegionalSettings& regional, ParsedEntry& p)
{
    int value[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    QChar sep[2];
    int groups = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        if (groups == 3)
            return false;
        int v = 0, k = 0;
        // The loop may take a fifth digit so that the check below can refuse the group; this also
        // keeps v small however long the entry is.
        while (i < n && s[i] >= u'0' && s[i] <= u'9' && k <= 4) {
            v = v * 10 + (s[i].unicode() - u'0');
            ++i;
            ++k;
        }
        if (k == 0 || k > 4)
            return false;
        value[groups] = v;
        digits[groups] = k;
        ++groups;
        if (i < n) {
            // A separator must be followed by more text and cannot come after the third group. A
            // single group passes the loop but matches neither form below, so plain integers go on
            // to parseNumber.
            if (groups == 3 || i + 1 >= n)
                return false;
            sep[groups - 1] = s[i];
            ++i;
        }
    }
    auto dateSep = [&](QChar c) {
        return c == u'/' || c == u'-' || regional.sDate.contains(c);
    };
    if (groups == 3 && dateSep(sep[0]) && dateSep(sep[1]) && digits[1] <= 2) {
        const int a = value[0], b = value[1], c = value[2];
        int y, mo, d;
        // Field order and the century rule must stay the same as in parseDatePart and fullYear, or
        // an entry would change its meaning with the path that reads it.
        if (digits[0] >= 3) {
            y = a; mo = b; d = c;
        } else if (regional.iDate == 1) {
            d = a; mo = b; y = digits[2] <= 2 ? (c < 30 ? c + 2000 : c + 1900) : c;
        } else if (regional.iDate == 2) {
            y = digits[0] <= 2 ? (a < 30 ? a + 2000 : a + 1900) : a; mo = b; d = c;
        } else {
            mo = a; d = b; y = digits[2] <= 2 ? (c < 30 ? c + 2000 : c + 1900) : c;
        }
        if (!QDate::isValid(y, mo, d))
            return false;
        p.kind = ParsedEntry::Date;
        p.value = dateToSerial(QDate(y, mo, d));
        return true;
    }
    // When the colon also separates dates in the regional settings, the entry is left to the
    // general parser, which tries a date before a time.
    const bool colons = sep[0] == u':' && (groups == 2 || sep[1] == u':') && !dateSep(u':');
    if ((groups == 2 || groups == 3) && colons && digits[0] <= 2 && digits[1] <= 2 && digits[2] <= 2) {
        const int h = value[0], mi = value[1];
        // For "hh:mm" the third group was never filled and is still 0, so the seconds are 0.
        const double se = value[2];
        if (h > 23 || mi > 59 || se >= 60)
            return false;
        p.kind = ParsedEntry::Time;
        p.value = (h * 3600.0 + mi * 60.0 + se) / 86400.0;
        return true;
    }
    return false;
}

} // namespace

ParsedEntry parseEntry(const QString& entry, const basic::RegionalSettings& regional)
{
    ParsedEntry p;
    const QString s = entry.trimmed();
    if (s.isEmpty()) {
        // An entry of blanks only is kept as text exactly as typed; an entirely empty one returns
        // the default result.
        if (!entry.isEmpty()) {
            p.kind = ParsedEntry::Text;
            p.text = entry;
        }
        return p;
    }
    // The order of attempts matters: the first reading that fits wins, so numbers come before
    // dates and text is the last resort.
    if (fastEntry(s, regional, p))
        return p;
    double v = 0;
    if (parseNumber(s, regional, v)) {
        p.kind = ParsedEntry::Number;
        p.value = v;
        return p;
    }
    if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        p.kind = ParsedEntry::Logical;
        p.value = s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return p;
    }
    const int err = errorCode(s);
    // Codes start at 0, so only a negative result means that the text is no error name.
    if (err >= 0) {
        p.kind = ParsedEntry::Error;
        p.value = err;
        return p;
    }
    const double d = parseDatePart(s, regional);
    if (!std::isnan(d)) {
        p.kind = ParsedEntry::Date;
        p.value = d;
        return p;
    }
    const double t = parseTimePart(s, regional);
    if (!std::isnan(t)) {
        p.kind = ParsedEntry::Time;
        p.value = t;
        return p;
    }
    // A date and a time: the date ends at the first blank, or at the last
    // one when the date itself holds blanks ("13 Dec 2026 10:15:00").
    for (const qsizetype space : {s.indexOf(QLatin1Char(' ')), s.lastIndexOf(QLatin1Char(' '))}) {
        if (space <= 0)
            continue;
        const double d2 = parseDatePart(s.left(space), regional);
        const double t2 = parseTimePart(s.mid(space + 1).trimmed(), regional);
        // Both halves must be valid. The date is a whole number and the time a fraction, so their
        // sum is the serial: 2000/01/01 06:00 gives 36526.25.
        if (!std::isnan(d2) && !std::isnan(t2)) {
            p.kind = ParsedEntry::DateTime;
            p.value = d2 + t2;
            return p;
        }
    }
    p.kind = ParsedEntry::Text;
    // The entry is stored untrimmed, so outer blanks in a text are preserved.
    p.text = entry;
    return p;
}

QString numberEntry(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    // Also catches negative zero, which would otherwise be written with a minus sign.
    if (value == 0)
        return QStringLiteral("0");
    // Writes the fewest digits that read back as the same double, with a point whatever the
    // regional settings.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString serialEntry(double serial)
{
    const QDateTime dt = serialToDateTime(serial);
    // A serial from 0 up to 1 has no date part and is written as a time only: 0.5 gives
    // "12:00:00", 36526 gives "2000/01/01", and 36526.5 gives both parts.
    const bool hasDate = std::floor(serial) != 0;
    const bool hasTime = dt.time() != QTime(0, 0);
    if (hasDate && hasTime)
        return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (hasDate)
        return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
    return dt.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {
struct ErrorName {
    int code;
    const char* text;
};
// Used in both directions, so a name read by errorCode is written back the same by errorText.
constexpr ErrorName kErrors[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
    {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},
};
} // namespace

QString errorText(int code)
{
    for (const auto& e : kErrors)
        if (e.code == code)
            return QString::fromLatin1(e.text);
    // A code that is not in the table is shown as "#N/A".
    return QStringLiteral("#N/A");
}

int errorCode(const QString& text)
{
    for (const auto& e : kErrors)
        if (text.compare(QLatin1String(e.text), Qt::CaseInsensitive) == 0)
            return e.code;
    // Zero cannot signal failure here, as it is the code of "#NULL!".
    return -1;
}

} // namespace platform::book
