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

// Coming back from another window, a menu or a popup is not a new edit: the
// field keeps what it remembers for Escape and for its check on leaving.
bool DateEdit::isReturn(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return true;
    default:
        return false;
    }
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    if (!rejecting_ && !(isReturn(event) && isModified())) {
        textBeforeEdit_ = text();
        setModified(false);
    }
    QLineEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another program or opening a menu is not leaving the field.
    if (rejecting_ || isReturn(event))
        return;
    if (isModified() && !hasAcceptableInput())
        startRejectingInput();
}

void DateEdit::startRejectingInput()
{
    rejecting_ = true;
    // Report once the focus change is over, never from inside it.
    QTimer::singleShot(0, this, &DateEdit::rejectInvalidInput);
}

void DateEdit::rejectInvalidInput()
{
    ErrorBox::show(invalidInputMessage());
    // The keyboard goes back to the field, in its window, once the box is gone.
    window()->activateWindow();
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
    // Enter with a required position blank gets the answer leaving would.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasAcceptableInput()) {
        if (!rejecting_)
            startRejectingInput();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
