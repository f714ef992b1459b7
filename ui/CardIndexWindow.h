// The card index window: the people kept with their dates, a search field
// that narrows the list as one types, and the actions on the person chosen.
#pragma once

#include "people/PeopleStore.h"
#include "people/PeopleTransfer.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class CardIndexWindow;
}
class PeopleModel;
class QAction;

class CardIndexWindow : public QDialog
{
    Q_OBJECT

public:
    // The index kept in the file at `path`, opened when first needed.
    explicit CardIndexWindow(QWidget *mainWindow, const QString &path = PeopleStore::defaultPath());
    ~CardIndexWindow() override;

    // Shows the window with everyone in the index, the search field ready.
    // When the file cannot be opened, shows why instead and returns false.
    // An index that cannot be written is shown with adding, editing and
    // deleting turned off, and says so the first time.
    bool showIndex();

    // Asks for a name and a note and keeps them with `date`, as typed in the
    // main window. Returns whether the person was kept. An index that cannot
    // be written says so before anything is asked.
    bool saveDate(const QString &date);

    // True while people are still being read in; the first page is shown
    // as soon as it is read.
    bool isLoading() const;

    const PeopleModel &model() const { return *model_; }

    // Writes everyone in the index to the CSV table at `file`. Returns
    // whether it was written; shows why when it was not.
    bool exportTo(const QString &file);
    // Adds the people of the CSV table at `file` to the index in one change,
    // after listing the rows that cannot be added and asking whether to add
    // the others; shows the progress, which can be cancelled, and then how
    // many were added. Returns whether the change was made.
    bool importFrom(const QString &file);
    // Saves a copy of the index at `file`. Returns whether it was saved.
    bool copyTo(const QString &file);

signals:
    // The person was chosen to be shown in the main window.
    void personOpened(const Person &person);

private slots:
    // Shows the person chosen in the main window.
    void openPerson();
    // Asks for a new person and adds them.
    void addPerson();
    // Asks for the chosen person's name, date and note anew and keeps them.
    void editPerson();
    // Deletes the chosen person, once that is confirmed.
    void deletePerson();
    // Asks where to write the CSV table, and writes it there.
    void exportPeople();
    // Asks for a CSV table, and adds its people.
    void importPeople();
    // Asks where to save a copy of the index, and saves it there.
    void saveCopy();
    void updateActions();

private:
    // The store, opened on first use; a read-only one is opened again, in
    // case it has been made writable since. Raises PeopleError when it
    // cannot be opened.
    PeopleStore &openStore();
    // The store, as openStore() gives it; nullptr, after showing why, when
    // it cannot be opened.
    PeopleStore *store();
    // The store, when it can be changed; else nullptr, after showing why: it
    // could not be opened, or it is read-only, which is said with `refused`.
    PeopleStore *changeableStore(const QString &refused);
    // Whether people can be added, changed and deleted.
    bool canChange() const { return store_ && !store_->isReadOnly(); }
    // Reads everyone again, page by page, and then selects `select` (an id)
    // or, when that is 0 or not listed, the first person.
    void reload(qint64 select = 0);
    void selectRow(int row);
    // The person at the current row, if any; shows nothing when there is none.
    const Person *current() const;
    // The path the user picks in a file dialog titled `title`, showing the
    // files of `filter`, starting at `suggested`; empty when cancelled.
    QString askForFile(const QString &title, const QString &filter, const QString &suggested, bool saving);
    // The export, import and copy of the index in this window's store.
    PeopleTransfer transfer();
    // Shows why a transfer failed, when it did; returns whether it was done.
    bool told(const std::optional<QString> &failure);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Ui::CardIndexWindow> ui;
    QAction *importAction_;
    QAction *copyAction_;
    PeopleModel *model_;
    QString path_;
    std::unique_ptr<PeopleStore> store_;
    QString title_;
    bool readOnlyTold_ = false;
};
