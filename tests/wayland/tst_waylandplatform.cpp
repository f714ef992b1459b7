// The program's set-up of Qt's Wayland platform, on a Wayland compositor
// (the sway walk-through runs it there): a window closed while Qt's frame
// thread answers its last frame, that thread held there on purpose.
#include "ui/Desktop.h"

#include <QApplication>
#include <QMutex>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QWaitCondition>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include <dlfcn.h>

namespace {

// How long the frame thread is held in its next answer of a frame, in ms;
// whether it is held there now.
std::atomic<int> holdNextFrame {0};
std::atomic<bool> holdingFrame {false};

// Every message, from any thread, passed on to the test's own handler.
QMutex messagesLock;
QStringList messages;
QtMessageHandler testHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const QMutexLocker locker(&messagesLock);
        messages << message;
    }
    testHandler(type, context, message);
}

} // namespace

// Qt's own, but for the frame thread when a hold is asked for: Qt 6.4's
// Wayland platform wakes those waiting for a window's frame from that thread
// while it holds the window's frame lock. Found before Qt's own, as this
// executable exports its symbols.
void QWaitCondition::wakeAll()
{
    using Call = void (*)(QWaitCondition *);
    static const auto qtWakeAll = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "_ZN14QWaitCondition7wakeAllEv"));
    if (QThread::currentThread()->objectName() == QLatin1String("WaylandEventThread")) {
        if (const int hold = holdNextFrame.exchange(0)) {
            holdingFrame = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(hold));
            holdingFrame = false;
        }
    }
    qtWakeAll(this);
}

class TestWaylandPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            QSKIP("Qt's Wayland platform only (the sway walk-through runs this test on sway)");
        testHandler = qInstallMessageHandler(keepMessage);
    }

    void cleanupTestCase()
    {
        if (testHandler)
            qInstallMessageHandler(testHandler);
    }

    // Closed, the window is destroyed at once; Qt's frame thread, answering
    // its last frame, still holds the window's frame lock.
    void windowClosedWhileItsFrameIsAnswered()
    {
        QWidget window;
        window.setFixedSize(200, 100); // floats: sway gives it no other size
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frames of its showing answered: a frame painted from now on
        // takes the lock only once the answer of the last one has let it go.
        QTest::qWait(500);
        holdNextFrame = 500;
        window.repaint();
        QVERIFY(QTest::qWaitFor([] { return holdingFrame.load(); }, 5000));
        window.close();
        QVERIFY(QTest::qWaitFor([] { return !holdingFrame.load(); }, 5000));
        QTest::qWait(100);
        const QMutexLocker locker(&messagesLock);
        QCOMPARE(messages, QStringList());
    }
};

int main(int argc, char *argv[])
{
    Desktop::prepareSession();
    QApplication application(argc, argv);
    TestWaylandPlatform test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_waylandplatform.moc"
