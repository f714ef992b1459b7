// Texts and paths as messages show them.
#include "Shown.h"

#include <QDir>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace Shown {

namespace {

// The sign that shows the control character `c`; none for any other character.
std::optional<QChar> sign(QChar c, Controls controls)
{
    const char16_t u = c.unicode();
    const bool c0 = u < 0x20 || u == 0x7f;
    if (!c0 && (u < 0x80 || u >= 0xa0))
        return std::nullopt;
    if (controls == Controls::Replacement || !c0)
        return QChar(QChar::ReplacementCharacter);
    return QChar(u == 0x7f ? char16_t(0x2421) : char16_t(0x2400 + u));
}

// `text` with its control characters drawn as `controls` says.
QString drawn(QStringView text, Controls controls)
{
    QString shown = text.toString();
    for (QChar &c : shown) {
        if (const std::optional<QChar> drawn = sign(c, controls))
            c = *drawn;
    }
    return shown;
}

// The boundary between two clusters of characters in `text` at `position`,
// or the nearest one before it (`forward` false) or after it.
qsizetype boundary(const QString &text, qsizetype position, bool forward)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(position);
    if (clusters.isAtBoundary())
        return position;
    return forward ? clusters.toNextBoundary() : clusters.toPreviousBoundary();
}

} // namespace

QString text(QStringView text, const Style &style)
{
    if (text.size() <= style.head + 1 + style.tail)
        return drawn(text, style.controls);
    // Only the parts near the cuts are looked at: a text may be long. The
    // end's cluster is told from the characters before it, a few of which
    // are enough for any text a person writes.
    constexpr qsizetype Before = 32;
    const QString start = drawn(text.first(style.head + 1), style.controls);
    QString shown = start.left(boundary(start, style.head, false)) + QChar(0x2026);
    if (style.tail > 0) {
        const qsizetype before = std::min(Before, text.size() - style.tail - style.head);
        const QString end = drawn(text.last(style.tail + before), style.controls);
        shown += end.sliced(boundary(end, before, true));
    }
    return shown;
}

QString path(const QString &path)
{
    return text(QDir::toNativeSeparators(path), Quote);
}

QString forTerminal(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            continue;
        if (const std::optional<QChar> drawn = sign(c, Controls::Pictures))
            c = *drawn;
    }
    return shown;
}

} // namespace Shown
