// The masked date field.
#include "DateEdit.h"

#include "ErrorBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {
constexpr QChar Blank = QLatin1Char('_');
}

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{ }

QString DateEdit::dateText() const
{
    QString text = displayText();
    if (!inputMask().isEmpty())
        text.replace(Blank, QLatin1Char(' '));
    return text;
}

QString DateEdit::invalidInputMessage()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    if (!rejecting_) {
        textBeforeEdit_ = text();
        setModified(false);
    }
    QLineEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another program or opening a menu is not leaving the field.
    const Qt::FocusReason reason = event->reason();
    if (rejecting_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (isModified() && !hasAcceptableInput()) {
        rejecting_ = true;
        // Report once the focus change is over, never from inside it.
        QTimer::singleShot(0, this, &DateEdit::rejectInvalidInput);
    }
}

void DateEdit::rejectInvalidInput()
{
    ErrorBox::show(invalidInputMessage());
    setFocus(Qt::OtherFocusReason);
    rejecting_ = false;
    emit invalidInputRejected();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isModified()) {
        setText(textBeforeEdit_);
        setModified(false);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
