// Where a window goes when it is first shown.
#include "Placement.h"

#include "Desktop.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Placement {

QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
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

} // namespace Placement
