// Accessibility interfaces for Qt's widgets where Qt's own say too little.
// Qt's interface of a text browser is private to Qt, so the browser's is
// made here whole, on the document, rather than on top of Qt's.
#include "AccessibleWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// The document's marks where a frame (a table) or a table's cell begins
// and where a frame ends.
constexpr char16_t FrameStart = 0xfdd0;
constexpr char16_t FrameEnd = 0xfdd1;

// The characters [start, end) of `document` as they are read: a table's
// cells in rows, each row a line and its cells separated by tabs, and a
// picture a space. One character for each of the document's, so that
// offsets stay those of the text cursor.
QString readableText(QTextDocument *document, int start, int end)
{
    start = std::max(start, 0);
    QString text = document->toRawText().mid(start, std::max(end - start, 0));
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case FrameStart: {
            // What the mark begins is the cell of the character after it.
            QTextCursor cursor(document);
            cursor.setPosition(start + int(i) + 1);
            const QTextTable *table = cursor.currentTable();
            text[i] = table && table->cellAt(cursor).column() > 0 ? u'\t' : u'\n';
            break;
        }
        case FrameEnd:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            text[i] = u'\n';
            break;
        case QChar::ObjectReplacementCharacter:
            text[i] = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

// Where the character at `offset` of `browser`'s document is on the screen.
QRect characterRect(const QTextBrowser *browser, int offset)
{
    QTextCursor cursor(browser->document());
    cursor.setPosition(offset);
    QRect rect = browser->cursorRect(cursor);
    if (cursor.movePosition(QTextCursor::NextCharacter)) {
        const QRect next = browser->cursorRect(cursor);
        if (next.top() == rect.top() && next.left() > rect.left())
            rect.setRight(next.left() - 1);
    }
    return {browser->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

// A link of a document: its characters [start, end) and the address it names.
struct Link
{
    int start;
    int end;
    QString href;
};

// The links of `document` in order, as a text browser's Tab goes through
// them: a run of characters with the same address within a paragraph.
std::vector<Link> linksOf(const QTextDocument *document)
{
    std::vector<Link> links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || !format.hasProperty(QTextFormat::AnchorHref))
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!links.empty() && links.back().end == start && links.back().href == format.anchorHref())
                links.back().end = end;
            else
                links.push_back({start, end, format.anchorHref()});
        }
    }
    return links;
}

// The text of the place of `document` named `name` (<a name="...">): from
// there to the end of its paragraph.
QString placeText(QTextDocument *document, const QString &name)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorNames().contains(name))
                return block.text().mid(fragment.position() - block.position()).trimmed();
        }
    }
    return {};
}

// One link of a text browser's document, for as long as the document reads
// as it did when the link was found.
class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LinkAccessible(QTextBrowser *browser, const Link &link)
        : browser_(browser)
        , document_(browser->document())
        , revision_(browser->document()->revision())
        , link_(link)
    { }

    bool isValid() const override
    {
        return browser_ && document_ && browser_->document() == document_ && document_->revision() == revision_;
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return browser_ ? browser_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(browser_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Link; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return readableText(document_, link_.start, link_.end).simplified();
        case QAccessible::Description:
            // Where the link leads: the place of the page it names, or its address.
            if (link_.href.startsWith(u'#')) {
                const QString place = placeText(document_, link_.href.mid(1));
                return place.isEmpty() ? link_.href : place;
            }
            return link_.href;
        case QAccessible::Value:
            return link_.href;
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        return characterRect(browser_, link_.start).united(characterRect(browser_, link_.end - 1));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.linked = true;
        state.invisible = !browser_->isVisible();
        state.focused = hasKeyboard();
        return state;
    }

    // The browser's keyboard is on the link: its text cursor selects it.
    bool hasKeyboard() const
    {
        if (!isValid() || !browser_->hasFocus())
            return false;
        const QTextCursor cursor = browser_->textCursor();
        return cursor.selectionStart() == link_.start && cursor.selectionEnd() == link_.end;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    // Follows the link as a click does.
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid())
            return;
        const QUrl url(link_.href);
        emit browser_->anchorClicked(url);
        if (browser_->openLinks())
            browser_->setSource(url);
    }

private:
    QPointer<QTextBrowser> browser_;
    QPointer<QTextDocument> document_;
    int revision_;
    Link link_;
};

// A text browser: read-only text, its document read in reading order, with
// its links after the browser's own widgets among its children.
class BrowserAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit BrowserAccessible(QTextBrowser *browser)
        : QAccessibleWidget(browser, QAccessible::EditableText)
    { }
    ~BrowserAccessible() override { dropLinks(); }
    BrowserAccessible(const BrowserAccessible &) = delete;
    BrowserAccessible &operator=(const BrowserAccessible &) = delete;

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(links().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto &all = links();
        return std::size_t(index - widgets) < all.size() ? all[std::size_t(index - widgets)] : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto &all = links();
        const auto found = std::find(all.begin(), all.end(), child);
        if (found != all.end())
            return QAccessibleWidget::childCount() + int(found - all.begin());
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *focusChild() const override
    {
        for (LinkAccessible *link : links()) {
            if (link->hasKeyboard())
                return link;
        }
        return QAccessibleWidget::focusChild();
    }

    // The text, over the document.
    QString text(int startOffset, int endOffset) const override
    {
        return readableText(browser()->document(), startOffset, endOffset);
    }
    int characterCount() const override { return browser()->document()->characterCount() - 1; }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(position);
        browser()->setTextCursor(cursor);
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        const QTextCursor cursor = browser()->textCursor();
        const bool any = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = any ? cursor.selectionStart() : 0;
        *endOffset = any ? cursor.selectionEnd() : 0;
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            setCursorPosition(cursorPosition());
    }
    QRect characterRect(int offset) const override { return ::characterRect(browser(), offset); }
    int offsetAtPoint(const QPoint &point) const override
    {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(startIndex);
        QRect rect = browser()->cursorRect(cursor);
        cursor.setPosition(endIndex);
        rect |= browser()->cursorRect(cursor);
        if (rect.top() < 0 || rect.bottom() > browser()->viewport()->height()) {
            QScrollBar *bar = browser()->verticalScrollBar();
            bar->setValue(bar->value() + rect.top());
        }
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QTextBrowser *browser() const { return static_cast<QTextBrowser *>(widget()); }

    // The links of the document shown, found again once it reads otherwise.
    const std::vector<LinkAccessible *> &links() const
    {
        QTextDocument *document = browser()->document();
        if (document != document_ || document->revision() != revision_) {
            dropLinks();
            document_ = document;
            revision_ = document->revision();
            for (const Link &link : linksOf(document)) {
                auto *accessible = new LinkAccessible(browser(), link);
                ids_.push_back(QAccessible::registerAccessibleInterface(accessible));
                links_.push_back(accessible);
            }
        }
        return links_;
    }

    // The cache of interfaces owns them; one it deleted already is skipped.
    void dropLinks() const
    {
        for (const QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
        links_.clear();
    }

    mutable QPointer<QTextDocument> document_;
    mutable int revision_ = -1;
    mutable std::vector<LinkAccessible *> links_;
    mutable std::vector<QAccessible::Id> ids_;
};

// A progress bar: its value, and a name from its dialog when it has none.
class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressBarAccessible(QProgressBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *dialog = qobject_cast<const QProgressDialog *>(widget()->parentWidget()))
                return dialog->labelText();
            return widget()->window()->windowTitle();
        }
        if (t == QAccessible::Value)
            return bar()->text();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }
    void setCurrentValue(const QVariant &) override { }

private:
    QProgressBar *bar() const { return static_cast<QProgressBar *>(widget()); }
};

// The clear button a text field shows while it holds text.
class ClearButtonAccessible : public QAccessibleWidget
{
public:
    explicit ClearButtonAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Очистить поле");
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<QToolButton *>(widget())->click();
    }
};

// A picture no name says anything of.
bool isDecoration(const QObject *object)
{
    const auto *label = qobject_cast<const QLabel *>(object);
    return label && label->accessibleName().isEmpty() && !label->pixmap().isNull();
}

// A plain widget holding pictures that are decoration: its children without them.
class DecoratedAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto children = shown();
        return index >= 0 && std::size_t(index) < children.size() ? children[std::size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto children = shown();
        const auto found = std::find(children.begin(), children.end(), child);
        return found == children.end() ? -1 : int(found - children.begin());
    }

private:
    std::vector<QAccessibleInterface *> shown() const
    {
        std::vector<QAccessibleInterface *> children;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface *child = QAccessibleWidget::child(i);
            if (child && !isDecoration(child->object()))
                children.push_back(child);
        }
        return children;
    }
};

// Asked from the most derived class of `object` up, before Qt's own.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QTextBrowser"))
        return new BrowserAccessible(static_cast<QTextBrowser *>(widget));
    if (className == QLatin1String("QProgressBar"))
        return new ProgressBarAccessible(static_cast<QProgressBar *>(widget));
    if (className == QLatin1String("QToolButton") && qobject_cast<QLineEdit *>(widget->parentWidget()))
        return new ClearButtonAccessible(static_cast<QToolButton *>(widget));
    // A plain widget holding decoration: the main window's grid area, the
    // reading window.
    if (className == QLatin1String("QWidget")) {
        const QObjectList &children = widget->children();
        if (std::any_of(children.begin(), children.end(), isDecoration))
            return new DecoratedAccessible(widget);
    }
    return nullptr;
}

} // namespace

namespace AccessibleWidgets {

void install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void notifyKeyboardPlace(QTextBrowser *browser)
{
    if (!QAccessible::isActive() || !browser->hasFocus())
        return;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(browser);
    if (!accessible)
        return;
    QAccessibleInterface *focus = accessible->focusChild();
    QAccessibleEvent event(focus ? focus : accessible, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace AccessibleWidgets
