// The report window: the whole reading of the date the main window has worked
// out, a name to head it, and printing and saving it.
#pragma once

#include "Report.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TReport;
}
class QTextDocument;

class TReport : public QWidget
{
    Q_OBJECT

public:
    // A window of its own, first shown centred over `mainWindow`.
    explicit TReport(QWidget *mainWindow);
    ~TReport() override;

    // Shows the report of `grid`, worked out from `date`, headed by `name`,
    // and brings the window to the front.
    void ShowReport(const QString &date, const tess::Result &grid, const QString &name = {});

    // The report shown.
    const QTextDocument &document() const { return *document_; }

    // Writes the report shown to `path`; a failure is shown in the error box.
    // True when the file was written.
    bool saveTo(const QString &path, Report::Format format);

    // Where the save dialog starts: tessarion-<date>.pdf or .html in the
    // user's documents folder, or in the home folder when there is none.
    QString suggestedPath(Report::Format format) const;

public slots:
    void PrintClick();
    void SavePdfClick();
    void SaveHtmlClick();
    void NameChange();

private:
    void placeOverMainWindow();
    void saveAs(Report::Format format);

    std::unique_ptr<Ui::TReport> ui;
    std::unique_ptr<QTextDocument> document_;
    QString date_;
    tess::Result grid_;
    QWidget *mainWindow_;
    bool placed_ = false;
};
