// Where a window goes when it is first shown: on the free area of its
// screen, however large the desktop's scale makes it.
#pragma once

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace Placement {

// The frame a window manager put around `window`; none before it is framed.
QMargins frameOf(const QWidget *window);

// The frame the window manager will put around `window`, not shown yet, so
// that it is shown at its size at once. The desktop is asked for it once a
// window (Desktop::announcedFrame()); where it does not say, the frame of
// `standIn`, a window of the program already framed.
QMargins frameToCome(QWidget *window, const QWidget *standIn);

// The part of `screen` where a window is whole within the user's reach: its
// free area, less the panels. Where the desktop does not tell where its
// panels are (a Wayland compositor reports the whole screen free), a margin
// on every side stands in for them.
QRect reachableArea(const QScreen *screen);

// The rectangle of size `outer` centred on `centre`, made no larger than
// `area` and moved inside it.
QRect fitted(QSize outer, QPoint centre, const QRect &area);

// Moves `window`, not shown yet, to the middle of its screen's free area,
// frame and all where the desktop frames a window as it is made.
void centreOnScreen(QWidget *window);

// Moves `window` over the middle of `over`, frames and all, but never above
// or left of the screen's corner.
void centreOver(QWidget *window, const QWidget *over);

} // namespace Placement
