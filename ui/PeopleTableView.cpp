#include "PeopleTableView.h"

void PeopleTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (hasFocus()) {
        QTableView::currentChanged(current, previous);
        return;
    }
    // What QTableView adds to this is the focus event alone.
    QAbstractItemView::currentChanged(current, previous);
}
