// Opening each of the program's other windows: from the key or click that
// asks for it to the window's first complete frame handed to the window
// system, the first time and after; and, of that, the time from the moment
// the window is shown (the window manager frames it at once) to its frame,
// which is how long a frame may be on screen without the window's contents. The program is started as a person starts
// it: the greeting, «Хорошо», a moment's pause, a date calculated. Each run is
// a process of its own, so that every run has a first opening of each window.
// Run it in an X server with a window manager (bench/run.sh does).
//
// Then, where valgrind is installed, one more run under callgrind gives the
// instructions the program itself carries out for each opening, which repeat
// from run to run whatever else the machine is doing.
//
//   bench_windows [RUNS] [OPENINGS]   (7 runs of 20 openings of each window by default)
#include "app/Application.h"
#include "people/PeopleStore.h"
#include "ui/CardIndexWindow.h"

#include <valgrind/callgrind.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The moment after the first window other than the main window has had its
// exposed frame painted and handed to the window system.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(const QWindow *mainWindow)
        : mainWindow_(mainWindow)
    { }

    void arm()
    {
        framed_ = false;
        window_ = nullptr;
        clock_.start();
        shownAt_ = -1;
    }
    bool framed() const { return framed_; }
    QWindow *window() const { return window_; }
    // Milliseconds since arm() to the frame, and from the show to the frame.
    double toFrame() const { return double(framedAt_) / 1e6; }
    double shownToFrame() const { return shownAt_ < 0 ? -1.0 : double(framedAt_ - shownAt_) / 1e6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && shownAt_ < 0 && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && watched != mainWidget())
            shownAt_ = clock_.nsecsElapsed();
        if (framed_ || delivering_ || event->type() != QEvent::Expose || !watched->isWindowType()
            || watched == mainWindow_ || !static_cast<QWindow *>(watched)->isTopLevel())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        delivering_ = true;
        QCoreApplication::sendEvent(window, event);
        delivering_ = false;
        if (window->isExposed()) {
            framedAt_ = clock_.nsecsElapsed();
            framed_ = true;
            window_ = window;
        }
        return true;
    }

private:
    const QObject *mainWidget() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == mainWindow_)
                return w;
        }
        return nullptr;
    }

    const QWindow *mainWindow_;
    QElapsedTimer clock_;
    qint64 shownAt_ = -1;
    qint64 framedAt_ = 0;
    QWindow *window_ = nullptr;
    bool framed_ = false;
    bool delivering_ = false;
};

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One run: each window opened `openings` times; prints a line a window,
// its name and the milliseconds of each opening.
int oneRun(int argc, char *argv[], int openings)
{
    QApplication app(argc, argv);
    Application::setUp(app);
    Application program;
    program.showAtStart();
    if (!QTest::qWaitForWindowExposed(&program.startWindow))
        return 1;
    pause(300);
    program.startWindow.close();
    if (!QTest::qWaitForWindowActive(&program.mainWindow))
        return 1;
    // What a person does first: reads the greeting, then the main window,
    // while the program makes its other windows ready (the card index's is
    // the last), slower under valgrind.
    QElapsedTimer reading;
    reading.start();
    while (reading.elapsed() < (RUNNING_ON_VALGRIND ? 60000 : 1500)
           && !program.mainWindow.findChild<CardIndexWindow *>())
        pause(100);
    pause(RUNNING_ON_VALGRIND ? 3000 : 300);
    program.mainWindow.findChild<QPushButton *>(QStringLiteral("Make"))->click();
    pause(RUNNING_ON_VALGRIND ? 3000 : 300); // the grid painted

    FrameWatch watch(program.mainWindow.windowHandle());
    app.installEventFilter(&watch);
    QWidget *main = &program.mainWindow;
    QWidget *cell = main->findChild<QWidget *>(QStringLiteral("Number1"));
    const std::vector<std::pair<const char *, std::function<void()>>> windows {
        {"reading", [cell] { QTest::keyClick(cell, Qt::Key_Space); }},
        {"help", [main] { QTest::keyClick(main, Qt::Key_F1); }},
        {"report", [main] { QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier); }},
        {"cards", [main] { QTest::keyClick(main, Qt::Key_K, Qt::ControlModifier); }},
    };
    for (const auto &[name, open] : windows) {
        std::printf("%s", name);
        for (int i = 0; i < openings; ++i) {
            QElapsedTimer timer;
            timer.start();
            CALLGRIND_ZERO_STATS;
            watch.arm();
            open();
            while (!watch.framed() && timer.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            CALLGRIND_DUMP_STATS_AT(QByteArray(name).append(' ').append(QByteArray::number(i)).constData());
            if (watch.framed())
                std::printf(" %.2f/%.2f", watch.toFrame(), watch.shownToFrame());
            else
                std::printf(" -1/-1");
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->windowHandle() && window->windowHandle() == watch.window())
                    window->close();
            }
            // The window manager takes the window away; the person looks back at the main window.
            pause(150);
            program.mainWindow.activateWindow();
            pause(50);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::size_t(q * double(values.size() - 1))];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && std::string(argv[1]) == "--one")
        return oneRun(argc, argv, std::max(2, std::atoi(argv[2])));

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int openings = argc > 2 ? std::max(2, std::atoi(argv[2])) : 20;
    // A card index of a few people, as a user has, in a folder of the benchmark's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    {
        QCoreApplication app(argc, argv);
        PeopleStore store(data.filePath(QStringLiteral("tessarion/people.sqlite")));
        store.add(Person {0, QStringLiteral("Анна Петрова"), QStringLiteral("25.05.1983"), {}});
    }

    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> times, gaps; // first, later
    std::vector<std::string> order;
    const auto report = [&](const char *what, auto &table) {
        std::printf("  %-8s %14s %14s %14s %14s   (%s)\n", "window", "first: median", "slowest", "later: median",
                    "90th pct", what);
        for (const std::string &name : order) {
            const auto &[first, later] = table[name];
            std::printf("  %-8s %14.1f %14.1f %14.1f %14.1f\n", name.c_str(), median(first),
                        *std::max_element(first.begin(), first.end()), median(later), percentile(later, 0.9));
        }
    };
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one"), QString::number(openings)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_windows: a run failed\n");
            return 1;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 3)
                continue;
            const std::string name = fields[0].toStdString();
            if (!times.count(name))
                order.push_back(name);
            for (qsizetype i = 1; i < fields.size(); ++i) {
                const QList<QByteArray> values = fields[i].split('/');
                auto &[first, later] = times[name];
                auto &[firstGap, laterGap] = gaps[name];
                (i == 1 ? first : later).push_back(values.value(0).toDouble());
                (i == 1 ? firstGap : laterGap).push_back(values.value(1).toDouble());
            }
        }
    }
    std::printf("opening a window: from the key or click to its first frame, %d runs of %d openings\n", runs, openings);
    report("ms", times);
    std::printf("of that, from the window shown to its frame\n");
    report("ms", gaps);

    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return 0;
    QTemporaryDir out;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(valgrind,
                {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=%1/cg").arg(out.path()),
                 QStringLiteral("--log-file=%1/log").arg(out.path()), QString::fromLocal8Bit(argv[0]),
                 QStringLiteral("--one"), QString::number(openings)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_windows: the run under callgrind failed\n");
        return 1;
    }
    times.clear();
    static const QRegularExpression dumpName(QStringLiteral("^desc: Trigger: Client Request: (\\w+) (\\d+)$"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression total(QStringLiteral("^totals: (\\d+)"), QRegularExpression::MultilineOption);
    for (const QFileInfo &dump : QDir(out.path()).entryInfoList({QStringLiteral("cg.*")})) {
        QFile file(dump.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch name = dumpName.match(text), count = total.match(text);
        if (!name.hasMatch() || !count.hasMatch())
            continue;
        auto &[first, later] = times[name.captured(1).toStdString()];
        (name.captured(2) == QLatin1String("0") ? first : later).push_back(count.captured(1).toDouble() / 1e6);
    }
    std::printf("the same, instructions of the program (callgrind, one run, millions)\n");
    report("M instructions", times);
    return 0;
}
