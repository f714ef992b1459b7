// Window fonts: what every system shares.
#include "Fonts.h"
#include "FontsSystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QWidget>

namespace Fonts {

// The configuration is read while the application connects to the display,
// rather than when the first window asks for its first font: both windows
// are on screen sooner (bench/startup.py).
Loading::Loading()
{
    if (System::hasConfigurationToLoad())
        thread_ = std::jthread(System::loadConfiguration);
}

void Loading::finish()
{
    if (thread_.joinable())
        thread_.join();
}

void mapFamilies()
{
    for (const System::Family &f : System::families()) {
        QStringList substitutes {f.installed};
        if (!f.alternative.isEmpty())
            substitutes << f.alternative;
        QFont::insertSubstitutions(f.asked, substitutes);
    }
}

QString missingFamilies(const std::function<bool(const QString &)> &installed)
{
    QStringList families, packages;
    for (const System::Family &f : System::families()) {
        if (installed(f.installed) || (!f.alternative.isEmpty() && installed(f.alternative)))
            continue;
        if (!families.contains(f.installed))
            families << f.installed;
        if (!f.package.isEmpty() && !packages.contains(f.package))
            packages << f.package;
    }
    if (families.isEmpty())
        return {};
    return System::missingWarning(families.join(QLatin1String(", ")), packages.join(QLatin1String(", ")));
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
