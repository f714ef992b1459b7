#include "PeopleModel.h"

#include "PersonRules.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

// People read at a time: the first page fills the window at once, the rest
// follow while the window is already in use.
constexpr int PageSize = 1000;
// Blocks of a list read before let go of at a time: about a millisecond.
constexpr int ReleasedAtATime = 5;

// What a search looks through of `person`: the name, the date and the note,
// folded, one to a line, and spaces as in a tidy name, one where there were
// several.
QString keyOf(const Person &person)
{
    const QChar line(QLatin1Char('\n'));
    return PeopleStore::folded(PersonRules::tidyName(person.name)) + line + person.date + line
           + PeopleStore::folded(PersonRules::tidyName(person.note));
}

} // namespace

PeopleModel::PeopleModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    loader_.setSingleShot(true);
    loader_.setInterval(0);
    connect(&loader_, &QTimer::timeout, this, [this] {
        // No error may unwind into the event loop.
        try {
            loadPage();
        } catch (const std::exception &e) {
            emit loadFailed(QString::fromUtf8(e.what()));
        }
    });
    releaser_.setInterval(0);
    connect(&releaser_, &QTimer::timeout, this, &PeopleModel::releasePart);
}

int PeopleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int PeopleModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PeopleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const Person &p = person(index.row());
    switch (index.column()) {
    case NameColumn:
        return p.name;
    case DateColumn:
        return p.date;
    case NoteColumn:
        return p.note;
    default:
        return {};
    }
}

QVariant PeopleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Имя");
    case DateColumn:
        return QStringLiteral("Дата рождения");
    case NoteColumn:
        return QStringLiteral("Заметка");
    default:
        return {};
    }
}

void PeopleModel::load(const PeopleStore *store, qint64 awaited)
{
    loader_.stop();
    beginResetModel();
    // Hundreds of thousands of people read before take a tenth of a second
    // and more to free: they go a part at a time, and the window answers
    // the keyboard meanwhile. (Freed by another thread, they held the
    // window as long: its own reading waited on the allocator.)
    std::move(blocks_.begin(), blocks_.end(), std::back_inserter(released_));
    blocks_.clear();
    if (!released_.empty())
        releaser_.start();
    shown_.clear();
    endResetModel();
    store_ = store;
    lastLoaded_ = Person();
    awaited_ = awaited;
    loadPage();
}

void PeopleModel::stopLoading()
{
    loader_.stop();
    store_ = nullptr;
}

void PeopleModel::loadPage()
{
    if (!store_)
        return;
    const QList<Person> page = store_->page(lastLoaded_, PageSize);
    const int first = rowCount();
    append(page);
    const bool finished = page.size() < PageSize;
    if (!finished) {
        lastLoaded_ = page.back();
        loader_.start();
    }
    if (awaited_ != 0) {
        const int row = rowOf(awaited_, first);
        if (row >= 0 || finished)
            awaited_ = 0;
        if (row >= 0)
            emit awaitedLoaded(index(row, NameColumn));
    }
}

void PeopleModel::releasePart()
{
    released_.resize(released_.size() - std::min(released_.size(), std::size_t {ReleasedAtATime}));
    if (released_.empty())
        releaser_.stop();
}

void PeopleModel::append(const QList<Person> &people)
{
    std::vector<int> added;
    for (const Person &p : people) {
        if (blocks_.empty() || blocks_.back().size() == std::size_t {PageSize}) {
            blocks_.emplace_back();
            blocks_.back().reserve(PageSize);
        }
        blocks_.back().push_back({p, keyOf(p)});
        if (matches(blocks_.back().back()))
            added.push_back(entryCount() - 1);
    }
    if (added.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    shown_.insert(shown_.end(), added.begin(), added.end());
    endInsertRows();
}

void PeopleModel::setFilter(const QString &text)
{
    const QString filter = PeopleStore::folded(PersonRules::tidyName(text));
    if (filter == filter_)
        return;
    // A longer text that holds the former one only narrows the list.
    const bool narrowing = filter.contains(filter_);
    filter_ = filter;
    beginResetModel();
    if (narrowing) {
        std::erase_if(shown_, [this](int i) { return !matches(entry(i)); });
    } else {
        shown_.clear();
        int index = 0;
        for (const std::vector<Entry> &block : blocks_) {
            for (const Entry &e : block) {
                if (matches(e))
                    shown_.push_back(index);
                ++index;
            }
        }
    }
    endResetModel();
}

bool PeopleModel::matches(const Entry &entry) const
{
    return entry.key.contains(filter_);
}

const Person &PeopleModel::person(int row) const
{
    return entry(shown_[static_cast<std::size_t>(row)]).person;
}

int PeopleModel::rowOf(qint64 id, int from) const
{
    const auto it = std::find_if(shown_.begin() + std::clamp(from, 0, rowCount()), shown_.end(),
                                 [this, id](int i) { return entry(i).person.id == id; });
    return it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
}

const PeopleModel::Entry &PeopleModel::entry(int index) const
{
    return blocks_[static_cast<std::size_t>(index / PageSize)][static_cast<std::size_t>(index % PageSize)];
}

int PeopleModel::entryCount() const
{
    return blocks_.empty() ? 0
                           : static_cast<int>((blocks_.size() - 1) * std::size_t {PageSize} + blocks_.back().size());
}
