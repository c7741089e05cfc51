/*
 * Checks calls by name against one shared table before a procedure runs on untyped argument
 * pointers. The call templates box their arguments, match compares them with the registered slots,
 * and the template then runs the procedure it gets back or shows the message when it gets null. A
 * name must be registered before it is called, because the table is read at the moment of the
 * call.
 */
#include "workbook/Services.h"

#include "platform/ui/Prompts.h"

#include <QStringList>

namespace workbook {

namespace {

// "int16_t" out of "const char* workbook::detail::typeName() [with T = short int]".
QString typeName(const detail::TypeId& type)
{
    if (!type.name)
        return QStringLiteral("?");
    const QString full = QString::fromLatin1(type.name());
    const qsizetype at = full.indexOf(QLatin1String("T = "));
    // Skips the four characters of "T = " and drops the closing bracket: "[with T = short int]"
    // gives "short int".
    return at < 0 ? full : full.mid(at + 4).chopped(1);
}

[[noreturn]] void badCall(const QString& name, const QString& why)
{
    throw basic::RuntimeError(5, QStringLiteral("Invalid procedure call or argument: %1 %2").arg(name, why));
}

} // namespace

Services& services()
{
    static Services s;
    return s;
}

std::shared_ptr<const Services::Procedure> Services::match(const QString& name, const detail::TypeSlot& result,
                                                           const detail::Value* args, size_t count) const
{
    const auto it = m_table.constFind(name);
    if (it == m_table.constEnd())
        return nullptr;
    const Procedure& p = **it;
    if (p.params.size() != count)
        badCall(name, QStringLiteral("takes %1 arguments, called with %2").arg(p.params.size()).arg(count));
    for (size_t i = 0; i < count; ++i) {
        const detail::TypeSlot& want = p.params[i];
        const detail::Value& got = args[i];
        // Integers are compared by value, not by type: for an int16_t parameter an int 5 passes
        // and 40000 is refused.
        if (want.integer) {
            if (got.object || !got.type.key)
                badCall(name, QStringLiteral("argument %1 must be an integer (%2), not %3")
                                  .arg(i + 1)
                                  .arg(typeName(want.type), typeName(got.type)));
            if (got.integer < want.min || got.integer > want.max)
                badCall(name, QStringLiteral("argument %1 (%2) is out of range").arg(i + 1).arg(got.integer));
        } else if (!(got.type == want.type)) {
            // The type must be the same, because unpack casts the object pointer to the registered
            // type without a check of its own.
            badCall(name, QStringLiteral("argument %1 must be %2, not %3")
                              .arg(i + 1)
                              .arg(typeName(want.type), typeName(got.type)));
        }
    }
    // Integer results may differ in width here, since CallFunction checks the range of the answer
    // after the call.
    const bool resultFits = (result.integer && p.result.integer) || result.type == p.result.type;
    if (!resultFits)
        badCall(name, QStringLiteral("answers %1, the call wants %2").arg(typeName(p.result.type), typeName(result.type)));
    // The shared pointer keeps the procedure alive even if it withdraws its own name while
    // running.
    return *it;
}

void NotAvailable(const QString& name)
{
    using namespace platform::ui;
    MsgBox(QStringLiteral("%1 is not available yet.").arg(name), Mb::OKOnly + Mb::Exclamation);
}

void CallIfProvided(const QString& name)
{
    // Asking first keeps an absent name from reaching the message in CallProcedure.
    if (services().has(name))
        CallProcedure(name);
}

} // namespace workbook
