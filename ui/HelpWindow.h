// The help window: the help and about pages, from the Help folder of the
// current directory or else from the pages installed with the program.
#pragma once

#include <QDateTime>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <utility>

namespace Ui {
class HelpWindow;
}
class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    enum Page { IndexPage, AboutPage };

    // A window of its own, which the main window does not keep under it: it
    // has its own place in the taskbar, and either can be brought above the
    // other. It is first shown on the screen of `mainWindow`.
    explicit HelpWindow(const QWidget *mainWindow = nullptr);
    ~HelpWindow() override;

    // The files `page` is looked for in, in order: the current directory
    // followed by the page's path, then the page among the pages installed
    // with the program.
    static QStringList pagePaths(Page page);

    // Shows the window, above the others and active, and opens `page` in it:
    // the first of its files that is there, or a page naming every file
    // looked for.
    void showPage(Page page);
    // Makes the window ready to show at once: placed, with the index page
    // laid out and painted off screen.
    void prepare();
    // Opens the local file `path` from its folder, the one the page's links,
    // pictures and style sheets are then read from; a file that is not there
    // gives a page saying so, naming the path, and one that may not be read
    // a note saying why. The page on show is read again only when its file
    // has changed.
    void navigate(const QString &path);

    QTextBrowser *browser();

protected:
    bool event(QEvent *event) override;

private:
    void open(Page page);
    void place();
    void followLink(const QUrl &link);
    void showMissing(const QStringList &paths);
    void fitToScreen();
    // The browser is made when the first page needs it.
    Ui::HelpWindow &controls();

    // When the page on show was last changed, and its size, as it was read.
    using PageVersion = std::pair<QDateTime, qint64>;

    std::unique_ptr<Ui::HelpWindow> ui;
    const QWidget *mainWindow_;
    PageVersion shownVersion_;
    bool placed_ = false;
    bool framed_ = false;
};
