// The help window's browser. Every address a page names, for a link, a
// picture or a style sheet, is judged by access() before anything is read;
// access() only looks at the file's metadata, so a named pipe or a device is
// never opened and a file too large is never read.
#include "HelpBrowser.h"

#include "AccessibleWidgets.h"
#include "files/Shown.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QStyle>
#include <QTextBlock>

#include <algorithm>

namespace {
// Whether `path` is `folder` or lies in it; both absolute and clean.
bool inside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// Why a file is refused, as HTML.
QString notFromFolder()
{
    return QStringLiteral("Справка показывает только страницы из своей папки, а другим программам передаёт лишь "
                          "адреса http, https и mailto.");
}

QString outside(const QString &folder)
{
    return QStringLiteral("Файл лежит вне папки справки <tt>%1</tt>.")
        .arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
}

QString notRegular()
{
    return QStringLiteral("Это не обычный файл, а папка, канал или устройство.");
}

// Where the place named `name` (<a name="...">) begins in `document`; -1
// for none.
int placeOf(const QTextDocument *document, const QString &name)
{
    for (QTextBlock block = document->begin(); !name.isEmpty() && block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name))
                return it.fragment().position();
        }
    }
    return -1;
}

QString tooLarge()
{
    return QStringLiteral("Файл больше %1 МБ: справка не читает таких больших файлов.")
        .arg(HelpBrowser::MaxFileSize >> 20);
}
} // namespace

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    AccessibleWidgets::install();
    // Links are followed by open() alone.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

bool HelpBrowser::focusNextPrevChild(bool next)
{
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    AccessibleWidgets::notifyKeyboardPlace(this);
    return moved;
}

void HelpBrowser::placeKeyboardAt(const QString &name)
{
    QTextCursor cursor(document());
    if (const int place = placeOf(document(), name); place >= 0) {
        cursor.setPosition(place);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    AccessibleWidgets::notifyKeyboardPlace(this);
}

void HelpBrowser::setFolder(const QString &folder)
{
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    canonicalFolder_ = QFileInfo(folder).canonicalFilePath();
}

HelpBrowser::Access HelpBrowser::access(const QUrl &url) const
{
    const QUrl target = url.isRelative() ? QUrl::fromLocalFile(folder_ + u'/').resolved(url) : url;
    const QString scheme = target.scheme();
    if (target.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")))
        return {Access::Desktop, {}, {}};
    if (!target.isLocalFile())
        return {Access::Refused, {}, notFromFolder()};

    const QString path = QDir::cleanPath(target.toLocalFile());
    const QFileInfo info(path);
    if (!info.exists()) {
        if (inside(path, folder_) || inside(path, canonicalFolder_))
            return {Access::Missing, path, QStringLiteral("Такого файла нет.")};
        return {Access::Refused, {}, outside(folder_)};
    }
    // The file itself, wherever the links on the way to it lead.
    const QFileInfo file(info.canonicalFilePath());
    if (!inside(file.filePath(), canonicalFolder_))
        return {Access::Refused, {}, outside(folder_)};
    if (!file.isFile())
        return {Access::Refused, {}, notRegular()};
    if (file.size() > MaxFileSize)
        return {Access::Refused, {}, tooLarge()};
    return {Access::Read, file.filePath(), {}};
}

bool HelpBrowser::open(const QUrl &url)
{
    const Access what = access(url);
    switch (what.kind) {
    case Access::Read:
        setSource(url);
        placeKeyboardAt(url.fragment());
        break;
    case Access::Missing:
        return false;
    case Access::Desktop:
        QDesktopServices::openUrl(url);
        break;
    case Access::Refused:
        setHtml(refusalPage(url, what.reason));
        break;
    }
    return true;
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    const Access what = access(name);
    QString reason = what.kind == Access::Desktop ? notFromFolder() : what.reason;
    QByteArray data;
    if (what.kind == Access::Read) {
        QFile file(what.path);
        if (file.open(QIODevice::ReadOnly)) {
            // Never more than the limit and a byte, whatever the file has
            // become since it was looked at; one grown past it is refused.
            data = file.read(std::min(file.size(), MaxFileSize) + 1);
            if (data.size() > MaxFileSize)
                reason = tooLarge();
        } else {
            reason = QStringLiteral("Файл не удалось прочитать.");
        }
    }

    if (type == QTextDocument::ImageResource) {
        QPixmap picture;
        if (reason.isEmpty())
            picture.loadFromData(data);
        // Never a null picture: for one, the document would read the name
        // the page gave as a file of the current folder.
        return picture.isNull() ? placeholder() : picture;
    }
    if (!reason.isEmpty()) {
        if (type == QTextDocument::HtmlResource)
            return refusalPage(name, reason);
        // Never a null value: for one, the document would read the file
        // itself.
        return QByteArray("");
    }
    return data;
}

QString HelpBrowser::refusalPage(const QUrl &url, const QString &reason)
{
    const QString shown = Shown::text(
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString(), Shown::Address);
    return QStringLiteral("<html><body style=\"font-family: 'Times New Roman'\">"
                          "<h2 style=\"color: #000080\">Справка не открывает этот адрес</h2>"
                          "<p><tt>%1</tt></p><p>%2</p>"
                          "</body></html>")
        .arg(shown.toHtmlEscaped(), reason);
}

// What the window shows for a picture it does not read: the icon Qt itself
// shows for one it cannot find.
QPixmap HelpBrowser::placeholder() const
{
    constexpr int Side = 16;
    QPixmap icon = style()->standardIcon(QStyle::SP_FileIcon).pixmap(Side, Side);
    if (icon.isNull()) {
        icon = QPixmap(Side, Side);
        icon.fill(Qt::transparent);
    }
    return icon;
}
