#pragma once
// Controls of the windows built in code: a control of a given kind on its
// parent, named as the design names it and placed in twips; with a caption
// for the kinds that show one (the title of a group box, the text of a
// label, a button or an option button).
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <type_traits>

namespace platform::ui {

template <class T>
T* NamedControl(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    auto* c = new T(parent);
    c->setObjectName(QLatin1String(name));
    setGeometryTwips(c, left, top, width, height);
    return c;
}

template <class T>
T* NamedControl(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
                double height)
{
    T* c = NamedControl<T>(parent, name, left, top, width, height);
    if constexpr (std::is_base_of_v<QGroupBox, T>)
        c->setTitle(caption);
    else
        c->setText(caption);
    return c;
}

} // namespace platform::ui
