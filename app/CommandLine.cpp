// The program's command line.
#include "CommandLine.h"

#include "Console.h"

#include "files/Files.h"
#include "files/Shown.h"
#include "people/PeopleStore.h"
#include "people/PeopleTransfer.h"
#include "report/ReportDocument.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

namespace CommandLine {

namespace {

// A message on standard error, its control characters made visible.
void complain(const QString &message)
{
    Console::write(stderr, Shown::forTerminal(message) + QLatin1Char('\n'));
}

// Writes `text` to standard output: 0, or 1 with a message when not all of it got there.
int answer(const QString &text)
{
    if (const int error = Console::write(stdout, text)) {
        complain(QStringLiteral("Не удалось записать в стандартный вывод (%1).").arg(Files::systemError(error)));
        return 1;
    }
    return 0;
}

// `date` as the report takes it when it has a shape the date field can hold:
// DD.MM.YYYY, each place of the day and the month a digit or a blank, each
// place of the year a digit. A day or a month of one digit and a blank is
// that digit (" 1. 1.2000" and "1 .1 .2000" are 01.01.2000); one of two
// blanks is none.
std::optional<QString> filledIn(const QString &date)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9] |[0-9 ][0-9])\\.([0-9] |[0-9 ][0-9])\\.[0-9]{4}")));
    if (date.size() != 10 || !shape.match(date).hasMatch())
        return std::nullopt;
    const auto twoDigits = [&date](qsizetype at) {
        return date.mid(at, 2).remove(QLatin1Char(' ')).rightJustified(2, QLatin1Char('0'));
    };
    return twoDigits(0) + QLatin1Char('.') + twoDigits(3) + date.right(5);
}

// The report of `date` on standard output, or into `output` when it is set.
int writeReport(const QString &typed, const QString &name, const std::optional<QString> &output)
{
    const std::optional<QString> filled = filledIn(typed);
    const QString date = filled.value_or(typed);
    if (!filled) {
        complain(QStringLiteral("Неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.")
                     .arg(Shown::text(typed, Shown::Quote)));
        return 2;
    }
    std::optional<ReportDocument::Format> format;
    if (output) {
        format = ReportDocument::formatOf(*output);
        if (!format) {
            complain(QStringLiteral("Неизвестный вид файла «%1»: отчёт записывается в файлы %2.")
                         .arg(Shown::path(*output), ReportDocument::knownExtensions()));
            return 2;
        }
    }

    // Digits and dots alone: the calculation takes them all.
    const ReportDocument report(date, tess::Calculate(date.toStdString()), name);
    // A terminal would act on the control characters a name may hold.
    if (!output)
        return answer(Shown::forTerminal(report.toText()));
    if (const std::optional<QString> error = report.save(*format, *output)) {
        complain(*error);
        return 1;
    }
    return 0;
}

// How long the command line waits for another program's change of the
// index to end: nobody is kept waiting at a window.
constexpr int BusyTimeoutMs = 5000;

// The transfers of the user's card index, which each opens in `store` as it
// needs it: an index not made yet is not made to be read.
PeopleTransfer transferOf(std::unique_ptr<PeopleStore> &store)
{
    return PeopleTransfer(PeopleStore::defaultPath(), [&store](PeopleStore::Opening opening) -> PeopleStore * {
        const QFileInfo index(PeopleStore::defaultPath());
        if (opening == PeopleStore::Opening::ForReading && !index.exists() && !index.isSymLink())
            return nullptr;
        store = std::make_unique<PeopleStore>(PeopleStore::defaultPath(), BusyTimeoutMs, opening);
        return store.get();
    });
}

// 0 when a transfer was done, or 1 after saying why it was not.
int told(const std::optional<QString> &failure)
{
    if (!failure)
        return 0;
    complain(*failure);
    return 1;
}

// Everyone in the card index as a CSV table in `file`. A card index not made
// yet gives a table of the header alone, and is not made; nor is one there changed.
int exportPeople(const QString &file)
{
    std::unique_ptr<PeopleStore> store;
    return told(transferOf(store).exportTo(file));
}

// The people of the CSV table in `file` added to the card index, all in one
// change. A bad row stops the import before anything is written, unless
// `skipBadRows`.
int importPeople(const QString &file, bool skipBadRows)
{
    const PeopleTransfer::Survey survey = PeopleTransfer::survey(file);
    if (survey.failure) {
        complain(*survey.failure);
        return survey.notATable ? 2 : 1;
    }
    const QString shown = Shown::path(file);
    for (const PeopleCsv::BadRow &bad : std::as_const(survey.badRows))
        complain(QStringLiteral("«%1», строка %2: %3").arg(shown).arg(bad.line).arg(bad.reason));
    if (survey.badRowCount > survey.badRows.size())
        complain(QStringLiteral("«%1»: и ещё строк с ошибками: %2.")
                     .arg(shown)
                     .arg(survey.badRowCount - survey.badRows.size()));
    if (survey.badRowCount > 0 && !skipBadRows) {
        complain(QStringLiteral("Строк с ошибками: %1. Ничего не добавлено: исправьте их или запустите "
                                "с --skip-bad-rows, чтобы добавить остальных.")
                     .arg(survey.badRowCount));
        return 2;
    }

    std::unique_ptr<PeopleStore> store;
    const PeopleTransfer::Added added = transferOf(store).importFrom(file, survey);
    if (added.outcome != PeopleTransfer::Added::Done)
        return told(added.failure);
    QString said;
    for (const PeopleTransfer::Noted &noted : std::as_const(added.otherNotes))
        said +=
            QStringLiteral("«%1», строка %2: %3\n").arg(shown).arg(noted.line).arg(PeopleTransfer::described(noted));
    if (added.counts.otherNote > added.otherNotes.size())
        said += QStringLiteral("«%1»: и ещё людей с другой заметкой: %2.\n")
                    .arg(shown)
                    .arg(added.counts.otherNote - added.otherNotes.size());
    said += QStringLiteral("Добавлено людей: %1, уже были в картотеке: %2, повторов в файле: %3, с другой заметкой "
                           "(оставлены прежние): %4, пропущено строк с ошибками: %5.\n")
                .arg(added.counts.added)
                .arg(added.counts.alreadyThere)
                .arg(added.counts.repeated)
                .arg(added.counts.otherNote)
                .arg(survey.badRowCount);
    return answer(Shown::forTerminal(said));
}

// A copy of the card index in `file`, taken while other programs may be
// changing it; the index itself is not changed.
int backupPeople(const QString &file)
{
    std::unique_ptr<PeopleStore> store;
    return told(transferOf(store).copyTo(file));
}

} // namespace

bool wantsWindows(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "-?" || argument == "-v")
            return false;
        if (!argument.starts_with("--"))
            continue;
        std::string_view name = argument.substr(2);
        name = name.substr(0, name.find('='));
        // The long options run() knows.
        static constexpr std::array<std::string_view, 10> own {
            "report",        "name",          "output", "export-people", "import-people",
            "backup-people", "skip-bad-rows", "help",   "help-all",      "version"};
        if (std::find(own.begin(), own.end(), name) != own.end())
            return false;
    }
    return true;
}

std::optional<int> run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Система Тессариона: таблица цифр по дате рождения и её толкования.\n"
                       "Без параметров открывает окно программы."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption reportOption(QStringLiteral("report"),
                                          QStringLiteral("Отчёт по дате рождения <дата> (как 25.05.1983), без окон: "
                                                         "на стандартный вывод или в файл, названный в --output."),
                                          QStringLiteral("дата"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Имя в заголовке отчёта."),
                                        QStringLiteral("имя"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Записать отчёт в <файл>; вид по расширению: %1.").arg(ReportDocument::knownExtensions()),
        QStringLiteral("файл"));
    const QCommandLineOption exportOption(
        QStringLiteral("export-people"),
        QStringLiteral("Записать всех людей картотеки в <файл> CSV (UTF-8, через запятую), без окон."),
        QStringLiteral("файл"));
    const QCommandLineOption importOption(
        QStringLiteral("import-people"),
        QStringLiteral("Добавить в картотеку людей из <файла> CSV, без окон; тех, кто в ней уже есть с тем же именем "
                       "и датой, не добавлять. Если в файле есть строки с ошибками, ничего не добавлять."),
        QStringLiteral("файл"));
    const QCommandLineOption skipOption(
        QStringLiteral("skip-bad-rows"),
        QStringLiteral("С --import-people: пропустить строки с ошибками и добавить остальных."));
    const QCommandLineOption backupOption(
        QStringLiteral("backup-people"),
        QStringLiteral("Сохранить копию картотеки в <файл>, без окон; картотеку можно не закрывать."),
        QStringLiteral("файл"));
    parser.addOptions({reportOption, nameOption, outputOption, exportOption, importOption, skipOption, backupOption});

    if (!parser.parse(arguments)) {
        complain(parser.errorText());
        return 2;
    }
    // The version and the help are written here and the run ends as any
    // other, so that the program's objects are taken down in order. The help
    // with Qt's own options is left to the parser, which ends the process.
    if (parser.isSet(version))
        return answer(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                      + QLatin1Char('\n'));
    if (parser.isSet(help))
        return answer(parser.helpText());
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments);

    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("Лишний аргумент «%1».")
                     .arg(Shown::text(parser.positionalArguments().constFirst(), Shown::Quote)));
        return 2;
    }
    // Each option once, and a file named by each that names one.
    for (const QCommandLineOption &option :
         {reportOption, nameOption, outputOption, exportOption, importOption, backupOption}) {
        const QStringList values = parser.values(option);
        const QString name = QStringLiteral("--") + option.names().constFirst();
        if (values.size() > 1) {
            complain(QStringLiteral("%1 дан несколько раз: укажите его один раз.").arg(name));
            return 2;
        }
        if (!values.isEmpty() && values.constFirst().isEmpty() && option.valueName() == QStringLiteral("файл")) {
            complain(QStringLiteral("После %1 пустое имя файла: укажите файл.").arg(name));
            return 2;
        }
    }
    const std::array tasks {reportOption, exportOption, importOption, backupOption};
    if (std::count_if(tasks.begin(), tasks.end(), [&parser](const auto &option) { return parser.isSet(option); }) > 1) {
        complain(QStringLiteral("--report, --export-people, --import-people и --backup-people не действуют вместе: "
                                "выберите одно."));
        return 2;
    }
    if (!parser.isSet(reportOption) && (parser.isSet(nameOption) || parser.isSet(outputOption))) {
        complain(QStringLiteral("--name и --output действуют только вместе с --report."));
        return 2;
    }
    if (!parser.isSet(importOption) && parser.isSet(skipOption)) {
        complain(QStringLiteral("--skip-bad-rows действует только вместе с --import-people."));
        return 2;
    }
    if (parser.isSet(exportOption))
        return exportPeople(parser.value(exportOption));
    if (parser.isSet(importOption))
        return importPeople(parser.value(importOption), parser.isSet(skipOption));
    if (parser.isSet(backupOption))
        return backupPeople(parser.value(backupOption));
    if (!parser.isSet(reportOption))
        return std::nullopt;
    return writeReport(parser.value(reportOption), parser.value(nameOption),
                       parser.isSet(outputOption) ? std::optional(parser.value(outputOption)) : std::nullopt);
}

} // namespace CommandLine
