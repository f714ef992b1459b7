// The report window: time from choosing Файл → Отчёт… to the report painted in
// the window, the first time and after. The window is closed between openings,
// and every opening after the first is for another date, as a person would
// go from one date to the next.
#include "app/Application.h"
#include "ui/ReportWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of the report's text area after being armed.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && watched->parent()->objectName() == QLatin1String("ShowReport"))
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void waitUntil(const bool &done)
{
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Application::setUp(app);
    const int openings = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;

    Application windows;
    windows.mainWindow.show();
    windows.startWindow.BtnOKClick();
    auto *make = windows.mainWindow.findChild<QPushButton *>(QStringLiteral("Make"));
    auto *newGrid = windows.mainWindow.findChild<QPushButton *>(QStringLiteral("New"));
    auto *date = windows.mainWindow.findChild<QLineEdit *>(QStringLiteral("Date"));
    auto *report = windows.mainWindow.findChild<QAction *>(QStringLiteral("BtmReport"));
    PaintWatch watch;
    app.installEventFilter(&watch);

    std::vector<double> ms;
    for (int i = 0; i < openings; ++i) {
        newGrid->click();
        date->setText(QStringLiteral("%1.%2.19%3")
                          .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                          .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                          .arg(i % 100, 2, 10, QLatin1Char('0')));
        make->click();
        QApplication::processEvents();

        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        report->trigger();
        waitUntil(watch.painted);
        // The paint itself and the flush to the screen finish the frame.
        QApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);

        windows.mainWindow.findChild<ReportWindow *>()->close();
        QApplication::processEvents();
    }

    const double first = ms.front();
    std::vector<double> after(ms.begin() + 1, ms.end());
    std::sort(after.begin(), after.end());
    const auto at = [&](double q) { return after[std::size_t(q * double(after.size() - 1))]; };
    std::printf("report window, click to painted, %d openings (%s)\n", openings,
                qPrintable(QApplication::platformName()));
    std::printf("  first       %7.2f ms\n", first);
    std::printf("  after: median %5.2f ms, 90th percentile %5.2f ms, slowest %5.2f ms (goal 16 ms)\n", at(0.5), at(0.9),
                after.back());
    return 0;
}
