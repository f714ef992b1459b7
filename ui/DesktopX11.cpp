// The X11 session: a window manager that lets the program place its windows
// and raise them, and that says, when asked, what frame it will put around
// a window before it is shown. Through XWayland a Wayland compositor is the
// window manager, and it goes its own way as on Qt's Wayland platform. The
// platforms other than Qt's X11 one (offscreen, for the tests and the
// command line) place windows as X11 does and have no window manager to ask.
#include "DesktopSystem.h"

#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Desktop::System {

namespace {

#if QT_CONFIG(xcb)
// The frame an X11 window manager that follows the EWMH says it will put
// around `window`; none when it does not say so within 200 ms (it answers
// in a few, but a busy machine may keep it waiting).
std::optional<QMargins> askWindowManager(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto atom = [connection](const char *name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS"), extents = atom("_NET_FRAME_EXTENTS");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Only a window manager that says it answers is asked: there may be none.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> supported(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    if (!supported || supported->format != 32)
        return std::nullopt;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    if (std::find(atoms, atoms + xcb_get_property_value_length(supported.get()) / 4, request)
        == atoms + xcb_get_property_value_length(supported.get()) / 4)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());

    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    for (int tries = 0; tries < 100; ++tries) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4),
                                   nullptr),
            &std::free);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
            // Left, right, top and bottom, in the screen's pixels: in the window's
            // own, those of the desktop's scale, rounded up.
            const auto *e = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
            const qreal scale = window->devicePixelRatioF();
            const auto own = [scale](uint32_t pixels) { return int(std::ceil(qreal(pixels) / scale)); };
            return QMargins(own(e[0]), own(e[2]), own(e[1]), own(e[3]));
        }
        QThread::msleep(2);
    }
    return std::nullopt;
}
#else
// Qt without its X11 platform: no window manager to ask.
std::optional<QMargins> askWindowManager(QWidget *)
{
    return std::nullopt;
}
#endif

class X11Session : public Session
{
public:
    explicit X11Session(bool throughXWayland)
        : throughXWayland_(throughXWayland)
    { }

    // Through XWayland, the compositor stacks the windows, keeps its panels
    // to itself and may refuse to raise a window as it does natively
    // (DesktopWayland.cpp); its X server takes any size the program gives.
    bool stacksAboveParentOnlyOnceShown() const override { return throughXWayland_; }
    bool tellsWherePanelsAre() const override { return !throughXWayland_; }
    bool mayRefuseToRaise() const override { return throughXWayland_; }
    std::optional<QMargins> announcedFrame(QWidget *window) const override { return askWindowManager(window); }

private:
    bool throughXWayland_;
};

} // namespace

std::unique_ptr<Session> x11Session(bool throughXWayland)
{
    return std::make_unique<X11Session>(throughXWayland);
}

} // namespace Desktop::System
