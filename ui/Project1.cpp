// The program's entry: makes the four windows in their order and runs the event loop.
#include "Fonts.h"
#include "HelpFile.h"
#include "Information.h"
#include "Tessarion.h"
#include "Unit1.h"

#include <QApplication>
#include <QProxyStyle>

#include <cstdio>
#include <cstdlib>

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

bool haveDesktop()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDesktop()) {
        std::fputs("Система Тессариона - программа для рабочего стола: запустите её в графическом сеансе.\n"
                   "Tessarion is a desktop program and needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set).\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarion"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARION_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessarion"));
    QApplication::setStyle(new MenuKeyStyle);
    Fonts::mapFamilies();

    TMain Main;
    TNumeral Numeral(&Main);
    TFormHelp FormHelp;
    Main.setNumeral(&Numeral);
    Main.setFormHelp(&FormHelp);
    TFbegin Fbegin(&Main);

    Main.show();
    return app.exec();
}
