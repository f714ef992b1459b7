// Where a window goes when it is first shown.
#include "Placement.h"

#include "Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace Placement {

namespace {

#if QT_CONFIG(xcb)
// The frame an X11 window manager that follows the EWMH says it will put
// around `window`; none when it does not say so within 200 ms (it answers
// in a few, but a busy machine may keep it waiting).
std::optional<QMargins> askedFrame(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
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
std::optional<QMargins> askedFrame(QWidget *)
{
    return std::nullopt;
}
#endif

} // namespace

QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QMargins frameToCome(QWidget *window, const QWidget *standIn)
{
    if (const QMargins frame = frameOf(window); !frame.isNull())
        return frame;
    // Asked once a window: the window manager's answer comes with the
    // window's place and size at the time of asking, which take the place
    // of any given since.
    static constexpr char Asked[] = "tessarion-frame-to-come";
    if (const QVariant asked = window->property(Asked); asked.isValid())
        return asked.value<QMargins>();
    if (const std::optional<QMargins> frame = askedFrame(window)) {
        window->setProperty(Asked, QVariant::fromValue(*frame));
        return *frame;
    }
    return standIn ? frameOf(standIn) : QMargins();
}

QRect reachableArea(const QScreen *screen)
{
    // As wide as the panels of the common desktops, with room to spare.
    constexpr int PanelMargin = 64;
    const QRect available = screen->availableGeometry();
    if (available != screen->geometry() || !Desktop::isWayland())
        return available;
    return available.marginsRemoved(QMargins(PanelMargin, PanelMargin, PanelMargin, PanelMargin));
}

QRect fitted(QSize outer, QPoint centre, const QRect &area)
{
    QRect place(QPoint(), outer.boundedTo(area.size()));
    place.moveCenter(centre);
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() + 1 - place.height()));
    return place;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // Windows frames a window as it is made, so there it is centred frame
    // and all; an X11 or Wayland desktop frames it only once it is shown.
    QMargins frame;
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        window->winId();
        frame = window->windowHandle()->frameMargins();
    }
    window->move(screen->availableGeometry().center() - QRect(QPoint(), window->size().grownBy(frame)).center());
}

void centreOver(QWidget *window, const QWidget *over)
{
    const QRect outer = over->frameGeometry();
    const QSize own = window->frameGeometry().size();
    window->move(std::max(0, outer.left() + (outer.width() - own.width()) / 2),
                 std::max(0, outer.top() + (outer.height() - own.height()) / 2));
}

} // namespace Placement
