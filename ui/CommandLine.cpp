// The program's command line.
#include "CommandLine.h"

#include "ErrorBox.h"
#include "Report.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextDocument>

#include <cstdio>

namespace CommandLine {

namespace {

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void complain(const QString &message)
{
    write(stderr, message + QLatin1Char('\n'));
}

// The report of `date` on standard output, or into `output` when it is set.
int report(const QString &date, const QString &name, const std::optional<QString> &output)
{
    std::optional<Report::Format> format;
    if (output) {
        format = Report::formatOf(*output);
        if (!format) {
            complain(QStringLiteral("Неизвестный вид файла «%1»: отчёт записывается в файлы %2.")
                         .arg(Report::shownPath(*output), Report::knownExtensions()));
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

    const auto document = Report::make(date, grid, name);
    if (!output) {
        write(stdout, Report::toText(*document));
        return 0;
    }
    if (const std::optional<QString> error = Report::save(*document, *format, *output)) {
        complain(*error);
        return 1;
    }
    return 0;
}

} // namespace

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
        QStringLiteral("Записать отчёт в <файл>; вид по расширению: %1.").arg(Report::knownExtensions()),
        QStringLiteral("файл"));
    parser.addOptions({reportOption, nameOption, outputOption});

    if (!parser.parse(arguments)) {
        complain(parser.errorText());
        return 2;
    }
    // The version and the help are written here and the run ends as any
    // other, so that the program's objects are taken down in order. The help
    // with Qt's own options is left to the parser, which ends the process.
    if (parser.isSet(version)) {
        write(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                          + QLatin1Char('\n'));
        return 0;
    }
    if (parser.isSet(help)) {
        write(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments);

    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("Лишний аргумент «%1».").arg(parser.positionalArguments().constFirst()));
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
