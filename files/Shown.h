// A text or a path as a message shows it: every control character drawn as
// a sign, so that the text keeps to its line and cannot act on a terminal,
// and a long one cut short, never inside a character.
#pragma once

#include <QString>
#include <QStringView>

namespace Shown {

// How a message draws the control characters of a text.
enum class Controls {
    Pictures,    // C0 controls and DEL as their signs from Unicode's Control
                 // Pictures (ESC as U+241B "␛"), C1 controls as U+FFFD
    Replacement, // every one as U+FFFD
};

// How a message shows a text: whole when it is no longer than head + 1 +
// tail characters (UTF-16 code units), else its first `head`, "…" and its
// last `tail`, one or a few fewer where a cut would fall inside a character
// or a cluster of them (a letter and its accents, an emoji and its joined
// parts); its control characters drawn as `controls` says.
struct Style
{
    qsizetype head;
    qsizetype tail;
    Controls controls;
};

// What a message quotes whole on a line (a path, what was typed at the
// command line, a reason): 120 characters at most, its start and its end.
inline constexpr Style Quote {50, 69, Controls::Pictures};
// A field of a person or of a table in a sentence: its first 60 characters.
inline constexpr Style Field {60, 0, Controls::Replacement};
// A person's name in a question or a message of the card index's window:
// its first 80 characters.
inline constexpr Style Name {80, 0, Controls::Replacement};
// An address the help window does not open: its first 200 characters.
inline constexpr Style Address {200, 0, Controls::Pictures};

// `text` as a message shows it, in `style`.
QString text(QStringView text, const Style &style);

// A path as a message shows it: in the system's separators, as a Quote.
QString path(const QString &path);

// `text` whole with every control character but line breaks and tabs drawn
// as a picture (Controls::Pictures), for text laid out in lines on a terminal.
QString forTerminal(const QString &text);

} // namespace Shown
