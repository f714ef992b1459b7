// The card index store. Values always reach SQLite as bound parameters.
#include "People.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <initializer_list>
#include <iterator>

namespace {

// The schema, one step per version: step n brings a file of version n to
// version n + 1, inside the transaction that also records the new version.
// A later version adds its step at the end; a released step never changes.
constexpr std::initializer_list<const char *> Migrations[] = {
    // 0 -> 1: the people, with the folded name that orders them.
    {"CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT NOT NULL, birth_date TEXT NOT NULL,"
     " note TEXT NOT NULL DEFAULT '', name_key TEXT NOT NULL)",
     "CREATE INDEX person_order ON person (name_key, id)"},
};
static_assert(std::size(Migrations) == People::SchemaVersion);

// The SQLite result codes (their low byte) that have a message of their own.
enum SqliteCode {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26,
};

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString notWritableMessage(const QString &path)
{
    return QStringLiteral("Нет права записи в файл картотеки «%1» или в его папку.").arg(fileName(path));
}

QString newerVersionMessage(const QString &path)
{
    return QStringLiteral("Картотека «%1» записана более новой версией программы. Эта версия её не открывает и не "
                          "изменяет.")
        .arg(fileName(path));
}

QString failureMessage(const QString &path, const QSqlError &error)
{
    const QString file = fileName(path);
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case Busy:
    case Locked:
        return QStringLiteral("Картотека «%1» занята другой программой. Попробуйте ещё раз, когда она закончит.")
            .arg(file);
    case Corrupt:
    case NotADatabase:
        return QStringLiteral("Файл картотеки «%1» повреждён или не является базой данных. Программа его не изменяет.")
            .arg(file);
    case Perm:
    case ReadOnly:
    case CantOpen:
        return notWritableMessage(path);
    case Full:
        return QStringLiteral("На диске не хватает места для картотеки «%1».").arg(file);
    default:
        return QStringLiteral("Не удалось обратиться к картотеке «%1»: %2.").arg(file, error.databaseText());
    }
}

} // namespace

// Runs `sql` with `values` bound to its placeholders in order.
QSqlQuery People::run(const QString &sql, std::initializer_list<QVariant> values) const
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw PeopleError(failureMessage(path_, query.lastError()));
    for (const QVariant &value : values) {
        // Qt binds a null string as NULL; an empty text is still text here.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
    if (!query.exec())
        throw PeopleError(failureMessage(path_, query.lastError()));
    return query;
}

QVariant People::single(const QString &sql) const
{
    QSqlQuery query = run(sql);
    return query.next() ? query.value(0) : QVariant();
}

PeopleError::PeopleError(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

QString People::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("people.sqlite"));
}

People::People(const QString &path, int busyTimeoutMs)
    : path_(path)
    , connection_(QStringLiteral("people-%1").arg(reinterpret_cast<quintptr>(this)))
{
    try {
        open(busyTimeoutMs);
    } catch (...) {
        QSqlDatabase::removeDatabase(connection_);
        throw;
    }
}

People::~People()
{
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

void People::open(int busyTimeoutMs)
{
    // A missing folder is made; one that cannot be made shows as a file
    // that cannot be opened.
    QDir().mkpath(QFileInfo(path_).absolutePath());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open())
        throw PeopleError(failureMessage(path_, db.lastError()));

    // Nothing is written before the file is known to be a card index this
    // program may change.
    const int version = single(QStringLiteral("PRAGMA user_version")).toInt();
    if (version > SchemaVersion)
        throw PeopleError(newerVersionMessage(path_));
    if (version == 0 && single(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() > 0) {
        throw PeopleError(
            QStringLiteral("Файл «%1» не является картотекой. Программа его не изменяет.").arg(fileName(path_)));
    }

    // Readers and the one writer do not wait for each other in write-ahead
    // logging. FULL makes each commit reach the disk before the call returns,
    // so a person reported saved survives a power cut as well as a crash
    // (NORMAL would keep the file whole but could lose the last commits);
    // changes come a few a minute from a person at the desk, so the wait for
    // the disk goes unnoticed.
    const QString mode = single(QStringLiteral("PRAGMA journal_mode = WAL")).toString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw PeopleError(notWritableMessage(path_));
    run(QStringLiteral("PRAGMA synchronous = FULL"));

    // Taking the write lock also shows at once a file that cannot be written.
    // Another program may have brought the file up to date meanwhile, so the
    // version is read again under the lock.
    run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const int current = single(QStringLiteral("PRAGMA user_version")).toInt();
        if (current > SchemaVersion)
            throw PeopleError(newerVersionMessage(path_));
        if (current < SchemaVersion) {
            for (auto step = static_cast<std::size_t>(current); step < std::size(Migrations); ++step) {
                for (const char *statement : Migrations[step])
                    run(QString::fromUtf8(statement));
            }
            // The version is a number of this program's, never a value typed in.
            run(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
        }
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); // the error that ended it is the one to report
        throw;
    }
}

QString People::folded(const QString &text)
{
    QString f = text.toCaseFolded();
    f.replace(QChar(0x0451), QChar(0x0435)); // ё, and Ё folded to it, as е
    return f;
}

QList<Person> People::page(const Person &after, int limit) const
{
    QSqlQuery query = run(QStringLiteral("SELECT id, name, birth_date, note FROM person WHERE (name_key, id) > (?, ?)"
                                         " ORDER BY name_key, id LIMIT ?"),
                          {folded(after.name), after.id, limit});
    return read(query);
}

QList<Person> People::all() const
{
    QSqlQuery query = run(QStringLiteral("SELECT id, name, birth_date, note FROM person ORDER BY name_key, id"));
    return read(query);
}

QList<Person> People::read(QSqlQuery &query) const
{
    QList<Person> people;
    while (query.next())
        people.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()});
    if (query.lastError().isValid())
        throw PeopleError(failureMessage(path_, query.lastError()));
    return people;
}

qint64 People::add(const Person &person)
{
    const QSqlQuery query =
        run(QStringLiteral("INSERT INTO person (name, birth_date, note, name_key) VALUES (?, ?, ?, ?)"),
            {person.name, person.date, person.note, folded(person.name)});
    return query.lastInsertId().toLongLong();
}

void People::update(const Person &person)
{
    const QSqlQuery query =
        run(QStringLiteral("UPDATE person SET name = ?, birth_date = ?, note = ?, name_key = ? WHERE id = ?"),
            {person.name, person.date, person.note, folded(person.name), person.id});
    if (query.numRowsAffected() == 0) {
        throw PeopleError(
            QStringLiteral("В картотеке «%1» этой записи уже нет: её удалили, пока она была открыта для изменения.")
                .arg(fileName(path_)));
    }
}

void People::remove(qint64 id)
{
    run(QStringLiteral("DELETE FROM person WHERE id = ?"), {id});
}
