// The reading window: one reading at a time, its title in the caption and its text below.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ReadingWindow;
}
class QPlainTextEdit;

class ReadingWindow : public QWidget
{
    Q_OBJECT

public:
    // The first reading is shown centred over `mainWindow`.
    explicit ReadingWindow(QWidget *mainWindow);
    ~ReadingWindow() override;

    // Sets the caption to `title`, shows the window if it is hidden and sets
    // the text area to `text`.
    void showReading(const QString &title, const QString &text);

    QPlainTextEdit *textArea();

    // Makes the window ready to show at once: its controls made and painted
    // off screen with `sample`, a reading's text, which is then taken away.
    void prepare(const QString &sample);

private:
    // The controls are made when the first reading needs them.
    Ui::ReadingWindow &controls();

    std::unique_ptr<Ui::ReadingWindow> ui;
    QWidget *mainWindow_;
    bool placed_ = false;
};
