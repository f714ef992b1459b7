// The card index's list of people.
#pragma once

#include <QTableView>

// A table that tells assistive tools of its current cell only while it has
// the keyboard. Qt's table says the new current cell has the keyboard
// whenever the current row moves, and the card index moves it while the
// search field has the keyboard: as one types, and when the list is read
// anew. A screen reader would then name a person as if the user were on
// them, and the field the keys go into would go unsaid.
class PeopleTableView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
