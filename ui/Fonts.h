// Window fonts: the free families that stand in for the classic desktop
// families, and the windows' pixel heights.
#pragma once

#include <QString>

#include <functional>

class QCoreApplication;

namespace Fonts {

// Lets rich text that names the classic desktop families (the help pages)
// find the installed free families with Cyrillic that stand in for them.
// Call once, before any window is made.
void mapFamilies();

// A warning naming the families the windows ask for that `installed` says
// are missing, and the Debian packages that hold them; empty when every
// family is there.
QString missingFamilies(const std::function<bool(const QString &)> &installed);

// From now on a height given in pixels as a widget's dynamic property
// "pixelSize" becomes its font's pixel size the moment it is set, before the
// widget measures any text in the font it had until then.
void applyPixelSizes(QCoreApplication *app);

} // namespace Fonts
