// The help window's browser: it reads pages, pictures and style sheets from
// one folder only, and hands web and mail addresses to the desktop.
#pragma once

#include <QTextBrowser>

class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    // No file larger than this is read: far more than any page that ships
    // needs, and a page this large still opens promptly in little memory,
    // while one many times larger would hold the window up for seconds and
    // take memory by the gigabyte.
    static constexpr qint64 MaxFileSize = qint64(2) << 20;

    explicit HelpBrowser(QWidget *parent = nullptr);

    // The folder pages and what they show are read from; nothing outside it
    // is read. None at first.
    void setFolder(const QString &folder);

    // Follows `url`: a page of the folder is shown, a web or mail address is
    // handed to the desktop, and anything else gives a note saying why it is
    // not opened. Returns false, doing nothing, for a page of the folder that
    // is not there.
    bool open(const QUrl &url);

protected:
    // Tab goes from link to link: assistive tools hear which one has the
    // keyboard, or that the page itself has it once past the last.
    bool focusNextPrevChild(bool next) override;
    // Reads only what access() allows. Whatever it refuses is a note for a
    // page, an empty text for a style sheet and a placeholder for a picture,
    // so that the document never reads it by other means.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    // What may be done with an address.
    struct Access
    {
        enum Kind {
            Read,    // a regular file of the folder, not too large: `path`
            Missing, // no file at `path`, in the folder
            Desktop, // a web or mail address, for the desktop to open
            Refused, // nothing, for `reason`
        };
        Kind kind = Refused;
        QString path;
        QString reason; // HTML
    };

    // What may be done with `url`, judged from the file's metadata alone; an
    // address without a scheme is taken in the folder.
    Access access(const QUrl &url) const;
    // The note that `url` is not opened, for `reason`.
    static QString refusalPage(const QUrl &url, const QString &reason);
    // Puts the keyboard at the place of the page named `name` (its text
    // selected, so that Tab goes on from there), or at the top for none.
    void placeKeyboardAt(const QString &name);
    QPixmap placeholder() const;

    QString folder_;          // as it was given, made absolute
    QString canonicalFolder_; // with every link in it resolved
};
