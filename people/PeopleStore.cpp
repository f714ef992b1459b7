// The card index store. Values always reach SQLite as bound parameters.
#include "PeopleStore.h"

#include "PersonRules.h"
#include "files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include <cerrno>
#include <optional>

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
static_assert(std::size(Migrations) == PeopleStore::SchemaVersion);

// The SQLite result codes (their low byte) that have a message of their own.
enum SqliteCode {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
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

QString foreignMessage(const QString &path)
{
    return QStringLiteral("Файл «%1» не является картотекой. Программа его не изменяет.").arg(fileName(path));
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

// Refuses a path that holds anything but a regular file, or a link to one,
// before SQLite opens it: SQLite would read a device or wait on a pipe, and
// make its journal beside whatever the path leads to.
void requireRegularFile(const QString &path)
{
    const QFileInfo info(path);
    QString what;
    if (!info.exists()) {
        if (!info.isSymLink())
            return; // a new card index is made there
        what = QStringLiteral("ссылка на «%1», которого нет").arg(QDir::toNativeSeparators(info.symLinkTarget()));
    } else if (info.isFile()) {
        return;
    } else if (info.isSymLink()) {
        what = QStringLiteral("ссылка на %1 «%2»")
                   .arg(Files::linkedKindName(Files::kindOf(path)), QDir::toNativeSeparators(info.canonicalFilePath()));
    } else {
        what = Files::kindName(Files::kindOf(path));
    }
    throw PeopleError(
        QStringLiteral("Картотекой может быть только обычный файл, а «%1» — %2.").arg(fileName(path), what));
}

// Whether SQLite's write-ahead log of `file` is there: another program has
// the file open now, or stopped without closing it.
bool logIsThere(const QString &file)
{
    const QFileInfo log(file + QStringLiteral("-wal"));
    return log.exists() && (log.size() > 0 || QFileInfo::exists(file + QStringLiteral("-shm")));
}

// How SQLite is to open `file`. Read-only, it cannot change the file; and
// as SQLite makes the log and its index beside a file in write-ahead
// logging as soon as it reads it, even read-only (and leaves them, with the
// file's permissions, when it cannot write), a file without them is read
// as it is, "immutable". With a log there, its content is part of the
// file's, so it is read through the log that is already there.
QString uriOf(const QString &file, bool readOnly)
{
    QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    if (readOnly)
        uri += logIsThere(file) ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=ro&immutable=1");
    return uri;
}

// A connection of its own, closed and forgotten when it goes.
class Connection
{
public:
    explicit Connection(const QString &name)
        : name_(name)
    { }
    ~Connection()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

private:
    QString name_;
};

// `sql` made ready to run on `db`; an error is raised as a PeopleError naming
// the file at `path`.
QSqlQuery prepared(const QSqlDatabase &db, const QString &path, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw PeopleError(failureMessage(path, query.lastError()));
    return query;
}

// Runs the prepared `query` with `values` bound to its placeholders in order;
// an error is raised as a PeopleError naming the file at `path`.
void execute(QSqlQuery &query, const QString &path, std::initializer_list<QVariant> values)
{
    for (const QVariant &value : values) {
        // Qt binds a null string as NULL; an empty text is still text here.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
    if (!query.exec())
        throw PeopleError(failureMessage(path, query.lastError()));
}

// Runs `sql` on `db` with `values` bound to its placeholders in order; an
// error is raised as a PeopleError naming the file at `path`.
QSqlQuery exec(const QSqlDatabase &db, const QString &path, const QString &sql,
               std::initializer_list<QVariant> values = {})
{
    QSqlQuery query = prepared(db, path, sql);
    execute(query, path, values);
    return query;
}

// The tables and indexes of a database with the statements that made them,
// SQLite's own left out.
QStringList schemaOf(const QSqlDatabase &db, const QString &path)
{
    QSqlQuery query = exec(db, path,
                           QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"
                                          " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name"));
    QStringList schema;
    while (query.next()) {
        schema << QStringList {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                               query.value(3).toString()}
                      .join(QLatin1Char('\t'));
    }
    if (query.lastError().isValid())
        throw PeopleError(failureMessage(path, query.lastError()));
    return schema;
}

// The schema of this program's card index of `version`, as its steps make it.
QStringList schemaOfVersion(int version)
{
    const QString name = QStringLiteral("people-schema");
    const QString memory = QStringLiteral(":memory:");
    const Connection connection(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(memory);
    if (!db.open())
        throw PeopleError(failureMessage(memory, db.lastError()));
    for (std::size_t step = 0; step < static_cast<std::size_t>(version); ++step) {
        for (const char *statement : Migrations[step])
            exec(db, memory, QString::fromUtf8(statement));
    }
    return schemaOf(db, memory);
}

} // namespace

QSqlQuery PeopleStore::run(const QString &sql, std::initializer_list<QVariant> values) const
{
    return exec(QSqlDatabase::database(connection_, false), path_, sql, values);
}

QVariant PeopleStore::single(const QString &sql) const
{
    QSqlQuery query = run(sql);
    return query.next() ? query.value(0) : QVariant();
}

PeopleError::PeopleError(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

void PeopleStore::loadDriver()
{
    const QString name = QStringLiteral("tessarion-driver");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

QString PeopleStore::defaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Qt takes XDG_DATA_HOME as it is; a relative one is no place for the
    // index (it would move with the working folder): ~/.local/share instead.
    if (QDir::isRelativePath(folder)) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folder = QDir::home().filePath(QStringLiteral(".local/share") + folder.mid(base.size()));
    }
    return QDir(folder).filePath(QStringLiteral("people.sqlite"));
}

PeopleStore::PeopleStore(const QString &path, int busyTimeoutMs, Opening opening)
    : path_(path)
    , connection_(QStringLiteral("people-%1").arg(reinterpret_cast<quintptr>(this)))
{
    try {
        open(busyTimeoutMs, opening);
    } catch (...) {
        disconnect();
        throw;
    }
}

PeopleStore::~PeopleStore()
{
    disconnect();
}

void PeopleStore::connect(const QString &file, bool readOnly, int busyTimeoutMs)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(uriOf(file, readOnly));
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        throw PeopleError(failureMessage(path_, db.lastError()));
}

void PeopleStore::disconnect()
{
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

void PeopleStore::open(int busyTimeoutMs, Opening opening)
{
    requireRegularFile(path_);
    const QFileInfo given(path_);
    if (!given.exists() && opening == Opening::ForReading)
        throw PeopleError(QStringLiteral("Картотеки «%1» ещё нет.").arg(fileName(path_)));
    if (!given.exists()) {
        // A new card index, made only where it can be written: a missing
        // folder is made first.
        const QString folder = given.absolutePath();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
            throw PeopleError(notWritableMessage(path_));
        connect(given.absoluteFilePath(), false, busyTimeoutMs);
        prepareForWriting();
        return;
    }

    // SQLite keeps its log beside the file a link leads to.
    const QString file = given.canonicalFilePath();
    if (!QFileInfo(file).isReadable())
        throw PeopleError(QStringLiteral("Нет права чтения файла картотеки «%1».").arg(fileName(path_)));
    // Nothing can write before the file is known to be a card index this
    // program may change: it is first read over a read-only connection.
    connect(file, true, busyTimeoutMs);
    int version = check(QStringLiteral("BEGIN"), false);
    readOnly_ = !QFileInfo(file).isWritable() || !QFileInfo(QFileInfo(file).absolutePath()).isWritable();
    if (!readOnly_) {
        disconnect();
        connect(file, false, busyTimeoutMs);
        if (opening == Opening::ForChanges) {
            prepareForWriting();
            return;
        }
        // Read through a connection that could write, so that it takes its
        // turn with the programs that change the file; nothing is written.
        reading_ = true;
        version = check(QStringLiteral("BEGIN"), false);
    }
    // A file of version 0 holds nobody yet; one of an older version would
    // have to be brought up to date before it could be read.
    if (version != SchemaVersion && version != 0)
        throw PeopleError(notWritableMessage(path_));
    hasPeople_ = version == SchemaVersion;
}

void PeopleStore::prepareForWriting()
{
    // Reading the file first also opens its log when it has one. The file
    // is read again: another program may have changed it meanwhile.
    const int version = check(QStringLiteral("BEGIN"), false);

    // Readers and the one writer do not wait for each other in write-ahead
    // logging. FULL makes each commit reach the disk before the call returns,
    // so a person reported saved survives a power cut as well as a crash
    // (NORMAL would keep the file whole but could lose the last commits);
    // changes come a few a minute from a person at the desk, so the wait for
    // the disk goes unnoticed.
    if (single(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive)
        != 0) {
        const QString mode = single(QStringLiteral("PRAGMA journal_mode = WAL")).toString();
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw PeopleError(notWritableMessage(path_));
    }
    run(QStringLiteral("PRAGMA synchronous = FULL"));

    // A file up to date is opened without waiting for another program's
    // change to end. One to bring up to date is read again under the write
    // lock, which also shows at once a file that cannot be written.
    if (version < SchemaVersion)
        check(QStringLiteral("BEGIN IMMEDIATE"), true);
}

// Reads what the file holds in a transaction begun with `begin`, brings it
// up to this version when `bringUpToDate`, and returns the version it was.
int PeopleStore::check(const QString &begin, bool bringUpToDate)
{
    run(begin);
    try {
        const int version = inspect();
        if (bringUpToDate && version < SchemaVersion) {
            for (auto step = static_cast<std::size_t>(version); step < std::size(Migrations); ++step) {
                for (const char *statement : Migrations[step])
                    run(QString::fromUtf8(statement));
            }
            // The version is a number of this program's, never a value typed in.
            run(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
        }
        run(QStringLiteral("COMMIT"));
        return version;
    } catch (...) {
        // The error that ended it is the one to report.
        QSqlQuery(QSqlDatabase::database(connection_, false)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The version of the card index the file holds, from its tables and its
// version number together; raises PeopleError for anything else.
int PeopleStore::inspect() const
{
    const int version = single(QStringLiteral("PRAGMA user_version")).toInt();
    const QStringList schema = schemaOf(QSqlDatabase::database(connection_, false), path_);
    if (version >= 0 && version <= SchemaVersion && schema == schemaOfVersion(version))
        return version;
    // A later version of this program keeps its people in the same table.
    const bool people = std::any_of(schema.begin(), schema.end(), [](const QString &entry) {
        return entry.startsWith(QStringLiteral("table\tperson\t"));
    });
    throw PeopleError(version > SchemaVersion && people ? newerVersionMessage(path_) : foreignMessage(path_));
}

QString PeopleStore::readOnlyMessage() const
{
    return QStringLiteral("Картотека «%1» открыта только для чтения: нет права записи в её файл или в его папку.")
        .arg(fileName(path_));
}

void PeopleStore::refuseChanges() const
{
    if (readOnly_)
        throw PeopleError(readOnlyMessage());
    if (reading_)
        throw PeopleError(QStringLiteral("Картотека «%1» открыта только для чтения.").arg(fileName(path_)));
}

QString PeopleStore::folded(const QString &text)
{
    QString f = text.toCaseFolded();
    f.replace(QChar(0x0451), QChar(0x0435)); // ё, and Ё folded to it, as е
    return f;
}

QList<Person> PeopleStore::page(const Person &after, int limit) const
{
    if (!hasPeople_)
        return {};
    // The page goes on from the key the index has for the person before; the
    // key of their name serves when they have been deleted meanwhile.
    QSqlQuery query = run(
        QStringLiteral("SELECT id, substr(name, 1, ?), birth_date, substr(note, 1, ?) FROM person"
                       " WHERE (name_key, id) > (coalesce((SELECT name_key FROM person WHERE id = ?),"
                       " ?), ?) ORDER BY name_key, id LIMIT ?"),
        {PersonRules::LongestName + 1, PersonRules::LongestNote + 1, after.id, folded(after.name), after.id, limit});
    return read(query);
}

QList<Person> PeopleStore::all() const
{
    if (!hasPeople_)
        return {};
    QSqlQuery query = run(QStringLiteral("SELECT id, name, birth_date, note FROM person ORDER BY name_key, id"));
    return read(query);
}

void PeopleStore::forEach(const std::function<bool(const Person &)> &visit) const
{
    if (!hasPeople_)
        return;
    // One statement reads in one transaction, a row at a time.
    QSqlQuery query = run(QStringLiteral("SELECT id, name, birth_date, note FROM person ORDER BY name_key, id"));
    while (query.next()) {
        if (!visit({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                    query.value(3).toString()}))
            return;
    }
    if (query.lastError().isValid())
        throw PeopleError(failureMessage(path_, query.lastError()));
}

QList<Person> PeopleStore::read(QSqlQuery &query) const
{
    QList<Person> people;
    while (query.next())
        people.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()});
    if (query.lastError().isValid())
        throw PeopleError(failureMessage(path_, query.lastError()));
    return people;
}

namespace {

// `person` as the card index keeps them; raises PeopleError with the reason
// when it does not.
Person tidied(Person person)
{
    if (const std::optional<QString> reason = PersonRules::tidy(person))
        throw PeopleError(*reason);
    return person;
}

} // namespace

qint64 PeopleStore::add(const Person &given)
{
    refuseChanges();
    const Person person = tidied(given);
    const QSqlQuery query =
        run(QStringLiteral("INSERT INTO person (name, birth_date, note, name_key) VALUES (?, ?, ?, ?)"),
            {person.name, person.date, person.note, folded(person.name)});
    return query.lastInsertId().toLongLong();
}

void PeopleStore::update(const Person &given)
{
    refuseChanges();
    const Person person = tidied(given);
    const QSqlQuery query =
        run(QStringLiteral("UPDATE person SET name = ?, birth_date = ?, note = ?, name_key = ? WHERE id = ?"),
            {person.name, person.date, person.note, folded(person.name), person.id});
    if (query.numRowsAffected() == 0) {
        throw PeopleError(
            QStringLiteral("В картотеке «%1» этой записи уже нет: её удалили, пока она была открыта для изменения.")
                .arg(fileName(path_)));
    }
}

void PeopleStore::remove(qint64 id)
{
    refuseChanges();
    run(QStringLiteral("DELETE FROM person WHERE id = ?"), {id});
}

std::optional<PeopleStore::Imported> PeopleStore::import(const Next &next, const Progress &progress,
                                                         const OtherNote &otherNote)
{
    // How many people are added between two calls of `progress`.
    constexpr qsizetype Step = 64;
    refuseChanges();
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Reading and adding under one write lock, nobody else's change can come
    // between the look for a person and their adding.
    run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Ids are given in order: those above the largest one before the
        // import are the import's own.
        const qint64 before = single(QStringLiteral("SELECT coalesce(max(id), 0) FROM person")).toLongLong();
        // Values bound by name: bound by place, Qt writes each place's name
        // anew at every binding, which weighs on an import of many people
        // (bench_people_csv times one).
        QSqlQuery find = prepared(db, path_,
                                  QStringLiteral("SELECT id, note FROM person WHERE name_key = :key AND name = :name"
                                                 " AND birth_date = :date LIMIT 1"));
        QSqlQuery insert = prepared(db, path_,
                                    QStringLiteral("INSERT INTO person (name, birth_date, note, name_key)"
                                                   " VALUES (:name, :date, :note, :key)"));
        const QString key = QStringLiteral(":key"), name = QStringLiteral(":name"), date = QStringLiteral(":date"),
                      note = QStringLiteral(":note");
        const auto bind = [this](QSqlQuery &query, std::initializer_list<std::pair<const QString &, QString>> values) {
            // Qt binds a null string as NULL; an empty text is still text here.
            for (const auto &[placeholder, value] : values)
                query.bindValue(placeholder, value.isNull() ? QStringLiteral("") : value);
            if (!query.exec())
                throw PeopleError(failureMessage(path_, query.lastError()));
        };
        Imported imported;
        Person given;
        const auto cancelled = [&](qsizetype done) {
            if (!progress || progress(done))
                return false;
            run(QStringLiteral("ROLLBACK"));
            return true;
        };
        for (qsizetype done = 0;; ++done) {
            if (done % Step == 0 && cancelled(done))
                return std::nullopt;
            if (!next(given)) {
                if (cancelled(done))
                    return std::nullopt;
                break;
            }
            const Person person = tidied(given);
            const QString folded = PeopleStore::folded(person.name);
            bind(find, {{key, folded}, {name, person.name}, {date, person.date}});
            if (find.next()) {
                const bool ours = find.value(0).toLongLong() > before;
                const bool noteDiffers = find.value(1).toString() != person.note;
                find.finish();
                ++(ours ? imported.repeated : imported.alreadyThere);
                if (noteDiffers) {
                    ++imported.otherNote;
                    if (otherNote)
                        otherNote(person, ours);
                }
                continue;
            }
            find.finish();
            bind(insert, {{name, person.name}, {date, person.date}, {note, person.note}, {key, folded}});
            ++imported.added;
        }
        run(QStringLiteral("COMMIT"));
        return imported;
    } catch (...) {
        // The error that ended it is the one to report.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

std::optional<PeopleStore::Imported> PeopleStore::import(const QList<Person> &people, const Progress &progress)
{
    qsizetype at = 0;
    return import(
        [&people, &at](Person &person) {
            if (at == people.size())
                return false;
            person = people[at++];
            return true;
        },
        progress);
}

void PeopleStore::requireCopyable() const
{
    // A read-only index is read as the file stands, without its log: it
    // might not be the index as the program that writes it sees it.
    if (readOnly_) {
        throw PeopleError(readOnlyMessage()
                          + QStringLiteral(" Копию программа снимает только с картотеки, которую может изменять."));
    }
}

std::optional<QString> PeopleStore::copyInto(const QString &file) const
{
    requireCopyable();
    QSqlQuery query = prepared(QSqlDatabase::database(connection_, false), path_, QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(file);
    if (query.exec())
        return std::nullopt;
    // What SQLite met writing the copy is said of the copy's file, in the
    // words of the system's errors; what it met reading the index, of the index.
    switch (query.lastError().nativeErrorCode().toInt() & 0xff) {
    case Full:
        return Files::systemError(ENOSPC);
    case IoError:
        return Files::systemError(EIO);
    case CantOpen:
    case Perm:
    case ReadOnly:
        return Files::systemError(EACCES);
    default:
        throw PeopleError(failureMessage(path_, query.lastError()));
    }
}

bool PeopleStore::isOwnFile(const QString &index, const QString &path)
{
    // SQLite keeps its files beside the file a link leads to.
    const QString own = Files::followLinks(index);
    const std::optional<Files::Identity> target = Files::identityOf(path);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString ownFile = own + QLatin1String(suffix);
        const std::optional<Files::Identity> identity = Files::identityOf(ownFile);
        // Where neither can be looked at, by their paths.
        if (identity && target ? *identity == *target
                               : QDir::cleanPath(QFileInfo(ownFile).absoluteFilePath())
                                     == QDir::cleanPath(QFileInfo(Files::followLinks(path)).absoluteFilePath()))
            return true;
    }
    return false;
}
