// The main window: the date field, the grid of nine cells, the two numbers and the line buttons.
#pragma once

#include "core/Calculation.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class MainWindow;
}
class Panel;
class QAbstractButton;
class ReadingWindow;
class HelpWindow;
class ReportWindow;
class CardIndexWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The grid shown, once calculated; none in the Ready state.
    const std::optional<tess::Result> &result() const { return result_; }

    // Shows the grid of `date` as typing it and pressing Make would, after
    // New when a grid is shown; `name` heads its report.
    void openDate(const QString &date, const QString &name = {});

    // The windows the handlers reach: the reading window and the help window.
    void setReadingWindow(ReadingWindow *window) { readingWindow_ = window; }
    void setHelpWindow(HelpWindow *window) { helpWindow_ = window; }

    // The name that heads the report when it is next opened; empty for none.
    // New forgets it, with the grid it was given for.
    void setReportName(const QString &name) { reportName_ = name; }

    // Set once any line has been coloured since the background was last crossed.
    std::uint8_t Highlighted = 0;

public slots:
    void MakeClick();
    void NewClick();

    void Number1Click();
    void Number2Click();
    void Number3Click();
    void Number4Click();
    void Number5Click();
    void Number6Click();
    void Number7Click();
    void Number8Click();
    void Number9Click();

    void BtmSt1Click();
    void BtmSt2Click();
    void BtmSt3Click();
    void BtmCol1Click();
    void BtmCol2Click();
    void BtmCol3Click();
    void BtmDiag1Click();
    void BtmDiag2Click();

    void BtmSt1MouseMove();
    void BtmSt2MouseMove();
    void BtmSt3MouseMove();
    void BtmCol1MouseMove();
    void BtmCol2MouseMove();
    void BtmCol3MouseMove();
    void BtmDiag1MouseMove();
    void BtmDiag2MouseMove();
    void BackMouseMove();

    void BtmReportClick();
    void BtmSaveClick();
    void BtmCardsClick();
    void BtmExitClick();
    void BtmHelpClick();
    void BtmAboutClick();
    void Label6Click();
    void Label7Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A line of the grid with its button and the handlers of that button.
    struct LineControls
    {
        tess::LineId line;
        QAbstractButton *button;
        void (MainWindow::*click)();
        void (MainWindow::*mouseMove)();
    };

    void connectHandlers();
    void describeForAssistiveTools();
    void showResult();
    void showDigitReading(int digit);
    void showLineReading(tess::LineId line);
    void highlightLine(tess::LineId line);
    Panel *cell(int digit) const;
    // The card index window, made when first needed.
    CardIndexWindow &cards();

    std::unique_ptr<Ui::MainWindow> ui;
    std::vector<LineControls> lines_;
    std::optional<tess::Result> result_;
    QString resultDate_; // the date text result_ was worked out from
    QString reportName_;
    ReportWindow *report_ = nullptr; // made when first opened
    ReadingWindow *readingWindow_ = nullptr;
    HelpWindow *helpWindow_ = nullptr;
    CardIndexWindow *cardIndex_ = nullptr;
};
