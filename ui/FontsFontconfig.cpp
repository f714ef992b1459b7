// Window fonts where fontconfig finds them: the free families that stand in
// for the classic desktop ones.
#include "FontsSystem.h"

#include <fontconfig/fontconfig.h>

namespace Fonts::System {

namespace {

// The window descriptions name the installed families directly; the help
// pages still name the classic ones. Each installed family comes in a Debian
// package.
constexpr Family Families[] = {
    {QLatin1StringView("Times New Roman"),
     QLatin1StringView("Liberation Serif"),
     {},
     QLatin1StringView("fonts-liberation")},
    {QLatin1StringView("MS Sans Serif"),
     QLatin1StringView("Liberation Sans"),
     {},
     QLatin1StringView("fonts-liberation")},
    {QLatin1StringView("Book Antiqua"), QLatin1StringView("P052"), {}, QLatin1StringView("fonts-urw-base35")},
    {QLatin1StringView("Bookman Old Style"),
     QLatin1StringView("URW Bookman"),
     {},
     QLatin1StringView("fonts-urw-base35")},
};

} // namespace

std::span<const Family> families()
{
    return Families;
}

QString missingWarning(const QString &names, const QString &packages)
{
    return QStringLiteral("Система Тессариона: не установлены шрифты %1 (пакеты %2), надписи в окнах будут "
                          "нарисованы другими шрифтами.\n"
                          "Tessarion: the fonts %1 are not installed (Debian packages %2); the windows will draw "
                          "their texts in other fonts.")
        .arg(names, packages);
}

bool hasConfigurationToLoad()
{
    return true;
}

// Fontconfig's initialisation is thread-safe, and Qt, which asks for no font
// before Fonts::Loading has finished, then finds the configuration loaded
// and uses it.
void loadConfiguration()
{
    FcInit();
}

} // namespace Fonts::System
