// Window fonts.
#include "Fonts.h"

#include <QFont>
#include <QWidget>

namespace Fonts {

namespace {

// The window descriptions name the installed families directly; the help
// pages still name the classic ones.
struct Family
{
    QLatin1StringView classic;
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
    if (const QVariant size = widget->property("pixelSize"); size.isValid()) {
        QFont font = widget->font();
        font.setPixelSize(size.toInt());
        widget->setFont(font);
    }
}

} // namespace

void mapFamilies()
{
    for (const Family &f : Families)
        QFont::insertSubstitution(f.classic, f.installed);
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
