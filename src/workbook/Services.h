#pragma once
// Procedures of the meter families that the workbook layer calls by name
// (layouts, family savers, heading and plot procedures). A family registers
// its procedure under the name the rest of the program knows it by; a call to
// a name nobody registered tells the user that the function is not available
// yet and answers the given fallback, so nothing is silently skipped.
//
// A call matches its registration by the argument types with references and
// const taken off: an lvalue QString reaches a `const QString&` parameter,
// and an object reaches a `Book&` parameter by reference. Integer arguments
// of any integer type convert to the registered integer type. A call whose
// arguments do not fit the registration (another count, another type, an
// integer out of range, another result type) is a fault of the program: it
// raises run-time error 5 naming the procedure, never "not available".
#include "platform/basic/RuntimeError.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace workbook {

// Shows the "not available yet" message for a procedure name.
void NotAvailable(const QString& name);

namespace detail {

template <class T>
inline constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The identity of a type that needs no complete type (the registry often sees
// only a declaration), with a readable name for the messages.
struct TypeId {
    const void* key = nullptr;
    const char* (*name)() = nullptr;
    bool operator==(const TypeId& other) const { return key == other.key; }
};
template <class T>
inline constexpr char typeKey = 0;
template <class T>
const char* typeName()
{
    return __PRETTY_FUNCTION__;
}
template <class T>
constexpr TypeId typeIdOf()
{
    return {&typeKey<T>, &typeName<T>};
}

// One argument or result of a call by name.
struct Value {
    TypeId type;            // with references and const taken off
    void* object = nullptr;                // the object itself (not for integers)
    intmax_t integer = 0;                  // the value of an integer
};

template <class A>
Value valueOf(A& a)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (IsInteger<D>)
        return {typeIdOf<D>(), nullptr, static_cast<intmax_t>(a)};
    else
        return {typeIdOf<D>(), const_cast<D*>(std::addressof(a)), 0};
}

// What a registration takes and gives, for the check of a call.
struct TypeSlot {
    TypeId type;
    bool integer;
    intmax_t min, max;
};

template <class T>
TypeSlot slotOf()
{
    using D = std::remove_cvref_t<T>;
    if constexpr (IsInteger<D>) {
        constexpr intmax_t max = std::numeric_limits<D>::max() > std::numeric_limits<intmax_t>::max()
                                     ? std::numeric_limits<intmax_t>::max()
                                     : intmax_t(std::numeric_limits<D>::max());
        return {typeIdOf<D>(), true, intmax_t(std::numeric_limits<D>::min()), max};
    } else {
        return {typeIdOf<D>(), false, 0, 0};
    }
}

template <class P>
decltype(auto) unpack(const Value& v)
{
    using D = std::remove_cvref_t<P>;
    if constexpr (IsInteger<D>)
        return static_cast<D>(v.integer);
    else
        return *static_cast<D*>(v.object);
}

template <class R, class... P, size_t... I>
void invoke(const std::function<R(P...)>& f, const Value* args, Value& result, std::index_sequence<I...>)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>)
        f(unpack<P>(args[I])...);
    else if constexpr (IsInteger<D>)
        result.integer = static_cast<intmax_t>(f(unpack<P>(args[I])...));
    else
        *static_cast<D*>(result.object) = f(unpack<P>(args[I])...);
}

} // namespace detail

class Services {
public:
    // One registration: its types and the procedure behind them.
    struct Procedure {
        detail::TypeSlot result;
        std::vector<detail::TypeSlot> params;
        std::function<void(const detail::Value* args, detail::Value& result)> call;
    };

    template <class Sig>
    void provide(const QString& name, std::function<Sig> f)
    {
        if (f)
            m_table.insert(name, std::make_shared<const Procedure>(procedureOf(std::move(f))));
        else
            m_table.remove(name);
    }
    void withdraw(const QString& name) { m_table.remove(name); }
    bool has(const QString& name) const { return m_table.contains(name); }
    // Withdraws every procedure (the end of a run).
    void clear() { m_table.clear(); }
    QStringList names() const { return m_table.keys(); }

    // The registration of name, checked against the call's result and
    // arguments; nullptr when nothing is registered under the name. Raises
    // run-time error 5 when the call does not fit the registration.
    std::shared_ptr<const Procedure> match(const QString& name, const detail::TypeSlot& result,
                                           const detail::Value* args, size_t count) const;

private:
    template <class R, class... P>
    static Procedure procedureOf(std::function<R(P...)> f)
    {
        Procedure p;
        if constexpr (std::is_void_v<R>)
            p.result = {detail::typeIdOf<void>(), false, 0, 0};
        else
            p.result = detail::slotOf<R>();
        p.params = {detail::slotOf<P>()...};
        p.call = [f = std::move(f)](const detail::Value* args, detail::Value& result) {
            detail::invoke(f, args, result, std::index_sequence_for<P...>{});
        };
        return p;
    }

    QHash<QString, std::shared_ptr<const Procedure>> m_table;
};

Services& services();

// Calls a registered procedure without result.
template <class... A>
void CallProcedure(const QString& name, A&&... args)
{
    const detail::Value list[] = {detail::valueOf(args)..., detail::Value{}};
    if (auto p = services().match(name, {detail::typeIdOf<void>(), false, 0, 0}, list, sizeof...(A))) {
        detail::Value none;
        p->call(list, none);
    } else {
        NotAvailable(name);
    }
}

// Calls a registered function; `fallback` is the answer when none is there.
template <class R, class... A>
R CallFunction(const QString& name, R fallback, A&&... args)
{
    const detail::Value list[] = {detail::valueOf(args)..., detail::Value{}};
    auto p = services().match(name, detail::slotOf<R>(), list, sizeof...(A));
    if (!p) {
        NotAvailable(name);
        return fallback;
    }
    R answer = fallback;
    detail::Value result{detail::typeIdOf<R>(), std::addressof(answer), 0};
    p->call(list, result);
    if constexpr (detail::IsInteger<R>) {
        if (result.integer < intmax_t(std::numeric_limits<R>::min())
            || (result.integer > 0 && uintmax_t(result.integer) > uintmax_t(std::numeric_limits<R>::max())))
            throw basic::RuntimeError(5, QStringLiteral("Invalid procedure call or argument: %1 answered %2")
                                             .arg(name)
                                             .arg(result.integer));
        answer = static_cast<R>(result.integer);
    }
    return answer;
}

// Runs a registered procedure without arguments when there is one, else
// nothing (bookkeeping of subsystems that may be absent from the program).
void CallIfProvided(const QString& name);

} // namespace workbook
