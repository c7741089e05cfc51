/*
 * Identifies an RQ 99X bench meter and decodes its fixed-position replies into the host's text
 * boxes and a listing. FormatRQ99XParams asks for the model first and picks the reader by the
 * firmware code. Both readers request the setup before the calibration data, fill the text boxes,
 * call ShowInstInfo and then build the listing from what the boxes hold. The new-firmware reader
 * also keeps its results in Globals::RQ99XGlpData. A true result means failure, and boxes filled
 * before an early return keep their new text.
 */
#include "core/link/RQ99X.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/basic/Basic.h"

namespace RQ99X {

namespace {

using basic::Mid;
using app::D;

const QString Sep = QStringLiteral(":  ");

// The whole field as a number by the regional rules, or nullopt.
std::optional<double> number(const QString& field)
{
    return basic::ParseRegional(field);
}

// A field that must be a whole number (two-digit date and time parts, the
// buffer count).
std::optional<int> wholeField(const QString& field)
{
    const std::optional<double> v = number(field);
    if (!v)
        return std::nullopt;
    int out = 0;
    // CInt rounds to 16 bits and raises an error beyond that range; such a field ends as nullopt,
    // just like text that is no number.
    if (!basic::PassOver([&] { out = basic::CInt(*v); }))
        return std::nullopt;
    return out;
}

// Appends the lines to the listing caption, each ended by CR LF.
void appendListing(RQ99XSetupHost& host, const QStringList& lines)
{
    // The caption already shown is kept and the new lines go after it; nothing here clears an
    // earlier listing.
    QString caption = host.InstInfo();
    for (const QString& line : lines)
        caption += line + QStringLiteral("\r\n");
    host.SetInstInfo(caption);
}

// Lines 1 to 5 of both listings.
QStringList listingHead(const QString& model, const QString& id)
{
    return {D(110) + Sep + model, D(67) + QStringLiteral(" ID") + Sep + id, QString(), D(131), QString()};
}

} // namespace

QString LogRecordCommand(int record)
{
    return QStringLiteral("LOD ") + QStringLiteral("%1").arg(record, 3, 10, QLatin1Char('0'));
}

QString ReportedModel(const QString& mdrReply)
{
    // Positions count from 1: in "?RQ997" characters 2-3 give "RQ" and 4-6 give "997", joined to
    // "RQ 997".
    return Mid(mdrReply, 2, 2) + QLatin1Char(' ') + Mid(mdrReply, 4, 3);
}

QString FirmwareCode(const QString& mdrReply)
{
    return Mid(mdrReply, 9, 2);
}

bool ModelMatches(const QString& currentModel, const QString& reported)
{
    // Text after the sixth character of the chosen model does not count, so "RQ 997" with trailing
    // blanks still matches.
    return basic::Left(currentModel, 6) == reported;
}

QString CalMessageText(const QString& code)
{
    // The code is matched as a whole and never split into parts: "004" equals 4, but 6 gives an
    // empty text although 2 and 4 are both known.
    const std::optional<double> v = number(code);
    if (!v)
        return QString();
    if (*v == 2)
        return D(221);
    if (*v == 4)
        return D(221) + QStringLiteral(" / ") + D(223);
    if (*v == 8)
        return D(221) + QStringLiteral(" / ") + D(224);
    if (*v == 32)
        return D(224) + QStringLiteral(" 1");
    if (*v == 64)
        return D(224) + QStringLiteral(" 2");
    if (*v == 128)
        return D(222) + QStringLiteral(" - ") + D(223);
    return QString();
}

QString PercentText(const QString& code, int labelEntry)
{
    // Codes are compared as text, sign and leading zero included: "+07" gives 70 %, while "7" or
    // "+7" matches nothing and gives an empty text.
    if (code == QLatin1String("-01"))
        return D(labelEntry) + QStringLiteral("  ") + QStringLiteral("< 10 %");
    for (int n = 1; n <= 10; ++n) {
        if (code == QStringLiteral("+%1").arg(n, 2, 10, QLatin1Char('0')))
            return D(labelEntry) + QStringLiteral("  ") + QString::number(n * 10) + QStringLiteral(" %");
    }
    return QString();
}

Expiry ExpiryOf(int twoDigitYear, int month, int day, int validityDays, const QDate& today)
{
    if (validityDays == 0)
        return Expiry::CheckOff;
    // The day may run past the end of the month, and DateSerial carries it over: 20 March with 30
    // days is day 50 of March, 19 April. On 18 April one day is left and the state is Valid; on 19
    // April none is left and it is Expired.
    const double expires = basic::DateSerial(Util::MeterYear(twoDigitYear), month, day + validityDays);
    const double left = expires - basic::ToSerial(today);
    return left < 1 ? Expiry::Expired : Expiry::Valid;
}

bool FormatRQ99XParams(RQ99XSetupHost& host, const QString& currentModel)
{
    const std::optional<QString> mdr = host.GetCalStatus(ModelRequest);
    if (!mdr)
        return true;
    const QString reported = ReportedModel(*mdr);
    // Stored before the check, so after a mismatch it names the meter that answered; the firmware
    // code below is stored only for an accepted meter.
    Globals::RQ99XMeterModel = reported;
    if (!ModelMatches(currentModel, reported)) {
        host.ShowWrongModel();
        host.SetWrongModelState();
        return true;
    }
    Globals::RQ99XFirmwareCode = FirmwareCode(*mdr);
    // A text comparison: any code other than exactly "04", an empty one included, goes to the
    // old-firmware reader.
    if (Globals::RQ99XFirmwareCode == QLatin1String("04"))
        return FormatNewRQ99XParams(host);
    return FormatOldRQ99XParams(host, currentModel);
}

bool FormatNewRQ99XParams(RQ99XSetupHost& host)
{
    using basic::Format;
    using basic::PassOver;
    // Fields are written straight into the global record as they are decoded, so a reading that
    // fails halfway leaves new and earlier values side by side.
    Globals::RQ99XGlpRecord& g = Globals::RQ99XGlpData;

    const std::optional<QString> par = host.GetCalStatus(SetupRequest);
    if (!par)
        return true;
    {
        const QString id = Mid(*par, 1, 4);
        const std::optional<int> n = wholeField(id);
        // An ID that is no number is shown as the meter sent it.
        host.SetText(8, n ? Format(double(*n), QStringLiteral("0000")) : id);
    }
    // A validity field that is no number counts as 0, which ExpiryOf treats as the check being
    // off.
    const int validityDays = wholeField(Mid(*par, 5, 2)).value_or(0);

    const std::optional<QString> reply = host.GetCalStatus(GlpRequest);
    if (!reply)
        return true;
    const QString& glp = *reply;
    const std::optional<double> flag = number(Mid(glp, 1, 1));

    int buffers = 0;
    Expiry state = Expiry::Valid;
    // Only a readable 0 takes this branch. With any other flag the calibration fields are decoded,
    // while the listing further down shows them for flag 1 alone.
    if (flag && *flag == 0) {
        // Not calibrated: the meter's default offset and slope.
        g.OffsetText = Format(0.0, QStringLiteral("#0.0#"));
        host.SetText(4, g.OffsetText);
        g.SlopeText = Format(59.16, QStringLiteral("#0.00"));
        host.SetText(6, g.SlopeText);
    } else {
        const std::optional<int> yy = wholeField(Mid(glp, 2, 2));
        const std::optional<int> mm = wholeField(Mid(glp, 4, 2));
        const std::optional<int> dd = wholeField(Mid(glp, 6, 2));
        if (!yy || !mm || !dd)
            return true;
        // Digits that form no valid date do not end the reading. CalDate is set last, so it
        // changes only when the box could be filled too.
        PassOver([&] {
            const double date = basic::DateSerial(Util::MeterYear(*yy), *mm, *dd);
            host.SetText(1, basic::FormatDate(date, QStringLiteral("Short Date")));
            g.CalDate = date;
        });
        // Guarded separately from the date above; if the expiry cannot be worked out, state stays
        // Valid and the listing gets no expiry line.
        PassOver([&] { state = ExpiryOf(*yy, *mm, *dd, validityDays, host.Today()); });

        const std::optional<int> hh = wholeField(Mid(glp, 8, 2));
        const std::optional<int> mi = wholeField(Mid(glp, 10, 2));
        if (!hh || !mi)
            return true;
        PassOver([&] {
            const double time = basic::TimeSerial(*hh, *mi, 0);
            host.SetText(2, basic::FormatDate(time, QStringLiteral("Short Time")));
            g.CalTime = time;
        });

        const std::optional<int> count = wholeField(Mid(glp, 12, 1));
        if (!count)
            return true;
        buffers = *count;
        host.SetText(7, QString::number(buffers));

        // The sign has a character of its own here, so the digits start at 14 with either sign.
        // The offset is sent in tenths: "-0123" becomes -12.3. An unreadable number counts as 0,
        // and 0 is formatted without its sign.
        const double sign = Mid(glp, 13, 1) == QLatin1String("-") ? -1 : 1;
        const double tenths = number(Mid(glp, 14, 4)).value_or(0);
        g.OffsetText = Format(tenths == 0 ? 0.0 : sign * tenths / 10, QStringLiteral("#0.0#"));
        host.SetText(4, g.OffsetText);
        // The slope is sent in hundredths: "5916" becomes 59.16.
        g.SlopeText = Format(number(Mid(glp, 19, 4)).value_or(0) / 100, QStringLiteral("#0.00"));
        host.SetText(6, g.SlopeText);

        const std::optional<double> first = number(Mid(glp, 23, 4));
        if (!first)
            return true;
        g.Buffer1Text = Format(*first / 100, QStringLiteral("#0.00"));
        host.SetText(3, g.Buffer1Text);
        // The second buffer is read only for a count of exactly 2; otherwise Buffer2Text and box 5
        // keep their earlier content.
        if (buffers == 2) {
            const std::optional<double> second = number(Mid(glp, 27, 4));
            if (!second)
                return true;
            g.Buffer2Text = Format(*second / 100, QStringLiteral("#0.00"));
            host.SetText(5, g.Buffer2Text);
        }

        for (QString* s : {&g.ExtraText1, &g.ExtraText2, &g.ExtraText3, &g.ExtraText4, &g.ExtraText5, &g.ExtraText6})
            s->clear();

        // The tail is read from the end of the reply; a reply too short for
        // a field leaves that field as it was.
        const qsizetype L = glp.size();
        // Four codes of three characters stand back to back before the last two characters. In a
        // reply of 44 characters they start at 31, 34, 37 and 40. Each guard keeps the start
        // position at 1 or more.
        if (L - 13 >= 1)
            g.Message1Text = CalMessageText(Mid(glp, L - 13, 3));
        if (L - 10 >= 1)
            g.Message2Text = CalMessageText(Mid(glp, L - 10, 3));
        if (L - 7 >= 1) {
            g.Percent1Code = Mid(glp, L - 7, 3);
            g.Percent1Text = PercentText(g.Percent1Code, 225);
        }
        if (L - 4 >= 1) {
            g.Percent2Code = Mid(glp, L - 4, 3);
            g.Percent2Text = PercentText(g.Percent2Code, 226);
        }
    }

    host.ShowInstInfo();

    // The model name comes from the global that FormatRQ99XParams sets, so that function has to
    // run first.
    QStringList lines = listingHead(Globals::RQ99XMeterModel, host.Text(8));
    if (flag && *flag == 1) {
        if (state == Expiry::Expired)
            lines << D(227) + QLatin1Char(' ');
        else if (state == Expiry::CheckOff)
            lines << D(130) + QLatin1Char(' ');
        lines << D(82) + Sep + D(46) << D(84) + Sep + host.Text(1) << D(83) + Sep + host.Text(2)
              << D(44) + Sep + host.Text(7) << D(86) + Sep + host.Text(4) << D(45) + Sep + host.Text(6)
              << D(85) + Sep + host.Text(3);
        if (!g.Message1Text.isEmpty())
            lines << QStringLiteral("    ") + g.Message1Text;
        // Box 5 is listed only when this reading filled it; with one buffer it may still hold text
        // from an earlier meter.
        if (buffers == 2) {
            lines << D(87) + Sep + host.Text(5);
            if (!g.Message2Text.isEmpty())
                lines << QStringLiteral("    ") + g.Message2Text;
        }
        if (!g.Percent1Text.isEmpty())
            lines << g.Percent1Text;
        if (!g.Percent2Text.isEmpty())
            lines << g.Percent2Text;
    } else {
        lines << D(82) + Sep + D(47);
    }
    appendListing(host, lines);
    return false;
}

bool FormatOldRQ99XParams(RQ99XSetupHost& host, const QString& currentModel)
{
    const QString m = currentModel.trimmed();
    // Other models return false without any exchange, which the caller takes as connected; no box
    // and no listing changes.
    if (m != QLatin1String("RQ 997") && m != QLatin1String("RQ 996"))
        return false;

    // Asks for the model again although FormatRQ99XParams already did, so this reader makes its
    // own check when called alone.
    const std::optional<QString> mdr = host.GetCalStatus(ModelRequest);
    if (!mdr)
        return true;
    const QString reported = ReportedModel(*mdr);
    if (!ModelMatches(currentModel, reported)) {
        host.ShowWrongModel();
        host.SetWrongModelState();
        return true;
    }

    const std::optional<QString> par = host.GetCalStatus(SetupRequest);
    if (!par)
        return true;
    // Conversion errors of this reading go to the caller.
    host.SetText(8, basic::Format(double(basic::CInt(Mid(*par, 1, 4))), QStringLiteral("0000")));

    const std::optional<QString> reply = host.GetCalStatus(GlpRequest);
    if (!reply)
        return true;
    const QString& glp = *reply;
    const double flag = basic::CDbl(Mid(glp, 1, 1));

    if (flag != 0) {
        const std::optional<int> yy = wholeField(Mid(glp, 2, 2));
        const std::optional<int> mm = wholeField(Mid(glp, 4, 2));
        const std::optional<int> dd = wholeField(Mid(glp, 6, 2));
        if (!yy || !mm || !dd)
            return true;
        // No PassOver stands around the date here, unlike in the new-firmware reader: an error
        // raised while forming it goes to the caller.
        host.SetText(1, basic::FormatDate(basic::DateSerial(Util::MeterYear(*yy), *mm, *dd), QStringLiteral("mm dd, yyyy")));
        const std::optional<int> hh = wholeField(Mid(glp, 8, 2));
        const std::optional<int> mi = wholeField(Mid(glp, 10, 2));
        if (!hh || !mi)
            return true;
        host.SetText(2, basic::FormatDate(basic::TimeSerial(*hh, *mi, 0), QStringLiteral("Short Time")));

        const std::optional<double> count = number(Mid(glp, 12, 1));
        if (!count)
            return true;
        host.SetText(7, basic::CStrSingle(basic::CSng(*count)));

        // The sign is sent only for a negative offset: every later field
        // then sits one character further on.
        const bool negative = Mid(glp, 13, 1) == QLatin1String("-");
        const int shift = negative ? 1 : 0;
        // With "-0123" the digits start at 14 and the slope at 19; with "0123" they start at 13
        // and 18. Both offsets are in tenths, giving -12.3 and 12.3.
        const double tenths = basic::CDbl(Mid(glp, 13 + shift, 4));
        host.SetText(4, basic::CStrSingle(basic::CSng(negative ? -tenths / 10 : tenths / 10)));
        host.SetText(6, basic::CStrSingle(basic::CSng(basic::CDbl(Mid(glp, 18 + shift, 4)) / 100)));

        const std::optional<double> first = number(Mid(glp, 22 + shift, 4));
        if (!first)
            return true;
        host.SetText(3, basic::CStrSingle(basic::CSng(*first / 100)));
        // The buffer count is not consulted: both buffer fields must be numbers, or the reading
        // fails.
        const std::optional<double> second = number(Mid(glp, 26 + shift, 4));
        if (!second)
            return true;
        host.SetText(5, basic::CStrSingle(basic::CSng(*second / 100)));
    }

    host.ShowInstInfo();

    QStringList lines = listingHead(reported, host.Text(8));
    // Details are listed for flag 1 only; any other value gives the "not calibrated" form of the
    // line, even though a non-zero flag had its fields decoded.
    if (flag == 1) {
        lines << D(82) + Sep + D(46) << D(84) + Sep + host.Text(1) << D(83) + Sep + host.Text(2)
              << D(44) + Sep + host.Text(7) << D(86) + Sep + host.Text(4) << D(45) + Sep + host.Text(6)
              << D(85) + Sep + host.Text(3) << D(87) + Sep + host.Text(5);
    } else {
        lines << D(82) + Sep + D(47);
    }
    appendListing(host, lines);
    return false;
}

} // namespace RQ99X
