// Where a window goes when it is first shown: on the free area of its
// screen, however large the desktop's scale makes it.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace Placement {

// The frame a window manager put around `window`; none before it is framed.
QMargins frameOf(const QWidget *window);

// The rectangle of size `outer` centred on `centre`, made no larger than
// `area` and moved inside it.
QRect fitted(QSize outer, QPoint centre, const QRect &area);

} // namespace Placement
