// The help window reads pages, pictures and style sheets only from the help
// folder it chose, and hands only web and mail addresses to the desktop: a
// planted help folder can make it neither hang, nor read other files, nor
// start other programs.
#include "app/Application.h"
#include "ui/HelpBrowser.h"
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QRgb Inside = 0xff00ff00;  // the colour of the folder's picture and style sheet
constexpr QRgb Outside = 0xffff00ff; // the colour of those outside it
constexpr qint64 HugeFile = 50 * 1024 * 1024;

QByteArray png(QRgb colour)
{
    QImage image(37, 23, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file of `size` bytes that takes no room on the disk.
bool sparse(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

// The files opened in the folders watched, by name.
class OpenWatch
{
public:
    OpenWatch()
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    { }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool watch(const QString &folder) { return inotify_add_watch(fd_, QFile::encodeName(folder), IN_OPEN) >= 0; }

    // The names opened since the last call, sorted.
    QStringList opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (const char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len > 0)
                    names << QFile::decodeName(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        names.removeDuplicates();
        names.sort();
        return names;
    }

private:
    int fd_;
};

// Keeps the named pipes among `paths` from blocking anyone: whoever opens one
// to read is let go at once with an end of file, and counted.
class PipeGuard
{
public:
    explicit PipeGuard(const QStringList &paths)
    {
        for (const QString &path : paths)
            paths_.push_back(QFile::encodeName(path).toStdString());
        thread_ = std::thread([this] {
            while (!stop_) {
                for (const std::string &path : paths_) {
                    struct stat st
                    { };
                    if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
                        continue;
                    // Opening a pipe to write without waiting succeeds only
                    // while someone has it open to read, or waits to.
                    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        ++readers_;
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PipeGuard()
    {
        stop_ = true;
        thread_.join();
    }
    PipeGuard(const PipeGuard &) = delete;
    PipeGuard &operator=(const PipeGuard &) = delete;

    int readers() const { return readers_; }

private:
    std::vector<std::string> paths_;
    std::atomic<bool> stop_ {false};
    std::atomic<int> readers_ {0};
    std::thread thread_;
};

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString startDir;
    QList<QUrl> opened;
    std::unique_ptr<HelpWindow> help;
    std::unique_ptr<OpenWatch> watch;
    std::unique_ptr<PipeGuard> guard;

    // Every scheme a page could hand to the desktop.
    const QStringList schemes {"http", "https", "mailto", "file", "javascript", "vbscript", "data", "smb", "ftp"};

    QTextBrowser *browser() { return help->browser(); }
    QString helpPath(const QString &name) const { return dir.filePath("Help/" + name); }
    QUrl helpUrl(const QString &name) const { return QUrl::fromLocalFile(helpPath(name)); }

    bool writeIndex(const QString &body)
    {
        return write(helpPath("index.html"), "<html><body><p>start</p>" + body.toUtf8() + "</body></html>");
    }

    // Activates the page's first link from the keyboard, as a reader would.
    void activateFirstLink()
    {
        QTest::keyClick(browser(), Qt::Key_Tab);
        QTest::keyClick(browser(), Qt::Key_Return);
    }

    // The pixels the browser shows.
    QImage shown()
    {
        QWidget *viewport = browser()->viewport();
        return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool contains(const QImage &image, QRgb colour)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    }

public slots:
    void openUrl(const QUrl &url) { opened << url; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Application::setUp(*qApp);
        startDir = QDir::currentPath();
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
        // A window that read a device to its end would take all memory: it
        // fails here instead, a gigabyte on from the address space it has.
        QFile statm("/proc/self/statm");
        QVERIFY(statm.open(QIODevice::ReadOnly));
        rlimit memory {};
        QCOMPARE(getrlimit(RLIMIT_AS, &memory), 0);
        const rlim_t now = statm.readAll().split(' ').value(0).toULongLong() * sysconf(_SC_PAGESIZE);
        memory.rlim_cur = std::min(now + (rlim_t(1) << 30), memory.rlim_max);
        QCOMPARE(setrlimit(RLIMIT_AS, &memory), 0);
    }

    void cleanupTestCase()
    {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // A help folder in the current folder, with a page, a picture and a
    // style sheet of its own, and beside them what a planted folder holds:
    // named pipes, a subfolder, files too large, links to a device and out of
    // the folder, and a page, a picture and a style sheet outside it.
    void init()
    {
        opened.clear();
        QVERIFY(QDir(dir.path()).mkpath("Help/folder"));
        QVERIFY(write(helpPath("other.html"), "<html><body><p>other page</p>" + QByteArray("<p>line</p>").repeated(300)
                                                  + "<p><a name=\"part\">part</a></p></body></html>"));
        QVERIFY(write(helpPath("pic.png"), png(Inside)));
        QVERIFY(write(helpPath("style.css"), "p.shown { background-color: #00ff00; }"));
        QVERIFY(write(dir.filePath("outside.html"), "<html><body><p>outside page</p></body></html>"));
        QVERIFY(write(dir.filePath("outside.png"), png(Outside)));
        QVERIFY(write(dir.filePath("outside.css"), "p.shown { background-color: #ff00ff; }"));
        QVERIFY(sparse(helpPath("big.html"), HugeFile));
        QVERIFY(sparse(helpPath("big.png"), HugeFile));
        // Qt's pictures fall back on reading their name from the current
        // folder: a pipe waits there too.
        for (const QString &fifo : {helpPath("fifo"), dir.filePath("fifo")})
            QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link("/dev/zero", helpPath("zero")));
        QVERIFY(QFile::link("../outside.html", helpPath("escape.html")));
        QVERIFY(QFile::link("../outside.png", helpPath("escape.png")));
        QVERIFY(QFile::link("../outside.css", helpPath("escape.css")));

        QDir::setCurrent(dir.path());
        help = std::make_unique<HelpWindow>();
        guard =
            std::make_unique<PipeGuard>(QStringList {helpPath("fifo"), dir.filePath("fifo"), helpPath("index.html")});
        watch = std::make_unique<OpenWatch>();
        QVERIFY(watch->watch(dir.path()));
        QVERIFY(watch->watch(dir.filePath("Help")));
    }

    void cleanup()
    {
        help.reset();
        guard.reset();
        watch.reset();
        QDir::setCurrent(startDir);
        QVERIFY(QDir(dir.filePath("Help")).removeRecursively());
        for (const char *name : {"outside.html", "outside.png", "outside.css", "fifo"})
            QVERIFY(QFile::remove(dir.filePath(name)));
    }

    // A link to anything but a page of the folder or a web or mail address
    // gives a note saying why it is not opened; the desktop is not asked, and
    // nothing is opened, nor waited for.
    void refusedLinks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("reason");
        const QString outside = "Файл лежит вне папки справки " + QDir::toNativeSeparators(dir.filePath("Help"));
        const QString scheme = "Справка показывает только страницы из своей папки";
        QTest::newRow("a file elsewhere") << "file:///etc/passwd" << outside;
        QTest::newRow("up and out") << "../outside.html" << outside;
        QTest::newRow("out through a link") << "escape.html" << outside;
        QTest::newRow("a device") << "/dev/zero" << outside;
        QTest::newRow("a device through a link") << "zero" << outside;
        QTest::newRow("a named pipe") << "fifo"
                                      << "Это не обычный файл";
        QTest::newRow("a folder") << "folder"
                                  << "Это не обычный файл";
        QTest::newRow("too large") << "big.html"
                                   << "Файл больше 2 МБ";
        QTest::newRow("javascript") << "javascript:alert(1)" << scheme;
        QTest::newRow("vbscript") << "vbscript:msgbox(1)" << scheme;
        QTest::newRow("data") << "data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;" << scheme;
        QTest::newRow("smb") << "smb://host/share" << scheme;
        QTest::newRow("ftp") << "ftp://host/file" << scheme;
    }

    void refusedLinks()
    {
        QFETCH(QString, href);
        QFETCH(QString, reason);
        QVERIFY(writeIndex(QString("<p><a href=\"%1\">link</a></p>").arg(href)));
        help->showPage(HelpWindow::IndexPage);
        QVERIFY(browser()->toPlainText().contains("start"));
        watch->opened();

        activateFirstLink();
        const QString page = browser()->toPlainText();
        QVERIFY2(page.contains("Справка не открывает этот адрес"), qPrintable(page.left(200)));
        QVERIFY2(page.contains(reason), qPrintable(page.left(200)));
        QCOMPARE(opened, QList<QUrl> {});
        QCOMPARE(watch->opened(), QStringList {});
        QCOMPARE(guard->readers(), 0);
        // The note stands in for the page, which F1 brings back.
        QCOMPARE(browser()->source(), helpUrl("index.html"));
        help->showPage(HelpWindow::IndexPage);
        QVERIFY(browser()->toPlainText().contains("start"));
    }

    // What a page shows, a picture or a style sheet, is read only from the
    // folder: anything else is shown as a missing picture or not applied,
    // and nothing else is opened, nor waited for.
    void pageResources_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QStringList>("reads");
        const QString picture = "<p><img src=\"%1\"></p>";
        const QString style = "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" /><p class=\"shown\">"
                              "shown shown shown shown</p>";
        const QStringList none {"index.html"};
        QTest::newRow("the folder's picture")
            << picture.arg("pic.png") << Inside << true << QStringList {"index.html", "pic.png"};
        QTest::newRow("the folder's style sheet")
            << style.arg("style.css") << Inside << true << QStringList {"index.html", "style.css"};
        QTest::newRow("a named pipe") << picture.arg("fifo") << Outside << false << none;
        QTest::newRow("a device") << picture.arg("/dev/zero") << Outside << false << none;
        QTest::newRow("a device through a link") << picture.arg("zero") << Outside << false << none;
        QTest::newRow("too large") << picture.arg("big.png") << Outside << false << none;
        QTest::newRow("a folder") << picture.arg("folder") << Outside << false << none;
        QTest::newRow("up and out") << picture.arg("../outside.png") << Outside << false << none;
        QTest::newRow("out through a link") << picture.arg("escape.png") << Outside << false << none;
        QTest::newRow("a file elsewhere")
            << picture.arg(QUrl::fromLocalFile(dir.filePath("outside.png")).toString()) << Outside << false << none;
        QTest::newRow("inline data") << picture.arg("data:image/png;base64," + png(Outside).toBase64()) << Outside
                                     << false << none;
        QTest::newRow("from the web") << picture.arg("http://example.org/x.png") << Outside << false << none;
        QTest::newRow("a cell's background") << "<table><tr><td background=\"../outside.png\" width=\"60\" "
                                                "height=\"40\">cell</td></tr></table>"
                                             << Outside << false << none;
        QTest::newRow("a style sheet up and out") << style.arg("../outside.css") << Outside << false << none;
        QTest::newRow("a style sheet through a link") << style.arg("escape.css") << Outside << false << none;
        QTest::newRow("a style sheet from a pipe") << style.arg("fifo") << Outside << false << none;
    }

    void pageResources()
    {
        QFETCH(QString, html);
        QFETCH(QRgb, colour);
        QFETCH(bool, shows);
        QFETCH(QStringList, reads);
        QVERIFY(writeIndex(html));
        watch->opened();

        help->showPage(HelpWindow::IndexPage);
        QVERIFY(QTest::qWaitForWindowExposed(help.get()));
        QCOMPARE(contains(shown(), colour), shows);
        QVERIFY(browser()->toPlainText().contains("start"));
        QCOMPARE(watch->opened(), reads);
        QCOMPARE(guard->readers(), 0);
        QCOMPARE(opened, QList<QUrl> {});
    }

    // The page F1 opens is read under the same rules; one that is not a
    // regular file is not there, as before.
    void refusedPages_data()
    {
        QTest::addColumn<QString>("linkTo");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("text");
        const QString outside = "Файл лежит вне папки справки";
        QTest::newRow("a link to a file elsewhere") << "/etc/passwd" << false << outside;
        QTest::newRow("a link up and out") << "../outside.html" << false << outside;
        QTest::newRow("a named pipe") << QString() << true << "Страница справки не найдена";
        QTest::newRow("too large") << QString() << false << "Файл больше 2 МБ";
    }

    void refusedPages()
    {
        QFETCH(QString, linkTo);
        QFETCH(bool, pipe);
        QFETCH(QString, text);
        const QString index = helpPath("index.html");
        if (!linkTo.isEmpty())
            QVERIFY(QFile::link(linkTo, index));
        else if (pipe)
            QCOMPARE(mkfifo(QFile::encodeName(index).constData(), 0600), 0);
        else
            QVERIFY(sparse(index, HugeFile));
        watch->opened();

        help->showPage(HelpWindow::IndexPage);
        const QString page = browser()->toPlainText();
        QVERIFY2(page.contains(text), qPrintable(page.left(200)));
        QVERIFY(!page.contains("root:"));
        QVERIFY(!page.contains("outside page"));
        QCOMPARE(watch->opened(), QStringList {});
        QCOMPARE(guard->readers(), 0);
    }

    // Links between the folder's pages stay in the window, anchors included;
    // a page that is not there gives the page saying so.
    void linksInTheFolder_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QUrl>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolled");
        const auto part = [this](const QString &page) { return helpUrl(page).resolved(QUrl("#part")); };
        QTest::newRow("another page") << "other.html" << helpUrl("other.html") << "other page" << false;
        QTest::newRow("another page's anchor") << "other.html#part" << part("other.html") << "other page" << true;
        QTest::newRow("an anchor of this page") << "#part" << part("index.html") << "start" << true;
        QTest::newRow("a page not there")
            << "gone.html" << helpUrl("index.html") << QDir::toNativeSeparators(helpPath("gone.html")) << false;
    }

    void linksInTheFolder()
    {
        QFETCH(QString, href);
        QFETCH(QUrl, source);
        QFETCH(QString, text);
        QFETCH(bool, scrolled);
        QVERIFY(writeIndex(QString("<p><a href=\"%1\">link</a></p>").arg(href) + QString("<p>line</p>").repeated(300)
                           + "<p><a name=\"part\">part</a></p>"));
        help->showPage(HelpWindow::IndexPage);
        QVERIFY(QTest::qWaitForWindowExposed(help.get()));

        activateFirstLink();
        QCOMPARE(browser()->source(), source);
        const QString page = browser()->toPlainText();
        QVERIFY2(page.contains(text), qPrintable(page.left(200)));
        QCOMPARE(browser()->verticalScrollBar()->value() > 0, scrolled);
        QCOMPARE(opened, QList<QUrl> {});
    }

    // Web and mail addresses go to the desktop, and the page stays.
    void desktopAddresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("http") << QUrl("http://example.org/a");
        QTest::newRow("https") << QUrl("https://example.org/b?c=d");
        QTest::newRow("mailto") << QUrl("mailto:someone@example.org");
    }

    void desktopAddresses()
    {
        QFETCH(QUrl, url);
        QVERIFY(writeIndex(QString("<p><a href=\"%1\">link</a></p>").arg(url.toString().toHtmlEscaped())));
        help->showPage(HelpWindow::IndexPage);

        activateFirstLink();
        QCOMPARE(opened, QList<QUrl> {url});
        QCOMPARE(browser()->source(), helpUrl("index.html"));
        QVERIFY(browser()->toPlainText().contains("start"));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
