// The grid's store: nine cell captions found by name, without regard to case.
#pragma once

#include <string_view>

namespace tess {

// A store of named captions. The grid lives in the captions of the cells
// "Number1" ... "Number9"; the main window's panels are one store, an
// in-memory table is another. A name that matches nothing gives NoCell, and
// reading or writing NoCell does nothing. A store's cells and their names
// stay the same for its whole life; only captions change.
class CellStore {
public:
    using Cell = int;
    static constexpr Cell NoCell = -1;

    virtual ~CellStore() = default;

    // The cell whose name equals `name` without regard to case, or NoCell.
    virtual Cell find(std::string_view name) const = 0;
    // The caption of `cell` as UTF-8; empty for NoCell.
    virtual std::string_view caption(Cell cell) const = 0;
    // Replaces the caption of `cell`; does nothing for NoCell.
    virtual void setCaption(Cell cell, std::string_view text) = 0;
    // Adds `text` at the end of the caption of `cell`; does nothing for NoCell.
    virtual void appendCaption(Cell cell, std::string_view text);
};

// True when `a` and `b` are equal, ASCII letters compared without regard to case.
bool SameName(std::string_view a, std::string_view b) noexcept;

// Number of characters (UTF-8 code points) in `text`.
int CharCount(std::string_view text) noexcept;

} // namespace tess
