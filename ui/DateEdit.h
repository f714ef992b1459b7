// The masked date field: its text with blanks read as spaces, Escape to abandon an edit, and the check on leaving
// it or pressing Enter in it.
#pragma once

#include <QLineEdit>

class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The text as the field shows it, every blank position read as a space.
    QString dateText() const;

    // What the field reports when it is left with a required position blank.
    static QString invalidInputMessage();

    // True from leaving the field, or pressing Enter in it, with a required
    // position blank until the error box about it has been shown and the
    // focus taken back.
    bool isRejectingInput() const { return rejecting_; }

signals:
    // The field was left after an edit, or Enter pressed in it, with a
    // required position blank; the error box has been shown and the focus
    // taken back.
    void invalidInputRejected();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static bool isReturn(const QFocusEvent *event);
    void startRejectingInput();
    void rejectInvalidInput();

    QString textBeforeEdit_;
    bool rejecting_ = false;
};
