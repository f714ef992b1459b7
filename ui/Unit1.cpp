// The start window. However it is closed, the main window is shown after it.
#include "Unit1.h"

#include "Look.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

// A dialog of the main window: window managers keep it above the main window
// and out of the taskbar, and the main window takes no input while it is up.
TFbegin::TFbegin(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TFbegin>())
    , mainWindow_(mainWindow)
{
    setPalette(Look::palette());
    ui->setupUi(this);
    ui->Label1->setText(ui->Label1->text() + QStringLiteral(" %1 beta").arg(QStringLiteral(TESSARION_VERSION)));
    // Each label is as large as its text.
    for (QLabel *label : ui->PBegin->findChildren<QLabel *>())
        label->adjustSize();
    setFixedSize(size());
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::WindowModal);
    mainWindow_->installEventFilter(this);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFbegin::BtnOKClick);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

TFbegin::~TFbegin() = default;

void TFbegin::FormCreate()
{
    mainWindow_->setVisible(false);
    // The main window's own window is made first, so that the start window
    // is known to belong to it.
    mainWindow_->winId();
    show();
}

void TFbegin::BtnOKClick()
{
    close();
    mainWindow_->setVisible(true);
}

void TFbegin::FormClose()
{
    mainWindow_->setVisible(true);
    mainWindow_->activateWindow();
}

// While the start window is up the keyboard stays with it, also when the
// main window is shown or activated under it.
bool TFbegin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && event->type() == QEvent::WindowActivate && isVisible()) {
        raise();
        activateWindow();
    }
    return QWidget::eventFilter(watched, event);
}

void TFbegin::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFbegin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
