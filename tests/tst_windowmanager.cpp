// The windows as a window manager (Openbox, in an X server of the test's own)
// frames and places them: each shown at its size at once, and each back where
// it was when opened again.
#include "BoxWatcher.h"
#include "app/Application.h"
#include "ui/CardIndexWindow.h"
#include "ui/HelpWindow.h"
#include "ui/ReportWindow.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// The sizes a window has from the moment it is shown.
class SizeWatch : public QObject
{
public:
    explicit SizeWatch(QWidget *window)
        : window_(window)
    {
        window->installEventFilter(this);
    }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && window_->isVisible())
            sizes << window_->size();
        return false;
    }

private:
    QWidget *window_;
};

// Where `window` is, frame and all, as the window manager says: Qt 6.4's
// widget can keep a frame of none it read before the window was framed,
// until the window next moves.
QRect framed(const QWidget *window)
{
    return window->windowHandle() ? window->windowHandle()->frameGeometry() : QRect();
}

// Waits until the window manager has framed `window` and left it in place;
// on a busy machine that may take seconds.
bool settled(QWidget *window)
{
    if (!QTest::qWaitForWindowExposed(window, 30000))
        return false;
    if (!QTest::qWaitFor([window] { return framed(window) != window->geometry(); }, 30000))
        return false;
    QRect last;
    for (int i = 0; i < 20 && last != framed(window); ++i) {
        last = framed(window);
        QTest::qWait(50);
    }
    return true;
}

// Runs a tool of the X server's, as a person's desktop would; its output.
QString x11(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program's windows as the window manager stacks them, bottom to top.
QList<WId> stacking()
{
    QList<WId> windows;
    const QString list = x11("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    for (const QRegularExpressionMatch &id : QRegularExpression("0x[0-9a-f]+").globalMatch(list))
        windows << id.captured().toULongLong(nullptr, 16);
    return windows;
}

bool above(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stacking();
    return order.indexOf(upper->winId()) > order.indexOf(lower->winId()) && order.contains(lower->winId());
}

} // namespace

class TestWindowManager : public QObject
{
    Q_OBJECT

    QTemporaryDir data;
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<Application> w;

    // The windows the test opens, each by the way a person opens it.
    QWidget *open(const QString &which)
    {
        if (which == "help") {
            w->helpWindow.showPage(HelpWindow::IndexPage);
            return &w->helpWindow;
        }
        if (which == "report") {
            w->mainWindow.openReport();
            return w->mainWindow.findChild<ReportWindow *>();
        }
        if (which == "reading") {
            QTest::mouseClick(w->mainWindow.findChild<QWidget *>("Number1"), Qt::LeftButton);
            return &w->readingWindow;
        }
        w->mainWindow.openCardIndex();
        return w->mainWindow.findChild<CardIndexWindow *>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Application::setUp(*qApp);
        QCOMPARE(QApplication::platformName(), "xcb");
    }

    void init()
    {
        boxes = std::make_unique<BoxWatcher>();
        w = std::make_unique<Application>(MainWindow::Contents::Later);
        w->showAtStart();
        w->startWindow.close();
        QVERIFY(settled(&w->mainWindow));
        w->mainWindow.findChild<QPushButton *>("Make")->click();
    }

    void cleanup()
    {
        w.reset();
        QCOMPARE(boxes->texts, QStringList());
        boxes.reset();
    }

    // Its first frame has the window's size: the window manager's frame is
    // known before the window is shown, and no second size follows.
    void shownAtItsSizeAtOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("help") << "help";
        QTest::newRow("report") << "report";
    }

    void shownAtItsSizeAtOnce()
    {
        QFETCH(QString, window);
        std::unique_ptr<SizeWatch> watch;
        // The report window is made as it is first opened: watch it from then on.
        struct Made : QObject
        {
            std::function<void(QWidget *)> made;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && watched->isWidgetType()
                    && static_cast<QWidget *>(watched)->isWindow())
                    made(static_cast<QWidget *>(watched));
                return false;
            }
        } shown;
        QList<QSize> atShow;
        shown.made = [&](QWidget *shownWindow) {
            if (!watch) {
                atShow << shownWindow->size();
                watch = std::make_unique<SizeWatch>(shownWindow);
            }
        };
        qApp->installEventFilter(&shown);
        QWidget *opened = open(window);
        qApp->removeEventFilter(&shown);
        QVERIFY(opened);
        QVERIFY(settled(opened));
        QCOMPARE(watch->sizes, QList<QSize>());
        if (window == "help")
            QCOMPARE(framed(opened).size(), QSize(788, 594));
    }

    // The help window is a window of its own, which the window manager keeps
    // neither above the main window nor out of the taskbar: the main window,
    // activated as a taskbar activates it, comes over it and takes typing;
    // F1 there brings help back in front, with the keyboard.
    void mainWindowReachableWithHelpOpen()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is not installed");
        const QString main = QString::number(w->mainWindow.winId());
        auto *date = w->mainWindow.findChild<QLineEdit *>("Date");
        date->setFocus();
        x11("xdotool", {"windowactivate", "--sync", main});
        QTRY_COMPARE(QApplication::activeWindow(), &w->mainWindow);

        x11("xdotool", {"key", "F1"});
        QTRY_COMPARE(QApplication::activeWindow(), &w->helpWindow);
        QVERIFY(settled(&w->helpWindow));
        QTRY_VERIFY(above(&w->helpWindow, &w->mainWindow));
        const QString help = QString::number(w->helpWindow.winId());
        const QString hints = x11("xprop", {"-id", help, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"});
        QVERIFY2(hints.contains("WM_TRANSIENT_FOR:  not found"), qPrintable(hints));
        QVERIFY2(hints.contains("_NET_WM_WINDOW_TYPE_NORMAL"), qPrintable(hints));
        QVERIFY2(!hints.contains("SKIP_TASKBAR"), qPrintable(hints));

        x11("xdotool", {"windowactivate", "--sync", main});
        QTRY_COMPARE(QApplication::activeWindow(), &w->mainWindow);
        QTRY_VERIFY(above(&w->mainWindow, &w->helpWindow));
        QCOMPARE(QApplication::focusWidget(), date);
        x11("xdotool", {"key", "Home", "0", "1", "0", "2", "1", "9", "9", "0"});
        QTRY_COMPARE(date->text(), "01.02.1990");

        x11("xdotool", {"key", "F1"});
        QTRY_COMPARE(QApplication::activeWindow(), &w->helpWindow);
        QTRY_VERIFY(above(&w->helpWindow, &w->mainWindow));
    }

    // Closed and opened again, a window is where it was, frame and all:
    // where it first came, or where it was moved to.
    void backWhereItWas_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("escape"); // closed with Escape, or by its close box
        QTest::addColumn<bool>("moved");
        QTest::newRow("help, Escape") << "help" << true << false;
        QTest::newRow("report, close box") << "report" << false << false;
        QTest::newRow("reading, Escape") << "reading" << true << false;
        QTest::newRow("card index, Escape") << "card index" << true << false;
        QTest::newRow("card index, close box") << "card index" << false << false;
        QTest::newRow("card index moved, Escape") << "card index" << true << true;
        QTest::newRow("help moved, close box") << "help" << false << true;
    }

    void backWhereItWas()
    {
        QFETCH(QString, window);
        QFETCH(bool, escape);
        QFETCH(bool, moved);
        QWidget *opened = open(window);
        QVERIFY(opened);
        QVERIFY(settled(opened));
        if (moved) {
            opened->move(opened->pos() + QPoint(40, 30));
            QVERIFY(settled(opened));
        }
        const QRect before = framed(opened);
        for (int time = 1; time <= 3; ++time) {
            if (escape)
                QTest::keyClick(opened, Qt::Key_Escape);
            else
                opened->close();
            QTRY_VERIFY(!opened->isVisible());
            QCOMPARE(open(window), opened);
            QVERIFY(settled(opened));
            QCOMPARE(framed(opened), before);
        }
    }
};

QTEST_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
