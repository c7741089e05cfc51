#pragma once
// Procedures of the meter families that the workbook layer calls by name
// (layouts, family savers, heading and plot procedures). A family registers
// its procedure under the name the rest of the program knows it by; a call to
// a name nobody registered tells the user that the function is not available
// yet and answers the given fallback, so nothing is silently skipped.
#include <QHash>
#include <QString>
#include <any>
#include <functional>

namespace workbook {

// Shows the "not available yet" message for a procedure name.
void NotAvailable(const QString& name);

class Services {
public:
    template <class Sig>
    void provide(const QString& name, std::function<Sig> f)
    {
        if (f)
            m_table.insert(name, std::any(std::move(f)));
        else
            m_table.remove(name);
    }
    void withdraw(const QString& name) { m_table.remove(name); }
    bool has(const QString& name) const { return m_table.contains(name); }

    template <class Sig>
    const std::function<Sig>* find(const QString& name) const
    {
        auto it = m_table.constFind(name);
        if (it == m_table.constEnd())
            return nullptr;
        return std::any_cast<std::function<Sig>>(&it.value());
    }

private:
    QHash<QString, std::any> m_table;
};

Services& services();

// Calls a registered procedure without result.
template <class... A>
void CallProcedure(const QString& name, A&&... args)
{
    using Sig = void(A...);
    if (auto f = services().find<Sig>(name))
        (*f)(std::forward<A>(args)...);
    else
        NotAvailable(name);
}

// Calls a registered function; `fallback` is the answer when none is there.
template <class R, class... A>
R CallFunction(const QString& name, R fallback, A&&... args)
{
    using Sig = R(A...);
    if (auto f = services().find<Sig>(name))
        return (*f)(std::forward<A>(args)...);
    NotAvailable(name);
    return fallback;
}

} // namespace workbook
