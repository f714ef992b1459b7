// The main window. It keeps the grid it shows and draws it into the cells
// Number1 ... Number9 and the number panels.
#include "MainWindow.h"

#include "AccessibleNames.h"
#include "AccessibleWidgets.h"
#include "CardIndexWindow.h"
#include "DateEdit.h"
#include "Desktop.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "HelpWindow.h"
#include "Look.h"
#include "Panel.h"
#include "Placement.h"
#include "Program.h"
#include "ReadingWindow.h"
#include "ReportWindow.h"
#include "people/PeopleStore.h"
#include "readings/Readings.h"
#include "ui_MainWindow.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

using tess::LineId;

namespace {

QString mailAddress()
{
    return QStringLiteral(TESSARION_MAIL);
}

} // namespace

MainWindow::MainWindow(Contents contents)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setPalette(Look::palette());
    AccessibleWidgets::install();
    if (contents == Contents::Now)
        makeContents();
}

void MainWindow::makeContents()
{
    if (ui)
        return;
    ui = std::make_unique<Ui::MainWindow>();
    {
        const Fonts::PixelSizes pixelSizes;
        ui->setupUi(this);
    }
    cells_ = {ui->Number1, ui->Number2, ui->Number3, ui->Number4, ui->Number5,
              ui->Number6, ui->Number7, ui->Number8, ui->Number9};
    lineButtons_ = {{
        {LineId::Row1, ui->BtmSt1},
        {LineId::Row2, ui->BtmSt2},
        {LineId::Row3, ui->BtmSt3},
        {LineId::Column1, ui->BtmCol1},
        {LineId::Column2, ui->BtmCol2},
        {LineId::Column3, ui->BtmCol3},
        {LineId::Diagonal1, ui->BtmDiag1},
        {LineId::Diagonal2, ui->BtmDiag2},
    }};

    ui->Label6->setCaption(QStringLiteral("MailTo:") + mailAddress());
    ui->Label6->adjustSize();
    for (Panel *digitCell : cells_)
        digitCell->setColor(Look::cellColor());

    describeForAssistiveTools();
    connectHandlers();

    // The client area below the menu bar is fixed; the window sits centred on the desktop.
    ui->centralwidget->setFixedSize(ui->centralwidget->size());
    adjustSize();
    setFixedSize(sizeHint());
    Desktop::acceptSizesFromTheDesktop(this);
    Placement::centreOnScreen(this);
}

MainWindow::~MainWindow() = default;

// A screen reader reads "111" as a hundred and eleven, and the line
// buttons' faces as bare digits: every control of the grid is named by what
// it is and what it shows.
void MainWindow::describeForAssistiveTools()
{
    const auto count = [this](int digit) { return result_ ? std::optional(result_->count(digit)) : std::nullopt; };
    for (int d = 1; d <= 9; ++d)
        cell(d)->setAccessibleName(AccessibleNames::cell(d, count(d)));
    for (const auto &[line, button] : lineButtons_) {
        button->setAccessibleName(
            AccessibleNames::line(line, result_ ? std::optional(result_->total(line)) : std::nullopt));
        button->setAccessibleDescription(AccessibleNames::lineCells(line));
    }
    ui->NDoom->setAccessibleName(AccessibleNames::number(ui->Label3->text(), ui->NDoom->caption()));
    ui->NBirth->setAccessibleName(AccessibleNames::number(ui->Label2->text(), ui->NBirth->caption()));
    ui->NDoom->setAccessibleDescription(result_ ? AccessibleNames::summary(resultDate_, *result_) : QString());
}

void MainWindow::connectHandlers()
{
    ErrorBox::connectGuarded(ui->Make, &QPushButton::clicked, this, &MainWindow::calculate);
    ErrorBox::connectGuarded(ui->New, &QPushButton::clicked, this, &MainWindow::startAgain);
    // Enter in the date field presses Make while Make can be pressed.
    connect(ui->Date, &QLineEdit::returnPressed, this, [this] {
        if (ui->Make->isEnabled())
            ui->Make->click();
    });

    // A cell shows its digit's reading, a line button its line's reading.
    for (int d = 1; d <= 9; ++d)
        connect(cell(d), &Panel::clicked, this, [this, d] { ErrorBox::guard([&] { showDigitReading(d); }); });
    for (const auto &[line, button] : lineButtons_) {
        connect(button, &QAbstractButton::clicked, this,
                [this, line = line] { ErrorBox::guard([&] { showLineReading(line); }); });
        button->installEventFilter(this);
    }
    ui->Image1->installEventFilter(this);

    ErrorBox::connectGuarded(ui->BtmReport, &QAction::triggered, this, &MainWindow::openReport);
    ErrorBox::connectGuarded(ui->BtmSave, &QAction::triggered, this, &MainWindow::saveToCardIndex);
    ErrorBox::connectGuarded(ui->BtmCards, &QAction::triggered, this, &MainWindow::openCardIndex);
    connect(ui->BtmExit, &QAction::triggered, this, &QWidget::close);
    ErrorBox::connectGuarded(ui->BtmHelp, &QAction::triggered, this, &MainWindow::showHelp);
    ErrorBox::connectGuarded(ui->BtmAbout, &QAction::triggered, this, &MainWindow::showAbout);
    ErrorBox::connectGuarded(ui->Label6, &Panel::clicked, this, &MainWindow::openMailLink);
    ErrorBox::connectGuarded(ui->Label7, &Panel::clicked, this, &MainWindow::openSiteLink);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A line button answers Enter as it answers Space.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            for (const auto &[line, button] : lineButtons_) {
                if (watched == button) {
                    button->click();
                    return true;
                }
            }
        }
    }
    // Disabled controls take no mouse moves.
    if (event->type() == QEvent::MouseMove && static_cast<QWidget *>(watched)->isEnabled()) {
        if (watched == ui->Image1) {
            clearHighlight();
        } else {
            for (const auto &[line, button] : lineButtons_) {
                if (watched == button)
                    highlightLine(line);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Draws the grid kept (or an empty one) into the cells and number panels,
// and enables what the state allows.
void MainWindow::showResult()
{
    const bool computed = result_.has_value();
    for (int d = 1; d <= 9; ++d)
        cell(d)->setCaption(computed ? QString::fromStdString(result_->caption(d)) : QString());
    ui->NBirth->setCaption(computed ? QString::fromStdString(result_->birth) : QString());
    ui->NDoom->setCaption(computed ? QString::fromStdString(result_->destiny) : QString());
    // The numbers are read where the keyboard can reach them, once there are any.
    ui->NDoom->setFocusPolicy(computed ? Qt::TabFocus : Qt::NoFocus);
    ui->NBirth->setFocusPolicy(computed ? Qt::TabFocus : Qt::NoFocus);
    describeForAssistiveTools();
    // A calculation is heard: the keyboard goes to the destiny number, which
    // a screen reader reads with its description, the calculation's summary.
    // Qt 6.4 has no announcement of its own (no announcement event; Alert
    // and a notification's showing reach one bridge or none): a change of
    // focus is what each bridge passes on, AT-SPI and UI Automation alike.
    // New gives the keyboard back to the date field, where the next date is
    // typed. Both before the buttons change: Make or New, disabled with the
    // keyboard on it, would hand it to the next control first.
    if (computed)
        ui->NDoom->setFocus(Qt::OtherFocusReason);
    else
        ui->Date->setFocus(Qt::OtherFocusReason);
    for (int d = 1; d <= 9; ++d)
        cell(d)->setEnabled(computed);
    for (const auto &[line, button] : lineButtons_)
        button->setEnabled(computed);
    ui->New->setEnabled(computed);
    ui->Make->setEnabled(!computed);
    ui->BtmReport->setEnabled(computed);
    ui->BtmSave->setEnabled(computed);
}

void MainWindow::calculate()
{
    // A click that took the focus from a date field left half-filled does not
    // count: the field reports the blank and takes the focus back.
    if (ui->Date->isRejectingInput())
        return;
    // A date that cannot be converted raises here, before anything changes.
    const QString date = ui->Date->dateText();
    result_ = tess::Calculate(date.toStdString());
    resultDate_ = date;
    showResult();
}

void MainWindow::startAgain()
{
    result_.reset();
    reportName_.clear();
    showResult();
}

void MainWindow::showDigitReading(int digit)
{
    const tess::Reading reading = tess::DigitReading(digit, result_ ? result_->count(digit) : 0);
    readingWindow_->showReading(QString::fromUtf8(reading.title), QString::fromStdString(reading.text));
}

void MainWindow::showLineReading(LineId line)
{
    const tess::Reading reading = tess::LineReading(line, result_ ? result_->total(line) : 0);
    readingWindow_->showReading(QString::fromUtf8(reading.title), QString::fromStdString(reading.text));
}

void MainWindow::highlightLine(LineId line)
{
    for (const int d : tess::Line(line).cells)
        cell(d)->setColor(Look::highlightedCellColor());
    highlighted_ = true;
}

void MainWindow::clearHighlight()
{
    if (highlighted_) {
        for (Panel *digitCell : cells_)
            digitCell->setColor(Look::cellColor());
    }
    highlighted_ = false;
}

ReportWindow &MainWindow::reportWindow()
{
    if (!report_)
        report_ = new ReportWindow(this);
    return *report_;
}

void MainWindow::prepareReadingWindow()
{
    if (readingWindow_)
        readingWindow_->prepare(QString::fromStdString(tess::DigitReading(1, 1).text));
}

void MainWindow::prepareCardIndexWindow()
{
    PeopleStore::loadDriver();
    Desktop::prepareToShow(&cards());
}

void MainWindow::prepareReportWindow()
{
    // The date in the field, as it is the first report's most likely date;
    // one typed half-way is no report, and the window is laid out without one.
    const QString date = ui->Date->dateText();
    std::optional<tess::Result> grid;
    try {
        grid = tess::Calculate(date.toStdString());
    } catch (const tess::ConvertError &) { }
    reportWindow().prepare(date, grid);
}

void MainWindow::openReport()
{
    if (result_)
        reportWindow().showReport(resultDate_, *result_, reportName_);
}

void MainWindow::openDate(const QString &date, const QString &name)
{
    if (result_)
        startAgain();
    ui->Date->setText(date);
    calculate();
    if (result_)
        setReportName(name);
}

CardIndexWindow &MainWindow::cards()
{
    if (!cardIndex_) {
        cardIndex_ = new CardIndexWindow(this);
        connect(cardIndex_, &CardIndexWindow::personOpened, this, [this](const Person &person) {
            activateWindow();
            ErrorBox::guard([&] { openDate(person.date, person.name); });
        });
    }
    return *cardIndex_;
}

void MainWindow::saveToCardIndex()
{
    if (result_)
        cards().saveDate(resultDate_);
}

void MainWindow::openCardIndex()
{
    cards().showIndex();
}

void MainWindow::showHelp()
{
    if (helpWindow_)
        helpWindow_->showPage(HelpWindow::IndexPage);
}

void MainWindow::showAbout()
{
    if (helpWindow_)
        helpWindow_->showPage(HelpWindow::AboutPage);
}

// The desktop's answer to opening an address is not looked at.
void MainWindow::openMailLink()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mailAddress()));
}

void MainWindow::openSiteLink()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(TESSARION_SITE)));
}
