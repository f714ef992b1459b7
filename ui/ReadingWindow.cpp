// The reading window.
#include "ReadingWindow.h"

#include "Desktop.h"
#include "Fonts.h"
#include "Look.h"
#include "Placement.h"
#include "ui_ReadingWindow.h"

#include <QShortcut>

ReadingWindow::ReadingWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint)
    , mainWindow_(mainWindow)
{
    setPalette(Look::palette());
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(321, 144);
    Desktop::acceptSizesFromTheDesktop(this);
    // Escape closes the window, as its close box does.
    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
}

ReadingWindow::~ReadingWindow() = default;

Ui::ReadingWindow &ReadingWindow::controls()
{
    if (!ui) {
        ui = std::make_unique<Ui::ReadingWindow>();
        {
            const Fonts::PixelSizes pixelSizes;
            ui->setupUi(this);
        }
        setFixedSize(size());
        // Only a close box. X11 window managers that give a utility window a
        // minimise button whatever it asks for (and minimise the main window
        // with it) give a torn-off toolbar a close box alone. The type counts
        // only once the window's own window is made, so it is made here,
        // when the main window is on screen.
        winId();
        setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
        connect(ui->Close, &QPushButton::clicked, this, &QWidget::hide);
    }
    return *ui;
}

QPlainTextEdit *ReadingWindow::textArea()
{
    return controls().ShowInfo;
}

void ReadingWindow::prepare(const QString &sample)
{
    controls().ShowInfo->setPlainText(sample);
    Desktop::prepareToShow(this);
    ui->ShowInfo->clear();
}

void ReadingWindow::showReading(const QString &title, const QString &text)
{
    controls();
    setWindowTitle(title);
    if (!isVisible()) {
        // Centred over the main window the first time; after that the
        // window keeps whatever place it has.
        if (!placed_ && mainWindow_)
            Placement::centreOver(this, mainWindow_);
        placed_ = true;
        show();
        Desktop::bringToFront(this);
    }
    ui->ShowInfo->setPlainText(text);
}
