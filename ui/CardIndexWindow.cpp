// The card index window.
#include "CardIndexWindow.h"

#include "Desktop.h"
#include "ErrorBox.h"
#include "PersonDialog.h"
#include "people/PeopleModel.h"
#include "ui_CardIndexWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

// A name as a message quotes it, a very long one cut short.
QString quoted(const QString &name)
{
    constexpr int Longest = 80;
    return QStringLiteral("«%1»").arg(name.size() > Longest ? name.left(Longest) + QChar(0x2026) : name);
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
    ErrorBox::connectGuarded(ui->BtmOpen, &QPushButton::clicked, this, &CardIndexWindow::BtmOpenClick);
    ErrorBox::connectGuarded(ui->List, &QAbstractItemView::doubleClicked, this, &CardIndexWindow::BtmOpenClick);
    ErrorBox::connectGuarded(ui->BtmAdd, &QPushButton::clicked, this, &CardIndexWindow::BtmAddClick);
    ErrorBox::connectGuarded(ui->BtmEdit, &QPushButton::clicked, this, &CardIndexWindow::BtmEditClick);
    ErrorBox::connectGuarded(ui->BtmDelete, &QPushButton::clicked, this, &CardIndexWindow::BtmDeleteClick);
    connect(ui->BtmClose, &QPushButton::clicked, this, &QDialog::reject);
    ErrorBox::connectGuarded(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, this,
                             &CardIndexWindow::BtmAddClick);
    ErrorBox::connectGuarded(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
                             &CardIndexWindow::BtmEditClick);
    // Delete in the search field deletes a letter; in the list, the person.
    ErrorBox::connectGuarded(new QShortcut(QKeySequence::Delete, ui->List, nullptr, nullptr, Qt::WidgetShortcut),
                             &QShortcut::activated, this, &CardIndexWindow::BtmDeleteClick);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        ui->Search->setFocus(Qt::ShortcutFocusReason);
        ui->Search->selectAll();
    });

    connect(ui->List->selectionModel(), &QItemSelectionModel::currentChanged, this, &CardIndexWindow::updateActions);
    connect(model_, &QAbstractItemModel::modelReset, this, &CardIndexWindow::updateActions);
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
    const bool readOnly = store_ && store_->isReadOnly();
    setWindowTitle(readOnly ? QStringLiteral("%1 (только чтение)").arg(title_) : title_);
}

PeopleStore *CardIndexWindow::store()
{
    if (store_ && store_->isReadOnly()) {
        model_->stopLoading();
        store_.reset();
    }
    if (!store_) {
        try {
            store_ = std::make_unique<PeopleStore>(path_);
        } catch (const PeopleError &e) {
            ErrorBox::show(QString::fromUtf8(e.what()));
        }
        updateActions();
    }
    return store_.get();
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

bool CardIndexWindow::saveDate(const QString &date)
{
    PeopleStore *people = store();
    if (!people)
        return false;
    if (people->isReadOnly()) {
        ErrorBox::show(people->readOnlyMessage() + QStringLiteral(" Сохранить в неё дату нельзя."));
        return false;
    }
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
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(ui->List, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CardIndexWindow::BtmOpenClick()
{
    const Person *chosen = current();
    if (!chosen)
        return;
    const Person person = *chosen;
    hide();
    emit personOpened(person);
}

void CardIndexWindow::BtmAddClick()
{
    if (!canChange())
        return;
    PersonDialog dialog(QStringLiteral("Новый человек"), Person(), PersonDialog::DateField::Editable, this);
    qint64 id = 0;
    dialog.setSave([this, &id](const Person &person) { id = store_->add(person); });
    if (dialog.exec() == QDialog::Accepted)
        reload(id);
}

void CardIndexWindow::BtmEditClick()
{
    const Person *chosen = current();
    if (!chosen || !canChange())
        return;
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

void CardIndexWindow::BtmDeleteClick()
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
