// A captioned panel that can be clicked, and how assistive tools see it.
#include "Panel.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace {

class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(Panel *panel)
        : QAccessibleWidget(panel, panel->accessibleRole())
    {
        if (panel->isClickable())
            addControllingSignal(QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override { return static_cast<const Panel *>(widget())->accessibleRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = static_cast<const Panel *>(widget())->isValueField();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *panel = static_cast<const Panel *>(widget());
        if (t == QAccessible::Name)
            return panel->accessibleName().isEmpty() ? panel->caption() : panel->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        const auto *panel = static_cast<const Panel *>(widget());
        if (panel->isClickable() && panel->isEnabled())
            return {pressAction()};
        return {};
    }

    void doAction(const QString &name) override
    {
        auto *panel = static_cast<Panel *>(widget());
        if (name == pressAction() && panel->isClickable() && panel->isEnabled())
            emit panel->clicked();
    }
};

QAccessibleInterface *panelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Panel") && object && object->isWidgetType())
        return new PanelAccessible(static_cast<Panel *>(object));
    return nullptr;
}

} // namespace

Panel::Panel(QWidget *parent)
    : QLabel(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(panelAccessible), true);
    Q_UNUSED(factoryInstalled);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
}

void Panel::setCaption(const QString &caption)
{
    setText(caption);
    setAccessibleName(caption);
}

QColor Panel::color() const
{
    return palette().color(QPalette::Window);
}

void Panel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void Panel::setClickable(bool clickable)
{
    clickable_ = clickable;
    // Tab reaches it; a click leaves the keyboard where it was.
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
    if (clickable)
        setCursor(Qt::PointingHandCursor);
}

QAccessible::Role Panel::accessibleRole() const
{
    if (!clickable_)
        return valueField_ ? QAccessible::EditableText : QAccessible::StaticText;
    return font().underline() ? QAccessible::Link : QAccessible::Button;
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = clickable_ && event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void Panel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (clickable_ && !event->isAutoRepeat()) {
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

QString Panel::shownCaption() const
{
    QString caption = text();
    const int room = contentsRect().width();
    const QFontMetrics fm = fontMetrics();
    if (!wordWrap() || fm.horizontalAdvance(caption) <= room)
        return caption;
    for (qsizetype lines = 2; lines < caption.size(); ++lines) {
        const qsizetype length = (caption.size() + lines - 1) / lines;
        QStringList parts;
        for (qsizetype at = 0; at < caption.size(); at += length)
            parts << caption.mid(at, length);
        if (std::all_of(parts.cbegin(), parts.cend(),
                        [&](const QString &p) { return fm.horizontalAdvance(p) <= room; }))
            return parts.join(QLatin1Char('\n'));
    }
    return caption;
}

void Panel::paintEvent(QPaintEvent *event)
{
    if (const QString shown = shownCaption(); shown != text()) {
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
    } else {
        QLabel::paintEvent(event);
    }
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = color();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
