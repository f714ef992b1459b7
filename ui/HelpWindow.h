// The help window: the help and about pages, from the Help folder of the
// current directory or else from the pages installed with the program.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace Ui {
class HelpWindow;
}
class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    enum Page { IndexPage, AboutPage };

    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    // The files `page` is looked for in, in order: the current directory
    // followed by the page's path, then the page among the pages installed
    // with the program.
    static QStringList pagePaths(Page page);

    // Shows the window, above the others and active, and opens `page` in it:
    // the first of its files that is there, or a page naming every file
    // looked for.
    void showPage(Page page);
    // Opens the local file `path` from its folder, the one the page's links,
    // pictures and style sheets are then read from; a file that is not there
    // gives a page saying so, naming the path, and one that may not be read
    // a note saying why.
    void navigate(const QString &path);

    QTextBrowser *browser();

protected:
    bool event(QEvent *event) override;

private:
    void followLink(const QUrl &link);
    void showMissing(const QStringList &paths);
    void fitToScreen();
    // The browser is made when the first page needs it.
    Ui::HelpWindow &controls();

    std::unique_ptr<Ui::HelpWindow> ui;
    bool placed_ = false;
    bool framed_ = false;
};
