// The card index's CSV table: what is written, byte for byte, what is read
// back, and what is refused, with the line and the reason.
#include "CsvTable.h"
#include "people/PeopleCsvWriter.h"
#include "people/PersonRules.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <functional>
#include <optional>

Q_DECLARE_METATYPE(Person)

namespace {

const QByteArray Bom = "\xEF\xBB\xBF";
const QByteArray Header = Bom + "Имя,Дата рождения,Заметка\r\n";

// What read() gave, one line each, so that a failure shows where it differs:
// "error: …", "2: name | date | note" and "bad 3: reason".
QStringList described(const CsvTable::Table &table)
{
    QStringList lines;
    if (!table.error.isEmpty())
        lines << "error: " + table.error;
    for (const PeopleCsv::Row &row : table.people) {
        lines << QString("%1: %2 | %3 | %4").arg(row.line).arg(row.person.name, row.person.date, row.person.note);
        if (row.person.id != 0)
            lines << "an id was read";
    }
    for (const PeopleCsv::BadRow &bad : table.badRows)
        lines << QString("bad %1: %2").arg(bad.line).arg(bad.reason);
    return lines;
}

// `text` as Windows-1251 writes it; only ASCII and the Russian alphabet.
QByteArray windows1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= u'А' && u <= u'я')
            bytes += char(0xC0 + (u - u'А'));
        else if (u == u'Ё' || u == u'ё')
            bytes += u == u'Ё' ? '\xA8' : '\xB8';
        else
            qFatal("no such letter in Windows-1251");
    }
    return bytes;
}

// `text` as UTF-16 with its byte-order mark, little- or big-endian.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// `text` in KOI8-R; only ASCII and the Russian alphabet.
QByteArray koi8r(const QString &text)
{
    // The small letters from 0xC0, the capitals from 0xE0, in KOI8-R's order.
    static const QString letters = QStringLiteral("юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ");
    QByteArray bytes;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else if (letters.contains(c))
            bytes += char(0xC0 + letters.indexOf(c));
        else if (c == u'ё' || c == u'Ё')
            bytes += c == u'ё' ? '\xA3' : '\xB3';
        else
            qFatal("no such letter in KOI8-R");
    }
    return bytes;
}

// The bytes `make` makes of a padding 0, 1, 2 … for the first padding with
// which `fits` holds.
QByteArray padded(const std::function<QByteArray(int)> &make, const std::function<bool(const QByteArray &)> &fits)
{
    for (int padding = 0; padding < 64; ++padding) {
        const QByteArray bytes = make(padding);
        if (fits(bytes))
            return bytes;
    }
    qFatal("no padding fits");
}

// The start of a real PDF, as Qt's PDF writer makes one, with a font in it.
QByteArray pdfStart()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), "Иванов Пётр, 25.05.1983");
    }
    return buffer.data().left(4096);
}

// Hostile text of `size` UTF-16 code units.
QString longText(qsizetype size = PersonRules::LongestName)
{
    QString text;
    while (text.size() < size)
        text += QStringLiteral("Я'\"; DROP TABLE person;🙂,\r\n");
    text.truncate(size);
    return text;
}

const QString DateMessage = "Неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.";

} // namespace

class TestPeopleCsv : public QObject
{
    Q_OBJECT

private slots:
    // The exact bytes of a small table: a change of the format is a change of
    // this test.
    void writtenBytes_data()
    {
        QTest::addColumn<QList<Person>>("people");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nobody") << QList<Person> {} << Header;
        QTest::newRow("three people") << QList<Person> {{7, "Иванов Пётр", "25.05.1983", "сосед"},
                                                        {8, "O'Brien, \"Шурик\"", "01.02.1990", "строка 1\nстрока 2"},
                                                        {9, "=СУММ(A1)", "31.12.1999", ""}}
                                      << Header
                                             + "Иванов Пётр,25.05.1983,сосед\r\n"
                                               "\"O'Brien, \"\"Шурик\"\"\",01.02.1990,\"строка 1\nстрока 2\"\r\n"
                                               "'=СУММ(A1),31.12.1999,\r\n";
        QTest::newRow("what is quoted") << QList<Person> {{0, "a;b", " 01.02.1990", "таб\tв середине"},
                                                          {0, "конец ", "\r", "\"\""},
                                                          {0, "", "", ""}}
                                        << Header
                                               + "\"a;b\",\" 01.02.1990\",\"таб\tв середине\"\r\n"
                                                 "\"конец \",\"'\r\",\"\"\"\"\"\"\r\n"
                                                 "\"\",,\r\n";
    }

    void writtenBytes()
    {
        QFETCH(QList<Person>, people);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PeopleCsv::write(people), bytes);
    }

    // A cell a spreadsheet would take for a formula gets an apostrophe in
    // front; apostrophes already in front of one get one more, so that the
    // reading can take exactly one off.
    void formulaCells_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written");
        const auto row = [](const char *title, const char *field, const char *written) {
            QTest::newRow(title) << QString(field) << QByteArray(written);
        };
        row("=", "=1+2", "'=1+2");
        row("+", "+7 999 123-45-67", "'+7 999 123-45-67");
        row("-", "-5", "'-5");
        row("@", "@SUM(A1:A2)", "'@SUM(A1:A2)");
        row("tab", "\t=1", "\"'\t=1\"");
        row("CR", "\r=1", "\"'\r=1\"");
        row("command", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0");
        row("apostrophe and =", "'=1", "''=1");
        row("two apostrophes and -", "''-1", "'''-1");
        row("apostrophe alone", "'", "'");
        row("apostrophe and a letter", "'abc", "'abc");
        row("= inside", "a=b", "a=b");
        row("space and =", " =1", "\" =1\"");
        row("= with a comma", "=1,2", "\"'=1,2\"");
    }

    void formulaCells()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        QCOMPARE(PeopleCsv::write({{0, field, "01.01.2000", field}}),
                 Header + written + ",01.01.2000," + written + "\r\n");
        const CsvTable::Table table = CsvTable::read(Header + written + ",01.01.2000," + written + "\r\n");
        QCOMPARE(described(table), QStringList {QString("2: %1 | 01.01.2000 | %1").arg(field)});
    }

    // Whatever a name, a date or a note holds comes back exactly, and the
    // person after it too.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << "O'Brien \"Шурик\" `б`";
        QTest::newRow("semicolons") << "Петров; Сидоров;; --";
        QTest::newRow("commas") << "Петров, Иван,";
        QTest::newRow("injection") << "Robert'); DROP TABLE person;--";
        QTest::newRow("LIKE wildcards") << "100% _готов_ \\ [a-z]*";
        QTest::newRow("emoji") << "Мама 👩‍👧 🎂🇷🇺";
        QTest::newRow("control characters") << QString("таб\tи\u00a0неразрывный\u200bпробел\x01\x1b\x7f");
        QTest::newRow("the longest name") << longText();
        QTest::newRow("=") << "=HYPERLINK(\"http://example.org\")";
        QTest::newRow("+") << "+7";
        QTest::newRow("-") << "-";
        QTest::newRow("@") << "@";
        QTest::newRow("apostrophe") << "'";
        QTest::newRow("apostrophe and =") << "'=";
        QTest::newRow("apostrophes and @") << "'''@x";
        QTest::newRow("tab first") << "\tx";
        QTest::newRow("CR first") << "\rx";
        QTest::newRow("spaces around") << "  Орлова  ";
        QTest::newRow("a space") << " ";
        QTest::newRow("LF") << "строка 1\nстрока 2\n";
        QTest::newRow("CR LF") << "строка 1\r\nстрока 2";
        QTest::newRow("CR") << "строка 1\rстрока 2";
        QTest::newRow("line breaks only") << "\r\n\n\r";
        QTest::newRow("a quote") << "\"";
        QTest::newRow("quoted") << "\"Шурик\"";
        QTest::newRow("byte-order mark first") << "\ufeffИмя";
        QTest::newRow("line separator") << "a\u2028b";
        QTest::newRow("empty") << "";
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const QList<Person> people {{0, text, "01.01.2000", "заметка"},
                                    {0, "Имя", text, "заметка"},
                                    {0, "Имя", "01.01.2000", text},
                                    {0, text, text, text},
                                    {0, "После", "02.02.2002", ""}};
        const CsvTable::Table table = CsvTable::read(PeopleCsv::write(people));
        CsvTable::Table problems = table;
        problems.people.clear();
        QCOMPARE(described(problems), QStringList {});
        QCOMPARE(table.people.size(), people.size());
        for (qsizetype i = 0; i < people.size(); ++i) {
            QCOMPARE(table.people[i].person.name, people[i].name);
            QCOMPARE(table.people[i].person.date, people[i].date);
            QCOMPARE(table.people[i].person.note, people[i].note);
        }
    }

    // Files as spreadsheets save them, and as people write them by hand.
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("people");
        const QStringList two {"2: Иванов Пётр | 25.05.1983 | сосед", "3: Орлова | 31.12.1999 | "};
        QTest::newRow("semicolons, byte-order mark, CR LF")
            << Bom + "Имя;Дата рождения;Заметка\r\nИванов Пётр;25.05.1983;сосед\r\nОрлова;31.12.1999;\r\n"
            << two;
        QTest::newRow("LibreOffice Calc's own: semicolons, text quoted, LF")
            << QByteArray("\"Имя\";\"Дата рождения\";\"Заметка\"\n"
                          "\"Иванов Пётр\";\"25.05.1983\";\"сосед\"\n"
                          "\"O'Brien, \"\"Шурик\"\"\";\"01.02.1990\";\"строка 1\nстрока 2\"\n"
                          "\"'=СУММ(A1)\";\"31.12.1999\";\n"
                          "\"Ёлкина; Анна\";\"07.11.2001\";\"'+7 999 123-45-67\"\n")
            << QStringList {"2: Иванов Пётр | 25.05.1983 | сосед",
                            "3: O'Brien, \"Шурик\" | 01.02.1990 | строка 1\nстрока 2", "5: =СУММ(A1) | 31.12.1999 | ",
                            "6: Ёлкина; Анна | 07.11.2001 | +7 999 123-45-67"};
        QTest::newRow("semicolons, LF") << QByteArray("Имя;Дата рождения;Заметка\nИванов Пётр;25.05.1983;сосед\n"
                                                      "Орлова;31.12.1999;\n")
                                        << two;
        QTest::newRow("commas, CR") << QByteArray("Имя,Дата рождения,Заметка\rИванов Пётр,25.05.1983,сосед\r"
                                                  "Орлова,31.12.1999,\r")
                                    << two;
        QTest::newRow("no line end at the end")
            << QByteArray("Имя,Дата рождения,Заметка\nИванов Пётр,25.05.1983,сосед\nОрлова,31.12.1999,") << two;
        QTest::newRow("quoted fields with separators, quotes and line breaks")
            << QByteArray("Имя;Дата рождения;Заметка\r\n\"Петров; Иван\";\"25.05.1983\";\"сказал \"\"да\"\"\n"
                          "и ушёл\"\r\n\"\";01.01.2000;\"a,b\"\r\n")
            << QStringList {"2: Петров; Иван | 25.05.1983 | сказал \"да\"\nи ушёл", "4:  | 01.01.2000 | a,b"};
        QTest::newRow("a comma in a file of semicolons")
            << QByteArray("Имя;Дата рождения;Заметка\nПетров, Иван;25.05.1983;a,b\n")
            << QStringList {"2: Петров, Иван | 25.05.1983 | a,b"};
        QTest::newRow("quoted header") << QByteArray("\"Имя\";\"Дата рождения\";\"Заметка\"\nА;01.01.2000;б\n")
                                       << QStringList {"2: А | 01.01.2000 | б"};
        QTest::newRow("a semicolon in the quoted header of a file of commas")
            << QByteArray("\"Имя;\"\"\",Дата рождения\nА;б,01.01.2000\n")
            << QStringList {"error: Это не таблица картотеки: первой строкой должен быть заголовок «Имя,Дата "
                            "рождения,Заметка», а она — «Имя;\",Дата рождения»."};
        QTest::newRow("header in other letter case, with spaces")
            << QByteArray(" ИМЯ ;дата РОЖДЕНИЯ;  заметка\nА;01.01.2000;б\n") << QStringList {"2: А | 01.01.2000 | б"};
        QTest::newRow("English header") << QByteArray("Name,Date of birth,NOTE\nA,01.01.2000,b\n")
                                        << QStringList {"2: A | 01.01.2000 | b"};
        QTest::newRow("no note column") << QByteArray("Имя;Дата рождения\nА;01.01.2000\nБ;02.02.2000;\n")
                                        << QStringList {"2: А | 01.01.2000 | ", "3: Б | 02.02.2000 | "};
        QTest::newRow("a record without its note") << QByteArray("Имя,Дата рождения,Заметка\nА,01.01.2000\nБ\n")
                                                   << QStringList {"2: А | 01.01.2000 | ", "3: Б |  | "};
        QTest::newRow("empty fields after the columns")
            << QByteArray("Имя;Дата рождения;Заметка;;\nА;01.01.2000;б;;\nБ;02.02.2000;;;\n")
            << QStringList {"2: А | 01.01.2000 | б", "3: Б | 02.02.2000 | "};
        QTest::newRow("empty lines and rows, and a row of empty quoted fields")
            << QByteArray("\n\r\nИмя;Дата рождения;Заметка\n\n;;\nА;01.01.2000;б\n\"\";\"\";\"\"\n\r\n\r\n\n")
            << QStringList {"6: А | 01.01.2000 | б", "7:  |  | "};
        QTest::newRow("unquoted fields as they stand")
            << QByteArray("Имя,Дата рождения,Заметка\n Иван \"Шурик\" ,01.01.2000,  \n")
            << QStringList {"2:  Иван \"Шурик\"  | 01.01.2000 |   "};
        QTest::newRow("a spreadsheet's apostrophe")
            << QByteArray("Имя;Дата рождения;Заметка\n'=Иван;01.01.2000;'-5\n'Иван;'01.01.2000;''+\n")
            << QStringList {"2: =Иван | 01.01.2000 | -5", "3: 'Иван | '01.01.2000 | '+"};
        QTest::newRow("only the header") << Bom + "Имя;Дата рождения;Заметка\r\n" << QStringList {};
        QTest::newRow("Windows-1251, as Excel saves a CSV on Russian Windows")
            << windows1251("Имя;Дата рождения;Заметка\r\nЁлкин Пётр;25.05.1983;сосед, \"друг\"\r\n"
                           "Щукина;1.2.1990;\r\n")
            << QStringList {"2: Ёлкин Пётр | 25.05.1983 | сосед, \"друг\"", "3: Щукина | 1.2.1990 | "};
        QTest::newRow("Windows-1251 with a quoted header")
            << windows1251("\"Имя\";\"Дата рождения\"\r\nЯ;01.01.2000\r\n") << QStringList {"2: Я | 01.01.2000 | "};
        const QString unicodeText = "Имя\tДата рождения\tЗаметка\r\nИванов Пётр\t25.05.1983\tсосед\r\n"
                                    "\"Мама 👩‍👧\tи\"\t01.02.1990\t\"a\"\"b\"\r\n";
        const QStringList unicodePeople {"2: Иванов Пётр | 25.05.1983 | сосед",
                                         "3: Мама 👩‍👧\tи | 01.02.1990 | a\"b"};
        QTest::newRow("UTF-16 little-endian with tabs, as Excel's Unicode text")
            << utf16(unicodeText, false) << unicodePeople;
        QTest::newRow("UTF-16 big-endian with tabs") << utf16(unicodeText, true) << unicodePeople;
        QTest::newRow("tabs in UTF-8") << QByteArray("Имя\tДата рождения\nА;Б\t01.01.2000\n")
                                       << QStringList {"2: А;Б | 01.01.2000 | "};
        QTest::newRow("later byte-order marks are text")
            << Bom + "Имя,Дата рождения,Заметка\n" + Bom + "А,01.01.2000,\n"
            << QStringList {"2: \ufeffА | 01.01.2000 | "};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, people);
        QCOMPARE(described(CsvTable::read(bytes)), people);
    }

    void pieceEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // Rows of one person after the header and a row padded so that the
        // first megabyte, which is read in one piece, ends inside a character.
        const auto manyRows = [](const QString &name, int padding) {
            const QString row = name + "\t01.01.2000\t\r\n";
            return "Имя\tДата рождения\tЗаметка\r\nА\t01.01.2000\t" + QString(padding, 'x') + "\r\n"
                   + row.repeated(1024 * 1024 / row.size());
        };
        QTest::newRow("a surrogate pair in UTF-16")
            << padded([&](int padding) { return utf16(manyRows("🙂", padding), false); },
                      [](const QByteArray &bytes) { return (uchar(bytes[1024 * 1024 - 1]) & 0xFC) == 0xD8; })
            << "🙂";
        QTest::newRow("a letter in UTF-8")
            << padded([&](int padding) { return Bom + manyRows("Ёж", padding).toUtf8(); },
                      [](const QByteArray &bytes) { return (uchar(bytes[1024 * 1024 - 1]) & 0xE0) == 0xC0; })
            << "Ёж";
    }

    // A table is read a megabyte at a time: a character cut by a piece's
    // end is read whole, and so is every row.
    void pieceEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const CsvTable::Table table = CsvTable::read(bytes);
        QCOMPARE(table.error, QString());
        QCOMPARE(table.badRows, QList<PeopleCsv::BadRow>());
        QVERIFY(table.people.size() > 1000);
        for (qsizetype i = 1; i < table.people.size(); ++i) {
            QCOMPARE(table.people[i].person.name, name);
            QCOMPARE(table.people[i].line, int(i) + 2);
        }
    }

    // A file that cannot be read at all says why, and gives no one.
    void wholeFileErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QString empty = "Файл пуст: в нём нет ни заголовка, ни людей.";
        QTest::newRow("empty") << QByteArray() << empty;
        QTest::newRow("a byte-order mark alone") << Bom << empty;
        QTest::newRow("line ends alone") << QByteArray("\r\n\n\r") << empty;
        QTest::newRow("separators alone") << QByteArray(";;\n;;\r\n;\n") << empty;

        const QString saveAs =
            "Сохраните таблицу в Excel как «CSV UTF-8 (разделитель - запятая)» или «Текст Юникод», в "
            "LibreOffice — как «Текст CSV» с кодировкой «Юникод (UTF-8)», и импортируйте её снова.";
        const QString notText = "Файл не текстовый (в нём есть нулевые байты): это не таблица CSV, а, например, PDF, "
                                "картинка или документ. "
                                + saveAs;
        const QByteArray pdf = pdfStart();
        QVERIFY(pdf.startsWith("%PDF-"));
        QTest::newRow("a PDF") << pdf << notText;
        QTest::newRow("UTF-16 without a byte-order mark")
            << utf16("Имя\tДата рождения\tЗаметка\r\nИванов\t25.05.1983\t\r\n", false).mid(2)
            << "Файл, похоже, в кодировке UTF-16, но без метки порядка байтов в начале: такой файл не читается. "
                   + saveAs;
        QTest::newRow("UTF-16 cut in a character")
            << utf16("Имя\tДата рождения\r\nИванов\t25.05.1983\r\n", false).chopped(1)
            << "Файл в кодировке UTF-16 обрывается посреди знака. " + saveAs;
        QTest::newRow("a NUL in UTF-16") << utf16(QStringLiteral("Имя\tДата рождения\r\nИв\u0000анов\t25.05.1983\r\n"),
                                                  true)
                                         << notText;
        QTest::newRow("a NUL at the end") << Header + "А,01.01.2000,\r\n" + QByteArray(1, '\0') << notText;

        const QString notUtf8 = "Файл не в кодировке UTF-8: в строке %1 есть байты, которые не читаются как UTF-8.";
        const QString again = " " + saveAs;
        QTest::newRow("Windows-1251 with another header")
            << windows1251("Фамилия;Дата рождения;Заметка\r\nЁлкин Пётр;25.05.1983;сосед\r\n")
            << notUtf8.arg(1) + again;
        QTest::newRow("Windows-1251 after an ASCII header")
            << "Name,Date of birth,Note\r\n" + windows1251("Ёлкин Пётр,25.05.1983,сосед\r\n") << notUtf8.arg(2) + again;
        // KOI8-R puts Cyrillic letters where Windows-1251 has others: its header is not the card index's.
        QTest::newRow("KOI8-R") << koi8r("Имя;Дата рождения;Заметка\r\nЁлкин Пётр;25.05.1983;сосед\r\n")
                                << notUtf8.arg(1) + again;
        QTest::newRow("a bad byte after a piece of a megabyte")
            << Header + QByteArray("А,01.01.2000,\r\n").repeated(100000) + "\xFF\r\n"
            << notUtf8.arg(100002) + again;
        QTest::newRow("one Latin-1 letter in UTF-8")
            << Header + "Иванов Пётр,25.05.1983,сосед\r\n\"note\r\nCaf\xE9\",01.01.2000,\r\n"
            << notUtf8.arg(4) + again;
        QTest::newRow("a letter cut off at the end")
            << Header + "Иванов Пётр,25.05.1983,сосед\r\n\xD0" << notUtf8.arg(3) + again;
        QTest::newRow("a surrogate written as UTF-8") << Header + "\xED\xA0\x80,01.01.2000,\r\n"
                                                      << notUtf8.arg(2) + again;

        const QString unclosed = "Кавычка, открытая в строке %1, не закрыта до конца файла.";
        QTest::newRow("a quote not closed") << Header + "А,01.01.2000,\"заметка\r\nБ,02.02.2000,\r\nВ,03.03.2000,\r\n"
                                            << unclosed.arg(2);
        QTest::newRow("a doubled quote at the end") << Header + "\"А\"\"" << unclosed.arg(2);
        QTest::newRow("a quote not closed after line breaks")
            << Header + "\"А\r\nБ\",01.01.2000,\r\n\"\n\n\",01.01.2000,\"" << unclosed.arg(6);
        QTest::newRow("a quote not closed in the header")
            << QByteArray("\"Имя,Дата рождения,Заметка\n") << unclosed.arg(1);

        const QString notHeader = "Это не таблица картотеки: первой строкой должен быть заголовок «Имя,Дата "
                                  "рождения,Заметка», а она — «%1».";
        QTest::newRow("another table") << QByteArray("Имя,Телефон\nА,+7 999\n") << notHeader.arg("Имя,Телефон");
        QTest::newRow("no header") << QByteArray("Иванов Пётр;25.05.1983;сосед\n")
                                   << notHeader.arg("Иванов Пётр;25.05.1983;сосед");
        QTest::newRow("columns in another order")
            << QByteArray("Дата рождения,Имя\n") << notHeader.arg("Дата рождения,Имя");
        QTest::newRow("a column more") << QByteArray("Имя,Дата рождения,Заметка,Телефон\n")
                                       << notHeader.arg("Имя,Дата рождения,Заметка,Телефон");
        QTest::newRow("the name alone") << QByteArray("Имя\n") << notHeader.arg("Имя");
        QTest::newRow("text after a closing quote")
            << QByteArray("\"Имя\"x,Дата рождения,Заметка\n") << notHeader.arg("Имя,Дата рождения,Заметка");
        QTest::newRow("a long line with line breaks")
            << "\"" + QByteArray(100, 'x') + "\n\"" << notHeader.arg(QString(60, 'x') + "…");
        QTest::newRow("control characters") << QByteArray("\"a\rb\x1b\"") << notHeader.arg("a\ufffdb\ufffd");
        QTest::newRow("a tab named") << QByteArray("Имя\tТелефон\nА\t+7 999\n")
                                     << notHeader.arg("Имя (табуляция) Телефон");
        QTest::newRow("a tab in a quoted field named") << QByteArray("\"Имя\tи отчество\",Дата рождения\n")
                                                       << notHeader.arg("Имя (табуляция) и отчество,Дата рождения");
    }

    void wholeFileErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QCOMPARE(described(CsvTable::read(bytes)), QStringList {"error: " + error});
    }

    // Records that cannot be read are set apart with the line they start
    // on; the others are read.
    void badRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        const QString tooMany = "bad %1: Полей больше, чем столбцов в заголовке (%2 вместо %3): возможно, значение с "
                                "%4 не взято в кавычки.";
        const QString afterQuote = "bad %1: После закрывающей кавычки поля идёт текст: кавычка внутри поля должна быть "
                                   "удвоена.";
        QTest::newRow("a field more") << Header + "А,01.01.2000,б,в\r\nБ,02.02.2000,\r\n"
                                      << QStringList {"3: Б | 02.02.2000 | ",
                                                      tooMany.arg(2).arg(4).arg(3).arg("запятой")};
        QTest::newRow("a field more than a header of two")
            << QByteArray("Имя;Дата рождения\nА;01.01.2000;б\nБ;02.02.2000;;\n")
            << QStringList {"3: Б | 02.02.2000 | ", tooMany.arg(2).arg(3).arg(2).arg("точкой с запятой")};
        QTest::newRow("text after a closing quote")
            << Header + "\"А\" Б,01.01.2000,\r\nВ,\"02.02.2000\"x\"y\",\r\nГ,03.03.2000,\r\n"
            << QStringList {"4: Г | 03.03.2000 | ", afterQuote.arg(2), afterQuote.arg(3)};
        QTest::newRow("after quoted line breaks")
            << Header + "А,01.01.2000,\"1\r\n2\n3\r4\r\n\"\r\nБ,02.02.2000,б,в\r\nВ,\"1\n\n2\",\"\"x\r\n"
                   + "Г,\"\r\n\",\r\nД,04.04.2000,,,,x\n"
            << QStringList {"2: А | 01.01.2000 | 1\r\n2\n3\r4\r\n", "11: Г | \r\n | ",
                            tooMany.arg(7).arg(4).arg(3).arg("запятой"), afterQuote.arg(8),
                            tooMany.arg(13).arg(6).arg(3).arg("запятой")};
    }

    void badRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QCOMPARE(described(CsvTable::read(bytes)), rows);
    }

    // What the card index keeps of a person, for the person dialog, an import
    // and the store: a name of one line with single spaces, a name and a note
    // within their limits, and a date of birth that is in the calendar,
    // written DD.MM.YYYY.
    void tidy_data()
    {
        QTest::addColumn<Person>("person");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<Person>("kept");
        const QString noName = "Введите имя.";
        const auto good = [](const char *title, const Person &given, const Person &kept) {
            QTest::newRow(title) << given << QString() << kept;
        };
        const auto bad = [](const char *title, const Person &given, const QString &reason) {
            QTest::newRow(title) << given << reason << Person();
        };
        good("good", {0, "Иванов Пётр", "25.05.1983", ""}, {0, "Иванов Пётр", "25.05.1983", ""});
        good("a note is not checked", {0, "А", "01.01.2000", "\n=1  "}, {0, "А", "01.01.2000", "\n=1  "});
        good("spaces around and doubled in a name", {0, " \tИванов  \u00a0Пётр\r\n ", "25.05.1983", " сосед "},
             {0, "Иванов Пётр", "25.05.1983", " сосед "});
        good("a zero-width space is a name", {0, "\u200b", "25.05.1983", ""}, {0, "\u200b", "25.05.1983", ""});
        const QString longest = longText(PersonRules::LongestName), longestNote = longText(PersonRules::LongestNote);
        good("the longest name and note", {0, "а" + longest.sliced(1), "25.05.1983", longestNote},
             {0, "а" + longest.sliced(1).simplified(), "25.05.1983", longestNote});
        bad("no name", {0, "", "25.05.1983", ""}, noName);
        bad("a blank name", {0, " \t\r\n", "25.05.1983", ""}, noName);
        bad("a no-break space", {0, "\u00a0", "25.05.1983", ""}, noName);
        bad("no name and no date", {}, noName);
        bad("a name too long", {0, QString(PersonRules::LongestName + 1, u'я'), "25.05.1983", ""},
            "Имя длиннее 1000 знаков (в нём 1001): сократите его.");
        bad("a note too long", {0, "А", "25.05.1983", QString(PersonRules::LongestNote + 1, u'я')},
            "Заметка длиннее 10000 знаков (в ней 10001): сократите её.");

        // Dates as spreadsheets and people write them.
        good("one digit for the month", {0, "А", "25.5.1983", ""}, {0, "А", "25.05.1983", ""});
        good("one digit for each", {0, "А", "5.5.1983", ""}, {0, "А", "05.05.1983", ""});
        good("spaces around", {0, "А", "  25.05.1983 \t", ""}, {0, "А", "25.05.1983", ""});
        good("YYYY-MM-DD", {0, "А", "1983-05-25", ""}, {0, "А", "25.05.1983", ""});
        good("a blank in the day, as the date field leaves it", {0, "А", " 5.05.1983", ""}, {0, "А", "05.05.1983", ""});
        good("a blank in the month", {0, "А", "25. 5.1983", ""}, {0, "А", "25.05.1983", ""});
        good("the first year", {0, "А", "01.01.0001", ""}, {0, "А", "01.01.0001", ""});
        good("the last day", {0, "А", "31.12.9999", ""}, {0, "А", "31.12.9999", ""});
        good("a leap day", {0, "А", "29.02.2000", ""}, {0, "А", "29.02.2000", ""});
        bad("no date", {0, "А", "", ""}, "Нет даты рождения: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.");
        bad("a two-digit year", {0, "А", "25.05.83", ""},
            "Неверная дата «25.05.83»: год записан двумя цифрами, и какой это век, не ясно. Нужен год из четырёх "
            "цифр, например 25.05.1983 (в таблице — формат даты ДД.ММ.ГГГГ).");
        bad("slashes", {0, "А", "25/05/1983", ""}, DateMessage.arg("25/05/1983"));
        bad("a blank in the year", {0, "А", "25.05.198 ", ""}, DateMessage.arg("25.05.198 "));
        bad("no day", {0, "А", "  .05.1983", ""}, DateMessage.arg("  .05.1983"));
        bad("a letter", {0, "А", "25.O5.1983", ""}, DateMessage.arg("25.O5.1983"));
        bad("other digits", {0, "А", "２5.05.1983", ""}, DateMessage.arg("２5.05.1983"));
        bad("a line break", {0, "А", "25.05\n1983", ""}, DateMessage.arg("25.05\ufffd1983"));
        bad("a long date", {0, "А", longText(10000), ""},
            DateMessage.arg(longText(10000).left(60).replace("\r", "\ufffd").replace("\n", "\ufffd") + "…"));
        bad("a long date, cut between emoji", {0, "А", QString(59, 'x') + "🙂🙂", ""},
            DateMessage.arg(QString(59, 'x') + "…"));

        // Only dates of the calendar.
        const QString notThere = "Даты «%1» нет в календаре: %2.";
        bad("31 February", {0, "А", "31.02.2000", ""}, notThere.arg("31.02.2000", "в феврале 2000 года 29 дней"));
        bad("29 February of a year that is no leap year", {0, "А", "29.02.1900", ""},
            notThere.arg("29.02.1900", "в феврале 1900 года 28 дней"));
        bad("zeros", {0, "А", "00.00.0000", ""},
            notThere.arg("00.00.0000", "года 0000 нет, годы идут от 0001 до 9999"));
        bad("a day 0", {0, "А", "00.01.2000", ""}, notThere.arg("00.01.2000", "дни месяца идут от 01"));
        bad("32 January", {0, "А", "32.01.2000", ""}, notThere.arg("32.01.2000", "в январе 31 день"));
        bad("31 April", {0, "А", "31.04.2000", ""}, notThere.arg("31.04.2000", "в апреле 30 дней"));
        bad("a month 13", {0, "А", "01.13.2000", ""}, notThere.arg("01.13.2000", "месяцев всего 12, от 01 до 12"));
        bad("a month 0, a blank and a zero", {0, "А", "25.0 .1983", ""},
            notThere.arg("25.0 .1983", "месяцев всего 12, от 01 до 12"));
        bad("nines", {0, "А", "99.99.9999", ""}, notThere.arg("99.99.9999", "месяцев всего 12, от 01 до 12"));
        bad("a day the main window's field takes", {0, "Кто-то", "40.01.2000", ""},
            notThere.arg("40.01.2000", "в январе 31 день"));
        bad("YYYY-MM-DD not in the calendar", {0, "А", "2001-02-29", ""},
            notThere.arg("2001-02-29", "в феврале 2001 года 28 дней"));
    }

    void tidy()
    {
        QFETCH(Person, person);
        QFETCH(QString, reason);
        QFETCH(Person, kept);
        QCOMPARE(PersonRules::tidy(person).value_or(QString()), reason);
        if (reason.isEmpty())
            QCOMPARE(person, kept);
    }
};

QTEST_MAIN(TestPeopleCsv)
#include "tst_peoplecsv.moc"
