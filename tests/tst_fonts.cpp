// The warning about font families the windows ask for that are not installed.
#include "app/Application.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

namespace {

const QStringList Families {"Liberation Sans", "Liberation Serif", "P052", "URW Bookman"};
const QStringList Packages {"fonts-liberation", "fonts-urw-base35"};

QStringList messages;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages << message;
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void missingFamiliesNamed_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("packages");
        QTest::newRow("all installed") << Families << QStringList() << QStringList();
        QTest::newRow("one Liberation family missing")
            << QStringList {"Liberation Sans", "P052", "URW Bookman"} << QStringList {"Liberation Serif"}
            << QStringList {"fonts-liberation"};
        QTest::newRow("both URW families missing")
            << QStringList {"Liberation Sans", "Liberation Serif"} << QStringList {"P052", "URW Bookman"}
            << QStringList {"fonts-urw-base35"};
        QTest::newRow("none installed") << QStringList() << Families << Packages;
    }

    void missingFamiliesNamed()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, packages);
        const QString warning = Fonts::missingFamilies([&](const QString &f) { return installed.contains(f); });
        QCOMPARE(warning.isEmpty(), missing.isEmpty());
        for (const QString &family : Families)
            QVERIFY2(warning.contains(family) == missing.contains(family), qPrintable(family));
        for (const QString &package : Packages) {
            QVERIFY2(warning.contains(package) == packages.contains(package), qPrintable(package));
            // A package is named once, however many of its families are missing.
            for (const QString &line : warning.split('\n'))
                QVERIFY(line.count(package) <= 1);
        }
    }

    // With the fonts installed the program says nothing about them; on a
    // desktop without them (TESSARION_TEST_NO_FONTS, run with a font
    // configuration that has no fonts) it says once which are missing and
    // where they come from.
    void setUpWarnsOfMissingFonts()
    {
        const bool noFonts = qEnvironmentVariableIsSet("TESSARION_TEST_NO_FONTS");
        for (const QString &family : Families)
            QVERIFY2(QFontDatabase::hasFamily(family) != noFonts, qPrintable(family));

        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        Application::setUp(*qApp);
        qInstallMessageHandler(previous);

        QStringList warnings;
        for (const QString &m : std::as_const(messages)) {
            if (m.contains("fonts-"))
                warnings << m;
        }
        if (!noFonts) {
            QCOMPARE(warnings, QStringList());
            return;
        }
        QCOMPARE(warnings.size(), 1);
        for (const QString &name : Families + Packages)
            QVERIFY2(warnings.first().contains(name), qPrintable(name));
    }

    // Every height the window descriptions give in pixels is the font the
    // widget draws with, and the family it names is kept. A height is taken
    // while a window is built; once built, nothing watches the program's
    // events for it.
    void windowsDrawInTheirPixelSizes()
    {
        Application::setUp(*qApp);
        Application windows;
        windows.readingWindow.textArea(); // the reading and help windows make their controls when first used
        windows.helpWindow.browser();
        int sized = 0;
        for (QWidget *window : QList<QWidget *> {&windows.mainWindow, &windows.startWindow, &windows.readingWindow,
                                                 &windows.helpWindow}) {
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            widgets << window;
            for (const QWidget *w : std::as_const(widgets)) {
                const QVariant size = w->property("pixelSize");
                if (!size.isValid())
                    continue;
                ++sized;
                QVERIFY2(w->font().pixelSize() == size.toInt(), qPrintable(w->objectName()));
                QVERIFY2(Families.contains(w->font().family()), qPrintable(w->objectName()));
            }
        }
        QVERIFY(sized > 20);

        QLabel label;
        {
            const Fonts::PixelSizes building;
            label.setProperty("pixelSize", 23);
        }
        QCOMPARE(label.font().pixelSize(), 23);
        label.setProperty("pixelSize", 24);
        QCOMPARE(label.font().pixelSize(), 23);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
