// Start-up, the start window, the help window and the contact links.
#include "Program.h"
#include "app/Application.h"
#include "people/PeopleStore.h"
#include "ui/CardIndexWindow.h"
#include "ui/Panel.h"
#include "ui/ReportWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

class TestStartUp : public QObject
{
    Q_OBJECT

    std::unique_ptr<Application> w;
    QTemporaryDir dir;
    QTemporaryDir data; // the user's data folder
    QString startDir;
    QList<QUrl> opened;

    QTextBrowser *browser() { return w->helpWindow.browser(); }

    void writePage(const QString &name, const QString &body)
    {
        QDir(dir.path()).mkpath("Help");
        QFile f(dir.filePath("Help/" + name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("<html><body>" + body + "</body></html>").toUtf8());
    }

public slots:
    void openUrl(const QUrl &url) { opened << url; }

private slots:
    void initTestCase()
    {
        QVERIFY(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Application::setUp(*qApp);
        startDir = QDir::currentPath();
        QVERIFY(dir.isValid());
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void init()
    {
        opened.clear();
        QDir::setCurrent(dir.path());
        w = std::make_unique<Application>(MainWindow::Contents::Later);
        w->showAtStart();
    }

    void cleanup()
    {
        w.reset();
        QDir::setCurrent(startDir);
        QDir(dir.filePath("Help")).removeRecursively();
    }

    void applicationSetUp()
    {
        QCOMPARE(QApplication::windowIcon().pixmap(48, 48).size(), QSize(48, 48));
        QStyle *style = QApplication::style();
        QCOMPARE(style->styleHint(QStyle::SH_MenuBar_AltKeyNavigation), 1);
        // The menu bar's overflow icon is made when first asked for, and is real.
        QVERIFY(!style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).isNull());
    }

    // The start window belongs to the main window, whose own window exists
    // before the greeting is shown; the greeting is painted first, before
    // the main window's contents are made: it is what the user sees first.
    void startWindowPaintedFirst()
    {
        w = std::make_unique<Application>(MainWindow::Contents::Later);
        QCOMPARE(w->startWindow.parentWidget(), &w->mainWindow);
        QVERIFY(w->startWindow.isWindow());
        struct PaintWatch : QObject
        {
            QList<QWidget *> painted; // each window once, as first painted
            bool mainMadeBeforeStart = false;
            bool mainFilledBeforeStart = true;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *window = qobject_cast<QWidget *>(watched);
                if (window && window->isWindow() && !painted.contains(window)) {
                    if (event->type() == QEvent::Paint) {
                        painted << window;
                        if (qobject_cast<StartWindow *>(window))
                            mainFilledBeforeStart = window->parentWidget()->findChild<QPushButton *>("Make");
                    } else if (event->type() == QEvent::Show && qobject_cast<StartWindow *>(window)) {
                        mainMadeBeforeStart = window->parentWidget()->windowHandle() != nullptr;
                    }
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        w->showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&w->mainWindow));
        QTRY_COMPARE(watch.painted.size(), 2);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.painted, (QList<QWidget *> {&w->startWindow, &w->mainWindow}));
        QVERIFY(watch.mainMadeBeforeStart);
        QVERIFY(!watch.mainFilledBeforeStart);
        QVERIFY(w->mainWindow.findChild<QPushButton *>("Make"));
        QVERIFY(w->startWindow.isVisible());
        QCOMPARE(w->startWindow.windowHandle()->transientParent(), w->mainWindow.windowHandle());
    }

    // Once start-up is over, the reading, help, report and card index
    // windows are made, laid out and painted off screen, each with its own
    // window on the desktop, without showing any of them or touching the
    // card index; the reading window's text area is as empty as at first.
    void otherWindowsMadeReadyAfterStartUp()
    {
        struct ShowWatch : QObject
        {
            QList<QObject *> shown;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && watched->isWidgetType()
                    && static_cast<QWidget *>(watched)->isWindow())
                    shown << watched;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        QTRY_VERIFY(w->mainWindow.findChild<CardIndexWindow *>());
        QTest::qWait(300);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.shown, QList<QObject *>());

        auto *report = w->mainWindow.findChild<ReportWindow *>();
        QVERIFY(report);
        QCOMPARE(report->report().document()->toPlainText().contains("25.05.1983"), true);
        QVERIFY(w->readingWindow.textArea());
        QCOMPARE(w->readingWindow.textArea()->toPlainText(), QString());
        QVERIFY(w->helpWindow.browser()->toPlainText().contains("Страница справки не найдена"));
        for (QWidget *window : QList<QWidget *> {&w->readingWindow, &w->helpWindow, report,
                                                 w->mainWindow.findChild<CardIndexWindow *>()}) {
            QVERIFY2(window->testAttribute(Qt::WA_WState_Created), window->metaObject()->className());
            QVERIFY2(!window->testAttribute(Qt::WA_PendingResizeEvent), window->metaObject()->className());
            QVERIFY(!window->isVisible());
        }
        // The main window's controls are still drawn into its own window.
        for (QWidget *child : w->mainWindow.findChildren<QWidget *>()) {
            if (!child->isWindow())
                QVERIFY2(!child->internalWinId(), qPrintable(child->objectName()));
        }
        QVERIFY(!QFileInfo::exists(PeopleStore::defaultPath()));
        QVERIFY(!QFileInfo::exists(QFileInfo(PeopleStore::defaultPath()).path()));
    }

    // A page read before, at start-up or at the last F1, is read again when
    // its file has changed since.
    void helpPageReadAgainWhenChanged()
    {
        writePage("index.html", "<p>first words</p>");
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
        QTest::keyClick(&w->mainWindow, Qt::Key_F1);
        QVERIFY(browser()->toPlainText().contains("first words"));
        w->helpWindow.close();
        writePage("index.html", "<p>second words, longer</p>");
        QTest::keyClick(&w->mainWindow, Qt::Key_F1);
        QVERIFY(browser()->toPlainText().contains("second words"));
    }

    // The help window is a window of its own: no window of the program's
    // keeps it under or above itself, and it has its own place in the taskbar.
    void helpIsAWindowOfItsOwn()
    {
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
        QTest::keyClick(&w->mainWindow, Qt::Key_F1);
        QVERIFY(w->helpWindow.isVisible());
        QCOMPARE(w->helpWindow.parentWidget(), nullptr);
        QCOMPARE(w->helpWindow.windowType(), Qt::Window);
        QCOMPARE(w->helpWindow.windowHandle()->transientParent(), nullptr);
        // Closing the main window ends the program, help open or not.
        QVERIFY(!w->helpWindow.testAttribute(Qt::WA_QuitOnClose));
    }

    void startWindowCoversTheMainWindow()
    {
        QVERIFY(w->startWindow.isVisible());
        QVERIFY(w->mainWindow.isVisible());
        QVERIFY(w->startWindow.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->startWindow.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->startWindow.size(), QSize(574, 349));
        QVERIFY(w->startWindow.frameGeometry().contains(w->mainWindow.frameGeometry()));
    }

    // The keyboard is on the start window from the start: Enter, Space and
    // Escape put it away, and nothing happens in the main window under it.
    void startWindowHasTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void startWindowHasTheKeyboard()
    {
        QFETCH(int, key);
        QTRY_COMPARE(QApplication::activeWindow(), &w->startWindow);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w->startWindow, Qt::Key(key));
        QVERIFY(!w->startWindow.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &w->mainWindow);
        QVERIFY(w->mainWindow.findChild<Panel *>("NDoom")->caption().isEmpty());
    }

    void startWindowTexts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << "Label1"
                               << "Система Тессариона 0.8 beta";
        QTest::newRow("epigraph") << "Label11"
                                  << "Мудрость - в знании ближних и далеких,";
        QTest::newRow("trailing space") << "Label5"
                                        << "В данной версии программы реализованы пока ещё не все функции, но общую ";
        QTest::newRow("second trailing space")
            << "Label7"
            << "При нажатии на кнопки даётся частичная информацияция. Для более детального ";
        QTest::newRow("signature") << "Label9"
                                   << "автор программы";
    }

    void startWindowTexts()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        auto *l = w->startWindow.findChild<QLabel *>(label);
        QVERIFY(l);
        QCOMPARE(l->text(), text);
        // Each label is sized to its text, so none is cut.
        QVERIFY(l->width() >= l->fontMetrics().horizontalAdvance(text));
        QVERIFY(l->geometry().right() < w->startWindow.width());
    }

    void closingTheStartWindow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Хорошо") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window manager") << 2;
    }

    void closingTheStartWindow()
    {
        QFETCH(int, how);
        QVERIFY(QTest::qWaitForWindowExposed(&w->startWindow));
        if (how == 0)
            QTest::mouseClick(w->startWindow.findChild<QPushButton *>("BtnOK"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&w->startWindow, Qt::Key_Escape);
        else
            w->startWindow.close();
        QVERIFY(!w->startWindow.isVisible());
        QVERIFY(w->mainWindow.isVisible());

        // The main window is usable.
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
        QTest::mouseClick(w->mainWindow.findChild<QPushButton *>("Make"), Qt::LeftButton);
        QCOMPARE(w->mainWindow.findChild<Panel *>("NDoom")->caption(), "336");
        QVERIFY(!w->startWindow.isVisible());
    }

    // A window system closes a window's windows with it (Wayland does): the
    // start window, put away long before, is closed again after the main
    // window, which stays closed.
    void closingTheMainWindowClosesIt()
    {
        QTest::keyClick(&w->startWindow, Qt::Key_Escape);
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
        w->mainWindow.setAttribute(Qt::WA_QuitOnClose, false); // the test goes on
        QVERIFY(w->mainWindow.close());
        QCloseEvent closed;
        QCoreApplication::sendEvent(w->startWindow.windowHandle(), &closed);
        QVERIFY(!w->mainWindow.isVisible());
    }

    void helpPages()
    {
        writePage("index.html",
                  "<p>index page</p><a href=\"About.Html\">about</a> <a href=\"https://example.org/x\">web</a>");
        writePage("About.Html", "<p>about page</p>");
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));

        QVERIFY(!w->helpWindow.isVisible());
        QTest::keyClick(&w->mainWindow, Qt::Key_F1);
        QVERIFY(w->helpWindow.isVisible());
        QCOMPARE(w->helpWindow.windowTitle(), "Справка");
        QCOMPARE(browser()->source(), QUrl::fromLocalFile(dir.filePath("Help/index.html")));
        QVERIFY(browser()->toPlainText().contains("index page"));
        QVERIFY(!(w->helpWindow.windowFlags() & Qt::WindowStaysOnTopHint));

        // Links between pages stay in the window; web addresses go to the desktop.
        emit browser()->anchorClicked(QUrl("https://example.org/x"));
        QCOMPARE(opened, QList<QUrl> {QUrl("https://example.org/x")});
        emit browser()->anchorClicked(QUrl("About.Html"));
        QVERIFY(browser()->toPlainText().contains("about page"));

        // The same window, moved by the user, keeps its place.
        w->helpWindow.move(20, 30);
        w->mainWindow.findChild<QAction *>("BtmHelp")->trigger();
        QVERIFY(browser()->toPlainText().contains("index page"));
        w->mainWindow.findChild<QAction *>("BtmAbout")->trigger();
        QCOMPARE(browser()->source(), QUrl::fromLocalFile(dir.filePath("Help/About.Html")));
        QCOMPARE(w->helpWindow.pos(), QPoint(20, 30));
        QCOMPARE(qApp->topLevelWidgets().count(&w->helpWindow), 1);
    }

    // The pages are looked for in Help under the current directory, then
    // among the pages installed beside the program's folder; the page that
    // says none was found names both and the installed folder.
    void missingHelpFolder()
    {
        w->startWindow.close();
        w->mainWindow.findChild<QAction *>("BtmAbout")->trigger();
        QVERIFY(w->helpWindow.isVisible());
        const QString installed = QDir::toNativeSeparators(
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" TESSARION_INSTALLED_HELP));
        const QStringList tried {QDir::toNativeSeparators(dir.filePath("Help/About.Html")),
                                 installed + QDir::separator() + "About.Html"};
        QCOMPARE(HelpWindow::pagePaths(HelpWindow::AboutPage), tried);
        const QString page = browser()->toPlainText();
        QVERIFY(page.contains("Страница справки не найдена"));
        for (const QString &path : tried)
            QVERIFY2(page.contains(path), qPrintable(path));
        QVERIFY2(page.contains(installed + "."), qPrintable(page));
        QVERIFY(w->mainWindow.isVisible());
    }

    // F1 and "О программе" bring the help window up and give it the
    // keyboard, also when it is open behind the main window; Escape puts it
    // away.
    void helpComesToTheFront_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("F1") << "BtmHelp";
        QTest::newRow("О программе") << "BtmAbout";
    }

    void helpComesToTheFront()
    {
        QFETCH(QString, item);
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
        QTest::keyClick(&w->mainWindow, Qt::Key_F1);
        QTRY_COMPARE(QApplication::activeWindow(), &w->helpWindow);

        w->mainWindow.raise();
        w->mainWindow.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w->mainWindow);
        if (item == "BtmHelp")
            QTest::keyClick(&w->mainWindow, Qt::Key_F1);
        else
            w->mainWindow.findChild<QAction *>(item)->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), &w->helpWindow);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->helpWindow.isVisible());
    }

    // The help window's first size is 788 x 594 outside, frame included, but
    // never more than the free area of its screen, on which it is centred.
    void helpWindowFitsItsScreen()
    {
        w->startWindow.close();
        w->mainWindow.findChild<QAction *>("BtmHelp")->trigger();
        const QRect available = w->helpWindow.screen()->availableGeometry();
        QRect expected(QPoint(), QSize(788, 594).boundedTo(available.size()));
        expected.moveCenter(available.center());
        QTRY_COMPARE(w->helpWindow.frameGeometry(), expected);
    }

    void contactLinks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("mail") << "Label6" << QUrl("mailto:" TESSARION_MAIL);
        QTest::newRow("site") << "Label7" << QUrl(TESSARION_SITE);
    }

    void contactLinks()
    {
        QFETCH(QString, label);
        QFETCH(QUrl, url);
        w->startWindow.close();
        QCOMPARE(w->mainWindow.findChild<Panel *>("Label6")->caption(), "MailTo:" TESSARION_MAIL);
        auto *link = w->mainWindow.findChild<Panel *>(label);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(opened, QList<QUrl> {url});
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(opened.size(), 2);
    }

    // The pages that ship: every link between them leads to a page or an
    // anchor that is there.
    void shippedHelpPagesLinkUp()
    {
        const QDir help(TESSARION_SOURCE_DIR "/Help");
        const QRegularExpression href("href=\"([^\"]+)\"");
        for (const char *page : {"index.html", "About.Html"}) {
            QFile f(help.filePath(page));
            QVERIFY2(f.open(QIODevice::ReadOnly), page);
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY(html.contains("charset=\"utf-8\"", Qt::CaseInsensitive)
                    || html.contains("charset=utf-8", Qt::CaseInsensitive));
            for (const auto &m : href.globalMatch(html)) {
                const QUrl link(m.captured(1));
                if (!link.scheme().isEmpty())
                    continue;
                const QString file = link.path().isEmpty() ? QString(page) : link.path();
                QFile target(help.filePath(file));
                QVERIFY2(target.exists(), qPrintable(QString("%1 links to %2").arg(page, m.captured(1))));
                if (link.hasFragment()) {
                    QVERIFY(target.open(QIODevice::ReadOnly));
                    const QString anchor = QString("id=\"%1\"").arg(link.fragment());
                    const QString name = QString("name=\"%1\"").arg(link.fragment());
                    const QString text = QString::fromUtf8(target.readAll());
                    QVERIFY2(text.contains(anchor) || text.contains(name), qPrintable(m.captured(1)));
                }
            }
        }
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
