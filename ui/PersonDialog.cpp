// The person dialog.
#include "PersonDialog.h"

#include "ErrorBox.h"
#include "people/PersonRules.h"
#include "ui_PersonDialog.h"

#include <QPushButton>

PersonDialog::PersonDialog(const QString &title, const Person &person, DateField dateField, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::PersonDialog>())
    , id_(person.id)
{
    ui->setupUi(this);
    // As wide as drawn, as high as its fields: no empty band under the buttons.
    resize(width(), sizeHint().height());
    setWindowTitle(title);
    ui->Buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("Сохранить"));
    QPushButton *cancel = ui->Buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("Отмена"));
    // A click on Отмена leaves the focus where it is, so that a half-typed
    // date is abandoned without first being reported.
    cancel->setFocusPolicy(Qt::TabFocus);
    connect(ui->Buttons, &QDialogButtonBox::accepted, this, &PersonDialog::accept);
    connect(ui->Buttons, &QDialogButtonBox::rejected, this, &PersonDialog::reject);

    ui->Name->setText(person.name);
    ui->Date->setText(person.date);
    ui->Note->setText(person.note);
    ui->Date->setReadOnly(dateField == DateField::Fixed);
}

PersonDialog::~PersonDialog() = default;

Person PersonDialog::person() const
{
    return {id_, PersonRules::tidyName(ui->Name->text()), ui->Date->dateText(), ui->Note->text()};
}

void PersonDialog::accept()
{
    // The date field has already reported a blank it was left with.
    if (ui->Date->isRejectingInput())
        return;
    const auto refuse = [](const QString &message, QWidget *field) {
        ErrorBox::show(message);
        field->setFocus(Qt::OtherFocusReason);
    };
    Person kept = person();
    if (const std::optional<QString> problem = PersonRules::nameProblem(kept.name))
        return refuse(*problem, ui->Name);
    if (!ui->Date->hasAcceptableInput())
        return refuse(DateEdit::invalidInputMessage(), ui->Date);
    const PersonRules::Date date = PersonRules::readDate(kept.date);
    if (date.date.isEmpty())
        return refuse(date.reason, ui->Date);
    kept.date = date.date;
    if (const std::optional<QString> problem = PersonRules::noteProblem(kept.note))
        return refuse(*problem, ui->Note);
    // What is kept is shown: the name tidied, the date in full.
    ui->Name->setText(kept.name);
    ui->Date->setText(kept.date);
    if (save_) {
        try {
            save_(kept);
        } catch (const PeopleError &e) {
            ErrorBox::show(QString::fromUtf8(e.what()));
            return;
        }
    }
    QDialog::accept();
}
