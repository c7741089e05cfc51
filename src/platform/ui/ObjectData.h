#pragma once
// Values kept beside objects, found by the object's address. A dynamic
// property is looked up by name through every declared property of the
// object's classes before its own ones (a widget has some sixty): a window
// that reads its controls' design boxes at every layout spends more on those
// look-ups than on the layout. An entry goes with its object.
#include <QHash>
#include <QObject>

namespace platform::ui {

template <typename T>
class ObjectData {
public:
    // The table lives as long as the program: objects destroyed as the
    // program ends still find it to remove their entries.
    static ObjectData& make() { return *new ObjectData; }

    const T* find(const QObject* o) const
    {
        const auto it = m_values.constFind(o);
        return it == m_values.cend() ? nullptr : &*it;
    }

    void set(QObject* o, const T& value)
    {
        auto it = m_values.find(o);
        if (it != m_values.end()) {
            *it = value;
            return;
        }
        m_values.insert(o, value);
        QObject::connect(o, &QObject::destroyed, [this, o] { m_values.remove(o); });
    }

private:
    ObjectData() = default;
    QHash<const QObject*, T> m_values;
};

} // namespace platform::ui
