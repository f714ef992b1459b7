// The application's error box: the one place that shows an error that escaped a handler.
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <utility>

namespace ErrorBox {

// The text the box shows for `message`: a full stop is added when the last
// character sorts after ".".
QString text(const QString &message);

// Shows `message` in a critical message box with a single OK, over the
// active window, and returns when the user has closed it.
void show(const QString &message);

// Runs `handler`; an error it raises ends it and is shown in the box, so
// that no error unwinds into the event loop.
template<class Handler>
void guard(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &e) {
        show(QString::fromUtf8(e.what()));
    } catch (...) {
        show(QStringLiteral("Unknown error"));
    }
}

// Connects `signal` of `sender` to the member `handler` of `receiver`, run
// through guard(), so that an error the handler raises is shown in the box.
template<class Sender, class Signal, class Receiver>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)())
{
    return QObject::connect(sender, signal, receiver, [receiver, handler] { guard([&] { (receiver->*handler)(); }); });
}

} // namespace ErrorBox
