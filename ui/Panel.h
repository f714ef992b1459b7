// A captioned panel that can be clicked: the grid's cells, the number panels and the contact links.
#pragma once

#include <QAccessible>
#include <QLabel>

class Panel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool clickable READ isClickable WRITE setClickable)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit Panel(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    // Sets the text shown and the name a screen reader speaks.
    void setCaption(const QString &caption);

    QColor color() const;
    void setColor(const QColor &color);

    // A clickable panel takes the focus from Tab (not from a click), answers
    // Space and Enter and is a button (a link when it is underlined) for
    // assistive tools.
    bool isClickable() const { return clickable_; }
    void setClickable(bool clickable);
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
    bool pressed_ = false;
};
