// Answers the message boxes the program shows while it lives, keeping their texts.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class BoxWatcher
{
public:
    BoxWatcher()
    {
        timer_.callOnTimeout([this] { answerOpenBoxes(); });
        timer_.start(5);
    }

    // Texts of the boxes answered so far, oldest first, and the texts of
    // their buttons.
    QStringList texts;
    QList<QStringList> buttons;
    // The button to press; with none, the box's default button, or OK.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;

private:
    void answerOpenBoxes()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            texts << box->text();
            QStringList names;
            for (const QAbstractButton *b : box->buttons())
                names << b->text();
            buttons << names;
            QAbstractButton *button = box->defaultButton();
            if (answer != QMessageBox::NoButton)
                button = box->button(answer);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (button)
                button->click();
            else
                box->reject();
        }
    }

    QTimer timer_;
};
