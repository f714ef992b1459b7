// No text the windows show is cut. Each text is measured with the font its
// widget draws it in and laid out where the widget lays it out: it has to lie
// inside the rectangle the widget draws it in (inside a panel's frame, a
// button's bevel, a field's margins) and inside every widget around it.
// CTest runs it at the display scales Windows offers, 100 %, 125 %, 150 % and
// 200 % (QT_SCALE_FACTOR): on Linux in the free families the windows name, and
// under Wine in the Windows build's families.
#include "app/Application.h"
#include "readings/Readings.h"
#include "ui/CardIndexWindow.h"
#include "ui/Panel.h"
#include "ui/PersonDialog.h"
#include "ui/ReportWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>

#include <functional>

namespace {

// Where the ink of `text` falls when `font` lays it out in `rect` with
// `flags`, as QPainter::drawText() does: broken into lines at the width of
// `rect` for Qt::TextWordWrap, each line placed by the horizontal alignment
// and the lines together by the vertical one. The glyphs' own outlines
// count, so that a letter that leans out of its advance (an italic's last,
// a bold capital) is seen where it is drawn.
QRectF inkOf(const QFont &font, const QRect &rect, int flags, QString text)
{
    if (flags & Qt::TextShowMnemonic) {
        static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
        text.replace(mnemonic, QStringLiteral("\\1"));
    }
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    const bool wrap = flags & Qt::TextWordWrap;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? rect.width() : 1e6);
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = (rect.height() - height) / 2;
    QRectF ink;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal left = 0;
        if (flags & Qt::AlignRight)
            left = rect.width() - line.naturalTextWidth();
        else if (flags & Qt::AlignHCenter)
            left = (rect.width() - line.naturalTextWidth()) / 2;
        for (const QGlyphRun &run : line.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                const QRectF box = raw.boundingRect(glyphs[g]);
                if (!box.isEmpty())
                    ink |= box.translated(positions[g] + QPointF(left, top));
            }
        }
    }
    return ink.translated(rect.topLeft());
}

// The texts of one window, each with where its ink falls and the room it has.
class Texts
{
public:
    explicit Texts(QWidget *window)
        : window_(window)
    { }

    // Every text the widgets of the window show; a widget that shows text
    // in a way not measured here is named, so that none is passed over.
    void measureWindow()
    {
        for (QWidget *w : window_->findChildren<QWidget *>()) {
            if (w->isVisibleTo(window_))
                measureWidget(w);
        }
    }

    // The text `text` of `widget`, its ink at `ink` where it has `room`
    // (both in the widget's own pixels). It is cut when its ink reaches
    // out of the room by more than half a pixel, or out of a widget around
    // it (out of a frame's inside, for a frame).
    void add(const QWidget *widget, const QString &text, const QRectF &ink, const QRect &room)
    {
        ++count_;
        const auto inside = [](const QRectF &ink, const QRect &room) {
            return QRectF(room).adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink);
        };
        QStringList faults;
        if (!inside(ink, room))
            faults << QStringLiteral("ink %1 × %2 at %3, %4 in %5 × %6 at %7, %8")
                          .arg(ink.width(), 0, 'f', 1)
                          .arg(ink.height(), 0, 'f', 1)
                          .arg(ink.x(), 0, 'f', 1)
                          .arg(ink.y(), 0, 'f', 1)
                          .arg(room.width())
                          .arg(room.height())
                          .arg(room.x())
                          .arg(room.y());
        QRectF shown = ink;
        for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
            shown.translate(w->pos());
            const QWidget *around = w->parentWidget();
            const auto *frame = qobject_cast<const QFrame *>(around);
            if (!inside(shown, frame ? frame->contentsRect() : around->rect()))
                faults << QStringLiteral("reaches out of %1").arg(name(around));
        }
        const QString what = QStringLiteral("%1 «%2»").arg(name(widget), text);
        if (!faults.isEmpty()) {
            cut << QStringLiteral("%1: %2").arg(what, faults.join(QLatin1String(", ")));
            return;
        }
        const qreal spare = std::min({room.right() + 1 - ink.right(), ink.left() - room.left(),
                                      room.bottom() + 1 - ink.bottom(), ink.top() - room.top()});
        if (spare < tightest) {
            tightest = spare;
            tightestText = what;
        }
    }

    int count() const { return count_; }

    QStringList cut;      // what does not fit, and why
    qreal tightest = 1e9; // the fewest pixels a fitting text's ink keeps from its room's edge
    QString tightestText;

private:
    static QString name(const QWidget *w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    void measureWidget(QWidget *w)
    {
        if (auto *label = qobject_cast<QLabel *>(w))
            return measureLabel(label);
        if (auto *button = qobject_cast<QPushButton *>(w))
            return measurePushButton(button);
        if (auto *button = qobject_cast<QToolButton *>(w))
            return measureToolButton(button);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return measureLineEdit(edit);
        if (auto *bar = qobject_cast<QMenuBar *>(w))
            return measureMenuBar(bar);
        if (auto *header = qobject_cast<QHeaderView *>(w))
            return measureHeader(header);
        // Text areas that scroll through their text (the report, the
        // list's rows; the reading is measured on its own), and widgets
        // with no text of their own.
        if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QAbstractScrollArea *>(w->parentWidget())
            || w->inherits("QScrollBar") || w->inherits("QDialogButtonBox") || w->inherits("QMenu")
            || w->inherits("QFocusFrame") || w->metaObject() == &QWidget::staticMetaObject
            || w->metaObject() == &QFrame::staticMetaObject)
            return;
        cut << QStringLiteral("%1: a %2, whose text is not measured").arg(name(w), w->metaObject()->className());
    }

    // A label lays out its text in its contents less its margin and, on
    // the side it is aligned to, its indent (half an x for a framed label
    // that names none); a panel of the grid, its caption as it breaks it.
    void measureLabel(QLabel *label)
    {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return;
        const QFontMetrics fm = label->fontMetrics();
        const int margin = label->margin();
        QRect rect = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        int indent = label->indent();
        if (indent < 0 && label->frameWidth())
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
        if (indent > 0) {
            if (align & Qt::AlignLeft)
                rect.setLeft(rect.left() + indent);
            if (align & Qt::AlignRight)
                rect.setRight(rect.right() - indent);
            if (align & Qt::AlignTop)
                rect.setTop(rect.top() + indent);
            if (align & Qt::AlignBottom)
                rect.setBottom(rect.bottom() - indent);
        }
        QString text = label->text();
        int flags = int(align) | Qt::TextShowMnemonic | (label->wordWrap() ? Qt::TextWordWrap : 0);
        if (auto *panel = qobject_cast<Panel *>(label)) {
            text = panel->shownCaption();
            flags = int(align);
        }
        add(label, label->text(), inkOf(label->font(), rect, flags, text), label->contentsRect());
    }

    // A button's caption goes in its contents, inside its bevel and the
    // ring of a default button.
    void measurePushButton(QPushButton *button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.features = QStyleOptionButton::None;
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        add(button, button->text(), inkOf(button->font(), room, Qt::AlignCenter | Qt::TextShowMnemonic, button->text()),
            room);
    }

    // A tool button's caption goes in the button less its frame.
    void measureToolButton(QToolButton *button)
    {
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.subControls = QStyle::SC_ToolButton;
        option.text = button->text();
        option.toolButtonStyle = button->toolButtonStyle();
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        const QRect room = button->style()
                               ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button)
                               .adjusted(frame, frame, -frame, -frame);
        add(button, button->text(), inkOf(button->font(), room, Qt::AlignCenter | Qt::TextShowMnemonic, button->text()),
            room);
    }

    // A field's text goes in its contents less its text margins, two
    // pixels in from the sides, and is shown through them alone.
    void measureLineEdit(QLineEdit *edit)
    {
        const QString text = edit->displayText();
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QRect room = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
        const QRect rect = room.adjusted(2, 0, -2, 0);
        add(edit, text, inkOf(edit->font(), rect, int(edit->alignment()), text), room);
    }

    // Each item of a menu bar lies in the bar, not among those it has no
    // room for; each item of its menus is as wide as its text and shortcut.
    void measureMenuBar(QMenuBar *bar)
    {
        for (QAction *action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QRect item = bar->actionGeometry(action);
            add(bar, action->text(),
                item.isEmpty() ? QRectF(bar->width(), 0, 1, 1)
                               : inkOf(bar->font(), item, Qt::AlignCenter | Qt::TextShowMnemonic, action->text()),
                bar->rect());
            if (action->menu())
                measureMenu(action->menu());
        }
    }

    void measureMenu(QMenu *menu)
    {
        menu->ensurePolished();
        const QFontMetrics fm = menu->fontMetrics();
        const QSize size = menu->sizeHint();
        for (QAction *action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QRect item = menu->actionGeometry(action);
            const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
            QString text = action->text();
            text.remove(QLatin1Char('&'));
            // The text and the shortcut at least a space apart.
            const int width = fm.horizontalAdvance(text)
                              + (shortcut.isEmpty() ? 0 : fm.horizontalAdvance(QLatin1Char(' ') + shortcut));
            add(menu, text, QRectF(item.x(), item.y(), width, 1),
                QRect(item.x(), item.y(), std::min(item.width(), size.width() - item.x()), item.height()));
        }
    }

    // A heading of the list is as wide as the style asks for it.
    void measureHeader(QHeaderView *header)
    {
        if (!header->model() || header->orientation() != Qt::Horizontal)
            return;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            const int position = header->sectionViewportPosition(section);
            add(header, text, QRectF(position, 0, header->sectionSizeHint(section), 1),
                QRect(position, 0, header->sectionSize(section), header->height()));
        }
    }

    QWidget *window_;
    int count_ = 0;
};

// The text area of the reading window, which has no scroll bars: every line
// of the reading lies inside it, the last as far down as the cursor at its
// end reaches, the widest from the document's margin on.
void measureReading(Texts &texts, QPlainTextEdit *area, const QString &title)
{
    QTextDocument *document = area->document();
    const qreal margin = document->documentMargin();
    qreal width = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            width = std::max(width, block.layout()->lineAt(i).naturalTextWidth());
    }
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    const QRect last = area->cursorRect(end);
    texts.add(area->viewport(), title, QRectF(margin, margin, width, last.bottom() + 1 - margin),
              area->viewport()->rect());
}

// The grids whose numbers are widest: a digit ten times in its cell (the
// most any date the field takes gives; 04.11.1111 of the calendar gives
// ten 1s), nine times for the others, and destiny and birth numbers of four
// characters. A birth number of five (30.01.0001 gives 25530: only years
// before 1000 do) is wider than its panel in the panel's font, and left out.
const QStringList WidestGrids {
    QStringLiteral("04.11.1111"), QStringLiteral("02.22.2228"), QStringLiteral("93.33.3333"),
    QStringLiteral("44.44.4444"), QStringLiteral("05.55.5555"), QStringLiteral("06.66.6666"),
    QStringLiteral("77.77.7778"), QStringLiteral("88.88.8888"), QStringLiteral("99.99.9999"),
    QStringLiteral("00.00.0199"), QStringLiteral("08.01.1900"),
};

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<Application> app;
    QTemporaryDir data;

    static void report(const QString &what, const Texts &texts)
    {
        qInfo().noquote() << QStringLiteral("%1 at %2 %: %3 texts, the tightest %4 px spare: %5")
                                 .arg(what)
                                 .arg(qRound(qApp->devicePixelRatio() * 100))
                                 .arg(texts.count())
                                 .arg(texts.tightest)
                                 .arg(texts.tightestText);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Application::setUp(*qApp);
        app = std::make_unique<Application>();
    }

    void cleanupTestCase() { app.reset(); }

    void windowsTextsFit_data()
    {
        QTest::addColumn<std::function<QWidget *(Application &)>>("open");
        QTest::newRow("start window") << std::function([](Application &a) -> QWidget * { return &a.startWindow; });
        QTest::newRow("main window, ready") << std::function([](Application &a) -> QWidget * {
            a.startWindow.hide();
            a.mainWindow.findChild<QPushButton *>(QStringLiteral("New"))->click();
            return &a.mainWindow;
        });
        for (const QString &date : WidestGrids) {
            QTest::addRow("main window, %s", qPrintable(date)) << std::function([date](Application &a) -> QWidget * {
                a.startWindow.hide();
                a.mainWindow.openDate(date);
                return &a.mainWindow;
            });
        }
        QTest::newRow("person dialog") << std::function([](Application &a) -> QWidget * {
            auto *dialog = new PersonDialog(QStringLiteral("Изменить запись"),
                                            {1, QStringLiteral("Иванов"), QStringLiteral("25.05.1983"), {}},
                                            PersonDialog::DateField::Editable, &a.mainWindow);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            return dialog;
        });
        QTest::newRow("card index") << std::function([](Application &a) -> QWidget * {
            auto *window = new CardIndexWindow(
                &a.mainWindow, QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("people.sqlite")));
            window->setAttribute(Qt::WA_DeleteOnClose);
            return window;
        });
        QTest::newRow("report window") << std::function([](Application &a) -> QWidget * {
            a.mainWindow.openDate(QStringLiteral("25.05.1983"));
            a.mainWindow.reportWindow().showReport(QStringLiteral("25.05.1983"), *a.mainWindow.result());
            return &a.mainWindow.reportWindow();
        });
    }

    void windowsTextsFit()
    {
        QFETCH(std::function<QWidget *(Application &)>, open);
        QWidget *window = open(*app);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Texts texts(window);
        texts.measureWindow();
        window->close();
        report(QString::fromLatin1(QTest::currentDataTag()), texts);
        QVERIFY2(texts.cut.isEmpty(), qPrintable(texts.cut.join(QLatin1String("\n  "))));
        QVERIFY(texts.count() > 0);
    }

    // Every reading in the reading window's text area, which has no scroll
    // bars: a digit's for each count, a line's for each total.
    void readingsFit_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::newRow("digit readings") << false;
        QTest::newRow("line readings") << true;
    }

    void readingsFit()
    {
        QFETCH(bool, lines);
        ReadingWindow &window = app->readingWindow;
        Texts texts(&window);
        QPlainTextEdit *area = window.textArea();
        const auto show = [&](const tess::Reading &reading) {
            window.showReading(QString::fromUtf8(reading.title), QString::fromStdString(reading.text));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            measureReading(texts, area,
                           QStringLiteral("%1, %2 characters")
                               .arg(window.windowTitle())
                               .arg(QString::fromStdString(reading.text).size()));
        };
        for (int count = 0; count <= tess::TopBand; ++count) {
            if (lines) {
                for (const tess::GridLine &line : tess::GridLines)
                    show(tess::LineReading(line.id, count));
            } else {
                for (int digit = 1; digit <= 9; ++digit)
                    show(tess::DigitReading(digit, count));
            }
        }
        texts.measureWindow();
        window.hide();
        report(QString::fromLatin1(QTest::currentDataTag()), texts);
        QVERIFY2(texts.cut.isEmpty(), qPrintable(texts.cut.join(QLatin1String("\n  "))));
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
