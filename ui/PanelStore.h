// The grid's store on screen: the captions of a window's panels, found by name without regard to case.
#pragma once

#include "core/CellStore.h"

#include <string>
#include <vector>

class Panel;
class QWidget;

class PanelStore final : public tess::CellStore {
public:
    // Every Panel inside `window` is a cell of the store, known by its object name.
    explicit PanelStore(QWidget *window);

    Cell find(std::string_view name) const override;
    std::string_view caption(Cell cell) const override;
    void setCaption(Cell cell, std::string_view text) override;

    // The panel of `cell`, or nullptr for NoCell.
    Panel *panel(Cell cell) const;
    // The panel named `name` without regard to case, or nullptr.
    Panel *panel(std::string_view name) const { return panel(find(name)); }

private:
    struct Entry {
        std::string name;
        Panel *panel;
        mutable std::string caption; // UTF-8 copy of the caption last read
    };
    std::vector<Entry> entries_;
};
