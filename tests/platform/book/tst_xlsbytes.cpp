// The bytes of written Excel 4 and Excel 5 files stay the same: workbooks
// built the way the program builds them are written and compared with the
// SHA-256 of files the writer produced before (files other programs and the
// data checksum already rely on). A change of the writer that changes a byte
// shows here, whether it is in a record, in the compound file or in a text's
// code page.
#include "platform/book/Workbook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::book;

namespace {

// A logging sheet as the bench rows hold it: date and time entries, numbers
// with the writers' masks, dashes and remarks as texts; a header block above
// with a bold font, widths, a hidden column, protection and print settings;
// then a short second sheet, a sheet without a name and a logical, an error,
// a date-time and a text longer than one record.
void fillLog(Workbook& b, int rows)
{
    b.SetNumSheets(3);
    b.SetSheetName(1, "Ch1 - pH & mV");
    b.SetSheetName(2, "GLP");
    b.SetSheetName(3, "");
    b.SetSheet(1);
    b.SetTextRC(1, 1, "8944 - 1.0");
    b.SetTextRC(3, 1, "Model:");
    b.SetTextRC(3, 2, "RQ 988 °C µS/cm é € ß");
    b.SetTextRC(9, 1, "Checksum");
    b.SetTextRC(9, 2, " 1234567");
    b.SetSelection(1, 1, 9, 1);
    b.SetFont("Arial", 10, true, false, false, false, 0x0000FF, false, false);
    b.SetColWidth(1, 3000);
    b.SetColWidth(2, 4, 3400, false);
    b.SetColWidth(13, 0);
    b.SetSelection(14, 1, 14, 12);
    b.SetNumberFormat("#0.0##");
    for (int r = 15; r < 15 + rows; ++r) {
        b.SetEntryRC(r, 1, QStringLiteral("%1/%2/%3").arg(2020 + r % 7).arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        b.SetEntryRC(r, 2, QStringLiteral("%1:%2:%3").arg(r % 24, 2, 10, QLatin1Char('0'))
                               .arg(r % 60, 2, 10, QLatin1Char('0')).arg((r * 7) % 60, 2, 10, QLatin1Char('0')));
        for (int c = 3; c <= 12; ++c) {
            if ((r + c) % 17 == 0)
                b.SetTextRC(r, c, QStringLiteral("----"));
            else if (c == 12)
                b.SetTextRC(r, c, QStringLiteral("Err %1 °C").arg(r % 5));
            else if (c % 3 == 0)
                b.SetNumberRC(r, c, (r * 37 % 1400) / 100.0);
            else if (c % 3 == 1)
                b.SetNumberRC(r, c, -(r % 200) * 1.25);
            else
                b.SetEntryRC(r, c, QString::number(r * 1000 + c));
        }
    }
    b.SetEntryRC(15 + rows, 1, "2024/12/31 23:59:59");
    b.SetLogicalRC(15 + rows, 2, true);
    b.SetEntryRC(15 + rows, 3, "#DIV/0!");
    b.SetTextRC(15 + rows, 4, QString(300, QLatin1Char('x')));
    b.SetSelection(15, 5, 40, 5);
    b.SetProtection(false, false);
    b.SetEnableProtection(true);
    b.SetPrintHeader("&LRQ 988&C&A&RPage &P");
    b.SetPrintLandscape(true);
    b.SetColText(3, "pH");
    b.SetSheet(2);
    for (int r = 1; r <= 40; ++r)
        b.SetNumberRC(r, 1, r * 1.5);
    b.SetSheet(3);
    b.SetTextRC(2, 2, "last");
    b.SetSheet(1);
}

QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestXlsBytes : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Regional settings of their own, so the entries parse the same on
        // every machine.
        qputenv("WINDOWS_FOLDER_8944", m_dir.filePath("windows").toUtf8());
    }

    void writtenBytesStayTheSame_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("sha256");
        QTest::newRow("log, Excel 4") << "log" << int(FileExcel4) << QByteArray("61f04c2d79f0f5f98960ebae8fe574174216a4cb80d2ba2170e7c88c08dbb6a4");
        QTest::newRow("log, Excel 5") << "log" << int(FileExcel5) << QByteArray("9ff89bec3c9c8a01b6d6c7c52cf5feab3d43801f02b7865249203b0f3eeea308");
        QTest::newRow("long log, Excel 4") << "long" << int(FileExcel4) << QByteArray("28939d65c54613e75638b953ec067226c528dacbb1570676e49cd2352d019ea9");
        QTest::newRow("long log, Excel 5") << "long" << int(FileExcel5) << QByteArray("d650f1caa0f302b3e75071375bb3b76f44b69a1d12cb87238d01ccd0748bc302");
        QTest::newRow("Greek, Excel 4") << "greek" << int(FileExcel4) << QByteArray("e8cb3c5cf432cfe1eae80a1fdb496d322f98e83663816cb8bcc21b1e5db49a98");
        QTest::newRow("Greek, Excel 5") << "greek" << int(FileExcel5) << QByteArray("6b7a884e53c6beb2ff765856c598b9e7cc3985cd90671db89bb2a31f938b19b1");
        QTest::newRow("pictures, Excel 5") << "pictures" << int(FileExcel5) << QByteArray("912d83fe15c4ea3f0c3df0f5a2f7594b632eb0fe6123f3e92993dcd715bb557b");
        QTest::newRow("empty, Excel 4") << "empty" << int(FileExcel4) << QByteArray("40850d9de9905f462004dd66b8fcb74d8547b4dbc90695b9177e5519f3e3faac");
        QTest::newRow("empty, Excel 5") << "empty" << int(FileExcel5) << QByteArray("0005e72fcf5ba2e211397a1b4a71288b5f015a395f276d464984452f780ba50c");
    }

    void writtenBytesStayTheSame()
    {
        QFETCH(QString, book);
        QFETCH(int, type);
        QFETCH(QByteArray, sha256);
        Workbook b;
        if (book == QLatin1String("log")) {
            fillLog(b, 300);
        } else if (book == QLatin1String("long")) {
            fillLog(b, 16300); // the compound file needs several sectors of its allocation table
        } else if (book == QLatin1String("greek")) {
            b.SetCodePage(1253);
            b.SetSheetName(1, "Μετρήσεις");
            b.SetTextRC(1, 1, "Θερμοκρασία °C");
            b.SetTextRC(2, 1, "Αγωγιμότητα µS/cm");
            b.SetEntryRC(3, 1, "2024/05/01");
        } else if (book == QLatin1String("pictures")) {
            b.SetTextRC(2, 5, "title");
            QByteArray wmf;
            for (int i = 0; i < 5000; ++i) // longer than one record
                wmf.append(char(i * 7));
            int id1 = 0, id2 = 0;
            b.ObjNewPicture(1.0f, 6.0f, 21.5f, 31.25f, id1, wmf, 8, 1.02f, 1.05f);
            b.ObjNewPicture(2.25f, 1.0f, 3.0f, 2.0f, id2, QByteArray("small"), 8, 1, 1);
        }
        const QString path = m_dir.filePath(QStringLiteral("%1%2.xls").arg(book).arg(type));
        b.Write(path, type);
        const QByteArray got = sha256Of(path);
        QCOMPARE(got, sha256);
    }
};

QTEST_MAIN(TestXlsBytes)
#include "tst_xlsbytes.moc"
