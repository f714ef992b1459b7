// The program: the application's set-up, and its windows.
#include "Application.h"

#include "Program.h"
#include "ui/Desktop.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTimer>
#include <QTranslator>

#include <array>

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

void Application::setUp(QApplication &app)
{
    translateQt(app);
    QApplication::setApplicationName(QStringLiteral("tessarion"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARION_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(TESSARION_DESKTOP_ID));
    QApplication::setStyle(new ProgramStyle);
    // A window's own window, made before it is shown (as the main window's,
    // the reading window's or a window's a window manager is asked about),
    // leaves the widgets beside it drawn into their window's.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    Fonts::mapFamilies();
    // Texts in other fonts come out clipped or wider than their places.
    // The list of installed families, unlike hasFamily(), resolves no aliases
    // through fontconfig, which would hold the first windows back.
    QStringList installed = QFontDatabase::families();
    for (QString &family : installed)
        family = family.section(QLatin1String(" ["), 0, 0); // "URW Bookman [UKWN]": a family named with its foundry
    const auto isInstalled = [&installed](const QString &family) { return installed.contains(family); };
    if (const QString missing = Fonts::missingFamilies(isInstalled); !missing.isEmpty())
        qWarning().noquote() << missing;
}

Application::Application(MainWindow::Contents mainContents)
    : mainWindow(mainContents)
{
    mainWindow.setReadingWindow(&readingWindow);
    mainWindow.setHelpWindow(&helpWindow);
}

// The start window belongs to the main window, whose own window is made
// first; the desktop session says which of the two is shown first. The
// icon, which the frameless greeting does not show, is read once the
// greeting is on screen, so that its first frame does not wait for it.
void Application::showAtStart()
{
    const auto setIcon = [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tessarion-48.png"))); };
    if (Desktop::startOrder() == Desktop::StartOrder::MainWindowFirst) {
        setIcon();
        mainWindow.makeContents();
        Desktop::showAndWaitForFirstFrame(&mainWindow);
        startWindow.show();
        Desktop::whenPainted(&startWindow, [this] { prepareWindows(); });
    } else {
        mainWindow.winId();
        Desktop::showAndWaitForFirstFrame(&startWindow);
        setIcon();
        mainWindow.makeContents();
        Desktop::whenPainted(&mainWindow, [this] { prepareWindows(); });
        mainWindow.show();
    }
}

// A window each time the event loop is idle, so that a key pressed
// meanwhile waits for one window at the most.
void Application::prepareWindows(std::size_t step)
{
    using Step = void (*)(Application &);
    static constexpr std::array<Step, 4> steps {
        [](Application &a) { a.mainWindow.prepareReadingWindow(); },
        [](Application &a) { a.helpWindow.prepare(); },
        [](Application &a) { a.mainWindow.prepareReportWindow(); },
        [](Application &a) { a.mainWindow.prepareCardIndexWindow(); },
    };
    if (step < steps.size())
        QTimer::singleShot(0, &mainWindow, [this, step] {
            steps[step](*this);
            prepareWindows(step + 1);
        });
}
