// The help window: the help and about pages from the Help folder of the current directory.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace Ui {
class TFormHelp;
}
class QTextBrowser;

class TFormHelp : public QWidget
{
    Q_OBJECT

public:
    enum Page { IndexPage, AboutPage };

    explicit TFormHelp(QWidget *parent = nullptr);
    ~TFormHelp() override;

    // The file of `page`: the current directory followed by the page's path.
    static QString pagePath(Page page);

    // Shows the window and opens `page` in it.
    void showPage(Page page);
    // Opens the local file `path`; a file that is not there gives a page
    // saying so, naming the path.
    void navigate(const QString &path);

    QTextBrowser *WebBrowser();

private:
    void followLink(const QUrl &link);
    // The browser is made when the first page needs it.
    Ui::TFormHelp &controls();

    std::unique_ptr<Ui::TFormHelp> ui;
    bool placed_ = false;
};
