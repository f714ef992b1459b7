// The program's command line.
#include "CommandLine.h"

#include "report/FileSaving.h"
#include "report/ReportDocument.h"
#include "ui/ErrorBox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace CommandLine {

namespace {

// Writes `text` to `stream`, all of it out of the C library's buffer.
// Returns 0, or the error that stopped it.
int write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream)
            != static_cast<std::size_t>(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

// A message on standard error, its control characters made visible.
void complain(const QString &message)
{
    write(stderr, FileSaving::forTerminal(message) + QLatin1Char('\n'));
}

// Writes `text` to standard output: 0, or 1 with a message when not all of it got there.
int answer(const QString &text)
{
    if (const int error = write(stdout, text)) {
        complain(QStringLiteral("Не удалось записать в стандартный вывод (%1).").arg(FileSaving::systemError(error)));
        return 1;
    }
    return 0;
}

// Whether `date` has a shape the date field can hold: DD.MM.YYYY, each place
// of the day and the month a digit or a blank, each place of the year a digit.
bool fitsTheDateField(const QString &date)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9 ]{2}\\.[0-9 ]{2}\\.[0-9]{4}")));
    return date.size() == 10 && shape.match(date).hasMatch();
}

// The report of `date` on standard output, or into `output` when it is set.
int report(const QString &date, const QString &name, const std::optional<QString> &output)
{
    if (!fitsTheDateField(date)) {
        complain(QStringLiteral("Неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.")
                     .arg(FileSaving::quoted(date)));
        return 2;
    }
    std::optional<ReportDocument::Format> format;
    if (output) {
        format = ReportDocument::formatOf(*output);
        if (!format) {
            complain(QStringLiteral("Неизвестный вид файла «%1»: отчёт записывается в файлы %2.")
                         .arg(FileSaving::shownPath(*output), ReportDocument::knownExtensions()));
            return 2;
        }
    }

    tess::Result grid;
    try {
        grid = tess::Calculate(date.toStdString());
    } catch (const tess::ConvertError &e) {
        complain(ErrorBox::text(QString::fromUtf8(e.what())));
        return 2;
    }

    const ReportDocument report(date, grid, name);
    // A terminal would act on the control characters a name may hold.
    if (!output)
        return answer(FileSaving::forTerminal(report.toText()));
    if (const std::optional<QString> error = report.save(*format, *output)) {
        complain(*error);
        return 1;
    }
    return 0;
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
        static constexpr std::array<std::string_view, 6> own {"report", "name",     "output",
                                                              "help",   "help-all", "version"};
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
    parser.addOptions({reportOption, nameOption, outputOption});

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
        complain(
            QStringLiteral("Лишний аргумент «%1».").arg(FileSaving::quoted(parser.positionalArguments().constFirst())));
        return 2;
    }
    if (!parser.isSet(reportOption)) {
        if (parser.isSet(nameOption) || parser.isSet(outputOption)) {
            complain(QStringLiteral("--name и --output действуют только вместе с --report."));
            return 2;
        }
        return std::nullopt;
    }
    return report(parser.value(reportOption), parser.value(nameOption),
                  parser.isSet(outputOption) ? std::optional(parser.value(outputOption)) : std::nullopt);
}

} // namespace CommandLine
