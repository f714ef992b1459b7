// The report window: the whole reading of the date the main window has worked
// out, a name to head it, and printing and saving it.
#pragma once

#include "report/ReportDocument.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class ReportWindow;
}
class ReportWindow : public QWidget
{
    Q_OBJECT

public:
    // A window of its own, first shown centred over `mainWindow`.
    explicit ReportWindow(QWidget *mainWindow);
    ~ReportWindow() override;

    // Shows the report of `grid`, worked out from `date`, headed by `name`,
    // and brings the window to the front.
    void showReport(const QString &date, const tess::Result &grid, const QString &name = {});
    // Makes the window ready to show at once: laid out and painted off
    // screen, with the report of `grid`, worked out from `date`, when there is one.
    void prepare(const QString &date, const std::optional<tess::Result> &grid);

    // The report shown.
    const ReportDocument &report() const { return *report_; }

    // Writes the report shown to `path`; a failure is shown in the error box,
    // a success in a line of the window that takes the keyboard. True when
    // the file was written.
    bool saveTo(const QString &path, ReportDocument::Format format);

    // Where the save dialog starts: tessarion-<date>.pdf or .html in the
    // user's documents folder, or in the home folder when there is none.
    QString suggestedPath(ReportDocument::Format format) const;

private slots:
    // Print the report, or save it as PDF or HTML where a dialog asks.
    void print();
    void saveAsPdf();
    void saveAsHtml();
    // Makes the report again, headed by the name as it now reads.
    void makeReport();

private:
    void placeOverMainWindow();
    void saveAs(ReportDocument::Format format);

    std::unique_ptr<Ui::ReportWindow> ui;
    std::unique_ptr<ReportDocument> report_;
    QString date_;
    tess::Result grid_;
    QWidget *mainWindow_;
    bool placed_ = false;
};
