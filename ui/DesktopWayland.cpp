// The Wayland session, on Qt's Wayland platform: the compositor places the
// windows and stacks them, a window above its parent only once the parent
// is on screen, and says nothing of its panels or of a window's frame before
// the window is shown. Without the activation protocol it keeps a window
// behind that the program asks to bring to the front, and it may maximize
// a window of a fixed size or make it full screen where the program draws
// the title bar (Qt's always has a maximize button) or there is none.
#include "DesktopSystem.h"

namespace Desktop::System {

namespace {

class WaylandSession : public Session
{
public:
    bool stacksAboveParentOnlyOnceShown() const override { return true; }
    bool tellsWherePanelsAre() const override { return false; }
    bool mayRefuseToRaise() const override { return true; }
    bool resizesFixedWindows() const override { return true; }
};

} // namespace

std::unique_ptr<Session> waylandSession()
{
    return std::make_unique<WaylandSession>();
}

} // namespace Desktop::System
