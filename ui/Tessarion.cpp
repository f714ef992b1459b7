// The main window. It keeps the grid it shows and draws it into the cells
// Number1 ... Number9 and the number panels.
#include "Tessarion.h"

#include "CardIndex.h"
#include "DateEdit.h"
#include "Desktop.h"
#include "ErrorBox.h"
#include "HelpFile.h"
#include "Information.h"
#include "Look.h"
#include "Panel.h"
#include "ReportWindow.h"
#include "readings/Readings.h"
#include "ui_Tessarion.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

using tess::LineId;

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString mailAddress()
{
    return QStringLiteral(TESSARION_MAIL);
}

} // namespace

TMain::TMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TMain>())
{
    setPalette(Look::palette());
    ui->setupUi(this);
    lines_ = {
        {LineId::Row1, ui->BtmSt1, &TMain::BtmSt1Click, &TMain::BtmSt1MouseMove},
        {LineId::Row2, ui->BtmSt2, &TMain::BtmSt2Click, &TMain::BtmSt2MouseMove},
        {LineId::Row3, ui->BtmSt3, &TMain::BtmSt3Click, &TMain::BtmSt3MouseMove},
        {LineId::Column1, ui->BtmCol1, &TMain::BtmCol1Click, &TMain::BtmCol1MouseMove},
        {LineId::Column2, ui->BtmCol2, &TMain::BtmCol2Click, &TMain::BtmCol2MouseMove},
        {LineId::Column3, ui->BtmCol3, &TMain::BtmCol3Click, &TMain::BtmCol3MouseMove},
        {LineId::Diagonal1, ui->BtmDiag1, &TMain::BtmDiag1Click, &TMain::BtmDiag1MouseMove},
        {LineId::Diagonal2, ui->BtmDiag2, &TMain::BtmDiag2Click, &TMain::BtmDiag2MouseMove},
    };

    ui->Label6->setCaption(QStringLiteral("MailTo:") + mailAddress());
    ui->Label6->adjustSize();
    for (int d = 1; d <= 9; ++d)
        cell(d)->setColor(normalCellColor());

    describeForAssistiveTools();
    connectHandlers();

    // The client area below the menu bar is fixed; the window sits centred on the desktop.
    ui->centralwidget->setFixedSize(ui->centralwidget->size());
    adjustSize();
    setFixedSize(sizeHint());
    Desktop::acceptSizesFromTheDesktop(this);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TMain::~TMain() = default;

QColor TMain::normalCellColor()
{
    return Look::palette().color(QPalette::Active, QPalette::Button);
}

QColor TMain::highlightColor()
{
    return QColor(166, 202, 240);
}

void TMain::describeForAssistiveTools()
{
    for (int d = 1; d <= 9; ++d)
        cell(d)->setAccessibleDescription(fromUtf8(tess::DigitReading(d, 0).title));
    // A line button showing a digit is named by its line's title; one
    // showing a word is named by the word and described by the title.
    for (const LineControls &l : lines_) {
        const QString title = fromUtf8(tess::Line(l.line).title);
        if (qobject_cast<QToolButton *>(l.button))
            l.button->setAccessibleName(title);
        else
            l.button->setAccessibleDescription(title);
    }
}

void TMain::connectHandlers()
{
    ErrorBox::connectGuarded(ui->Make, &QPushButton::clicked, this, &TMain::MakeClick);
    ErrorBox::connectGuarded(ui->New, &QPushButton::clicked, this, &TMain::NewClick);
    // Enter in the date field presses Make while Make can be pressed.
    connect(ui->Date, &QLineEdit::returnPressed, this, [this] {
        if (ui->Make->isEnabled())
            ui->Make->click();
    });

    constexpr void (TMain::*cellClicks[])() = {
        &TMain::Number1Click, &TMain::Number2Click, &TMain::Number3Click, &TMain::Number4Click, &TMain::Number5Click,
        &TMain::Number6Click, &TMain::Number7Click, &TMain::Number8Click, &TMain::Number9Click,
    };
    for (int d = 1; d <= 9; ++d)
        ErrorBox::connectGuarded(cell(d), &Panel::clicked, this, cellClicks[d - 1]);

    for (const LineControls &l : lines_) {
        ErrorBox::connectGuarded(l.button, &QAbstractButton::clicked, this, l.click);
        l.button->installEventFilter(this);
    }
    ui->Image1->installEventFilter(this);

    ErrorBox::connectGuarded(ui->BtmReport, &QAction::triggered, this, &TMain::BtmReportClick);
    ErrorBox::connectGuarded(ui->BtmSave, &QAction::triggered, this, &TMain::BtmSaveClick);
    ErrorBox::connectGuarded(ui->BtmCards, &QAction::triggered, this, &TMain::BtmCardsClick);
    ErrorBox::connectGuarded(ui->BtmExit, &QAction::triggered, this, &TMain::BtmExitClick);
    ErrorBox::connectGuarded(ui->BtmHelp, &QAction::triggered, this, &TMain::BtmHelpClick);
    ErrorBox::connectGuarded(ui->BtmAbout, &QAction::triggered, this, &TMain::BtmAboutClick);
    ErrorBox::connectGuarded(ui->Label6, &Panel::clicked, this, &TMain::Label6Click);
    ErrorBox::connectGuarded(ui->Label7, &Panel::clicked, this, &TMain::Label7Click);
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    // A line button answers Enter as it answers Space.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            for (const LineControls &l : lines_) {
                if (watched == l.button) {
                    l.button->click();
                    return true;
                }
            }
        }
    }
    // Disabled controls take no mouse moves.
    if (event->type() == QEvent::MouseMove && static_cast<QWidget *>(watched)->isEnabled()) {
        if (watched == ui->Image1) {
            BackMouseMove();
        } else {
            for (const LineControls &l : lines_) {
                if (watched == l.button)
                    (this->*l.mouseMove)();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

Panel *TMain::cell(int digit) const
{
    Panel *const cells[] = {ui->Number1, ui->Number2, ui->Number3, ui->Number4, ui->Number5,
                            ui->Number6, ui->Number7, ui->Number8, ui->Number9};
    return cells[digit - 1];
}

// Draws the grid kept (or an empty one) into the cells and number panels,
// and enables what the state allows.
void TMain::showResult()
{
    const bool computed = result_.has_value();
    for (int d = 1; d <= 9; ++d) {
        cell(d)->setCaption(computed ? QString::fromStdString(result_->caption(d)) : QString());
        cell(d)->setEnabled(computed);
    }
    ui->NBirth->setCaption(computed ? QString::fromStdString(result_->birth) : QString());
    ui->NDoom->setCaption(computed ? QString::fromStdString(result_->destiny) : QString());
    for (const LineControls &l : lines_)
        l.button->setEnabled(computed);
    ui->New->setEnabled(computed);
    ui->Make->setEnabled(!computed);
    ui->BtmReport->setEnabled(computed);
    ui->BtmSave->setEnabled(computed);
}

void TMain::MakeClick()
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

void TMain::NewClick()
{
    result_.reset();
    reportName_.clear();
    showResult();
}

void TMain::showDigitReading(int digit)
{
    const tess::Reading reading = tess::DigitReading(digit, result_ ? result_->count(digit) : 0);
    Numeral->ShowReading(fromUtf8(reading.title), QString::fromStdString(reading.text));
}

void TMain::showLineReading(LineId line)
{
    const tess::Reading reading = tess::LineReading(line, result_ ? result_->total(line) : 0);
    Numeral->ShowReading(fromUtf8(reading.title), QString::fromStdString(reading.text));
}

void TMain::Number1Click()
{
    showDigitReading(1);
}
void TMain::Number2Click()
{
    showDigitReading(2);
}
void TMain::Number3Click()
{
    showDigitReading(3);
}
void TMain::Number4Click()
{
    showDigitReading(4);
}
void TMain::Number5Click()
{
    showDigitReading(5);
}
void TMain::Number6Click()
{
    showDigitReading(6);
}
void TMain::Number7Click()
{
    showDigitReading(7);
}
void TMain::Number8Click()
{
    showDigitReading(8);
}
void TMain::Number9Click()
{
    showDigitReading(9);
}

void TMain::BtmSt1Click()
{
    showLineReading(LineId::Row1);
}
void TMain::BtmSt2Click()
{
    showLineReading(LineId::Row2);
}
void TMain::BtmSt3Click()
{
    showLineReading(LineId::Row3);
}
void TMain::BtmCol1Click()
{
    showLineReading(LineId::Column1);
}
void TMain::BtmCol2Click()
{
    showLineReading(LineId::Column2);
}
void TMain::BtmCol3Click()
{
    showLineReading(LineId::Column3);
}
void TMain::BtmDiag1Click()
{
    showLineReading(LineId::Diagonal1);
}
void TMain::BtmDiag2Click()
{
    showLineReading(LineId::Diagonal2);
}

void TMain::highlightLine(LineId line)
{
    for (const int d : tess::Line(line).cells)
        cell(d)->setColor(highlightColor());
    Highlighted = 1;
}

void TMain::BtmSt1MouseMove()
{
    highlightLine(LineId::Row1);
}
void TMain::BtmSt2MouseMove()
{
    highlightLine(LineId::Row2);
}
void TMain::BtmSt3MouseMove()
{
    highlightLine(LineId::Row3);
}
void TMain::BtmCol1MouseMove()
{
    highlightLine(LineId::Column1);
}
void TMain::BtmCol2MouseMove()
{
    highlightLine(LineId::Column2);
}
void TMain::BtmCol3MouseMove()
{
    highlightLine(LineId::Column3);
}
void TMain::BtmDiag1MouseMove()
{
    highlightLine(LineId::Diagonal1);
}
void TMain::BtmDiag2MouseMove()
{
    highlightLine(LineId::Diagonal2);
}

void TMain::BackMouseMove()
{
    if (Highlighted == 1) {
        for (int d = 1; d <= 9; ++d)
            cell(d)->setColor(normalCellColor());
    }
    Highlighted = 0;
}

void TMain::BtmReportClick()
{
    if (!result_)
        return;
    if (!report_)
        report_ = new TReport(this);
    report_->ShowReport(resultDate_, *result_, reportName_);
}

void TMain::openDate(const QString &date, const QString &name)
{
    if (result_)
        NewClick();
    ui->Date->setText(date);
    MakeClick();
    if (result_)
        setReportName(name);
}

TCardIndex &TMain::cards()
{
    if (!Cards) {
        Cards = new TCardIndex(this);
        connect(Cards, &TCardIndex::personOpened, this, [this](const Person &person) {
            activateWindow();
            ErrorBox::guard([&] { openDate(person.date, person.name); });
        });
    }
    return *Cards;
}

void TMain::BtmSaveClick()
{
    if (result_)
        cards().saveDate(resultDate_);
}

void TMain::BtmCardsClick()
{
    cards().showIndex();
}

void TMain::BtmExitClick()
{
    close();
}

void TMain::BtmHelpClick()
{
    if (FormHelp)
        FormHelp->showPage(TFormHelp::IndexPage);
}

void TMain::BtmAboutClick()
{
    if (FormHelp)
        FormHelp->showPage(TFormHelp::AboutPage);
}

// The desktop's answer to opening an address is not looked at.
void TMain::Label6Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mailAddress()));
}

void TMain::Label7Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(TESSARION_SITE)));
}
