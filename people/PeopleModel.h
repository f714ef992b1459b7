// The people the card index window lists: read from the store page by page,
// in the order of the index, narrowed to those matching the search text.
#pragma once

#include "PeopleStore.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <vector>

class PeopleModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, DateColumn, NoteColumn, ColumnCount };

    explicit PeopleModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Reads everyone in `store` anew, forgetting those read before: the
    // first page before it returns, so that a window shows it at once, the
    // rest a page at a time from the event loop. awaitedLoaded() tells when
    // the person with the id `awaited` (0 for none) is read in, if the
    // search lists them. Raises PeopleError when the first page cannot be
    // read.
    void load(const PeopleStore *store, qint64 awaited = 0);
    // Stops reading, before the store goes; those read so far stay listed.
    void stopLoading();
    // True while people are still being read in.
    bool isLoading() const { return loader_.isActive(); }

    // Lists only those whose name, date or note holds `text`, letter case and
    // ё aside, and spaces at its ends and runs of them in it read as in a
    // tidy name (see PersonRules::tidyName()).
    //
    // The model narrows the list itself, not a QSortFilterProxyModel over
    // the folded text: with 100,000 people a keystroke is to show the new
    // list within a frame (bench_people's goal, which it reports against),
    // and a proxy missed that, both taking the rows out run by run
    // (setFilterFixedString()) and looking at every row anew at each letter
    // (invalidate()). Here a longer text looks only at those already listed.
    void setFilter(const QString &text);

    const Person &person(int row) const;
    // The row listing the person with `id`, looking from row `from` on; -1 when none does.
    int rowOf(qint64 id, int from = 0) const;

signals:
    // The person load() awaits has been read in and is listed at `index`.
    void awaitedLoaded(const QModelIndex &index);
    // A page after the first could not be read, for the reason `message`:
    // reading stopped, with those read before listed.
    void loadFailed(const QString &message);

private:
    struct Entry
    {
        Person person;
        QString key; // name, date and note, folded, one to a line
    };

    void loadPage();
    void releasePart();
    void append(const QList<Person> &people);
    bool matches(const Entry &entry) const;
    const Entry &entry(int index) const;
    int entryCount() const;

    // Those read in, in blocks of a page each, so that growing never moves
    // those read before: a vector's doublings held the window for tens of
    // milliseconds each with 600,000 people, and a deque's small blocks made
    // each keystroke's search half as slow again.
    std::vector<std::vector<Entry>> blocks_;
    std::vector<int> shown_; // indexes of entries
    // Blocks of lists read before, let go of a few at a time between events.
    std::vector<std::vector<Entry>> released_;
    QTimer releaser_;
    QString filter_; // folded

    const PeopleStore *store_ = nullptr;
    QTimer loader_;
    Person lastLoaded_;
    qint64 awaited_ = 0;
};
