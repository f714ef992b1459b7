// Watches windows at start-up: once each has been painted, prints the time on
// the monotonic clock and ends the event loop. Built into the start-up
// benchmark's copies of the program, never into the program itself.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <set>

class StartupProbe : public QObject
{
public:
    StartupProbe(std::initializer_list<QWidget *> windows)
        : waiting_(windows)
    {
        for (QWidget *w : windows)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && waiting_.erase(static_cast<QWidget *>(watched)) && waiting_.empty()) {
            // The steady clock is the monotonic clock the benchmark's runner reads.
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("painted %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::set<QWidget *> waiting_;
};
