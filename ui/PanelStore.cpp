// The grid's store on screen.
#include "PanelStore.h"

#include "Panel.h"

PanelStore::PanelStore(QWidget *window)
{
    for (Panel *p : window->findChildren<Panel *>())
        entries_.push_back({p->objectName().toStdString(), p, {}});
}

tess::CellStore::Cell PanelStore::find(std::string_view name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (tess::SameName(entries_[i].name, name))
            return static_cast<Cell>(i);
    }
    return NoCell;
}

Panel *PanelStore::panel(Cell cell) const
{
    if (cell < 0 || cell >= static_cast<Cell>(entries_.size()))
        return nullptr;
    return entries_[static_cast<std::size_t>(cell)].panel;
}

std::string_view PanelStore::caption(Cell cell) const
{
    const Panel *p = panel(cell);
    if (!p)
        return {};
    std::string &copy = entries_[static_cast<std::size_t>(cell)].caption;
    copy = p->caption().toStdString();
    return copy;
}

void PanelStore::setCaption(Cell cell, std::string_view text)
{
    if (Panel *p = panel(cell))
        p->setCaption(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
