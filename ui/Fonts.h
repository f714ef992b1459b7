// Window fonts: the families that stand in for the classic desktop families
// on each system, and the windows' pixel heights.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <thread>

namespace Fonts {

// Reads the system's font configuration on a second thread, from its making
// while the application is made and connects to the display until finish().
// Where the system keeps nothing to read ahead, it does nothing.
class Loading
{
public:
    Loading();
    void finish();

private:
    std::jthread thread_;
};

// Lets the families the window descriptions and the help pages name find
// the installed families with Cyrillic that stand in for them on this
// system. Call once, before any window is made.
void mapFamilies();

// A warning naming the families the windows ask for that `installed` says
// are missing, and the packages that hold them where the system has
// packages; empty when every family is there.
QString missingFamilies(const std::function<bool(const QString &)> &installed);

// While a window is built from its description: a height given in pixels as
// a widget's dynamic property "pixelSize" becomes its font's pixel size the
// moment it is set. Sized only afterwards, each widget would first load a
// font of its family at the default height that it never draws, and the
// start and main windows' first frames would wait for those fonts.
class PixelSizes : public QObject
{
public:
    PixelSizes();
    ~PixelSizes() override;
    PixelSizes(const PixelSizes &) = delete;
    PixelSizes &operator=(const PixelSizes &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Fonts
