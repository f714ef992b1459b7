// Every text the windows show can be read, on a light desktop and on a dark
// one: measured on the windows' drawn pixels.
#include "app/Application.h"
#include "ui/ReportWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// WCAG 2 relative luminance of an sRGB colour.
double luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A dark desktop: the colours of the "darker" scheme desktops offer.
QPalette darkDesktop()
{
    QPalette p;
    const std::pair<QPalette::ColorRole, QColor> colours[] = {
        {QPalette::WindowText, QColor(0xffffff)},    {QPalette::Button, QColor(0x424245)},
        {QPalette::Light, QColor(0x979797)},         {QPalette::Midlight, QColor(0x5e5c5b)},
        {QPalette::Dark, QColor(0x302f2e)},          {QPalette::Mid, QColor(0x4a4947)},
        {QPalette::Text, QColor(0xffffff)},          {QPalette::BrightText, QColor(0xffffff)},
        {QPalette::ButtonText, QColor(0xffffff)},    {QPalette::Base, QColor(0x3d3d3d)},
        {QPalette::Window, QColor(0x222020)},        {QPalette::Shadow, QColor(0xe7e4e0)},
        {QPalette::Highlight, QColor(0x12608a)},     {QPalette::HighlightedText, QColor(0xf9f9f9)},
        {QPalette::Link, QColor(0x0986d3)},          {QPalette::LinkVisited, QColor(0xa70b06)},
        {QPalette::AlternateBase, QColor(0x5c5b5a)}, {QPalette::ToolTipBase, QColor(0x3f3f36)},
        {QPalette::ToolTipText, QColor(0xffffff)},
    };
    for (const auto &[role, colour] : colours)
        p.setColor(role, colour);
    return p;
}

// How a text stands out from what is behind it, on the pixels of its window:
// the widget's area is drawn as it is and again with `hideText` in effect.
// The pixels that differ are the text's; its colour is the one that differs
// most from the background under it, and the background is the mean of what
// lies under all of them. None when no text was drawn.
std::optional<double> drawnContrast(QWidget *widget, const std::function<void()> &hideText,
                                    const std::function<void()> &showText)
{
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    hideText();
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    showText();

    int textPixels = 0;
    double background = 0, text = 0, strongest = -1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb drawn = with.pixel(x, y), behind = without.pixel(x, y);
            if (drawn == behind)
                continue;
            ++textPixels;
            background += luminance(behind);
            if (const double d = std::abs(luminance(drawn) - luminance(behind)); d > strongest) {
                strongest = d;
                text = luminance(drawn);
            }
        }
    }
    if (textPixels == 0)
        return std::nullopt;
    return contrastRatio(text, background / textPixels);
}

// A widget's text, drawn in its palette's text colours; 0 when none shows.
double paletteTextContrast(QWidget *widget)
{
    const QPalette shown = widget->palette();
    QPalette hidden = shown;
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            hidden.setColor(group, role, Qt::transparent);
    }
    return drawnContrast(
               widget, [&] { widget->setPalette(hidden); }, [&] { widget->setPalette(shown); })
        .value_or(0);
}

// A page's text, colour by colour as the page writes it (a fragment with no
// colour of its own is written in the palette's); the lowest, or 0 when no
// text shows.
double pageContrast(QTextBrowser *browser)
{
    struct Fragment
    {
        int position, length;
        QTextCharFormat format;
    };
    QMap<QString, QList<Fragment>> byColour;
    QTextDocument *page = browser->document();
    for (QTextBlock block = page->begin(); block != page->end(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QBrush brush = f.charFormat().foreground();
            const QString colour = brush.style() == Qt::NoBrush ? QString() : brush.color().name();
            byColour[colour] << Fragment {f.position(), f.length(), f.charFormat()};
        }
    }
    std::optional<double> lowest;
    for (const QList<Fragment> &fragments : std::as_const(byColour)) {
        const auto select = [page](const Fragment &f) {
            QTextCursor c(page);
            c.setPosition(f.position);
            c.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
            return c;
        };
        const std::optional<double> ratio = drawnContrast(
            browser->viewport(),
            [&] {
                QTextCharFormat invisible;
                invisible.setForeground(Qt::transparent);
                for (const Fragment &f : fragments)
                    select(f).mergeCharFormat(invisible);
            },
            [&] {
                for (const Fragment &f : fragments)
                    select(f).setCharFormat(f.format);
            });
        if (ratio && (!lowest || *ratio < *lowest))
            lowest = ratio;
    }
    return lowest.value_or(0);
}

bool showsText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty();
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        return !field->displayText().isEmpty();
    if (const auto *area = qobject_cast<const QPlainTextEdit *>(widget))
        return !area->toPlainText().isEmpty();
    return qobject_cast<const QMenuBar *>(widget) != nullptr;
}

} // namespace

class TestColours : public QObject
{
    Q_OBJECT

    QPalette light;
    QString startDir;
    QStringList unreadable;

    // Measures every enabled text `window` shows; those below WCAG's 4.5 : 1
    // for normal text are kept in `unreadable`.
    void measureTexts(QWidget *window)
    {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->window() != window || !widget->isVisibleTo(window) || !widget->isEnabled()
                || !showsText(widget))
                continue;
            check(widget, paletteTextContrast(widget));
        }
    }

    void check(QWidget *widget, double ratio)
    {
        if (ratio < 4.5) {
            unreadable << QStringLiteral("%1 %2: %3")
                              .arg(widget->window()->objectName(), widget->objectName())
                              .arg(ratio, 0, 'f', 2);
        }
    }

private slots:
    void initTestCase()
    {
        Application::setUp(*qApp);
        light = QApplication::palette();
        startDir = QDir::currentPath();
    }

    void cleanup()
    {
        QApplication::setPalette(light);
        QDir::setCurrent(startDir);
    }

    void textsCanBeRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light desktop") << false;
        QTest::newRow("dark desktop") << true;
    }

    void textsCanBeRead()
    {
        QFETCH(bool, dark);
        if (dark)
            QApplication::setPalette(darkDesktop());
        QDir::setCurrent(TESSARION_SOURCE_DIR);
        unreadable.clear();

        Application w;
        w.showAtStart();
        measureTexts(&w.startWindow);
        w.startWindow.close();

        measureTexts(&w.mainWindow);
        w.mainWindow.findChild<QPushButton *>("Make")->click();
        QVERIFY(!w.mainWindow.findChild<QPushButton *>("Make")->isEnabled());
        measureTexts(&w.mainWindow);

        QTest::mouseClick(w.mainWindow.findChild<QWidget *>("Number1"), Qt::LeftButton);
        QVERIFY(w.readingWindow.isVisible());
        measureTexts(&w.readingWindow);

        w.mainWindow.openReport();
        auto *report = w.mainWindow.findChild<ReportWindow *>();
        QVERIFY(report && report->isVisible());
        measureTexts(report);
        check(report->findChild<QTextBrowser *>(), pageContrast(report->findChild<QTextBrowser *>()));

        w.helpWindow.showPage(HelpWindow::IndexPage);
        QVERIFY(w.helpWindow.browser()->toPlainText().contains("Система Тессариона — справка"));
        check(w.helpWindow.browser(), pageContrast(w.helpWindow.browser()));
        // The page that says a page is missing is drawn in the window's colours.
        w.helpWindow.navigate(QDir(startDir).filePath("no-such-page.html"));
        check(w.helpWindow.browser(), pageContrast(w.helpWindow.browser()));

        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1String("; "))));
    }

    // On a dark desktop the windows keep the colours they have on Qt's own
    // light one.
    void windowsKeepTheirLightColours()
    {
        // Each window's colours on the light desktop (on Linux, Qt's own
        // palette; on Windows, the system's), then on the dark one.
        const auto palettes = [] {
            Application w;
            ReportWindow report(&w.mainWindow);
            QList<std::pair<QString, QPalette>> p;
            for (QWidget *window : std::initializer_list<QWidget *> {&w.mainWindow, &w.readingWindow, &w.helpWindow,
                                                                     &w.startWindow, &report})
                p.append({window->objectName(), window->palette()});
            return p;
        };
        const QList<std::pair<QString, QPalette>> onLight = palettes();
        QApplication::setPalette(darkDesktop());
        const QList<std::pair<QString, QPalette>> onDark = palettes();
        for (qsizetype i = 0; i < onLight.size(); ++i) {
            for (int group = 0; group < QPalette::NColorGroups; ++group) {
                for (int role = 0; role < QPalette::NColorRoles; ++role) {
                    const auto g = QPalette::ColorGroup(group);
                    const auto r = QPalette::ColorRole(role);
                    QVERIFY2(
                        onDark[i].second.color(g, r) == onLight[i].second.color(g, r),
                        qPrintable(QStringLiteral("%1, group %2, role %3").arg(onLight[i].first).arg(group).arg(role)));
                }
            }
        }
    }
};

QTEST_MAIN(TestColours)
#include "tst_colours.moc"
