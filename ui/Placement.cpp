// Where a window goes when it is first shown.
#include "Placement.h"

#include <QWidget>

#include <algorithm>

namespace Placement {

QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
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
