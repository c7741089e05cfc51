// The KTXYZ frame rules: judging a reply to a command exchange and to a
// live-reading request, the reading command per model and mode, and the
// field tables per model.
#include "families/ktxyz/KTXYZCommands.h"

#include <QTest>

using namespace KTXYZCode;

namespace {
// "<" stands for STX, ">" for ETX, "!" for NAK, "^" for CAN, "+" for ACK.
QString wire(const char* text)
{
    // The replacement covers the whole text, so a test frame cannot hold one of the five
    // placeholders as itself. The control characters put in are not placeholders, so the order of
    // the replacements does not matter.
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1Char('<'), STX).replace(QLatin1Char('>'), ETX);
    s.replace(QLatin1Char('!'), NAK).replace(QLatin1Char('^'), CAN).replace(QLatin1Char('+'), ACK);
    return s;
}
} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row of
// that table. A renamed slot loses its rows unless both names change.
class TestKtxyzCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exchange_data()
    {
        QTest::addColumn<QString>("gathered");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("content");
        // The enumerators are held as int because the values streamed into a row must have exactly
        // the type of their column, and the verdict column is int.
        const int retry = ExchangeJudgement::Retry, accept = ExchangeJudgement::Accept,
                  error = ExchangeJudgement::ErrorAnswer;
        QTest::newRow("reply") << wire("<MRQ779-01001103>") << accept << 0 << "MRQ779-01001103";
        QTest::newRow("empty frame accepted") << wire("<>") << accept << 0 << "";
        QTest::newRow("ACK content accepted") << wire("<+>") << accept << 0 << wire("+");
        QTest::newRow("NAK retried") << wire("<!>") << retry << 0 << wire("!");
        QTest::newRow("CAN retried") << wire("<^xyz>") << retry << 0 << wire("^xyz");
        QTest::newRow("Err6 anywhere") << wire("<abcErr6x>") << error << 6 << "abcErr6x";
        QTest::newRow("Err7") << wire("<Err7>") << error << 7 << "Err7";
        QTest::newRow("Err8") << wire("<Err8>") << error << 8 << "Err8";
        QTest::newRow("Err with other digit is content") << wire("<Err3>") << accept << 0 << "Err3";
        // The content is the gathered text less its first and last character, whatever they are:
        // "x<abc>" gives "<abc", and a frame followed by a line feed gives "abc>". A single
        // character is kept as it is.
        QTest::newRow("byte before STX never completes") << wire("x<abc>") << retry << 0 << wire("<abc");
        QTest::newRow("byte after ETX") << wire("<abc>\n") << retry << 0 << wire("abc>");
        QTest::newRow("one character") << wire("<") << retry << 0 << wire("<");
        QTest::newRow("silence") << QString() << retry << 0 << "";
        // Without ETX the digit 6 is the last character and is cut off with it, which leaves
        // "Err".
        QTest::newRow("incomplete Err6 is no answer") << wire("<Err6") << retry << 0 << "Err";
    }
    void exchange()
    {
        QFETCH(QString, gathered);
        QFETCH(int, verdict);
        QFETCH(int, state);
        QFETCH(QString, content);
        const ExchangeJudgement j = JudgeExchangeReply(gathered);
        QCOMPARE(int(j.verdict), verdict);
        // The 0 in the state column of the other rows is a filler and is not compared. The content
        // is compared for retried replies too.
        if (verdict == ExchangeJudgement::ErrorAnswer)
            QCOMPARE(int(j.errorState), state);
        QCOMPARE(j.content, content);
    }

    void request_data()
    {
        QTest::addColumn<QString>("gathered");
        QTest::addColumn<bool>("kt");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mode");
        // A state or mode of -1 in the rows below means that the reply carried none. Err6 is
        // retried but still reports state 6, while 7 and 8 stop the request.
        const int retry = RequestJudgement::Retry, accept = RequestJudgement::Accept,
                  modeAnswer = RequestJudgement::ModeAnswer, stop = RequestJudgement::Stop;
        QTest::newRow("reading") << wire("<10RR   7.0100250>") << false << accept << -1 << -1;
        QTest::newRow("empty frame") << wire("<>") << false << accept << -1 << -1;
        QTest::newRow("no frame") << wire("10RR") << false << retry << -1 << -1;
        QTest::newRow("ACK") << wire("<+>") << false << retry << -1 << -1;
        QTest::newRow("CAN") << wire("<^>") << true << retry << -1 << -1;
        QTest::newRow("NAK first") << wire("<!12>") << true << retry << -1 << -1;
        QTest::newRow("Er6 exactly") << wire("<Er6>") << false << retry << 6 << -1;
        // Er6 counts as an error when it is the whole content. With one more character the same
        // text is taken as a reading, unlike Err6, which may be followed by text.
        QTest::newRow("Er6 and more is a reading") << wire("<Er6x>") << false << accept << -1 << -1;
        QTest::newRow("Err6") << wire("<Err6 busy>") << true << retry << 6 << -1;
        QTest::newRow("Err7") << wire("<Err7>") << true << stop << 7 << -1;
        QTest::newRow("Err8") << wire("<Err8>") << false << stop << 8 << -1;
        QTest::newRow("Err 8") << wire("<Err 8>") << true << stop << 8 << -1;
        // The digits after W are the mode the meter reports, so "W05" gives 5. Without a readable
        // number the reply is retried and the mode stays -1.
        QTest::newRow("W in a KT request") << wire("<W05>") << true << modeAnswer << -1 << 5;
        QTest::newRow("W with a blank digit") << wire("<W 7>") << true << modeAnswer << -1 << 7;
        QTest::newRow("W without a number uses the try") << wire("<W?x>") << true << retry << -1 << -1;
        QTest::newRow("W alone uses the try") << wire("<W>") << true << retry << -1 << -1;
        QTest::newRow("W in RAS is a reading") << wire("<W05>") << false << accept << -1 << -1;
    }
    void request()
    {
        QFETCH(QString, gathered);
        QFETCH(bool, kt);
        QFETCH(int, verdict);
        QFETCH(int, state);
        QFETCH(int, mode);
        // Ph stands in for the KT requests. The flag matters for W replies, which are a plain
        // reading under RAS.
        const RequestJudgement j = JudgeRequestReply(gathered, kt ? Request::Ph : Request::RAS);
        QCOMPARE(int(j.verdict), verdict);
        QCOMPARE(int(j.errorState), state);
        QCOMPARE(int(j.mode), mode);
    }

    void commandPerMode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("commands");   // modes -1, 0 .. 10
        // The first word belongs to mode -1, so mode m is word m + 1. For KT 734 that makes mode 3
        // RMV, mode 6 REC, mode 7 RTD and mode 8 RNC.
        QTest::newRow("RQ 779") << "RQ 779" << "RAS RAS RAS RAS RAS RAS RAS RAS RAS RAS RAS RAS";
        QTest::newRow("KT 704") << "KT 704" << "- RPH RPH - RMV RMV RIS - - - - -";
        QTest::newRow("KT 724") << "KT 724" << "REC REC REC REC REC REC REC REC RTD RNC REC REC";
        QTest::newRow("KT 734") << "KT 734" << "RPH RPH RPH RPH RMV RMV RPH REC RTD RNC RPH RPH";
        // The blanks around the model name check that RequestOf accepts a padded name.
        QTest::newRow("KT 754") << " KT 754 " << "RDO RDO RDO RDO RDO RDO RDO RDO RDO RDO RDO RDO";
    }
    void commandPerMode()
    {
        QFETCH(QString, model);
        QFETCH(QString, commands);
        const QStringList expected = commands.split(QLatin1Char(' '));
        for (int mode = -1; mode <= 10; ++mode) {
            const QString got = RequestCommand(RequestOf(model), int16_t(mode));
            // An empty command is shown as "-", because the expected words are split at single
            // blanks and need a visible mark for none.
            QCOMPARE(got.isEmpty() ? QStringLiteral("-") : got, expected.at(mode + 1));
        }
        QCOMPARE(SplitRequest(RequestOf(model)), model.contains(QLatin1String("779")) || model.contains(QLatin1String("754")));
    }

    void fieldTables()
    {
        // The same two tables go through all the calls below, so a value left over from an earlier
        // model would show.
        Globals::ReadingFieldTable w{}, d{};
        FillReadingFieldTables(QStringLiteral("KT 704"), w, d);
        QCOMPARE(int(w[4][3]), 8);
        // The next model leaves nothing of the one before.
        FillReadingFieldTables(QStringLiteral(" RQ 779 "), w, d);
        for (int r = 1; r <= 8; ++r)
            for (int f = 1; f <= 4; ++f) {
                // The widths 7 and 5 fit the reading "10RR   7.0100250" used in request_data:
                // after the four leading characters come "   7.01" and "00250". Indexes start at
                // 1, and slot 0 is not looked at.
                const bool used = r == 1 && (f == 1 || f == 2);
                QCOMPARE(int(w[r][f]), !used ? 0 : f == 1 ? 7 : 5);
                QCOMPARE(int(d[r][f]), r == 1 && f == 2 ? 10 : 1);
            }
        FillReadingFieldTables(QStringLiteral("KT 734"), w, d);
        QCOMPARE(int(w[4][1]), 0);   // no ISE row
        QCOMPARE(int(w[7][2]), 8);
        QCOMPARE(int(d[7][2]), 1);
        FillReadingFieldTables(QStringLiteral("RQ 986"), w, d);
        QCOMPARE(int(w[4][3]), 5);
        QCOMPARE(int(d[4][3]), 10);
        // For this model not even the first field of the first row has a width.
        FillReadingFieldTables(QStringLiteral("PH 647"), w, d);
        QCOMPARE(int(w[1][1]), 0);
    }
};

// The frame rules work on plain strings and tables, so a core application without a screen is
// enough. The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestKtxyzCommands)
#include "tst_ktxyzcommands.moc"
