// Window fonts.
#include "Fonts.h"

#include <QFont>
#include <QWidget>

namespace Fonts {

namespace {

struct Family {
    QLatin1StringView described;
    QLatin1StringView installed;
};

constexpr Family Families[] = {
    {QLatin1StringView("Times New Roman"), QLatin1StringView("Liberation Serif")},
    {QLatin1StringView("MS Sans Serif"), QLatin1StringView("Liberation Sans")},
    {QLatin1StringView("Book Antiqua"), QLatin1StringView("P052")},
    {QLatin1StringView("Bookman Old Style"), QLatin1StringView("URW Bookman")},
};

void applyTo(QWidget *widget)
{
    QFont font = widget->font();
    bool changed = false;
    if (font.resolveMask() & QFont::FamiliesResolved) {
        // Asking for the free family at once spares the font database a
        // failed search for the described one.
        for (const Family &f : Families) {
            if (font.family() == f.described) {
                font.setFamily(f.installed);
                changed = true;
            }
        }
    }
    if (const QVariant size = widget->property("pixelSize"); size.isValid()) {
        font.setPixelSize(size.toInt());
        changed = true;
    }
    if (changed)
        widget->setFont(font);
}

} // namespace

void mapFamilies()
{
    for (const Family &f : Families)
        QFont::insertSubstitution(f.described, f.installed);
}

void apply(QWidget *form)
{
    // Parents come before their children, so a child that names no size of
    // its own inherits its parent's.
    applyTo(form);
    for (QWidget *child : form->findChildren<QWidget *>())
        applyTo(child);
}

} // namespace Fonts
