// What the windows' fonts take from the system they run on. Each system has
// its file: FontsFontconfig.cpp (Linux and the other fontconfig desktops)
// and FontsWindows.cpp; Fonts.cpp holds what every system shares.
#pragma once

#include <QLatin1StringView>
#include <QString>

#include <span>

namespace Fonts::System {

// A family the window descriptions or the help pages ask for, and the one
// this system draws it in (or, when that one is missing, the alternative).
struct Family
{
    QLatin1StringView asked;
    QLatin1StringView installed;
    QLatin1StringView alternative; // may be empty
    QLatin1StringView package;     // where the installed family comes from; may be empty
};

std::span<const Family> families();

// The warning that the families `names` are missing, with the `packages`
// that hold them when the system has packages to name.
QString missingWarning(const QString &names, const QString &packages);

// Whether the system has a font configuration to read before the first font
// is drawn (fontconfig's), which loadConfiguration() then reads, on any
// thread; Windows keeps its fonts loaded.
bool hasConfigurationToLoad();
void loadConfiguration();

} // namespace Fonts::System
