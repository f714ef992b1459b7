// Window fonts: the family names the windows are described with, and their pixel heights.
#pragma once

class QWidget;

namespace Fonts {

// Maps the families the window descriptions name to metric-compatible free
// families with Cyrillic. Call once, before any window is made.
void mapFamilies();

// A window description gives a font height in pixels as the dynamic property
// "pixelSize"; applies it to `form` and every widget inside it.
void applyPixelSizes(QWidget *form);

} // namespace Fonts
