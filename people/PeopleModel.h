// The people the card index window lists: those loaded so far, in the order
// of the index, narrowed to those matching the search text.
#pragma once

#include "PeopleStore.h"

#include <QAbstractTableModel>

#include <vector>

class PeopleModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, DateColumn, NoteColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Forgets everyone loaded.
    void clear();
    // Adds `people`, who come after everyone loaded so far in the order of the index.
    void append(const QList<Person> &people);
    // Lists only those whose name, date or note holds `text`, letter case and ё aside.
    void setFilter(const QString &text);

    const Person &person(int row) const;
    // The row listing the person with `id`, looking from row `from` on; -1 when none does.
    int rowOf(qint64 id, int from = 0) const;

private:
    struct Entry
    {
        Person person;
        QString key; // name, date and note, folded, one to a line
    };

    bool matches(const Entry &entry) const;

    std::vector<Entry> entries_;
    std::vector<int> shown_; // indexes into entries_
    QString filter_;         // folded
};
