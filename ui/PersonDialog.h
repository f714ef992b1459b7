// The dialog that asks for a person's name, date of birth and note.
#pragma once

#include "People.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TPersonDialog;
}

class TPersonDialog : public QDialog
{
    Q_OBJECT

public:
    // Whether the date may be changed: a date saved from the main window is
    // kept as it was typed there.
    enum class DateField { Editable, Fixed };

    TPersonDialog(const QString &title, const Person &person, DateField dateField, QWidget *parent = nullptr);
    ~TPersonDialog() override;

    // What the fields hold, with the id of the person the dialog was given.
    Person person() const;

public slots:
    // Closes the dialog when the name is given and the date is one the main
    // window can calculate; otherwise shows what is wrong, as the date
    // field of the main window does, and stays.
    void accept() override;

private:
    std::unique_ptr<Ui::TPersonDialog> ui;
    qint64 id_ = 0;
};
