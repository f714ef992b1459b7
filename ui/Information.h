// The reading window: one reading at a time, its title in the caption and its text below.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TNumeral;
}
class QPlainTextEdit;

class TNumeral : public QWidget
{
    Q_OBJECT

public:
    // The first reading is shown centred over `mainWindow`.
    explicit TNumeral(QWidget *mainWindow);
    ~TNumeral() override;

    // Sets the caption to `title`, shows the window if it is hidden and sets
    // the text area to `text`.
    void ShowReading(const QString &title, const QString &text);

    QPlainTextEdit *ShowInfo();

public slots:
    void CloseClick();

private:
    // The controls are made when the first reading needs them.
    Ui::TNumeral &controls();

    std::unique_ptr<Ui::TNumeral> ui;
    QWidget *mainWindow_;
    bool placed_ = false;
};
