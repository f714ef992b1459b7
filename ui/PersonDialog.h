// The dialog that asks for a person's name, date of birth and note.
#pragma once

#include "people/PeopleStore.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class PersonDialog;
}

class PersonDialog : public QDialog
{
    Q_OBJECT

public:
    // Whether the date may be changed: a date saved from the main window is
    // kept as it was typed there.
    enum class DateField { Editable, Fixed };

    PersonDialog(const QString &title, const Person &person, DateField dateField, QWidget *parent = nullptr);
    ~PersonDialog() override;

    // What the fields hold, with the id of the person the dialog was given.
    Person person() const;

    // Keeps the person when Save is pressed with acceptable fields. When it
    // raises PeopleError the message is shown and the dialog stays open with
    // everything typed, to be saved again or cancelled.
    void setSave(std::function<void(const Person &)> save) { save_ = std::move(save); }

public slots:
    // Closes the dialog when the name is given, the date is one the main
    // window can calculate and the person is kept; otherwise shows what is
    // wrong (for the fields, as the date field of the main window does) and
    // stays.
    void accept() override;

private:
    std::unique_ptr<Ui::PersonDialog> ui;
    qint64 id_ = 0;
    std::function<void(const Person &)> save_;
};
