// Title bars on Windows: the system draws every window's own.
#include "TitleBars.h"

namespace TitleBars {

void leaveToTheDesktop() { }

} // namespace TitleBars
