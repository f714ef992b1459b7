// The card index window.
#include "CardIndexWindow.h"

#include "Desktop.h"
#include "ErrorBox.h"
#include "PersonDialog.h"
#include "files/Shown.h"
#include "people/PeopleModel.h"
#include "people/PeopleTransfer.h"
#include "people/PersonRules.h"
#include "ui_CardIndexWindow.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// A name as a message quotes it, a very long one cut short.
QString quoted(const QString &name)
{
    return QStringLiteral("«%1»").arg(Shown::text(name, Shown::Name));
}

// The folder a file dialog starts in: the documents folder, or the home
// folder when there is none (the desktop makes it, not the system).
QDir startingFolder()
{
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.exists())
        folder.setPath(QDir::homePath());
    return folder;
}

// Lists the rows of `file` that cannot be added, and asks whether to add
// the others (when there are any). Returns whether to go on.
bool askAboutBadRows(QWidget *parent, const QString &file, const PeopleTransfer::Survey &survey)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("BadRowsDialog"));
    dialog.setWindowTitle(QStringLiteral("Строки с ошибками"));
    auto *layout = new QVBoxLayout(&dialog);
    QString text = QStringLiteral("В файле «%1» строк, которые нельзя добавить в картотеку: %2.")
                       .arg(Shown::path(file))
                       .arg(survey.badRowCount);
    text += survey.people == 0
                ? QStringLiteral(" Других людей в нём нет, добавлять некого.")
                : QStringLiteral(" Остальных людей (%1) можно добавить без них; пока ничего не записано.")
                      .arg(survey.people);
    auto *label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("BadRows"));
    list->setAccessibleName(QStringLiteral("Строки с ошибками"));
    // A long reason is read whole, on as many lines as it takes.
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const PeopleCsv::BadRow &bad : survey.badRows)
        list->addItem(QStringLiteral("Строка %1: %2").arg(bad.line).arg(Shown::text(bad.reason, Shown::Quote)));
    if (survey.badRowCount > survey.badRows.size())
        list->addItem(QStringLiteral("И ещё строк с ошибками: %1.").arg(survey.badRowCount - survey.badRows.size()));
    list->setCurrentRow(0);
    label->setBuddy(list);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&dialog);
    if (survey.people > 0) {
        QPushButton *go = buttons->addButton(QStringLiteral("&Добавить остальных"), QDialogButtonBox::AcceptRole);
        go->setObjectName(QStringLiteral("ImportOthers"));
        go->setAutoDefault(false);
    }
    QPushButton *cancel = buttons->addButton(
        survey.people == 0 ? QStringLiteral("&Закрыть") : QStringLiteral("&Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelImport"));
    cancel->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 320);
    Desktop::acceptSizesFromTheDesktop(&dialog);
    return dialog.exec() == QDialog::Accepted && survey.people > 0;
}

// Reads and checks the table at `file`, telling `progress` that it is
// being read; nullptr when the user cancelled. A table of tens of megabytes
// takes seconds: it is read away from the window, which meanwhile answers.
std::shared_ptr<const PeopleTransfer::Survey> readTable(QProgressDialog &progress, const QString &file)
{
    auto survey = std::make_shared<PeopleTransfer::Survey>();
    // Told to stop when the reading is cancelled, it ends soon on its own.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    QThread *reader = QThread::create(
        [survey, stop, file] { *survey = PeopleTransfer::survey(file, [&stop](qint64) { return !stop->load(); }); });
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    progress.setLabelText(QStringLiteral("Файл читается…"));
    progress.setRange(0, 0);
    // From now: shown if the reading takes longer than the dialog's minimum.
    progress.setValue(0);
    QEventLoop waiting;
    bool done = false;
    QObject::connect(reader, &QThread::finished, &waiting, [&done, &waiting] {
        done = true;
        waiting.quit();
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &waiting, &QEventLoop::quit);
    reader->start();
    waiting.exec();
    // A cancel wins over a reading that ended at the same moment.
    const bool cancelled = progress.wasCanceled();
    if (!done || cancelled)
        stop->store(true);
    return done && !cancelled ? survey : nullptr;
}

// What the import of `file` did, as its last message says it.
QString importedText(const PeopleTransfer::Added &added)
{
    const PeopleStore::Imported &counts = added.counts;
    QString text =
        QStringLiteral("Добавлено людей: %1. Уже были в картотеке: %2.").arg(counts.added).arg(counts.alreadyThere);
    if (counts.repeated > 0)
        text += QStringLiteral(" Повторялись в файле: %1.").arg(counts.repeated);
    if (counts.otherNote > 0)
        text +=
            QStringLiteral(" У %1 из них в файле другая заметка: в картотеке оставлены прежние.").arg(counts.otherNote);
    return text;
}

} // namespace

CardIndexWindow::CardIndexWindow(QWidget *mainWindow, const QString &path)
    : QDialog(mainWindow)
    , ui(std::make_unique<Ui::CardIndexWindow>())
    , model_(new PeopleModel(this))
    , path_(path)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);

    ui->List->setModel(model_);
    QHeaderView *header = ui->List->horizontalHeader();
    header->resizeSection(PeopleModel::NameColumn, 240);
    // The date column's heading is whole in larger desktop fonts too.
    header->resizeSection(PeopleModel::DateColumn, std::max(110, header->sectionSizeHint(PeopleModel::DateColumn)));
    // Rows of one height let the list lay out any number of people at once.
    ui->List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->List->verticalHeader()->setDefaultSectionSize(ui->List->fontMetrics().height() + 6);

    // The person asked for is chosen once read in; until then, and when
    // they are not listed, the first one.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!ui->List->currentIndex().isValid())
            selectRow(0);
    });
    connect(model_, &PeopleModel::awaitedLoaded, this, [this](const QModelIndex &index) { selectRow(index.row()); });
    connect(model_, &PeopleModel::loadFailed, this, &ErrorBox::show);

    connect(ui->Search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The description told of a person chosen by the arrow keys; typing
        // gives back the field's own, its tooltip.
        if (!ui->Search->accessibleDescription().isEmpty())
            ui->Search->setAccessibleDescription(QString());
        const Person *before = current();
        const qint64 id = before ? before->id : 0;
        model_->setFilter(text);
        const int row = model_->rowOf(id);
        selectRow(row < 0 ? 0 : row);
    });
    // Up, Down and the page keys in the search field move along the list,
    // so that one can type, pick and press Enter without leaving the field.
    ui->Search->installEventFilter(this);

    // Enter anywhere in the window presses the default button, Открыть.
    ErrorBox::connectGuarded(ui->BtmOpen, &QPushButton::clicked, this, &CardIndexWindow::openPerson);
    ErrorBox::connectGuarded(ui->List, &QAbstractItemView::doubleClicked, this, &CardIndexWindow::openPerson);
    ErrorBox::connectGuarded(ui->BtmAdd, &QPushButton::clicked, this, &CardIndexWindow::addPerson);
    ErrorBox::connectGuarded(ui->BtmEdit, &QPushButton::clicked, this, &CardIndexWindow::editPerson);
    ErrorBox::connectGuarded(ui->BtmDelete, &QPushButton::clicked, this, &CardIndexWindow::deletePerson);
    connect(ui->BtmClose, &QPushButton::clicked, this, &QDialog::reject);
    ErrorBox::connectGuarded(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, this,
                             &CardIndexWindow::addPerson);
    ErrorBox::connectGuarded(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
                             &CardIndexWindow::editPerson);
    // Delete in the search field deletes a letter; in the list, the person.
    ErrorBox::connectGuarded(new QShortcut(QKeySequence::Delete, ui->List, nullptr, nullptr, Qt::WidgetShortcut),
                             &QShortcut::activated, this, &CardIndexWindow::deletePerson);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        ui->Search->setFocus(Qt::ShortcutFocusReason);
        ui->Search->selectAll();
    });

    connect(ui->List->selectionModel(), &QItemSelectionModel::currentChanged, this, &CardIndexWindow::updateActions);
    connect(model_, &QAbstractItemModel::modelReset, this, &CardIndexWindow::updateActions);
    // The index as a whole: its people to and from a table, and a copy.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu *menu = bar->addMenu(QStringLiteral("&Картотека"));
    menu->setObjectName(QStringLiteral("MenuIndex"));
    QAction *exportAction = menu->addAction(QStringLiteral("&Экспорт…"));
    exportAction->setObjectName(QStringLiteral("ActExport"));
    exportAction->setStatusTip(QStringLiteral("Записать всех людей в таблицу CSV"));
    importAction_ = menu->addAction(QStringLiteral("&Импорт…"));
    importAction_->setObjectName(QStringLiteral("ActImport"));
    importAction_->setStatusTip(QStringLiteral("Добавить людей из таблицы CSV"));
    menu->addSeparator();
    copyAction_ = menu->addAction(QStringLiteral("Сохранить &копию…"));
    copyAction_->setObjectName(QStringLiteral("ActCopy"));
    copyAction_->setStatusTip(QStringLiteral("Сохранить копию картотеки в другой файл"));
    layout()->setMenuBar(bar);
    ErrorBox::connectGuarded(exportAction, &QAction::triggered, this, &CardIndexWindow::exportPeople);
    ErrorBox::connectGuarded(importAction_, &QAction::triggered, this, &CardIndexWindow::importPeople);
    ErrorBox::connectGuarded(copyAction_, &QAction::triggered, this, &CardIndexWindow::saveCopy);

    title_ = windowTitle();
    updateActions();
}

CardIndexWindow::~CardIndexWindow() = default;

bool CardIndexWindow::isLoading() const
{
    return model_->isLoading();
}

void CardIndexWindow::updateActions()
{
    // What needs a person is enabled while one is chosen; what changes the
    // index, while it can be written.
    const bool chosen = current() != nullptr;
    ui->BtmOpen->setEnabled(chosen);
    ui->BtmAdd->setEnabled(canChange());
    ui->BtmEdit->setEnabled(chosen && canChange());
    ui->BtmDelete->setEnabled(chosen && canChange());
    importAction_->setEnabled(canChange());
    copyAction_->setEnabled(canChange());
    const bool readOnly = store_ && store_->isReadOnly();
    setWindowTitle(readOnly ? QStringLiteral("%1 (только чтение)").arg(title_) : title_);
}

PeopleStore &CardIndexWindow::openStore()
{
    if (store_ && store_->isReadOnly()) {
        model_->stopLoading();
        store_.reset();
    }
    if (!store_)
        store_ = std::make_unique<PeopleStore>(path_);
    return *store_;
}

PeopleStore *CardIndexWindow::store()
{
    const bool opening = !store_ || store_->isReadOnly();
    PeopleStore *people = nullptr;
    try {
        people = &openStore();
    } catch (const PeopleError &e) {
        ErrorBox::show(QString::fromUtf8(e.what()));
    }
    if (opening)
        updateActions();
    return people;
}

bool CardIndexWindow::showIndex()
{
    PeopleStore *people = store();
    if (!people)
        return false;
    const Person *before = current();
    reload(before ? before->id : 0);
    show();
    // Shown again, a dialog is placed over its parent anew, as if it were new
    // (and, on X11, one frame lower each time): once on screen, it keeps its place.
    setAttribute(Qt::WA_Moved);
    // Said once, over the people listed, not at every opening of the window
    // until the index can be written again.
    const bool readOnly = people->isReadOnly();
    if (readOnly && !readOnlyTold_) {
        QMessageBox box(QMessageBox::Information, title_,
                        people->readOnlyMessage()
                            + QStringLiteral(" Добавлять, изменять и удалять людей в ней нельзя."),
                        QMessageBox::Ok, this);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        Desktop::acceptSizesFromTheDesktop(&box);
        box.exec();
    }
    readOnlyTold_ = readOnly;
    Desktop::bringToFront(this);
    ui->Search->setFocus(Qt::OtherFocusReason);
    ui->Search->selectAll();
    return true;
}

PeopleStore *CardIndexWindow::changeableStore(const QString &refused)
{
    PeopleStore *people = store();
    if (people && people->isReadOnly()) {
        ErrorBox::show(people->readOnlyMessage() + QLatin1Char(' ') + refused);
        return nullptr;
    }
    return people;
}

bool CardIndexWindow::saveDate(const QString &date)
{
    // The main window calculates any date its field takes; the card index
    // keeps dates of the calendar alone.
    const PersonRules::Date kept = PersonRules::readDate(date);
    if (kept.date.isEmpty()) {
        ErrorBox::show(kept.reason
                       + QStringLiteral(" Рассчитать по этой дате таблицу можно, а сохранить её в картотеку нельзя: "
                                        "в картотеке хранятся только даты, которые есть в календаре."));
        return false;
    }
    PeopleStore *people = changeableStore(QStringLiteral("Сохранить в неё дату нельзя."));
    if (!people)
        return false;
    PersonDialog dialog(QStringLiteral("Сохранить в картотеку"), Person {0, {}, date, {}},
                        PersonDialog::DateField::Fixed, parentWidget());
    qint64 id = 0;
    dialog.setSave([this, &id](const Person &person) { id = store_->add(person); });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (isVisible())
        reload(id);
    return true;
}

void CardIndexWindow::reload(qint64 select)
{
    model_->load(store_.get(), select);
}

void CardIndexWindow::selectRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, PeopleModel::NameColumn);
    ui->List->setCurrentIndex(index);
    ui->List->scrollTo(index);
}

const Person *CardIndexWindow::current() const
{
    const QModelIndex index = ui->List->currentIndex();
    return index.isValid() ? &model_->person(index.row()) : nullptr;
}

bool CardIndexWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Search && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            QCoreApplication::sendEvent(ui->List, event);
            // The keyboard stays in the search field, so a screen reader
            // hears of the person now chosen through the field's description:
            // Qt 6.4 has no way to point a field at a row of a list.
            const Person *chosen = current();
            const QString told = chosen ? QStringLiteral("%1, %2").arg(chosen->name, chosen->date) : QString();
            if (told != ui->Search->accessibleDescription())
                ui->Search->setAccessibleDescription(told);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CardIndexWindow::openPerson()
{
    const Person *chosen = current();
    if (!chosen)
        return;
    const Person person = *chosen;
    hide();
    emit personOpened(person);
}

void CardIndexWindow::addPerson()
{
    if (!canChange())
        return;
    PersonDialog dialog(QStringLiteral("Новый человек"), Person(), PersonDialog::DateField::Editable, this);
    qint64 id = 0;
    dialog.setSave([this, &id](const Person &person) { id = store_->add(person); });
    if (dialog.exec() == QDialog::Accepted)
        reload(id);
}

void CardIndexWindow::editPerson()
{
    const Person *chosen = current();
    if (!chosen || !canChange())
        return;
    // A name or a note longer than the card index keeps (in a file made
    // otherwise) is listed cut: a dialog would save it cut.
    if (chosen->name.size() > PersonRules::LongestName || chosen->note.size() > PersonRules::LongestNote) {
        ErrorBox::show(QStringLiteral("У %1 имя длиннее %2 знаков или заметка длиннее %3: такую запись программа не "
                                      "изменяет, чтобы ничего из неё не потерять. Её можно открыть, удалить или "
                                      "экспортировать целиком.")
                           .arg(quoted(chosen->name))
                           .arg(PersonRules::LongestName)
                           .arg(PersonRules::LongestNote));
        return;
    }
    const qint64 id = chosen->id;
    PersonDialog dialog(QStringLiteral("Изменить запись"), *chosen, PersonDialog::DateField::Editable, this);
    bool failed = false;
    dialog.setSave([this, &failed](const Person &person) {
        try {
            store_->update(person);
        } catch (const PeopleError &) {
            failed = true;
            throw;
        }
    });
    // After a change that failed the list is read again: the person may
    // have been deleted by another program.
    if (dialog.exec() == QDialog::Accepted || failed)
        reload(id);
}

void CardIndexWindow::deletePerson()
{
    const Person *chosen = current();
    if (!chosen || !canChange())
        return;
    const Person person = *chosen;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Удалить %1 из картотеки?").arg(quoted(person.name)),
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Удалить"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Cancel);
    Desktop::acceptSizesFromTheDesktop(&box);
    if (box.exec() != QMessageBox::Yes)
        return;
    // The one listed next is chosen after, or the one before when it was the last.
    const int row = ui->List->currentIndex().row();
    const int neighbour = row + 1 < model_->rowCount() ? row + 1 : row - 1;
    const qint64 next = neighbour >= 0 ? model_->person(neighbour).id : 0;
    store_->remove(person.id);
    reload(next);
}

QString CardIndexWindow::askForFile(const QString &title, const QString &filter, const QString &suggested, bool saving)
{
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (saving) {
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        dialog.selectFile(suggested);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDirectory(suggested);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CardIndexWindow::exportPeople()
{
    const QString file = askForFile(QStringLiteral("Экспорт картотеки"), QStringLiteral("Таблицы CSV (*.csv)"),
                                    startingFolder().filePath(QStringLiteral("tessarion-people.csv")), true);
    if (!file.isEmpty())
        exportTo(file);
}

void CardIndexWindow::importPeople()
{
    if (!canChange())
        return;
    const QString file =
        askForFile(QStringLiteral("Импорт в картотеку"), QStringLiteral("Таблицы CSV (*.csv);;Все файлы (*)"),
                   startingFolder().path(), false);
    if (!file.isEmpty())
        importFrom(file);
}

void CardIndexWindow::saveCopy()
{
    if (!canChange())
        return;
    const QString suggested = startingFolder().filePath(
        QStringLiteral("tessarion-people-%1.sqlite").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString file = askForFile(QStringLiteral("Сохранить копию картотеки"), QStringLiteral("Картотеки (*.sqlite)"),
                                    suggested, true);
    if (!file.isEmpty())
        copyTo(file);
}

PeopleTransfer CardIndexWindow::transfer()
{
    // The window's own store, opened for changes, serves every transfer.
    return PeopleTransfer(path_, [this](PeopleStore::Opening) { return &openStore(); });
}

bool CardIndexWindow::told(const std::optional<QString> &failure)
{
    if (failure)
        ErrorBox::show(*failure);
    // The store may have been opened, or opened again, for the transfer.
    updateActions();
    return !failure;
}

bool CardIndexWindow::exportTo(const QString &file)
{
    return told(transfer().exportTo(file));
}

bool CardIndexWindow::copyTo(const QString &file)
{
    return told(transfer().copyTo(file));
}

bool CardIndexWindow::importFrom(const QString &file)
{
    if (!changeableStore(QStringLiteral("Добавить в неё людей нельзя.")))
        return false;
    // One dialog tells of the reading and then of the adding: its «Отмена»
    // keeps the keyboard from the one to the other, rather than giving it
    // back to the window in between.
    QProgressDialog progress(QString(), QStringLiteral("Отмена"), 0, 0, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(title_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(200);
    // Escape, or closing the dialog, cancels as the button does.
    connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    const std::shared_ptr<const PeopleTransfer::Survey> survey = readTable(progress, file);
    if (!survey)
        return false;
    if (survey->failure || survey->badRowCount > 0)
        progress.reset();
    if (survey->failure) {
        ErrorBox::show(*survey->failure);
        return false;
    }
    if (survey->badRowCount > 0 && !askAboutBadRows(this, file, *survey))
        return false;

    // The list is read again once the change is made or taken back.
    model_->stopLoading();
    // Told as a part of the file read, in thousandths.
    constexpr int Parts = 1000;
    progress.setLabelText(QStringLiteral("Люди добавляются в картотеку…"));
    progress.setRange(0, Parts);
    progress.setValue(0);
    // The window answers the keyboard between two steps, well within a frame.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const PeopleTransfer::Added added = transfer().importFrom(file, *survey, [&](qint64 bytesRead) {
        if (sinceEvents.elapsed() >= 10) {
            const qint64 size = std::max<qint64>(survey->size, 1);
            progress.setValue(int(std::min<qint64>(bytesRead * Parts / size, Parts - 1)));
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !progress.wasCanceled();
    });
    progress.reset();
    if (added.outcome != PeopleTransfer::Added::Done) {
        reload();
        if (added.outcome != PeopleTransfer::Added::Cancelled)
            ErrorBox::show(added.failure);
        return false;
    }
    QMessageBox box(QMessageBox::Information, title_, importedText(added), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ImportDone"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    if (!added.otherNotes.isEmpty()) {
        QStringList lines;
        for (const PeopleTransfer::Noted &noted : added.otherNotes)
            lines << QStringLiteral("Строка %1: %2").arg(noted.line).arg(PeopleTransfer::described(noted));
        if (added.counts.otherNote > added.otherNotes.size())
            lines << QStringLiteral("И ещё людей с другой заметкой: %1.")
                         .arg(added.counts.otherNote - added.otherNotes.size());
        box.setDetailedText(lines.join(QLatin1Char('\n')));
    }
    Desktop::acceptSizesFromTheDesktop(&box);
    const Person *before = current();
    reload(before ? before->id : 0);
    box.exec();
    return true;
}
