// The main window: the date field, the grid of nine cells, the two numbers and the line buttons.
//
// The object names of its form (MainWindow.ui):
//   Date                  the date field; Label1 its caption
//   Make, New             the buttons that work the grid out and clear it
//   Number1 ... Number9   the cells of the grid, by digit: 1, 2, 3 down the first column
//   BtmSt1 ... BtmSt3     the buttons of the rows (Label4 their caption)
//   BtmCol1 ... BtmCol3   the buttons of the columns (Label5 their caption)
//   BtmDiag1, BtmDiag2    the buttons of the diagonals
//   NDoom                 the destiny number; Label3 its caption
//   NBirth                the birth number; Label2 its caption
//   Label6                the mail link
//   Label7                the site link
//   Image1                the background of the grid: crossing it clears the highlighting
//   Back, Image2          the paper textures behind the date field and the numbers
//   MainMenu1             the menu bar: BtmFile (BtmReport, BtmSave, BtmCards, BtmExit)
//                         and BtmHelpMenu (BtmHelp, BtmAbout)
#pragma once

#include "core/Calculation.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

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
    // Whether the window's contents are made with it, or later by
    // makeContents(): a window with its contents to come can already be
    // given its own window on the desktop, and windows of its own.
    enum class Contents { Now, Later };

    explicit MainWindow(Contents contents = Contents::Now);
    ~MainWindow() override;

    // Makes the window's controls, places it and connects their handlers,
    // once; the window is then as the constructor makes it with Contents::Now.
    void makeContents();

    // The report and card index windows, made when first asked for.
    ReportWindow &reportWindow();
    CardIndexWindow &cards();
    // Make the reading, report and card index windows ready to show at
    // once, painted off screen: the reading window with a reading, the
    // report window with the report of the date in the date field.
    void prepareReadingWindow();
    void prepareReportWindow();
    void prepareCardIndexWindow();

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

public slots:
    // Shows the report of the grid shown in the report window; nothing
    // before a grid is calculated.
    void openReport();
    // Shows the card index window.
    void openCardIndex();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Works out the grid of the date in the date field and shows it; a date
    // that cannot be converted raises before anything changes.
    void calculate();
    // Forgets the grid shown, and the name given for its report, for the
    // next date.
    void startAgain();
    // Keeps the date of the grid shown in the card index, under a name the
    // person dialog asks for.
    void saveToCardIndex();
    void showHelp();
    void showAbout();
    // Hand the mail address or the site to the desktop.
    void openMailLink();
    void openSiteLink();

private:
    // A line of the grid and the button that reads it.
    struct LineButton
    {
        tess::LineId line;
        QAbstractButton *button;
    };

    void connectHandlers();
    void describeForAssistiveTools();
    void showResult();
    void showDigitReading(int digit);
    void showLineReading(tess::LineId line);
    // The mouse over a line's button colours the line's cells; over the
    // background, it gives every cell its own colour back.
    void highlightLine(tess::LineId line);
    void clearHighlight();
    Panel *cell(int digit) const { return cells_[static_cast<std::size_t>(digit - 1)]; }

    std::unique_ptr<Ui::MainWindow> ui;
    // The grid's controls: the cell of each digit (the cell of digit d is
    // cells_[d - 1]) and the button of each line.
    std::array<Panel *, 9> cells_ {};
    std::array<LineButton, 8> lineButtons_ {};
    bool highlighted_ = false; // a line has been coloured since the background was last crossed
    std::optional<tess::Result> result_;
    QString resultDate_; // the date text result_ was worked out from
    QString reportName_;
    ReportWindow *report_ = nullptr;
    ReadingWindow *readingWindow_ = nullptr;
    HelpWindow *helpWindow_ = nullptr;
    CardIndexWindow *cardIndex_ = nullptr;
};
