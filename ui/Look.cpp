// The windows' own colours.
#include "Look.h"

namespace Look {

QPalette palette()
{
    // Qt's own light palette (the Fusion colours), which the windows were
    // drawn with on a light desktop.
    const QColor face(239, 239, 239);
    const QColor dark = face.darker(150);
    QPalette p(Qt::black, face, face.lighter(150), dark, face.darker(130), Qt::black, Qt::white);
    p.setColor(QPalette::Midlight, face.darker(130).lighter(110));
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Shadow, dark.darker(135));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));

    const QColor disabledText(190, 190, 190);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    p.setColor(QPalette::Disabled, QPalette::Shadow, dark.darker(135).lighter(150));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));

    // A role left unset would be taken from the desktop's scheme.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            p.setBrush(g, r, p.brush(g, r));
        }
    }
    return p;
}

QColor cellColor()
{
    return palette().color(QPalette::Active, QPalette::Button);
}

QColor highlightedCellColor()
{
    return {166, 202, 240};
}

QColor helpLinkColor()
{
    return {0, 0, 255};
}

} // namespace Look
