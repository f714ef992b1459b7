// The card index's people to and from files.
#include "PeopleTransfer.h"

#include "PeopleCsvWriter.h"
#include "PersonRules.h"
#include "files/Files.h"
#include "files/Shown.h"

#include <QFile>

namespace {

// How many records are read between two questions whether to go on.
constexpr qsizetype Step = 1024;

// What the file of a table holds, as messages name it.
const char16_t People[] = u"людей";

// The bytes of `reading`, as a table's source.
PeopleCsv::Source sourceOf(Files::Reading &reading)
{
    return [&reading](char *into, qsizetype most) { return reading.read(into, most); };
}

} // namespace

PeopleTransfer::PeopleTransfer(QString index, Open open)
    : index_(std::move(index))
    , open_(std::move(open))
{ }

std::optional<QString> PeopleTransfer::exportTo(const QString &file) const
{
    return fromIndex(file, [&file](const PeopleStore *store) {
        return Files::save(file, QStringLiteral("людей картотеки"), [store](QFile &out, const QString &) {
            const auto piece = [&out](QByteArrayView bytes) { return Files::writeAll(out, bytes); };
            return store ? PeopleCsv::write(*store, piece) : piece(PeopleCsv::write(QList<Person>()));
        });
    });
}

std::optional<QString> PeopleTransfer::copyTo(const QString &file) const
{
    return fromIndex(file, [this, &file](const PeopleStore *store) -> std::optional<QString> {
        if (!store)
            return QStringLiteral("Картотеки «%1» ещё нет: копировать нечего.").arg(Shown::path(index_));
        store->requireCopyable();
        return Files::save(file, QStringLiteral("копию картотеки"),
                           [store](QFile &, const QString &path) { return store->copyInto(path); });
    });
}

std::optional<QString> PeopleTransfer::fromIndex(const QString &file, const FromIndex &write) const
{
    if (PeopleStore::isOwnFile(index_, file))
        return QStringLiteral("«%1» — файл самой картотеки: записать в него нельзя.").arg(Shown::path(file));
    try {
        return write(open_(PeopleStore::Opening::ForReading));
    } catch (const PeopleError &e) {
        return QString::fromUtf8(e.what());
    }
}

PeopleTransfer::Survey PeopleTransfer::survey(const QString &file, const Going &going)
{
    Files::Reading reading(file, QString::fromUtf16(People));
    Survey survey;
    if (!reading.error())
        survey = PeopleTransfer::survey(sourceOf(reading), going);
    if (reading.error()) {
        survey = {};
        survey.failure = reading.error();
    }
    if (survey.notATable)
        survey.failure = QStringLiteral("«%1»: %2").arg(Shown::path(file), *survey.failure);
    return survey;
}

PeopleTransfer::Survey PeopleTransfer::survey(const PeopleCsv::Source &source, const Going &going)
{
    using PeopleCsv::Reader;
    Reader reader(source);
    Survey survey;
    const auto addBad = [&survey](const PeopleCsv::BadRow &bad) {
        if (survey.badRows.size() < Listed)
            survey.badRows.append(bad);
        ++survey.badRowCount;
    };
    PeopleCsv::Row row;
    PeopleCsv::BadRow bad;
    for (qsizetype records = 1;; ++records) {
        if (going && records % Step == 0 && !going(reader.bytesRead())) {
            survey.cancelled = true;
            return survey;
        }
        switch (reader.next(row, bad)) {
        case Reader::Read:
            if (const std::optional<QString> reason = PersonRules::tidy(row.person))
                addBad({row.line, *reason});
            else
                ++survey.people;
            break;
        case Reader::Bad:
            addBad(bad);
            break;
        case Reader::End:
            survey.size = reader.bytesRead();
            survey.checksum = reader.checksum();
            return survey;
        case Reader::Failed:
            survey = {};
            survey.failure = reader.error();
            survey.notATable = !reader.error().isEmpty();
            return survey;
        }
    }
}

QString PeopleTransfer::described(const Noted &noted)
{
    const QString name = Shown::text(noted.name, Shown::Field);
    return noted.repeated ? QStringLiteral("«%1», %2: уже был выше в файле с другой заметкой; оставлена первая.")
                                .arg(name, noted.date)
                          : QStringLiteral("«%1», %2: уже есть в картотеке с другой заметкой; оставлена прежняя.")
                                .arg(name, noted.date);
}

PeopleTransfer::Added PeopleTransfer::importFrom(const QString &file, const Survey &surveyed, const Going &going) const
{
    Added added;
    try {
        PeopleStore *store = open_(PeopleStore::Opening::ForChanges);
        Files::Reading reading(file, QString::fromUtf16(People));
        if (!reading.error())
            added = import(*store, sourceOf(reading), surveyed.checksum, going);
        if (reading.error()) {
            added.outcome = Added::Failed;
            added.failure = *reading.error();
        } else if (added.outcome != Added::Done && added.outcome != Added::Cancelled) {
            added.failure = QStringLiteral("Файл «%1» изменился, пока люди из него добавлялись: ничего не "
                                           "добавлено. Импортируйте его снова.")
                                .arg(Shown::path(file));
        }
    } catch (const PeopleError &e) {
        added = Added {Added::Failed, {}, {}, QString::fromUtf8(e.what())};
    }
    return added;
}

PeopleTransfer::Added PeopleTransfer::import(PeopleStore &store, const PeopleCsv::Source &source,
                                             const QByteArray &surveyed, const Going &going)
{
    using PeopleCsv::Reader;
    Reader reader(source);
    Added added;
    int line = 0;
    bool ended = false;
    qsizetype records = 0;
    const auto next = [&](Person &person) {
        PeopleCsv::Row row;
        PeopleCsv::BadRow bad;
        for (;;) {
            // Asked now and then between bad rows too, of which a table may hold any number.
            if (going && ++records % Step == 0 && !going(reader.bytesRead())) {
                added.outcome = Added::Cancelled;
                return false;
            }
            switch (reader.next(row, bad)) {
            case Reader::Read:
                if (PersonRules::tidy(row.person))
                    continue;
                person = row.person;
                line = row.line;
                return true;
            case Reader::Bad:
                continue;
            case Reader::End:
                ended = true;
                return false;
            case Reader::Failed:
                added.outcome = Added::Failed;
                added.failure = reader.error();
                return false;
            }
        }
    };
    const auto progress = [&](qsizetype) {
        if (added.outcome != Added::Done)
            return false;
        // Before the change is kept: the bytes must be those the survey checked.
        if (ended && reader.checksum() != surveyed) {
            added.outcome = Added::Changed;
            return false;
        }
        if (going && !going(reader.bytesRead())) {
            added.outcome = Added::Cancelled;
            return false;
        }
        return true;
    };
    const auto otherNote = [&](const Person &person, bool repeated) {
        if (added.otherNotes.size() < Listed)
            added.otherNotes.append({line, person.name, person.date, repeated});
    };
    if (const std::optional<PeopleStore::Imported> counts = store.import(next, progress, otherNote))
        added.counts = *counts;
    return added;
}
