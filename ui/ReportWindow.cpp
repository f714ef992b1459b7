// The report window.
#include "ReportWindow.h"

#include "AccessibleWidgets.h"
#include "Desktop.h"
#include "ErrorBox.h"
#include "Look.h"
#include "Placement.h"
#include "ui_ReportWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>

ReportWindow::ReportWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::ReportWindow>())
    , mainWindow_(mainWindow)
{
    AccessibleWidgets::install();
    ui->setupUi(this);
    // The line that says where the report was saved, once it is.
    ui->Label2->hide();
    // Escape closes the window, as its close box does.
    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
    // The preview shows that it has the keyboard, which the styles of Qt
    // draw for text fields but not for a text browser: a focus frame is
    // around it while it has it.
    // (The window's controls, not `ui`, which is gone when the closing
    // window gives up the focus.)
    auto *focusFrame = new QFocusFrame(this);
    QTextBrowser *preview = ui->ShowReport;
    connect(qApp, &QApplication::focusChanged, focusFrame, [preview, focusFrame](QWidget *, QWidget *now) {
        focusFrame->setWidget(now == preview ? preview : nullptr);
    });
    // The report's grid is drawn in the program's navy on its light colours.
    setPalette(Look::palette());
    ErrorBox::connectGuarded(ui->BtmPrint, &QPushButton::clicked, this, &ReportWindow::print);
    ErrorBox::connectGuarded(ui->BtmSavePdf, &QPushButton::clicked, this, &ReportWindow::saveAsPdf);
    ErrorBox::connectGuarded(ui->BtmSaveHtml, &QPushButton::clicked, this, &ReportWindow::saveAsHtml);
    ErrorBox::connectGuarded(ui->Name, &QLineEdit::textEdited, this, &ReportWindow::makeReport);
}

// The preview lets go of the report's document, which goes first: closed as
// it goes, the preview would otherwise take its focus off a document gone.
ReportWindow::~ReportWindow()
{
    ui->ShowReport->setDocument(nullptr);
}

void ReportWindow::showReport(const QString &date, const tess::Result &grid, const QString &name)
{
    // The report is made again only when it would read otherwise: making
    // one takes most of the time the window takes to open.
    if (!report_ || date != date_ || grid != grid_ || name != ui->Name->text()) {
        date_ = date;
        grid_ = grid;
        ui->Name->setText(name);
        makeReport();
        ui->Label2->hide();
    }
    setWindowTitle(QStringLiteral("Отчёт: ") + date);
    ui->ShowReport->setAccessibleName(windowTitle());
    if (!isVisible()) {
        if (!placed_ && mainWindow_)
            placeOverMainWindow();
        placed_ = true;
        show();
    }
    Desktop::bringToFront(this);
}

void ReportWindow::prepare(const QString &date, const std::optional<tess::Result> &grid)
{
    if (grid) {
        date_ = date;
        grid_ = *grid;
        makeReport();
    }
    Placement::frameToCome(this, mainWindow_);
    Desktop::prepareToShow(this);
}

// Centred over the main window the first time, and whole on the area of its
// screen within reach, frame included; after that the window stays where it
// was put.
void ReportWindow::placeOverMainWindow()
{
    const QScreen *screen = mainWindow_->screen();
    if (!screen)
        return;
    const QMargins frame = Placement::frameToCome(this, mainWindow_);
    const QRect outer = Placement::fitted(size().grownBy(frame), mainWindow_->frameGeometry().center(),
                                          Placement::reachableArea(screen));
    setGeometry(outer.marginsRemoved(frame));
}

void ReportWindow::makeReport()
{
    auto report = std::make_unique<ReportDocument>(date_, grid_, ui->Name->text());
    ui->ShowReport->setDocument(report->document());
    report_ = std::move(report);
}

bool ReportWindow::saveTo(const QString &path, ReportDocument::Format format)
{
    if (const std::optional<QString> error = report_->save(format, path)) {
        ErrorBox::show(*error);
        return false;
    }
    // Said in the window, and heard: the keyboard goes to the line, which a
    // screen reader reads (as with the main window's calculation, a change
    // of focus is what Qt 6.4 passes on to every bridge).
    ui->Label2->setCaption(QStringLiteral("Отчёт сохранён: ") + QFileInfo(path).fileName());
    ui->Label2->setToolTip(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    ui->Label2->show();
    ui->Label2->setFocus(Qt::OtherFocusReason);
    return true;
}

QString ReportWindow::suggestedPath(ReportDocument::Format format) const
{
    // A home without a documents folder (the desktop makes it, not the
    // system) gets the report in the home folder itself, where it can be written.
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.exists())
        folder.setPath(QDir::homePath());
    return folder.filePath(QStringLiteral("tessarion-%1.%2").arg(date_, ReportDocument::extensionOf(format)));
}

void ReportWindow::saveAs(ReportDocument::Format format)
{
    const QString extension = ReportDocument::extensionOf(format), kind = extension.toUpper();
    QFileDialog dialog(this, QStringLiteral("Сохранить отчёт как ") + kind, QString(),
                       QStringLiteral("%1 (*.%2)").arg(kind, extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(suggestedPath(format));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveTo(dialog.selectedFiles().constFirst(), format);
}

void ReportWindow::saveAsPdf()
{
    saveAs(ReportDocument::Format::Pdf);
}

void ReportWindow::saveAsHtml()
{
    saveAs(ReportDocument::Format::Html);
}

void ReportWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    if (dialog.exec() == QDialog::Accepted)
        report_->print(&printer);
}
