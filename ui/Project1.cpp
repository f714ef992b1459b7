// The program's entry: the application's set-up and the four windows.
#include "Project1.h"

#include "Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QTranslator>

namespace {

// An icon the style makes only when it is first drawn or measured.
class DeferredStyleIcon : public QIconEngine
{
public:
    DeferredStyleIcon(const QStyle *style, QStyle::StandardPixmap which)
        : style_(style)
        , which_(which)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new DeferredStyleIcon(style_, which_); }

private:
    const QIcon &icon()
    {
        if (!made_ && style_)
            icon_ = style_->standardIcon(which_);
        made_ = true;
        return icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool made_ = false;
};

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

    // The menu bar asks for its overflow button's icon as it is made, though
    // the fixed-size main window never shows that button. Loading it then
    // would read every image plugin at start-up, so it waits until drawn.
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStyleIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// The window icon, read as the PNG it is: naming the format spares the
// image reader a look through every image plugin.
QIcon windowIcon()
{
    QImageReader reader(QStringLiteral(":/icons/tessarion-48.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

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
    QApplication::setWindowIcon(windowIcon());
    QApplication::setStyle(new ProgramStyle);
    Fonts::mapFamilies();
    // Texts in other fonts come out clipped or wider than their places.
    if (const QString missing = Fonts::missingFamilies(&QFontDatabase::hasFamily); !missing.isEmpty())
        qWarning().noquote() << missing;
}

Windows::Windows()
{
    Main.setNumeral(&Numeral);
    Main.setFormHelp(&FormHelp);
}
