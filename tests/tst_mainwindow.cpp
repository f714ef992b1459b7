// The main window and the reading window driven through their real controls, by object name.
#include "BoxWatcher.h"
#include "Controls.h"
#include "app/Application.h"
#include "readings/ReadingTexts.h"
#include "ui/DateEdit.h"
#include "ui/Look.h"
#include "ui/Panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

QString entry(int i)
{
    const std::string_view e = tess::Entry(i);
    return QString::fromUtf8(e.data(), qsizetype(e.size()));
}

QString joined(int i, int n)
{
    return QString::fromStdString(tess::Joined(i, n));
}

// What a person sees of the main window's state.
struct Screen
{
    QStringList cells;
    QList<bool> cellsEnabled;
    QString destiny, birth;
    QStringList enabledButtons;
    bool operator==(const Screen &) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Application> w;
    std::unique_ptr<BoxWatcher> boxes;

    template<class T = QWidget>
    T *find(const char *name)
    {
        return control<T>(w->mainWindow, name);
    }
    Panel *cell(int d) { return find<Panel>(qPrintable(QString("Number%1").arg(d))); }
    DateEdit *date() { return find<DateEdit>("Date"); }

    Screen screen()
    {
        Screen s;
        for (int d = 1; d <= 9; ++d) {
            s.cells << cell(d)->caption();
            s.cellsEnabled << cell(d)->isEnabled();
        }
        s.destiny = find<Panel>("NDoom")->caption();
        s.birth = find<Panel>("NBirth")->caption();
        for (QAbstractButton *b : w->mainWindow.findChildren<QAbstractButton *>())
            if (b->window() == &w->mainWindow && !b->objectName().startsWith("qt_") && b->isEnabled())
                s.enabledButtons << b->objectName();
        s.enabledButtons.sort();
        return s;
    }

    void typeDate(const QString &digits)
    {
        date()->setFocus();
        date()->selectAll();
        QTest::keyClicks(date(), digits);
    }

    void make(const QString &digits)
    {
        typeDate(digits);
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
    }

    // A half-filled year: the last digit rubbed out.
    void halfFillYear()
    {
        date()->setFocus();
        QTest::keyClick(date(), Qt::Key_End);
        QTest::keyClick(date(), Qt::Key_Backspace);
        QCOMPARE(date()->dateText(), "25.05.198 ");
    }

    // Nothing was said about the date field: no rejection, no message box.
    void verifyNothingReported(QSignalSpy &rejected)
    {
        QVERIFY(!rejected.wait(50));
        QVERIFY(boxes->texts.isEmpty());
    }

    // Escape abandons the edit: the field holds the date it had before.
    void abandonEdit()
    {
        QTest::keyClick(date(), Qt::Key_Escape);
        QCOMPARE(date()->dateText(), "25.05.1983");
    }

    // The colour a cell is drawn in: a pixel inside its frame, clear of its caption.
    QColor colorOf(int d) { return cell(d)->grab().toImage().pixelColor(4, 4); }

    // The colours of the nine cells, and the colours they have with the
    // cells of `lit` highlighted and the others not.
    QList<QColor> colours()
    {
        QList<QColor> c;
        for (int d = 1; d <= 9; ++d)
            c << colorOf(d);
        return c;
    }
    static QList<QColor> lit(const QList<int> &digits)
    {
        QList<QColor> c(9, Look::cellColor());
        for (int d : digits)
            c[d - 1] = QColor(166, 202, 240);
        return c;
    }

    // Moves the mouse onto `widget`; two moves, since a move to where the
    // mouse already is produces no event.
    void hover(const char *name, QPoint at = QPoint(3, 3))
    {
        QWidget *widget = find(name);
        QTest::mouseMove(widget, at + QPoint(1, 1));
        QTest::mouseMove(widget, at);
    }

public slots:
    void ignoreUrl(const QUrl &) { }

private slots:
    void initTestCase() { Application::setUp(*qApp); }

    void init()
    {
        boxes = std::make_unique<BoxWatcher>();
        w = std::make_unique<Application>();
        w->mainWindow.show();
        w->startWindow.close();
        QVERIFY(QTest::qWaitForWindowActive(&w->mainWindow));
    }

    void cleanup()
    {
        w.reset();
        boxes.reset();
    }

    void startUp()
    {
        QCOMPARE(w->mainWindow.windowTitle(), "Система Тессариона");
        QCOMPARE(w->mainWindow.centralWidget()->size(), QSize(506, 289));
        QCOMPARE(date()->dateText(), "25.05.1983");
        const Screen s = screen();
        QCOMPARE(s.enabledButtons, QStringList {"Make"});
        QCOMPARE(s.cells, QStringList(9, QString()));
        QCOMPARE(s.cellsEnabled, QList<bool>(9, false));
        QVERIFY(s.destiny.isEmpty() && s.birth.isEmpty());
        QVERIFY(!w->readingWindow.isVisible());
    }

    void makeAndNew_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("destiny");
        QTest::addColumn<QString>("birth");
        QTest::newRow("25.05.1983") << "25051983" << QStringList {"111", "22", "333", "", "55", "6", "", "8", "99"}
                                    << "336"
                                    << "2911";
        QTest::newRow("40.01.2000") << "40012000" << QStringList {"1", "2", "3", "4", "5", "", "77", "", ""} << "77"
                                    << "25530";
    }

    void makeAndNew()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, cells);
        QFETCH(QString, destiny);
        QFETCH(QString, birth);

        const Screen ready = screen();
        make(typed);
        QVERIFY(boxes->texts.isEmpty());
        const Screen computed = screen();
        QCOMPARE(computed.cells, cells);
        QCOMPARE(computed.cellsEnabled, QList<bool>(9, true));
        QCOMPARE(computed.destiny, destiny);
        QCOMPARE(computed.birth, birth);
        QCOMPARE(computed.enabledButtons, (QStringList {"BtmCol1", "BtmCol2", "BtmCol3", "BtmDiag1", "BtmDiag2",
                                                        "BtmSt1", "BtmSt2", "BtmSt3", "New"}));

        // Editing the date after Make changes nothing until New and Make.
        typeDate("01011900");
        QCOMPARE(screen(), computed);

        QTest::mouseClick(find<QPushButton>("New"), Qt::LeftButton);
        QCOMPARE(screen(), ready);
        make(typed);
        QCOMPARE(screen(), computed);
    }

    // A blank position fails with the conversion error, changes nothing,
    // and the corrected date then gives the right grid.
    void blankDayThenRetry()
    {
        date()->setFocus();
        QTest::keyClick(date(), Qt::Key_Home);
        QTest::keyClick(date(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(date(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(date(), Qt::Key_Delete);
        QCOMPARE(date()->dateText(), "  .05.1983");

        const Screen before = screen();
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
        QCOMPARE(boxes->texts, QStringList {"' ' is not a valid integer value."});
        QCOMPARE(screen(), before);

        QTest::keyClick(date(), Qt::Key_Home);
        QTest::keyClicks(date(), "25");
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
        QCOMPARE(boxes->texts.size(), 1);
        QCOMPARE(screen().cells, (QStringList {"111", "22", "333", "", "55", "6", "", "8", "99"}));
        QCOMPARE(screen().destiny, "336");
    }

    void enterPressesMake()
    {
        date()->setFocus();
        QTest::keyClick(date(), Qt::Key_Return);
        QCOMPARE(find<Panel>("NDoom")->caption(), "336");
        // Make is disabled now: Enter does nothing more.
        QTest::keyClick(date(), Qt::Key_Return);
        QCOMPARE(cell(1)->caption(), "111");
    }

    void dateFieldChecksItselfOnLeaving()
    {
        halfFillYear();

        QSignalSpy rejected(date(), &DateEdit::invalidInputRejected);
        find<QPushButton>("Make")->setFocus(Qt::TabFocusReason);
        QVERIFY(rejected.wait(1000));
        QCOMPARE(boxes->texts, QStringList {"Invalid input value.  Use escape key to abandon changes."});
        QTRY_COMPARE(QApplication::focusWidget(), date());

        abandonEdit();
        find<QPushButton>("Make")->setFocus(Qt::TabFocusReason);
        QVERIFY(!rejected.wait(100));
        QCOMPARE(boxes->texts.size(), 1);
    }

    // Clicking Make with the year half-typed reports the field's error alone
    // and calculates nothing.
    void makeClickedFromAHalfFilledField()
    {
        halfFillYear();
        QSignalSpy rejected(date(), &DateEdit::invalidInputRejected);
        const Screen before = screen();
        QTest::mouseClick(find<QPushButton>("Make"), Qt::LeftButton);
        QVERIFY(rejected.count() == 1 || rejected.wait(1000));
        QCOMPARE(boxes->texts, QStringList {"Invalid input value.  Use escape key to abandon changes."});
        QCOMPARE(screen(), before);
        QTRY_COMPARE(QApplication::focusWidget(), date());
    }

    void enterWithAHalfFilledYear()
    {
        halfFillYear();
        const Screen before = screen();
        QSignalSpy rejected(date(), &DateEdit::invalidInputRejected);
        QTest::keyClick(date(), Qt::Key_Return);
        QVERIFY(rejected.count() == 1 || rejected.wait(1000));
        QCOMPARE(boxes->texts, QStringList {"Invalid input value.  Use escape key to abandon changes."});
        QCOMPARE(screen(), before);
        QTRY_COMPARE(QApplication::focusWidget(), date());
        // The edit is still the one Escape abandons.
        abandonEdit();
    }

    // Going to a menu or another window and coming back is not leaving the
    // field: nothing is reported on the way, and the field still knows the
    // edit, for its check on leaving and for Escape.
    void dateFieldKeepsItsEditAwayAndBack_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("menu opened with the mouse") << "menu";
        QTest::newRow("menu bar reached with Alt") << "Alt";
        QTest::newRow("another window") << "window";
    }

    void dateFieldKeepsItsEditAwayAndBack()
    {
        QFETCH(QString, away);
        halfFillYear();
        QSignalSpy rejected(date(), &DateEdit::invalidInputRejected);
        auto *menuBar = find<QMenuBar>("MainMenu1");
        if (away == "menu") {
            QMenu *help = find<QMenu>("BtmHelpMenu");
            QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(help->menuAction()).center());
            QTRY_VERIFY(help->isVisible());
            QTest::keyClick(help, Qt::Key_Escape);
            QTRY_VERIFY(!help->isVisible());
            if (QApplication::focusWidget() == menuBar)
                QTest::keyClick(menuBar, Qt::Key_Escape);
            // The offscreen platform gives the popup the window's activation.
            w->mainWindow.activateWindow();
        } else if (away == "Alt") {
            QTest::keyClick(date(), Qt::Key_Alt, Qt::AltModifier);
            QTRY_COMPARE(QApplication::focusWidget(), menuBar);
            QTest::keyClick(menuBar, Qt::Key_Escape);
        } else {
            w->readingWindow.showReading("away", "");
            QTRY_COMPARE(QApplication::activeWindow(), &w->readingWindow);
            w->mainWindow.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &w->mainWindow);
        }
        QTRY_COMPARE(QApplication::focusWidget(), date());
        verifyNothingReported(rejected);

        find<QPushButton>("Make")->setFocus(Qt::TabFocusReason);
        QVERIFY(rejected.wait(1000));
        QCOMPARE(boxes->texts, QStringList {"Invalid input value.  Use escape key to abandon changes."});
        QTRY_COMPARE(QApplication::focusWidget(), date());
        abandonEdit();
    }

    // A click on a cell, a number panel or a link leaves the keyboard in the
    // date field: a half-filled year is not reported, and the field still
    // knows the edit.
    void clicksLeaveTheKeyboard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("cell") << "Number1";
        QTest::newRow("number panel") << "NDoom";
        QTest::newRow("link") << "Label7";
    }

    void clicksLeaveTheKeyboard()
    {
        QFETCH(QString, control);
        QDesktopServices::setUrlHandler("https", this, "ignoreUrl");
        make("25051983");
        halfFillYear();
        QSignalSpy rejected(date(), &DateEdit::invalidInputRejected);
        QTest::mouseClick(find(qPrintable(control)), Qt::LeftButton, {}, QPoint(5, 5));
        QDesktopServices::unsetUrlHandler("https");
        verifyNothingReported(rejected);
        QCOMPARE(w->mainWindow.focusWidget(), date());
        if (control == "Number1") {
            QCOMPARE(w->readingWindow.windowTitle(), "Цифра 1 - Лидерские качества");
            // Back from the reading, the field still holds the edit.
            QTest::keyClick(w->readingWindow.textArea(), Qt::Key_Escape);
            QVERIFY(!w->readingWindow.isVisible());
            w->mainWindow.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &w->mainWindow);
        }
        abandonEdit();
    }

    // Enter presses the push button or line button the keyboard is on, as
    // Space does.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const char *name : {"Make", "New", "BtmCol2", "BtmDiag1", "Close"}) {
            QTest::newRow(qPrintable(QString("%1, Return").arg(name))) << name << int(Qt::Key_Return);
            QTest::newRow(qPrintable(QString("%1, Enter").arg(name))) << name << int(Qt::Key_Enter);
            QTest::newRow(qPrintable(QString("%1, Space").arg(name))) << name << int(Qt::Key_Space);
        }
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        if (button != "Make")
            make("25051983");
        if (button == "Close")
            QTest::mouseClick(cell(1), Qt::LeftButton);
        QAbstractButton *target = button == "Close" ? w->readingWindow.findChild<QPushButton *>("Close")
                                                    : find<QAbstractButton>(qPrintable(button));
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        target->window()->activateWindow();
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(clicked.count(), 1);
    }

    void escapeClosesTheReadingWindow()
    {
        make("25051983");
        QTest::mouseClick(cell(1), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), &w->readingWindow);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->readingWindow.isVisible());
        // Hidden as by its close box: the next reading shows it again.
        QTest::mouseClick(cell(2), Qt::LeftButton);
        QVERIFY(w->readingWindow.isVisible());
    }

    // Qt's own texts are Russian, as the program's are.
    void textFieldMenusInRussian_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("date field") << "Date";
        QTest::newRow("reading text") << "ShowInfo";
    }

    void textFieldMenusInRussian()
    {
        QFETCH(QString, field);
        std::unique_ptr<QMenu> menu;
        if (field == "Date")
            menu.reset(date()->createStandardContextMenu());
        else
            menu.reset(w->readingWindow.textArea()->createStandardContextMenu());
        QStringList texts;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                texts << a->text().remove('&').section('\t', 0, 0);
        }
        QCOMPARE(texts, (QStringList {"Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
                                      "Удалить", "Выделить всё"}));
    }

    void readings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("cell 1, count 3") << "25051983"
                                         << "Number1"
                                         << "Цифра 1 - Лидерские качества" << entry(2);
        QTest::newRow("empty cell 7") << "25051983"
                                      << "Number7"
                                      << "Цифра 7 - Благосклонность \"природы\"" << entry(35);
        QTest::newRow("cell 9, count 10") << "99999999"
                                          << "Number9"
                                          << "Цифра 9 - Память" << entry(53);
        QTest::newRow("row 1") << "25051983"
                               << "BtmSt1"
                               << "Целеустремленность" << joined(67, 2);
        QTest::newRow("column 1") << "25051983"
                                  << "BtmCol1"
                                  << "Самооценка" << entry(97);
        QTest::newRow("diagonal 1")
            << "25051983"
            << "BtmDiag1"
            << "Духовность"
            << "Перегрузка качества, что чаще всего приводит к фанатизму человека и идолопоклонству, когда все "
               "человеческие нормы начинают искажаться до неузнаваемости, принимая свою полную противоположность, "
               "что больше напоминает бездуховность, чем божественное начало.";
        QTest::newRow("column 3") << "25051983"
                                  << "BtmCol3"
                                  << "Талант"
                                  << "Есть природный талант, его необходимо раскрывать";
        QTest::newRow("column 3, total 11")
            << "99899999"
            << "BtmCol3"
            << "Талант"
            << "Много различных природных талантов, но каждый из них очень мал (почти нет)";
    }

    void readings()
    {
        QFETCH(QString, typed);
        QFETCH(QString, control);
        QFETCH(QString, title);
        QFETCH(QString, text);

        make(typed);
        // A reading shown before must not survive under the new title.
        QTest::mouseClick(find<QToolButton>("BtmSt2"), Qt::LeftButton);
        QWidget *target = find(qPrintable(control));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QVERIFY(w->readingWindow.isVisible());
        QCOMPARE(w->readingWindow.windowTitle(), title);
        QCOMPARE(w->readingWindow.textArea()->toPlainText(), text);
        QVERIFY(boxes->texts.isEmpty());
    }

    void cellsAnswerTheKeyboardAndAssistiveTools()
    {
        make("25051983");
        cell(3)->setFocus();
        QTest::keyClick(cell(3), Qt::Key_Space);
        QCOMPARE(w->readingWindow.windowTitle(), "Цифра 3 - Связь с информационным полем");

        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(cell(1));
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), "Цифра 1: три, Лидерские качества");
        QVERIFY(a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w->readingWindow.windowTitle(), "Цифра 1 - Лидерские качества");
        QCOMPARE(QAccessible::queryAccessibleInterface(find("Label7"))->role(), QAccessible::Link);
    }

    void tabOrder()
    {
        make("25051983");
        date()->setFocus(Qt::TabFocusReason);
        QStringList order;
        for (int i = 0; i < 23; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order,
                 (QStringList {"New",     "NDoom",   "NBirth",   "Number1",  "Number2", "Number3", "Number4", "Number5",
                               "Number6", "Number7", "Number8",  "Number9",  "BtmCol1", "BtmCol2", "BtmCol3", "BtmSt1",
                               "BtmSt2",  "BtmSt3",  "BtmDiag1", "BtmDiag2", "Label6",  "Label7",  "Date"}));
    }

    void highlighting()
    {
        // Disabled line buttons take no mouse moves.
        hover("BtmDiag1");
        QCOMPARE(colours(), lit({}));

        make("25051983");
        hover("BtmDiag1");
        QCOMPARE(colours(), lit({1, 5, 9}));
        hover("BtmSt2");
        QCOMPARE(colours(), lit({1, 2, 5, 8, 9}));
        // Moving over a cell is not crossing the background.
        hover("Number4");
        QCOMPARE(colours(), lit({1, 2, 5, 8, 9}));
        hover("Image1");
        QCOMPARE(colours(), lit({}));

        // New keeps the colours until the background is crossed.
        hover("BtmCol3");
        QTest::mouseClick(find<QPushButton>("New"), Qt::LeftButton);
        QCOMPARE(colours(), lit({7, 8, 9}));
        hover("Image1");
        QCOMPARE(colours(), lit({}));
    }

    // Each line button lights exactly its line's three cells, and crossing
    // the background gives all nine their own colour back.
    void hoverLightsItsLine_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("cells");
        QTest::newRow("row 1") << "BtmSt1" << QList<int> {1, 4, 7};
        QTest::newRow("row 2") << "BtmSt2" << QList<int> {2, 5, 8};
        QTest::newRow("row 3") << "BtmSt3" << QList<int> {3, 6, 9};
        QTest::newRow("column 1") << "BtmCol1" << QList<int> {1, 2, 3};
        QTest::newRow("column 2") << "BtmCol2" << QList<int> {4, 5, 6};
        QTest::newRow("column 3") << "BtmCol3" << QList<int> {7, 8, 9};
        QTest::newRow("diagonal 1") << "BtmDiag1" << QList<int> {1, 5, 9};
        QTest::newRow("diagonal 2") << "BtmDiag2" << QList<int> {3, 5, 7};
    }

    void hoverLightsItsLine()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, cells);
        make("25051983");
        QCOMPARE(colours(), lit({}));
        hover(qPrintable(button));
        QCOMPARE(colours(), lit(cells));
        hover("Image1");
        QCOMPARE(colours(), lit({}));
    }

    void readingWindowPlace()
    {
        // Centred over the main window the first time, clamped to the screen's origin.
        w->mainWindow.move(-300, 40);
        make("25051983");
        QTest::mouseClick(cell(1), Qt::LeftButton);
        // Both windows' outer sizes, frames included.
        const QRect main = w->mainWindow.frameGeometry();
        const QRect first = w->readingWindow.frameGeometry();
        QVERIFY(first.height() > w->readingWindow.height());
        QCOMPARE(first.left(), 0);
        QCOMPARE(first.top(), main.top() + (main.height() - first.height()) / 2);
        QCOMPARE(w->readingWindow.size(), QSize(321, 144));

        // Then it keeps its place: after another reading, after being
        // moved, after its close box, and after New.
        w->readingWindow.move(30, 50);
        QTest::mouseClick(find<QToolButton>("BtmSt1"), Qt::LeftButton);
        QCOMPARE(w->readingWindow.pos(), QPoint(30, 50));
        w->readingWindow.close();
        QVERIFY(!w->readingWindow.isVisible());
        QTest::mouseClick(cell(2), Qt::LeftButton);
        QVERIFY(w->readingWindow.isVisible());
        QCOMPARE(w->readingWindow.pos(), QPoint(30, 50));
        QTest::mouseClick(find<QPushButton>("New"), Qt::LeftButton);
        QVERIFY(w->readingWindow.isVisible());

        QTest::mouseClick(w->readingWindow.findChild<QPushButton *>("Close"), Qt::LeftButton);
        QVERIFY(!w->readingWindow.isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
