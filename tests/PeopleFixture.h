// What the card index's tests share: a plain connection to a file, and the
// names of a list of people.
#pragma once

#include "people/PeopleStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

inline QStringList names(const QList<Person> &people)
{
    QStringList n;
    for (const Person &p : people)
        n << p.name;
    return n;
}

// A plain SQLite connection to a file, as another tool would open it.
class RawFile
{
public:
    explicit RawFile(const QString &path)
        : name_(QStringLiteral("raw-%1").arg(reinterpret_cast<quintptr>(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawFile()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    bool exec(const QString &sql) { return QSqlQuery(QSqlDatabase::database(name_, false)).exec(sql); }
    const QString &connectionName() const { return name_; }
    QVariant single(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

private:
    QString name_;
};
