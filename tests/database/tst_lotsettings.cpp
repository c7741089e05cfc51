// The lot tag settings window and its table rules: the tag test, the
// duplicate tests, the compaction, the grid's numbering, the navigation
// limits, the editing commands with scripted prompts, the judgement of a tag
// reply, and the table written back to the shipped instr.mdb at exit.
#include "CaptionCheck.h"
#include "LoggerFixture.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "database/LotSettingForm.h"
#include "database/LotTags.h"
#include "database/TagReading.h"
#include "families/photometer/PhotometerLink.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using database::LotSettingForm;
using database::TagFraming;
using database::TagVerdict;
using loggertest::Fixture;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

// The _data functions carry these enums as column types, and addColumn and QFETCH pass them
// through QVariant, which needs the types declared to the meta-type system. The macro has to stand
// at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(TagFraming)
Q_DECLARE_METATYPE(TagVerdict)

namespace {

// The text is looked up at the time of the call, so a test that reloads the dictionary, as
// captionsAndTexts does, compares with the texts then in force.
QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// A tag of 14 characters made from a number.
QString tagOf(int n)
{
    // The number is written in base 16, filled with zeros to a width of 14; arg gives small hex
    // letters, hence toUpper. 200 is C8 in hex, so its tag is twelve zeros followed by C8.
    // Different numbers give different tags, which lets a test tell from the tag alone which entry
    // was moved where.
    return QStringLiteral("%1").arg(n, 14, 16, QLatin1Char('0')).toUpper();
}

// Entries 1..used hold tags and names, the rest are free.
void fillTable(int used)
{
    // The whole array is emptied first because it is global and still holds what the test before
    // left. Entry 0 stays free, as the table counts from 1. There is no check on used: the tests
    // go up to 200, the last entry there is.
    Globals::LotTags.fill(Globals::LotTagEntry{});
    for (int n = 1; n <= used; ++n)
        Globals::LotTags[size_t(n)] = {int16_t(n), tagOf(n), QStringLiteral("Lot %1").arg(n)};
}

// The numbers of the grid's rows from grid row 2 on.
QList<int> gridNumbers(const LotSettingForm& w)
{
    // Row r must have an item in column 0, since the pointer is used untested. A text that is no
    // number comes out as 0 and so fails the comparison with range().
    QList<int> out;
    for (int r = 2; r < w.LotGrid->rowCount(); ++r)
        out << w.LotGrid->item(r, 0)->text().toInt();
    return out;
}

// Both ends are included: range(1, 15) gives 15 numbers, and a from above to gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int n = from; n <= to; ++n)
        out << n;
    return out;
}

} // namespace

// Qt Test runs the slots one after the other in one process and pairs each test with the slot of
// the same name ending in _data. The tag table lives in Globals, so a test sets up the table it
// needs and must not build on the changes of an earlier one.
class TestLotSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isValidTagID_data()
    {
        // The values of a row below must follow in the order of the addColumn calls. The results
        // expected are 0 for a good tag, 1 for a wrong length and 2 for a wrong character.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("result");
        QTest::newRow("hex digits") << "0123456789ABCD" << 0;
        QTest::newRow("lower case") << "0123456789abcd" << 0;
        // A character passes when its code, taken as a capital, lies between 0 and F, so the seven
        // signs between 9 and A in ASCII pass too. The slash comes just before 0 and the G just
        // after F, so these two rows mark the ends of the range.
        QTest::newRow("signs between 9 and A") << "01234567:;<=>?" << 0;
        QTest::newRow("at sign") << "@@@@@@@@@@@@@@" << 0;
        QTest::newRow("a G") << "0123456789ABCG" << 2;
        QTest::newRow("a slash") << "/123456789ABCD" << 2;
        QTest::newRow("a blank") << "0123456789 BCD" << 2;
        QTest::newRow("13 characters") << "0123456789ABC" << 1;
        // This tag is wrong in both ways, and the 1 expected shows that the length is judged
        // before the characters.
        QTest::newRow("13 characters, a G") << "G123456789ABC" << 1;
        QTest::newRow("15 characters") << "0123456789ABCDE" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void isValidTagID()
    {
        QFETCH(QString, tag);
        QFETCH(int, result);
        QCOMPARE(LotSettingForm::IsValidTagID(tag), result);
    }

    // The duplicate test of typed tags ignores case and the entry itself;
    // the placing of a read tag compares exactly.
    void duplicates_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("exactEntry");
        // Entry 2 holds this tag in small letters. The test for typed tags finds it from entry 1,
        // while the exact comparison gives -1, its answer for no match. The next row has the same
        // case, so the exact comparison gives the entry number 2.
        QTest::newRow("other case, other entry") << "0123456789ABCD" << 1 << true << -1;
        QTest::newRow("same case, other entry") << "0123456789abcd" << 3 << true << 2;
        // An entry may keep its own tag, otherwise changing just the name of a lot would be
        // refused.
        QTest::newRow("the entry itself") << "0123456789ABCD" << 2 << false << -1;
        QTest::newRow("unknown") << "FFFFFFFFFFFFFF" << 0 << false << -1;
        // The entries from 3 on are free and have empty tags. An empty text must not count as
        // equal to one of them, or clearing the box would be reported as a duplicate.
        QTest::newRow("empty matches no free entry") << "" << 0 << false << -1;
    }
    void duplicates()
    {
        QFETCH(QString, tag);
        QFETCH(int, entry);
        QFETCH(bool, exists);
        QFETCH(int, exactEntry);
        Globals::LotTags.fill(Globals::LotTagEntry{});
        Globals::LotTags[1] = {1, QStringLiteral("AAAAAAAAAAAAAA"), QStringLiteral("first")};
        Globals::LotTags[2] = {2, QStringLiteral("0123456789abcd"), QStringLiteral("second")};
        QCOMPARE(LotSettingForm::TagIDAlreadyExist(tag, entry), exists);
        QCOMPARE(LotSettingForm::CheckIfTagIDAlreadyExist(tag), exactEntry);
    }

    void compactTags_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("deleted");
        QTest::newRow("entry 3 of 5") << 5 << 3;
        QTest::newRow("the last of 5") << 5 << 5;
        // Here the entries move right up to the end of the array: 200 goes to 199, and there is no
        // entry 201 to fill the place left at 200.
        QTest::newRow("entry 1 of a full table") << 200 << 1;
    }
    void compactTags()
    {
        QFETCH(int, used);
        QFETCH(int, deleted);
        fillTable(used);
        Globals::LotTags[size_t(deleted)].LotTag.clear();
        Globals::LotTags[size_t(deleted)].LotName.clear();
        LotSettingForm::CompactTags();
        for (int n = 1; n < used; ++n) {
            // Entries before the deleted one stay, those after it move down by one. With 5 used
            // and entry 3 deleted, places 1 to 4 hold the tags of 1, 2, 4 and 5, and place 5 is
            // empty.
            const int was = n < deleted ? n : n + 1;
            QCOMPARE(Globals::LotTags[size_t(n)].LotTag, tagOf(was));
            QCOMPARE(Globals::LotTags[size_t(n)].LotName, QStringLiteral("Lot %1").arg(was));
        }
        // The old last place must be emptied, tag and name, or the last lot would stand in the
        // table twice.
        QVERIFY(Globals::LotTags[size_t(used)].LotTag.isEmpty());
        QVERIFY(Globals::LotTags[size_t(used)].LotName.isEmpty());
        QVERIFY(Globals::LotTags[200].LotTag.isEmpty());
    }

    // The grid always ends with a blank numbered row and shows at least the
    // numbers up to 14; grid row 0 holds the headings, grid row 1 is empty.
    void fillGrid_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("empty") << 0 << range(1, 15);
        QTest::newRow("12 used") << 12 << range(1, 15);
        // With 13 entries the blank row is number 14 and the grid ends there, while 12 entries or
        // fewer give numbers up to 15. A full table still gets its blank row, number 201, though
        // no entry 201 exists.
        QTest::newRow("13 used") << 13 << range(1, 14);
        QTest::newRow("200 used") << 200 << range(1, 201);
    }
    void fillGrid()
    {
        QFETCH(int, used);
        QFETCH(QList<int>, numbers);
        // The fixture comes first, then the table, then the window, because the window takes its
        // captions and the entries while it is being built. Declared in this order, the window is
        // also destroyed before the fixture.
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(used);
        LotSettingForm w;
        QCOMPARE(gridNumbers(w), numbers);
        QCOMPARE(w.UsedCount, int16_t(used));
        QCOMPARE(w.LotGrid->item(0, 0)->text(), D(184));
        QCOMPARE(w.LotGrid->item(0, 1)->text(), D(174) + QLatin1Char(' ') + D(175));
        QCOMPARE(w.LotGrid->horizontalHeaderItem(2)->text(), D(174) + QLatin1Char(' ') + D(176));
        QVERIFY(w.LotGrid->item(1, 0) == nullptr || w.LotGrid->item(1, 0)->text().isEmpty());
        // Grid row r stands for entry r - 1, as two rows precede the entries: grid row 2 shows
        // entry 1, and the blank row after 200 entries is grid row 202. The same shift by one
        // applies wherever the tests turn a CurrentRow into a grid row.
        for (int r = 2; r < w.LotGrid->rowCount(); ++r)
            QCOMPARE(w.LotGrid->item(r, 1)->text(), r - 1 <= used ? tagOf(r - 1) : QString());
        // Entry 1 is current after loading.
        QCOMPARE(w.InstrIDLabel->text(), QStringLiteral("1"));
        QCOMPARE(w.TagIdText->text(), used > 0 ? tagOf(1) : QString());
    }

    // The move buttons stay within 1 and the row after the last entry.
    void navigation_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");
        // The columns after the name are the entries used, the row to start from, the index in
        // MoveCmd (0 first, 1 previous, 2 next, 3 last) and the row expected.
        QTest::newRow("first") << 5 << 4 << 0 << 1;
        QTest::newRow("previous from 1") << 5 << 1 << 1 << 1;
        QTest::newRow("previous") << 5 << 4 << 1 << 3;
        QTest::newRow("next to the blank row") << 5 << 5 << 2 << 6;
        QTest::newRow("next from the blank row") << 5 << 6 << 2 << 6;
        QTest::newRow("last") << 5 << 1 << 3 << 5;
        // Last goes to the row numbered like the count of entries, which is 0 in an empty table.
        // That row cannot be edited, so the boxes are expected to be disabled.
        QTest::newRow("last of an empty table") << 0 << 1 << 3 << 0;
        // In a full table Last is expected to leave the current row where it was, here at 7.
        QTest::newRow("last of a full table") << 200 << 7 << 3 << 7;
        QTest::newRow("next in a full table") << 200 << 200 << 2 << 201;
    }
    void navigation()
    {
        QFETCH(int, used);
        QFETCH(int, start);
        QFETCH(int, button);
        QFETCH(int, row);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(used);
        LotSettingForm w;
        // The start is set directly, without DisplayRow, since the button works out its target
        // from CurrentRow and shows the new row itself.
        w.CurrentRow = int16_t(start);
        w.MoveCmd[size_t(button)]->click();
        QCOMPARE(w.CurrentRow, int16_t(row));
        QCOMPARE(w.InstrIDLabel->text(), QString::number(row));
        // The rows that can be edited are the entries and the one blank row after them. With 5
        // used, row 6 is enabled but shows no tag and has nothing to delete.
        const bool selectable = row >= 1 && row <= used + 1;
        QCOMPARE(w.TagIdText->isEnabled(), selectable);
        QCOMPARE(w.LotNameText->isEnabled(), selectable);
        // The row after a full table shows entry 200, the last there is.
        const int shown = std::min(row, 200);
        // Row 201 of a full table is the special case: shown becomes 200, so the tag of entry 200
        // is expected there, and Delete stays enabled for it.
        QCOMPARE(w.TagIdText->text(), selectable && shown <= used ? tagOf(shown) : QString());
        QCOMPARE(w.DeleteCmd->isEnabled(), selectable && std::min(row, 200) <= used);
    }

    void scrollsToTheEntry()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(40);
        LotSettingForm w;
        // The window must be shown for the grid to have a real height, on which scrolling and
        // rowAt depend.
        w.show();
        w.CurrentRow = 15;
        w.DisplayRow(15);
        // Entry 15 is grid row 16, so it is expected 12 rows below the top row 4. For entry 1, in
        // grid row 2, the top row is 1, which keeps the empty row above it in view.
        QCOMPARE(w.LotGrid->rowAt(0), 4);
        w.MoveCmd[0]->click();
        QCOMPARE(w.LotGrid->rowAt(0), 1);
    }

    // Clicking the empty grid row 1, or a blank row after the one for a new
    // entry, empties and disables the boxes.
    void gridClick_data()
    {
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<bool>("selected");
        // The table has 5 entries, so grid row 3 is entry 2, grid row 7 is number 6, the place for
        // a new entry, and grid row 9 is number 8, beyond it.
        QTest::newRow("entry 2") << 3 << true;
        QTest::newRow("the row for a new entry") << 7 << true;
        QTest::newRow("grid row 1") << 1 << false;
        QTest::newRow("a blank row further down") << 9 << false;
    }
    void gridClick()
    {
        QFETCH(int, gridRow);
        QFETCH(bool, selected);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(5);
        LotSettingForm w;
        w.show();
        // visualRect gives viewport coordinates, and a table widget takes its mouse events through
        // the viewport, so the click goes there and not to the grid itself.
        const QRect cell = w.LotGrid->visualRect(w.LotGrid->model()->index(gridRow, 1));
        QTest::mouseClick(w.LotGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.CurrentRow, int16_t(gridRow - 1));
        QCOMPARE(w.InstrIDLabel->text(), QString::number(gridRow - 1));
        QCOMPARE(w.TagIdText->isEnabled(), selected);
        QCOMPARE(w.TagIdText->text(), selected && gridRow - 1 <= 5 ? tagOf(gridRow - 1) : QString());
    }

    // What the window shows and does for each model, and the texts it takes.
    void captionsAndTexts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("language");
        // Two models times six languages make 12 rows. The language is the part of the
        // dictionary's file name that changes, as in 8944en.voc.
        for (const char* model : {"RQ 53377", "RQ 50277"})
            for (const char* language : {"en", "fr", "it", "gr", "es", "pt"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(model), QLatin1String(language))))
                    << QString::fromLatin1(model) << QString::fromLatin1(language);
    }
    void captionsAndTexts()
    {
        QFETCH(QString, model);
        QFETCH(QString, language);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const bool bench = model == QLatin1String("RQ 50277");
        // The texts loaded by the fixture are dropped first. A text lacking in the language under
        // test then stays empty and is caught below, instead of being covered by one from before.
        Globals::DictTexts.fill(QString());
        ArkiFunz::LoadDictionarySection(bench ? QStringLiteral("Bench") : QStringLiteral("Printer"),
                                        fx.folder() + QStringLiteral("8944%1.voc").arg(language), Globals::DictTexts);
        fillTable(3);
        LotSettingForm w;
        w.show();
        QCOMPARE(w.windowTitle(), D(bench ? 402 : 177));
        QCOMPARE(w.CmdReadTag->text(), D(bench ? 339 : 227));
        QCOMPARE(w.StopCaption, D(bench ? 311 : 12));
        QCOMPARE(w.LotGrid->horizontalHeaderItem(1)->text(),
                 bench ? D(399) + QLatin1Char(' ') + D(400) : D(174) + QLatin1Char(' ') + D(175));
        QCOMPARE(w.LotGrid->horizontalHeaderItem(2)->text(), bench ? D(366) : D(174) + QLatin1Char(' ') + D(176));
        // Both scans return the offending texts, so an empty list passes and a failure prints the
        // texts themselves.
        QVERIFY2(CutCaptions(&w).isEmpty(), qPrintable(CutCaptions(&w).join(QLatin1Char('\n'))));
        QVERIFY2(PlaceholderTexts(&w).isEmpty(), qPrintable(PlaceholderTexts(&w).join(QLatin1Char('\n'))));
        // Every text the window and the reader may show is a real text.
        const QList<int> numbers = bench ? QList<int>{341, 342, 343, 345, 346, 397, 75, 408, 77, 340, 25}
                                         : QList<int>{229, 230, 231, 233, 234, 185, 186, 257, 77, 228};
        for (int n : numbers) {
            QVERIFY2(!D(n).isEmpty() && !D(n).startsWith(QLatin1String("Text ")), qPrintable(QString::number(n)));
        }
        // The dictionary writes a line break as a backslash and an n. The window has to turn the
        // pair into a real break, or the message would show the two characters.
        QVERIFY(!w.InvalidTagText.contains(QLatin1String("\\n")));
        if (language == QLatin1String("en"))
            SaveScreenshot(&w, QStringLiteral("LotSettingForm-%1").arg(QString(model).remove(QLatin1Char(' '))));
    }

    void otherModelKeepsDesignCaptions()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        // The model has to change after the fixture has set its own and before the window is
        // built, as the captions are chosen during construction.
        Globals::CurrentModel = QStringLiteral("RQ 53314");
        fillTable(2);
        LotSettingForm w;
        QCOMPARE(w.CmdReadTag->text(), QStringLiteral("Read Tag ID"));
        QVERIFY(w.LotGrid->horizontalHeaderItem(1)->text().isEmpty());
        // Read Tag ID with neither logger model places nothing and stays idle.
        w.CmdReadTag->click();
        QCOMPARE(w.CmdReadTag->text(), QStringLiteral("Read Tag ID"));
        QCOMPARE(Globals::TagReadState, int16_t(1));
        QCOMPARE(Globals::LotTags[3].LotTag, QString());
        QCOMPARE(gridNumbers(w), range(1, 15));
    }

    // There is no fillTable here: the window is built on the table as the fixture leaves it.
    void emptyTableShowsRowsOneToFifteen()
    {
        Fixture fx(QStringLiteral("RQ 50277"));
        QVERIFY(fx.ok());
        LotSettingForm w;
        w.show();
        QCOMPARE(gridNumbers(w), range(1, 15));
        QCOMPARE(w.CurrentRow, int16_t(1));
        QVERIFY(w.TagIdText->isEnabled());
        QVERIFY(w.CmdUpdate->isEnabled());   // all start enabled
    }

    // Update stores the entry (its tag in capitals, also when confirmed with
    // Enter while the box keeps the focus) and moves on to the next row.
    void updateAppendsAndMovesOn()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(2);
        ScriptedPrompts script;
        LotSettingForm w;
        w.show();
        // The capitals and the duplicate test hang on the tag box losing the focus, and Qt sends
        // focus events just within the active window.
        QApplication::setActiveWindow(&w);
        // Last goes to entry 2 and Next from there to the blank row 3, where the new entry will be
        // stored.
        w.MoveCmd[3]->click();
        w.MoveCmd[2]->click();
        QCOMPARE(w.CurrentRow, int16_t(3));
        QVERIFY(!w.CmdUpdate->isEnabled());
        w.TagIdText->setFocus();
        w.TagIdText->setText(QStringLiteral("abcdef01234567"));
        // Setting the text does not move the focus. This step makes the tag box lose it, which is
        // what turns the tag into capitals and enables Update.
        w.LotNameText->setFocus();
        QVERIFY(w.CmdUpdate->isEnabled());
        QCOMPARE(w.TagIdText->text(), QStringLiteral("ABCDEF01234567"));
        w.LotNameText->setText(QStringLiteral("Tank C"));
        w.CmdUpdate->click();
        QCOMPARE(Globals::LotTags[3].LotTag, QStringLiteral("ABCDEF01234567"));
        QCOMPARE(Globals::LotTags[3].LotName, QStringLiteral("Tank C"));
        QCOMPARE(Globals::LotTags[3].LotNo, int16_t(3));
        QCOMPARE(Globals::GetLotNameByTag(QStringLiteral("ABCDEF01234567")), QStringLiteral("Tank C"));
        QCOMPARE(w.CurrentRow, int16_t(4));
        QCOMPARE(w.UsedCount, int16_t(3));
        QCOMPARE(w.LotGrid->item(4, 1)->text(), QStringLiteral("ABCDEF01234567"));
        QVERIFY(w.TagIdText->text().isEmpty());

        // A tag confirmed with Enter while the box keeps the focus is stored
        // in capitals all the same.
        w.MoveCmd[0]->click();
        w.MoveCmd[2]->click();
        QCOMPARE(w.CurrentRow, int16_t(2));
        w.TagIdText->setFocus();
        w.TagIdText->setText(QStringLiteral("bbbbbbbbbbbbbb"));
        // Enter leaves the focus in the tag box, so the change to capitals on leaving it has not
        // run. The update must convert the tag itself for this one to be stored in capitals.
        QTest::keyClick(w.TagIdText, Qt::Key_Return);
        QCOMPARE(Globals::LotTags[2].LotTag, QStringLiteral("BBBBBBBBBBBBBB"));
        QCOMPARE(w.CurrentRow, int16_t(3));

        // An unchanged tag of the entry itself stores the new name.
        w.MoveCmd[0]->click();
        w.LotNameText->setText(QStringLiteral("renamed"));
        // The handler is called directly because click() does nothing on a disabled button, and
        // Update is disabled after a move until a box has been edited and left.
        w.CmdUpdate_Click();
        QCOMPARE(Globals::LotTags[1].LotName, QStringLiteral("renamed"));

        // A tag of another entry stores nothing and says nothing; an invalid
        // one gives the message and stays.
        w.CurrentRow = 4;
        w.DisplayRow(4);
        // No answer is queued for this update, as none should be asked for. Row 4 is then
        // displayed again, so that the next case starts from a known row.
        w.TagIdText->setText(tagOf(1).toLower());
        w.CmdUpdate_Click();
        QVERIFY(Globals::LotTags[4].LotTag.isEmpty());
        w.CurrentRow = 4;
        w.DisplayRow(4);
        w.TagIdText->setText(QStringLiteral("0123"));
        // The answer must be queued before the update, since the prompt is raised and answered
        // inside that call.
        script.answer(Mb::OK);
        w.CmdUpdate_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(script.asked().last().message.title, D(77));
        QCOMPARE(script.asked().last().message.icon, platform::ui::MessageIcon::Critical);
        QVERIFY(Globals::LotTags[4].LotTag.isEmpty());
        QCOMPARE(w.CurrentRow, int16_t(4));
    }

    // A typed tag of another entry is told when the box loses the focus.
    void duplicateOnLeavingTheBox()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(2);
        ScriptedPrompts script;
        LotSettingForm w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.MoveCmd[2]->click();
        w.TagIdText->setText(tagOf(1).toLower());
        // The prompt comes up while the focus changes, so its answer is queued ahead of setFocus.
        // Afterwards the refused tag is still in the box, as typed, for the user to correct.
        script.answer(Mb::OK, D(233));
        w.LotNameText->setFocus();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(script.asked().last().message.title, D(234));
        QCOMPARE(w.TagIdText->text(), tagOf(1).toLower());
        // A new tag is shown in capitals.
        w.TagIdText->setFocus();
        w.TagIdText->setText(QStringLiteral("abcabcabcabcab"));
        w.LotNameText->setFocus();
        QCOMPARE(w.TagIdText->text(), QStringLiteral("ABCABCABCABCAB"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void deleteCompacts()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(5);
        LotSettingForm w;
        w.CurrentRow = 3;
        w.DisplayRow(3);
        // Entries 4 and 5 move down to 3 and 4. The current row stays at 3 and now shows the
        // former entry 4, and grid row 6, which held entry 5, is blank.
        w.DeleteCmd->click();
        QCOMPARE(Globals::LotTags[3].LotTag, tagOf(4));
        QCOMPARE(Globals::LotTags[4].LotTag, tagOf(5));
        QVERIFY(Globals::LotTags[5].LotTag.isEmpty());
        QCOMPARE(w.CurrentRow, int16_t(3));
        QCOMPARE(w.TagIdText->text(), tagOf(4));
        QCOMPARE(w.LotGrid->item(6, 1)->text(), QString());
        // The last entry deleted: the current row follows the count.
        w.MoveCmd[3]->click();
        QCOMPARE(w.CurrentRow, int16_t(4));
        // Three entries remain after this, so row 4 is now the blank row after them and still a
        // valid place to stand.
        w.DeleteCmd->click();
        QCOMPARE(w.CurrentRow, int16_t(4));
        QVERIFY(Globals::LotTags[4].LotTag.isEmpty());
    }

    // Only the Delete key clears an entry from the grid; Tab, the arrows and
    // other keys leave the table as it is.
    void gridKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("clears");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false;
        QTest::newRow("Down") << int(Qt::Key_Down) << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << false;
    }
    void gridKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, clears);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        fillTable(5);
        LotSettingForm w;
        w.show();
        w.CurrentRow = 3;
        w.DisplayRow(3);
        w.LotGrid->setFocus();
        QTest::keyClick(w.LotGrid, Qt::Key(key));
        QCOMPARE(Globals::LotTags[3].LotTag.isEmpty(), clears);
        // Unlike the Delete button, the key does not close the gap: entries 4 and 5 keep their
        // places even when entry 3 is cleared.
        QCOMPARE(Globals::LotTags[4].LotTag, tagOf(4));
        QCOMPARE(Globals::LotTags[5].LotTag, tagOf(5));
    }

    void cleanDatabase_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(Mb::No);
        QTest::newRow("Yes") << int(Mb::Yes);
    }
    void cleanDatabase()
    {
        QFETCH(int, answer);
        Fixture fx(QStringLiteral("RQ 50277"));
        QVERIFY(fx.ok());
        fillTable(20);
        ScriptedPrompts script;
        LotSettingForm w;
        w.CurrentRow = 7;
        w.DisplayRow(7);
        script.answer(answer);
        w.EmptyCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const platform::ui::MessageBoxRequest& asked = script.asked().last().message;
        QCOMPARE(asked.title, D(75));
        QCOMPARE(asked.buttons, Mb::YesNo);
        // The default answer has to be No, so that Enter pressed without reading does not empty
        // the table.
        QCOMPARE(asked.defaultAnswer(), Mb::No);
        QCOMPARE(asked.icon, platform::ui::MessageIcon::Exclamation);
        QVERIFY(!asked.text.contains(QLatin1String("\\n")));
        if (answer == Mb::No) {
            QCOMPARE(Globals::LotTags[20].LotTag, tagOf(20));
            QCOMPARE(w.CurrentRow, int16_t(7));
            // 20 entries and the blank row after them give the numbers 1 to 21, so the grid was
            // not touched either.
            QCOMPARE(gridNumbers(w), range(1, 21));
        } else {
            for (int n = 1; n <= 200; ++n)
                QVERIFY(Globals::LotTags[size_t(n)].LotTag.isEmpty() && Globals::LotTags[size_t(n)].LotName.isEmpty());
            QCOMPARE(w.CurrentRow, int16_t(1));
            QCOMPARE(w.UsedCount, int16_t(0));
            QCOMPARE(gridNumbers(w), range(1, 15));
        }
    }

    // The shipped table loaded, edited in the window and written back at
    // exit: instr.mdb holds the changes, 200 rows still.
    void changesReachInstrMdbAtExit()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        Util::LoadLotTags();
        QCOMPARE(Globals::LotTagsLoaded, 200);
        const QString instr = fx.folder() + QStringLiteral("instr.mdb");
        {
            LotSettingForm w;
            // Entry 1 is current after loading, so it is filled without a move, and the update
            // then goes on to entry 2.
            w.TagIdText->setText(QStringLiteral("00000000000001"));
            w.LotNameText->setText(QStringLiteral("Kühlraum 1"));
            w.CmdUpdate_Click();
            w.TagIdText->setText(QStringLiteral("00000000000002"));
            w.LotNameText->setText(QStringLiteral("Tank 2"));
            w.CmdUpdate_Click();
            w.CurrentRow = 1;
            w.DisplayRow(1);
            // Entry 2 moves into place 1, so one lot is left, and the name with the umlaut must
            // not reach the database.
            w.DeleteCmd->click();
            w.CmdClose->click();
        }
        // Closing saved nothing.
        QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT LotTag FROM LotTagsID WHERE LotNo = 1")),
                 QStringList{QString()});
        // The edited table lives on in Globals after the window is gone, and SaveLotTags writes it
        // from there.
        QCOMPARE(Globals::LotTags[1].LotTag, QStringLiteral("00000000000002"));
        Util::SaveLotTags();
        // Freed entries are written as blank rows, not removed, so the count stays at 200.
        QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT COUNT(*) FROM LotTagsID")), QStringList{QStringLiteral("200")});
        QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT LotNo, LotTag, LotName FROM LotTagsID WHERE LotTag <> '' "
                                                     "ORDER BY rowid")),
                 QStringList{QStringLiteral("1|00000000000002|Tank 2")});
    }

    // What a reply means, from the characters received and the cancel flag.
    void judgeTagReply_data()
    {
        QTest::addColumn<TagFraming>("framing");
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<TagVerdict>("verdict");
        const QString tag = QStringLiteral("0123456789ABCD");
        const QString stx(QChar(2)), etx(QChar(3)), cr(QChar(13)), nak(QChar(21)), can(QChar(24));
        // One set of replies serves both framings. The parameter frame is auto because stxEtx and
        // crEnded are lambdas of different types; a case added here runs for both models.
        auto rows = [&](const char* name, TagFraming f, const QString& framedTag, const QString& framed13,
                        const QString& framed15, auto frame) {
            auto row = [&](const QString& what, const QString& text, bool cancelled, TagVerdict v) {
                QTest::newRow(qPrintable(QLatin1String(name) + QStringLiteral(": ") + what))
                    << f << text << cancelled << v;
            };
            row(QStringLiteral("14 characters"), framedTag, false, TagVerdict::Tag);
            row(QStringLiteral("13 characters"), framed13, false, TagVerdict::Failed);
            row(QStringLiteral("15 characters"), framed15, false, TagVerdict::Failed);
            row(QStringLiteral("silence"), QString(), false, TagVerdict::NoReply);
            row(QStringLiteral("cancel before the first byte"), QString(), true, TagVerdict::Cancelled);
            // A NAK or CAN by itself comes without a frame, so the same single character is given
            // for both framings.
            row(QStringLiteral("a lone NAK"), nak, false, TagVerdict::Nak);
            row(QStringLiteral("a lone CAN"), can, false, TagVerdict::NoReply);
            // Complete replies of 2, 3 and 7 characters are wrong lengths,
            // not a CAN, a NAK or a cancel.
            row(QStringLiteral("2 characters"), frame(QStringLiteral("AB")), false, TagVerdict::Failed);
            row(QStringLiteral("3 characters"), frame(QStringLiteral("ABC")), false, TagVerdict::Failed);
            row(QStringLiteral("7 characters"), frame(QStringLiteral("ABCDEFG")), false, TagVerdict::Failed);
            // A complete tag counts even if the user cancelled meanwhile; the cancel flag decides
            // when nothing at all was received.
            row(QStringLiteral("cancelled after 14 characters"), framedTag, true, TagVerdict::Tag);
        };
        auto stxEtx = [&](const QString& t) { return stx + t + etx; };
        auto crEnded = [&](const QString& t) { return t + cr; };
        rows("RQ 53377", TagFraming::StxEtx, stxEtx(tag), stxEtx(tag.left(13)), stxEtx(tag + QLatin1Char('0')), stxEtx);
        rows("RQ 50277", TagFraming::CrEnded, crEnded(tag), crEnded(tag.left(13)), crEnded(tag + QLatin1Char('0')),
             crEnded);
        // With StxEtx the ETX is what completes a reply: 14 characters without it are no reply,
        // yet a tag with ETX and no STX is accepted. With CrEnded the same 14 characters pass even
        // without the CR.
        QTest::newRow("RQ 53377: unframed 14 characters") << TagFraming::StxEtx << tag << false << TagVerdict::NoReply;
        QTest::newRow("RQ 53377: cut before ETX, cancelled") << TagFraming::StxEtx << stx + tag.left(5) << true
                                                              << TagVerdict::NoReply;
        QTest::newRow("RQ 53377: ETX without STX") << TagFraming::StxEtx << tag + etx << false << TagVerdict::Tag;
        QTest::newRow("RQ 53377: a lone other character") << TagFraming::StxEtx << "A" << false << TagVerdict::Failed;
        QTest::newRow("RQ 53377: an empty frame") << TagFraming::StxEtx << stx + etx << false << TagVerdict::NoReply;
        QTest::newRow("RQ 50277: 14 characters ended by silence") << TagFraming::CrEnded << tag << false
                                                                  << TagVerdict::Tag;
        QTest::newRow("RQ 50277: a lone other character") << TagFraming::CrEnded << "A" << false
                                                          << TagVerdict::NoReply;
        QTest::newRow("RQ 50277: CAN and CR") << TagFraming::CrEnded << can + cr << false << TagVerdict::Failed;
    }
    void judgeTagReply()
    {
        QFETCH(TagFraming, framing);
        QFETCH(QString, received);
        QFETCH(bool, cancelled);
        QFETCH(TagVerdict, verdict);
        const database::TagJudgement j = database::JudgeTagReply(framing, received, cancelled);
        // The enums are compared as int so that a failure can print the values.
        QCOMPARE(int(j.verdict), int(verdict));
        // The frame characters must be gone from the tag, and with any other verdict the tag must
        // be empty, so that a caller cannot store part of a failed reply.
        QCOMPARE(j.tag, verdict == TagVerdict::Tag ? QStringLiteral("0123456789ABCD") : QString());
    }
};

// The tests build widgets, so the main function made here has to create a QApplication. The moc
// file is included below because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLotSettings)
#include "tst_lotsettings.moc"
