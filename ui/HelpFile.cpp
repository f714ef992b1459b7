// The help window. Pages are plain local files; links between them stay in
// the window, and web and mail addresses go to the desktop.
#include "HelpFile.h"

#include "Fonts.h"
#include "Look.h"
#include "ui_HelpFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTextBrowser>

namespace {
// The outer size of the window when it is first shown.
constexpr QSize FirstSize(788, 594);
} // namespace

TFormHelp::TFormHelp(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setPalette(Look::palette());
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Справка"));
}

TFormHelp::~TFormHelp() = default;

Ui::TFormHelp &TFormHelp::controls()
{
    if (!ui) {
        ui = std::make_unique<Ui::TFormHelp>();
        ui->setupUi(this);
        Fonts::apply(this);
        // Links in the window's own blue: pages that name no colour for them
        // would get the desktop's, which a dark scheme makes light.
        ui->WebBrowser->document()->setDefaultStyleSheet(QStringLiteral("a[href] { color: #0000ff; }"));
        connect(ui->WebBrowser, &QTextBrowser::anchorClicked, this, &TFormHelp::followLink);
    }
    return *ui;
}

QTextBrowser *TFormHelp::WebBrowser()
{
    return controls().WebBrowser;
}

QString TFormHelp::pagePath(Page page)
{
    const QString relative =
        page == IndexPage ? QStringLiteral("/Help/index.html") : QStringLiteral("/Help/About.Html");
    return QDir::toNativeSeparators(QDir::currentPath() + relative);
}

void TFormHelp::showPage(Page page)
{
    controls();
    if (!placed_) {
        // Centred on the desktop the first time; after that it keeps its
        // place and size.
        const QSize frame = frameGeometry().size() - geometry().size();
        resize(FirstSize - frame);
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(FirstSize.width() / 2, FirstSize.height() / 2));
        placed_ = true;
    }
    show();
    navigate(pagePath(page));
}

void TFormHelp::navigate(const QString &path)
{
    QTextBrowser *browser = WebBrowser();
    if (QFileInfo(path).isFile()) {
        browser->setSource(QUrl::fromLocalFile(path));
        return;
    }
    browser->setHtml(QStringLiteral("<html><body style=\"font-family: 'Times New Roman'\">"
                                    "<h2 style=\"color: #000080\">Страница справки не найдена</h2>"
                                    "<p>Не удалось открыть файл</p><p><tt>%1</tt></p>"
                                    "<p>Справка лежит в папке <tt>Help</tt> рядом с программой; "
                                    "запускайте программу из той папки, в которой она установлена.</p>"
                                    "</body></html>")
                         .arg(path.toHtmlEscaped()));
}

void TFormHelp::followLink(const QUrl &link)
{
    const QUrl target = ui->WebBrowser->source().resolved(link);
    if (!target.isLocalFile()) {
        QDesktopServices::openUrl(target);
        return;
    }
    if (target.path() == ui->WebBrowser->source().path() && target.hasFragment()) {
        ui->WebBrowser->scrollToAnchor(target.fragment());
        return;
    }
    navigate(QDir::toNativeSeparators(target.toLocalFile()));
    if (target.hasFragment())
        ui->WebBrowser->scrollToAnchor(target.fragment());
}
