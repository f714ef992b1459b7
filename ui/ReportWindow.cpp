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

TReport::TReport(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::TReport>())
    , document_(std::make_unique<QTextDocument>())
    , mainWindow_(mainWindow)
{
    ui->setupUi(this);
    // The report's grid is drawn in the program's navy on its light colours.
    setPalette(Look::palette());
    ErrorBox::connectGuarded(ui->BtmPrint, &QPushButton::clicked, this, &TReport::PrintClick);
    ErrorBox::connectGuarded(ui->BtmSavePdf, &QPushButton::clicked, this, &TReport::SavePdfClick);
    ErrorBox::connectGuarded(ui->BtmSaveHtml, &QPushButton::clicked, this, &TReport::SaveHtmlClick);
    ErrorBox::connectGuarded(ui->Name, &QLineEdit::textEdited, this, &TReport::NameChange);
}

TReport::~TReport() = default;

void TReport::ShowReport(const QString &date, const tess::Result &grid, const QString &name)
{
    date_ = date;
    grid_ = grid;
    ui->Name->setText(name);
    NameChange();
    setWindowTitle(QStringLiteral("Отчёт: ") + date);
    if (!isVisible()) {
        if (!placed_ && mainWindow_)
            placeOverMainWindow();
        placed_ = true;
        show();
    }
    Desktop::bringToFront(this);
}

// Centred over the main window the first time, and whole on the area of its
// screen within reach, frame included; after that the window stays where it
// was put.
void TReport::placeOverMainWindow()
{
    const QScreen *screen = mainWindow_->screen();
    if (!screen)
        return;
    const QMargins frame = Placement::frameToCome(this, mainWindow_);
    const QRect outer = Placement::fitted(size().grownBy(frame), mainWindow_->frameGeometry().center(),
                                          Placement::reachableArea(screen));
    setGeometry(outer.marginsRemoved(frame));
}

// Makes the report again, headed by the name as it now reads.
void TReport::NameChange()
{
    auto document = Report::make(date_, grid_, ui->Name->text());
    ui->ShowReport->setDocument(document.get());
    document_ = std::move(document);
}

bool TReport::saveTo(const QString &path, Report::Format format)
{
    if (const std::optional<QString> error = Report::save(*document_, format, path)) {
        ErrorBox::show(*error);
        return false;
    }
    return true;
}

QString TReport::suggestedPath(Report::Format format) const
{
    // A home without a documents folder (the desktop makes it, not the
    // system) gets the report in the home folder itself, where it can be written.
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.exists())
        folder.setPath(QDir::homePath());
    return folder.filePath(QStringLiteral("tessarion-%1.%2").arg(date_, Report::extensionOf(format)));
}

void TReport::saveAs(Report::Format format)
{
    const QString extension = Report::extensionOf(format), kind = extension.toUpper();
    QFileDialog dialog(this, QStringLiteral("Сохранить отчёт как ") + kind, QString(),
                       QStringLiteral("%1 (*.%2)").arg(kind, extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(suggestedPath(format));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveTo(dialog.selectedFiles().constFirst(), format);
}

void TReport::SavePdfClick()
{
    saveAs(Report::Format::Pdf);
}

void TReport::SaveHtmlClick()
{
    saveAs(Report::Format::Html);
}

void TReport::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    if (dialog.exec() == QDialog::Accepted)
        Report::print(*document_, &printer);
}
