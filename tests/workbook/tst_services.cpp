// Calls by name through the procedure registry: a call reaches its
// registration whatever reference or const its arguments have, integer
// arguments convert to the registered integer type, and a call that does not
// fit its registration fails loudly instead of saying "not available". The
// list of names the program still calls by name without anyone providing
// them is kept here, so that a family that lands is called directly.
#include "TestAppFolder.h"

#include "app/Globals.h"
#include "app/WindowCatalog.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Services.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {
const QString Name = QStringLiteral("Test.Procedure");

// The names that the program calls by name and that no subsystem provides
// yet (a name ending in '_' stands for the names built from it).
const char* const StillUnprovided[] = {
#include "unprovided-names.inc"
    nullptr};
} // namespace

class TestServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { workbook::services().withdraw(Name); }

    // An lvalue, a const lvalue and a temporary QString all reach a
    // `const QString&` registration, and an object reaches a `Book&` one.
    void argumentsMatchWithoutReferencesAndConst()
    {
        QStringList got;
        workbook::services().provide<void(const QString&)>(Name, [&](const QString& s) { got << s; });
        QString lvalue = QStringLiteral("lvalue");
        const QString constant = QStringLiteral("const");
        ScriptedPrompts script;
        workbook::CallProcedure(Name, lvalue);
        workbook::CallProcedure(Name, constant);
        workbook::CallProcedure(Name, QStringLiteral("temporary"));
        workbook::CallProcedure<const QString&>(Name, lvalue);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(got, QStringList({"lvalue", "const", "temporary", "lvalue"}));

        platform::book::Workbook book;
        workbook::services().provide<void(platform::book::Workbook&)>(
            Name, [](platform::book::Workbook& b) { b.SetTextRC(1, 1, QStringLiteral("written")); });
        workbook::CallProcedure(Name, book);
        QCOMPARE(book.TextRC(1, 1), QStringLiteral("written"));
    }

    // An int, a long or an int16_t argument reaches an int16_t parameter, and
    // an integer answer converts to the caller's integer type.
    void integersConvertToTheRegisteredType()
    {
        int16_t got = 0;
        workbook::services().provide<int16_t(int16_t)>(Name, [&](int16_t v) {
            got = v;
            return int16_t(v + 1);
        });
        ScriptedPrompts script;
        QCOMPARE(workbook::CallFunction<int>(Name, -1, 41), 42);
        QCOMPARE(got, int16_t(41));
        QCOMPARE(workbook::CallFunction<int16_t>(Name, int16_t(-1), 7L), int16_t(8));
        QCOMPARE(workbook::CallFunction<long>(Name, -1L, int16_t(-3)), -2L);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Calls that do not fit their registration are faults of the program:
    // they raise run-time error 5 naming the procedure, and ask nothing.
    void mismatchFailsLoudly_data()
    {
        QTest::addColumn<int>("call");
        QTest::newRow("integer out of range") << 0;
        QTest::newRow("another type") << 1;
        QTest::newRow("another count") << 2;
        QTest::newRow("another result") << 3;
    }
    void mismatchFailsLoudly()
    {
        QFETCH(int, call);
        workbook::services().provide<int16_t(int16_t)>(Name, [](int16_t v) { return v; });
        ScriptedPrompts script;
        try {
            switch (call) {
            case 0: workbook::CallFunction<int16_t>(Name, int16_t(0), 70000); break;
            case 1: workbook::CallFunction<int16_t>(Name, int16_t(0), QStringLiteral("7")); break;
            case 2: workbook::CallProcedure(Name); break;
            case 3: workbook::CallFunction<QString>(Name, QString(), 7); break;
            }
            QFAIL("the call went through");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), 5);
            QVERIFY2(e.description().contains(Name), qPrintable(e.description()));
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A name nobody provides says so, once, and answers the fallback.
    void unprovidedNameSaysSo()
    {
        ScriptedPrompts script;
        script.answer(Mb::OK, Name);
        QCOMPARE(workbook::CallFunction<int16_t>(Name, int16_t(99), 1), int16_t(99));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Every name the program's sources call by name is either provided by a
    // subsystem of the program (with a bench window loaded) or listed in
    // unprovided-names.inc; a listed name that became provided, or is no
    // longer called, must leave the list (and its callers call the family
    // directly).
    void namesStillCalledButUnprovided()
    {
        QTemporaryDir dir;
        SetUpTestAppFolder(dir.path());
        app::SetEndProgramHandler([] {});
        app::RegisterSubsystems();
        ScriptedPrompts script;
        QSet<QString> provided;
        {
            // A bench window bound to its link, as while the program runs.
            bench::Fbench w;
            bench::link().CloseAllOpenedForms(w);
            const QStringList names = workbook::services().names();
            provided = QSet<QString>(names.cbegin(), names.cend());
        }
        app::WithdrawSubsystems();

        // The names in the sources: literals "Module.Procedure" handed to the
        // registry's calls and the name constants of the family layer.
        static const QRegularExpression call(
            QStringLiteral(R"re((?:CallProcedure|CallFunction|CallIfProvided|services\(\)\.has|Name\s*=)[^;]*?;)re"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("([A-Z]\w*\.[A-Za-z]\w*)"\))re"));
        QSet<QString> called;
        QDirIterator it(QStringLiteral(TEST_SOURCE_DIR "/../src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QString statement = m.next().captured(0);
                for (auto l = literal.globalMatch(statement); l.hasNext();)
                    called.insert(l.next().captured(1));
            }
        }
        auto isProvided = [&provided](const QString& name) {
            if (!name.endsWith(QLatin1Char('_')))
                return provided.contains(name);
            for (const QString& p : provided)
                if (p.startsWith(name))
                    return true;
            return false;
        };
        QStringList unprovided;
        for (const QString& name : called)
            if (!isProvided(name))
                unprovided << name;
        unprovided.sort();
        QStringList listed;
        for (const char* n : StillUnprovided)
            if (n)
                listed << QString::fromLatin1(n);
        listed.sort();
        qInfo("%lld names are still called by name without a provider", qint64(unprovided.size()));
        if (unprovided != listed) {
            QStringList missing, extra;
            for (const QString& n : unprovided)
                if (!listed.contains(n))
                    missing << n;
            for (const QString& n : listed)
                if (!unprovided.contains(n))
                    extra << n;
            QFAIL(qPrintable(QStringLiteral("not listed: %1\nlisted but provided or no longer called: %2")
                                 .arg(missing.join(QLatin1Char(' ')), extra.join(QLatin1Char(' ')))));
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
