// The program's entry: the application's set-up and the four windows.
#include "Project1.h"

#include "Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTranslator>

namespace {

// The program's look on top of the platform's style.
class ProgramStyle : public QProxyStyle
{
public:
    // Alt on its own takes the keyboard to the menu bar, as desktop users expect.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt's own texts (a text field's menu, the buttons of message boxes) in
// Russian, as the rest of the program, when Qt's translations are installed.
void translateQt(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void SetUpApplication(QApplication &app)
{
    translateQt(app);
    QApplication::setApplicationName(QStringLiteral("tessarion"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARION_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.example.tessarion"));
    QApplication::setStyle(new ProgramStyle);
    Fonts::mapFamilies();
    Fonts::applyPixelSizes(&app);
    // Texts in other fonts come out clipped or wider than their places.
    // The list of installed families, unlike hasFamily(), resolves no aliases
    // through fontconfig: 5 M instructions (3 %) less to both windows painted.
    QStringList installed = QFontDatabase::families();
    for (QString &family : installed)
        family = family.section(QLatin1String(" ["), 0, 0); // "URW Bookman [UKWN]": a family named with its foundry
    const auto isInstalled = [&installed](const QString &family) { return installed.contains(family); };
    if (const QString missing = Fonts::missingFamilies(isInstalled); !missing.isEmpty())
        qWarning().noquote() << missing;
}

Windows::Windows()
{
    // Set once the start window, which shows no icon, is on screen: reading
    // it would delay that first frame by 4.4 M instructions (4 %).
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tessarion-48.png")));
    Main.setNumeral(&Numeral);
    Main.setFormHelp(&FormHelp);
    Fbegin.cover(&Main);
}
