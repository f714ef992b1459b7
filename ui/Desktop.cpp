// What the windows need to know of the desktop session they are on: what
// every session shares, and its answers (DesktopSystem.h).
#include "Desktop.h"
#include "DesktopSystem.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Desktop {

namespace {

// How long a compositor that offers the activation protocol takes to bring a
// window to the front, at the most: past this the window is shown anew.
constexpr int ActivationWait = 200;

// Keeps a fixed-size window whole whatever size a compositor gives it.
class SizesFromTheDesktop : public QObject
{
public:
    explicit SizesFromTheDesktop(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWindow *handle = window_->windowHandle();
        if (watched == window_ && event->type() == QEvent::Show && handle && handle != watched_) {
            handle->installEventFilter(this);
            watched_ = handle;
        } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
            accept(handle);
        } else if (watched == window_ && event->type() == QEvent::Resize && accepting_) {
            // Undone once the resize is over, but for a maximize or full screen.
            QTimer::singleShot(0, this, [this] {
                if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                    && window_->size() != window_->minimumSize())
                    window_->resize(window_->minimumSize());
            });
        }
        return false;
    }

private:
    // Once the window is on screen, its frame tells who draws the title bar.
    void accept(QWindow *handle)
    {
        const bool desktopDrawsTheFrame =
            !(window_->windowFlags() & Qt::FramelessWindowHint) && handle->frameMargins().isNull();
        accepting_ = !desktopDrawsTheFrame;
        if (accepting_)
            handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    QWidget *window_;
    QPointer<QWindow> watched_;
    bool accepting_ = false;
};

// Ends `loop` once `window` has painted itself: its frame reaches the screen
// as the paint returns to the loop.
class FirstFrame : public QObject
{
public:
    FirstFrame(QWidget *window, QEventLoop *loop)
        : loop_(loop)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            loop_->quit();
        return false;
    }

private:
    QEventLoop *loop_;
};

// Sends the resize events Qt holds back for a widget not yet shown, as
// showing it would, so that what it lays out at its size is laid out now.
void sendPendingResizes(QWidget *widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            sendPendingResizes(child);
    }
}

// Calls a function once a window has painted itself, then goes.
class AfterPaint : public QObject
{
public:
    AfterPaint(QWidget *window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Once the paint is over and its frame flushed.
            QTimer::singleShot(0, parent(), then_);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

// Shows `window` anew unless it becomes the active window soon: once it has
// been active, the person may well have gone to another window since.
class ShownAnewUnlessActivated : public QObject
{
public:
    explicit ShownAnewUnlessActivated(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(ActivationWait, this, [this] {
            if (window_->isVisible() && !window_->isActiveWindow()) {
                window_->hide();
                window_->show();
            }
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            window_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

bool sessionAvailable()
{
    return System::sessionAvailable();
}

void drawOffScreen()
{
    System::drawOffScreen();
}

void prepareSession()
{
    System::prepareSession();
}

// A window manager that maps the greeting and the main window at once may
// stack the main window over its child: there the greeting is on screen
// first, and the main window is then shown under it. A desktop that stacks a
// window above its parent only once the parent is on screen needs the main
// window first.
StartOrder startOrder()
{
    return System::session().stacksAboveParentOnlyOnceShown() ? StartOrder::MainWindowFirst : StartOrder::GreetingFirst;
}

bool tellsWherePanelsAre()
{
    return System::session().tellsWherePanelsAre();
}

std::optional<QMargins> announcedFrame(QWidget *window)
{
    return System::session().announcedFrame(window);
}

QMargins frameAsMade(QWidget *window)
{
    return System::session().frameAsMade(window);
}

void showAndWaitForFirstFrame(QWidget *window)
{
    QEventLoop waiting;
    const FirstFrame watch(window, &waiting);
    window->show();
    QTimer::singleShot(500, &waiting, &QEventLoop::quit);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
}

void whenPainted(QWidget *window, std::function<void()> then)
{
    new AfterPaint(window, std::move(then));
}

void prepareToShow(QWidget *window)
{
    window->winId();
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    sendPendingResizes(window);
    const qreal scale = window->devicePixelRatioF();
    QPixmap frame(window->size() * scale);
    frame.setDevicePixelRatio(scale);
    window->render(&frame);
    // The window's own buffer, which its first frame would otherwise wait for.
    if (QBackingStore *store = window->backingStore())
        store->resize(window->size());
}

void bringToFront(QWidget *window)
{
    window->raise();
    window->activateWindow();
    if (System::session().mayRefuseToRaise())
        new ShownAnewUnlessActivated(window);
}

void acceptSizesFromTheDesktop(QWidget *window)
{
    if (System::session().resizesFixedWindows())
        new SizesFromTheDesktop(window);
}

} // namespace Desktop
