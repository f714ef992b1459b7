// Window fonts.
#include "Fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QWidget>

namespace Fonts {

namespace {

// The window descriptions name the installed families directly; the help
// pages still name the classic ones. Each installed family comes in a Debian
// package.
struct Family
{
    QLatin1StringView classic;
    QLatin1StringView installed;
    QLatin1StringView package;
};

constexpr Family Families[] = {
    {QLatin1StringView("Times New Roman"), QLatin1StringView("Liberation Serif"),
     QLatin1StringView("fonts-liberation")},
    {QLatin1StringView("MS Sans Serif"), QLatin1StringView("Liberation Sans"), QLatin1StringView("fonts-liberation")},
    {QLatin1StringView("Book Antiqua"), QLatin1StringView("P052"), QLatin1StringView("fonts-urw-base35")},
    {QLatin1StringView("Bookman Old Style"), QLatin1StringView("URW Bookman"), QLatin1StringView("fonts-urw-base35")},
};

} // namespace

void mapFamilies()
{
    for (const Family &f : Families)
        QFont::insertSubstitution(f.classic, f.installed);
}

QString missingFamilies(const std::function<bool(const QString &)> &installed)
{
    QStringList families, packages;
    for (const Family &f : Families) {
        if (installed(f.installed))
            continue;
        families << f.installed;
        if (!packages.contains(f.package))
            packages << f.package;
    }
    if (families.isEmpty())
        return {};
    const QString names = families.join(QLatin1String(", ")), from = packages.join(QLatin1String(", "));
    return QStringLiteral("Система Тессариона: не установлены шрифты %1 (пакеты %2), надписи в окнах будут "
                          "нарисованы другими шрифтами.\n"
                          "Tessarion: the fonts %1 are not installed (Debian packages %2); the windows will draw "
                          "their texts in other fonts.")
        .arg(names, from);
}

PixelSizes::PixelSizes()
{
    QCoreApplication::instance()->installEventFilter(this);
}

PixelSizes::~PixelSizes()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PixelSizes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange && watched->isWidgetType()
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "pixelSize") {
        auto *widget = static_cast<QWidget *>(watched);
        if (const QVariant size = widget->property("pixelSize"); size.isValid()) {
            QFont font = widget->font();
            font.setPixelSize(size.toInt());
            widget->setFont(font);
        }
    }
    return false;
}

} // namespace Fonts
