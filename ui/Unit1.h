// The start window: a greeting that covers the main window until "Хорошо".
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class TFbegin;
}

class QEventLoop;

class TFbegin : public QWidget
{
    Q_OBJECT

public:
    // Shows the start window, and returns once its first frame is on screen
    // (or, on a desktop slow to show it, after half a second).
    TFbegin();
    ~TFbegin() override;

    // The start window stays above `mainWindow`, and keeps the keyboard,
    // until it is closed; then the main window is shown and activated.
    void cover(QWidget *mainWindow);

public slots:
    void BtnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    void FormClose();

    std::unique_ptr<Ui::TFbegin> ui;
    QPointer<QWidget> mainWindow_;
    QEventLoop *waitingForFrame_ = nullptr;
};
