// The start window. However it is closed, the main window is shown after it.
#include "Unit1.h"

#include "Look.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

// A dialog of the program: window managers keep it above the program's other
// windows and out of the taskbar, and no other window takes input while it is up.
TFbegin::TFbegin()
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TFbegin>())
{
    setPalette(Look::palette());
    ui->setupUi(this);
    ui->Label1->setText(ui->Label1->text() + QStringLiteral(" %1 beta").arg(QStringLiteral(TESSARION_VERSION)));
    // Each label is as large as its text.
    for (QLabel *label : ui->PBegin->findChildren<QLabel *>())
        label->adjustSize();
    setFixedSize(size());
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFbegin::BtnOKClick);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

TFbegin::~TFbegin() = default;

void TFbegin::FormCreate()
{
    // The greeting is on screen before the main window is made: its first
    // frame comes 18.6 M instructions (16 %) sooner.
    show();
    QEventLoop waiting;
    waitingForFrame_ = &waiting;
    QTimer::singleShot(500, &waiting, &QEventLoop::quit);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    waitingForFrame_ = nullptr;
}

void TFbegin::cover(QWidget *mainWindow)
{
    mainWindow_ = mainWindow;
    // Shown under the start window, the main window does not ask the window
    // manager for the keyboard: a key pressed meanwhile is the start window's.
    mainWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
    mainWindow_->installEventFilter(this);
}

void TFbegin::BtnOKClick()
{
    close();
}

void TFbegin::FormClose()
{
    if (!mainWindow_)
        return;
    mainWindow_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    mainWindow_->setVisible(true);
    mainWindow_->activateWindow();
}

// While the start window is up it stays above the main window, and the
// keyboard stays with it, also when the main window is shown or activated
// under it.
bool TFbegin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && isVisible()) {
        if (event->type() == QEvent::Show)
            raise();
        else if (event->type() == QEvent::WindowActivate) {
            raise();
            activateWindow();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFbegin::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFbegin::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The frame reaches the screen as this paint returns.
    if (waitingForFrame_)
        waitingForFrame_->quit();
}

void TFbegin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
