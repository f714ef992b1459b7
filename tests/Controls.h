// A window's control, found by its object name, as the window's form names
// it; a test that asks for one the window lacks stops there.
#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

template<class T = QWidget>
T *control(const QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}
