// Watches the windows of the process it is linked into, from the moment the
// application object exists, and prints two moments on the monotonic clock,
// each after the frame has been handed to the window system:
//   first <ns>  the first window's first complete frame,
//   ready <ns>  every visible window painted completely at least once, once
//               TESSARION_PROBE_WINDOWS windows (1 unless set) are visible.
// After "ready" it ends the process. With TESSARION_PROBE_EXIT=first it ends
// the process right after "first" (for counting instructions to that moment).
// Linked into the start-up benchmark's copies of the program and of the bare
// window, never into the program itself.
#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long nowNs()
{
    // The steady clock is the monotonic clock the benchmark's runner reads.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class StartupProbe : public QObject
{
public:
    StartupProbe(bool exitAtFirst, int windows)
        : exitAtFirst_(exitAtFirst)
        , windows_(windows)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An expose paints the window's exposed part and flushes it at once:
        // deliver it here, then stamp.
        if (delivering_ || event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        delivering_ = true;
        QCoreApplication::sendEvent(window, event);
        delivering_ = false;
        if (!window->isExposed())
            return true;
        flushed_.insert(window);
        if (!firstSeen_) {
            firstSeen_ = true;
            report("first");
            if (exitAtFirst_)
                std::_Exit(0);
        }
        if (allVisibleFlushed()) {
            report("ready");
            std::_Exit(0);
        }
        return true;
    }

private:
    bool allVisibleFlushed() const
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        int visible = 0;
        for (const QWidget *w : windows) {
            if (!w->isVisible())
                continue;
            if (!flushed_.contains(w->windowHandle()))
                return false;
            ++visible;
        }
        return visible >= windows_;
    }

    static void report(const char *moment)
    {
        std::printf("%s %lld\n", moment, nowNs());
        std::fflush(stdout);
    }

    QSet<const QWindow *> flushed_;
    bool exitAtFirst_ = false;
    int windows_ = 1;
    bool firstSeen_ = false;
    bool delivering_ = false;
};

void installProbe()
{
    const char *exitAt = std::getenv("TESSARION_PROBE_EXIT");
    const int windows = qEnvironmentVariableIntValue("TESSARION_PROBE_WINDOWS");
    auto *probe = new StartupProbe(exitAt && std::string_view(exitAt) == "first", windows > 0 ? windows : 1);
    probe->setParent(qApp);
    qApp->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
