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
    // Closes the dialog when the person is one the card index keeps (see
    // PersonRules: a name, a date of the calendar, a name and a note within
    // their limits) and is kept; otherwise shows what is wrong, in the
    // field it is in (a half-filled date as the date field of the main
    // window says it), and stays. The name is kept tidied, the date in full.
    void accept() override;

private:
    std::unique_ptr<Ui::PersonDialog> ui;
    qint64 id_ = 0;
    std::function<void(const Person &)> save_;
};
