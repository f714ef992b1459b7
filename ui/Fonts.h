// Window fonts: the free families that stand in for the classic desktop
// families, and the windows' pixel heights.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Fonts {

// Lets rich text that names the classic desktop families (the help pages)
// find the installed free families with Cyrillic that stand in for them.
// Call once, before any window is made.
void mapFamilies();

// A warning naming the families the windows ask for that `installed` says
// are missing, and the Debian packages that hold them; empty when every
// family is there.
QString missingFamilies(const std::function<bool(const QString &)> &installed);

// A height given in pixels as the dynamic property "pixelSize" of `form` or
// of a widget inside it becomes that widget's font's pixel size.
void apply(QWidget *form);

} // namespace Fonts
