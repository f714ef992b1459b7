// The start window: a greeting that covers the main window until "Хорошо".
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class StartWindow;
}

class StartWindow : public QWidget
{
    Q_OBJECT

public:
    // A window of `mainWindow`'s: it stays above it, and keeps the keyboard,
    // until it is closed; then the main window is shown and activated.
    explicit StartWindow(QWidget *mainWindow);
    ~StartWindow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows the main window and gives it the keyboard as the greeting goes,
    // unless the main window was closed first.
    void showMainWindow();

    std::unique_ptr<Ui::StartWindow> ui;
    QWidget *mainWindow_;
};
