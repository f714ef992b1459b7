// Window fonts on Windows: the classic families themselves, which Windows has.
#include "FontsSystem.h"

namespace Fonts::System {

namespace {

// The window descriptions name the free families the Linux desktops draw the
// classic ones with; here they are the classic families again. MS Sans Serif
// is a bitmap font that Qt's font engine cannot draw: Microsoft Sans Serif is
// its outline successor. Book Antiqua and Bookman Old Style come with office
// programs, not with Windows: Palatino Linotype, Book Antiqua's own model,
// and Georgia stand in where they are missing.
constexpr Family Families[] = {
    {QLatin1StringView("Liberation Serif"), QLatin1StringView("Times New Roman"), {}, {}},
    {QLatin1StringView("Liberation Sans"), QLatin1StringView("Microsoft Sans Serif"), {}, {}},
    {QLatin1StringView("MS Sans Serif"), QLatin1StringView("Microsoft Sans Serif"), {}, {}},
    {QLatin1StringView("P052"), QLatin1StringView("Book Antiqua"), QLatin1StringView("Palatino Linotype"), {}},
    {QLatin1StringView("URW Bookman"), QLatin1StringView("Bookman Old Style"), QLatin1StringView("Georgia"), {}},
};

} // namespace

std::span<const Family> families()
{
    return Families;
}

QString missingWarning(const QString &names, const QString &)
{
    return QStringLiteral("Система Тессариона: не установлены шрифты %1, надписи в окнах будут нарисованы другими "
                          "шрифтами.\n"
                          "Tessarion: the fonts %1 are not installed; the windows will draw their texts in other "
                          "fonts.")
        .arg(names);
}

// Windows keeps its fonts loaded: there is nothing to read ahead.
bool hasConfigurationToLoad()
{
    return false;
}

void loadConfiguration() { }

} // namespace Fonts::System
