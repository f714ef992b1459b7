// Window fonts.
#include "Fonts.h"

#include <QFont>
#include <QWidget>

namespace Fonts {

void mapFamilies()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Book Antiqua"), QStringLiteral("P052"));
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
}

namespace {
void applyPixelSize(QWidget *widget)
{
    const QVariant size = widget->property("pixelSize");
    if (!size.isValid())
        return;
    QFont font = widget->font();
    font.setPixelSize(size.toInt());
    widget->setFont(font);
}
} // namespace

void applyPixelSizes(QWidget *form)
{
    // Parents come before their children, so a child that names no size of
    // its own inherits its parent's.
    applyPixelSize(form);
    for (QWidget *child : form->findChildren<QWidget *>())
        applyPixelSize(child);
}

} // namespace Fonts
