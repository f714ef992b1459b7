// The program's entry: the application's set-up and the four windows.
#include "Project1.h"

#include "Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>

namespace {

// Alt on its own takes the keyboard to the menu bar, as desktop users expect.
class MenuKeyStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void SetUpApplication(QApplication &app)
{
    Q_UNUSED(app);
    QApplication::setApplicationName(QStringLiteral("tessarion"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARION_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessarion"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tessarion-48.png")));
    QApplication::setStyle(new MenuKeyStyle);
    Fonts::mapFamilies();
}

Windows::Windows()
{
    Main.setNumeral(&Numeral);
    Main.setFormHelp(&FormHelp);
}
