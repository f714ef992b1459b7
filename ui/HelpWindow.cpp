// The help window. Pages are plain local files; links between them stay in
// the window, and web and mail addresses go to the desktop.
#include "HelpWindow.h"

#include "Program.h"

#include "Desktop.h"
#include "HelpBrowser.h"
#include "Look.h"
#include "Placement.h"
#include "ui_HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

namespace {
// The outer size of the window when it is first shown, frame included.
constexpr QSize FirstSize(788, 594);
// How long the window manager has to answer before the window is placed, in ms.
constexpr int PrepareDelay = 100;

// The folder of the installed pages: where the installation put them from
// the program's folder, wherever the program was installed.
QString installedPages()
{
    return QDir::cleanPath(QApplication::applicationDirPath() + QStringLiteral("/" TESSARION_INSTALLED_HELP));
}
} // namespace

HelpWindow::HelpWindow(const QWidget *mainWindow)
    : QWidget(nullptr, Qt::Window)
    , mainWindow_(mainWindow)
{
    setPalette(Look::palette());
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Справка"));
    // Escape closes the window, as its close box does.
    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
}

HelpWindow::~HelpWindow() = default;

Ui::HelpWindow &HelpWindow::controls()
{
    if (!ui) {
        ui = std::make_unique<Ui::HelpWindow>();
        ui->setupUi(this);
        // Links in the window's own blue: pages that name no colour for them
        // would get the desktop's, which a dark scheme makes light.
        ui->WebBrowser->document()->setDefaultStyleSheet(
            QStringLiteral("a[href] { color: %1; }").arg(Look::helpLinkColor().name()));
        connect(ui->WebBrowser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    }
    return *ui;
}

QTextBrowser *HelpWindow::browser()
{
    return controls().WebBrowser;
}

QStringList HelpWindow::pagePaths(Page page)
{
    const QString name = page == IndexPage ? QStringLiteral("index.html") : QStringLiteral("About.Html");
    return {QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/Help/") + name),
            QDir::toNativeSeparators(installedPages() + QLatin1Char('/') + name)};
}

void HelpWindow::showPage(Page page)
{
    // The page is read and laid out before the window is shown: its first
    // frame shows it.
    open(page);
    place();
    show();
    Desktop::bringToFront(this);
}

// In two steps: the window manager, asked for the frame it will put around
// the window, answers with the window's place and size as they were; once
// that is in, the window is placed, and then laid out at its size.
void HelpWindow::prepare()
{
    controls();
    Placement::frameToCome(this, mainWindow_);
    QTimer::singleShot(PrepareDelay, this, [this] {
        if (isVisible())
            return;
        open(IndexPage);
        place();
        Desktop::prepareToShow(this);
    });
}

void HelpWindow::open(Page page)
{
    controls();
    const QStringList paths = pagePaths(page);
    const auto found =
        std::find_if(paths.cbegin(), paths.cend(), [](const QString &p) { return QFileInfo(p).isFile(); });
    if (found != paths.cend())
        navigate(*found);
    else
        showMissing(paths);
}

void HelpWindow::place()
{
    if (!placed_) {
        fitToScreen();
        placed_ = true;
    }
}

void HelpWindow::navigate(const QString &path)
{
    HelpBrowser *browser = controls().WebBrowser;
    const QUrl page = QUrl::fromLocalFile(path);
    const QFileInfo file(path);
    // The page on show is read again only when its file has changed since.
    const PageVersion version {file.lastModified(), file.size()};
    const bool shown = browser->source() == page;
    if (shown && version == shownVersion_)
        return;
    browser->setFolder(file.absolutePath());
    if (!browser->open(page)) {
        showMissing({path});
        return;
    }
    if (shown)
        browser->reload();
    shownVersion_ = version;
}

void HelpWindow::showMissing(const QStringList &paths)
{
    shownVersion_ = {};
    QString tried;
    for (const QString &path : paths)
        tried += QStringLiteral("<li><tt>%1</tt></li>").arg(path.toHtmlEscaped());
    browser()->setHtml(QStringLiteral("<html><body style=\"font-family: 'Times New Roman'\">"
                                      "<h2 style=\"color: #000080\">Страница справки не найдена</h2>"
                                      "<p>Программа искала её здесь:</p><ul>%1</ul>"
                                      "<p>Страницы справки устанавливаются вместе с программой в папку "
                                      "<tt>%2</tt>. Если их там нет, установите программу заново "
                                      "или запускайте её из папки, в которой есть папка <tt>Help</tt> "
                                      "со страницами справки.</p>"
                                      "</body></html>")
                           .arg(tried, QDir::toNativeSeparators(installedPages()).toHtmlEscaped()));
}

void HelpWindow::followLink(const QUrl &link)
{
    // Whatever the link shows (another page, a note why it is not shown),
    // the page is read again when next asked for.
    shownVersion_ = {};
    const QUrl target = ui->WebBrowser->source().resolved(link);
    if (!ui->WebBrowser->open(target))
        showMissing({QDir::toNativeSeparators(QDir::cleanPath(target.toLocalFile()))});
}

// FirstSize outside, frame included, but never more than the area of the
// main window's screen within reach, and centred on that area. Before the
// window is framed, its frame is the one the window manager says it will be,
// or else that of the main window; once framed, the window is placed again if
// the real frame differs (a window manager that found the window too large
// for the screen may have put it elsewhere).
void HelpWindow::fitToScreen()
{
    const QScreen *screen = mainWindow_ ? mainWindow_->screen() : this->screen();
    if (!screen)
        return;
    const QRect available = Placement::reachableArea(screen);
    const QMargins frame = Placement::frameToCome(this, mainWindow_);
    setGeometry(Placement::fitted(FirstSize, available.center(), available).marginsRemoved(frame));
}

bool HelpWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) && placed_ && !framed_
        && frameGeometry() != geometry()) {
        framed_ = true;
        fitToScreen();
    }
    return handled;
}
