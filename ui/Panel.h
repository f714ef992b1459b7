// A captioned panel that can be clicked: the grid's cells, the number panels and the contact links.
#pragma once

#include <QAccessible>
#include <QLabel>

// A label that tracks its own press and release, rather than a QAbstractButton:
// a button draws nothing itself, so the frame, the caption's place and the size
// a label works out would be drawn and measured by hand (done so, the cells'
// captions came out a pixel lower); Qt's accessible button presses a moment
// later (an animated click) and has no link or static-text role for the links
// and the number panels, so an interface of our own stays either way; and
// Enter would still need its own key handling.
class Panel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool clickable READ isClickable WRITE setClickable)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool valueField READ isValueField WRITE setValueField)

public:
    explicit Panel(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    // Sets the text shown and the name a screen reader speaks.
    void setCaption(const QString &caption);
    // The caption as drawn: on one line or, in a panel that wraps its
    // caption (wordWrap) and is too narrow for it, on as few lines of even
    // length as it takes. The grid's digits have no word to break after.
    QString shownCaption() const;

    QColor color() const;
    void setColor(const QColor &color);

    // A clickable panel takes the focus from Tab (not from a click), answers
    // Space and Enter and is a button (a link when it is underlined) for
    // assistive tools.
    bool isClickable() const { return clickable_; }
    void setClickable(bool clickable);
    // A panel that shows a value worked out (the destiny and birth numbers)
    // is a read-only text field for assistive tools, whose description they
    // read with its name when it takes the focus; other panels are labels.
    bool isValueField() const { return valueField_; }
    void setValueField(bool valueField) { valueField_ = valueField; }
    QAccessible::Role accessibleRole() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool clickable_ = false;
    bool valueField_ = false;
    bool pressed_ = false;
};
