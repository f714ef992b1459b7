// Window fonts.
#include "Fonts.h"

#include <QFont>
#include <QWidget>

namespace Fonts {

namespace {

struct Family
{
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
    // Children come before their parents: a child that names its own font is
    // then laid out once, and a parent's font reaches the children that name
    // none when the parent's turn comes.
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        applyTo(*it);
    applyTo(form);
}

} // namespace Fonts
