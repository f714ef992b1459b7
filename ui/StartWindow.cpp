// The start window. However it is closed, the main window is shown after it.
#include "StartWindow.h"

#include "Desktop.h"
#include "Fonts.h"
#include "Look.h"
#include "Placement.h"
#include "Program.h"
#include "ui_StartWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

// A dialog of the main window's: window managers keep it above the main
// window and out of the taskbar, and no other window takes input while it is up.
StartWindow::StartWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::StartWindow>())
    , mainWindow_(mainWindow)
{
    setPalette(Look::palette());
    {
        const Fonts::PixelSizes pixelSizes;
        ui->setupUi(this);
    }
    ui->Label1->setText(ui->Label1->text() + QStringLiteral(" %1 beta").arg(QStringLiteral(TESSARION_VERSION)));
    // Each label is as large as its text.
    for (QLabel *label : ui->PBegin->findChildren<QLabel *>())
        label->adjustSize();
    setFixedSize(size());
    Desktop::acceptSizesFromTheDesktop(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->BtnOK, &QPushButton::clicked, this, &QWidget::close);
    Placement::centreOnScreen(this);

    // Shown under the start window, the main window does not ask the window
    // manager for the keyboard: a key pressed meanwhile is the start window's.
    mainWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
    mainWindow_->installEventFilter(this);
}

StartWindow::~StartWindow() = default;

void StartWindow::showMainWindow()
{
    // A window system closes a window's windows with it: when the main window
    // is closed, so is the start window, put away long before, and the main
    // window must stay closed.
    if (!isVisible() && !mainWindow_->isVisible())
        return;
    mainWindow_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    mainWindow_->setVisible(true);
    mainWindow_->activateWindow();
}

// While the start window is up it stays above the main window, and the
// keyboard stays with it, also when the main window is shown or activated
// under it.
bool StartWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && isVisible()) {
        if (event->type() == QEvent::Show)
            raise();
        else if (event->type() == QEvent::WindowActivate)
            Desktop::bringToFront(this);
    }
    return QWidget::eventFilter(watched, event);
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    showMainWindow();
    QWidget::closeEvent(event);
}

void StartWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
