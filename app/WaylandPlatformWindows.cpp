// Windows has no Wayland compositor: nothing to ask of Qt's Wayland platform.
#include "WaylandPlatform.h"

namespace WaylandPlatform {

void setUp() { }

} // namespace WaylandPlatform
