// Where a window goes when it is first shown.
#include "Placement.h"

#include "Desktop.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Placement {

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
    if (const std::optional<QMargins> frame = Desktop::announcedFrame(window)) {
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
    if (available != screen->geometry() || Desktop::tellsWherePanelsAre())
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
    // Frame and all, where the desktop frames a window as it is made.
    const QMargins frame = Desktop::frameAsMade(window);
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
