// The report window.
#include "ReportWindow.h"

#include "Desktop.h"
#include "ErrorBox.h"
#include "Look.h"
#include "Placement.h"
#include "ui_ReportWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>

ReportWindow::ReportWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::ReportWindow>())
    , mainWindow_(mainWindow)
{
    ui->setupUi(this);
    // The report's grid is drawn in the program's navy on its light colours.
    setPalette(Look::palette());
    ErrorBox::connectGuarded(ui->BtmPrint, &QPushButton::clicked, this, &ReportWindow::print);
    ErrorBox::connectGuarded(ui->BtmSavePdf, &QPushButton::clicked, this, &ReportWindow::saveAsPdf);
    ErrorBox::connectGuarded(ui->BtmSaveHtml, &QPushButton::clicked, this, &ReportWindow::saveAsHtml);
    ErrorBox::connectGuarded(ui->Name, &QLineEdit::textEdited, this, &ReportWindow::makeReport);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::showReport(const QString &date, const tess::Result &grid, const QString &name)
{
    // The report is made again only when it would read otherwise: making
    // one takes most of the time the window takes to open.
    if (!report_ || date != date_ || grid != grid_ || name != ui->Name->text()) {
        date_ = date;
        grid_ = grid;
        ui->Name->setText(name);
        makeReport();
    }
    setWindowTitle(QStringLiteral("Отчёт: ") + date);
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
