// The stored reading texts and the digit and line reading tables.
#include "Golden.h"
#include "readings/ReadingTexts.h"
#include "readings/Readings.h"

#include <QTest>

using namespace tess;

namespace {

QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString textOfEntries(int first, int n)
{
    return QString::fromStdString(Joined(first, n));
}

} // namespace

class TestReadings : public QObject
{
    Q_OBJECT

private slots:
    void listShape()
    {
        const QList<int> separators {6, 12, 17, 23, 28, 34, 41, 47, 54, 62, 73, 82, 91, 98};
        // First entry of each run that continues into the next.
        const QList<int> continued {37, 39, 43, 51, 58, 60, 65, 67, 69, 76, 79, 85, 87, 89, 95, 100, 101, 105};
        for (int i = 0; i < EntryCount; ++i) {
            const QString e = q(Entry(i));
            QCOMPARE(e.isEmpty(), separators.contains(i));
            QCOMPARE(e.endsWith(' '), continued.contains(i));
        }
        QCOMPARE(q(Entry(38)), "свернуть");
        QCOMPARE(q(Entry(22)),
                 "Про таких людей говорят:\"Здоров как бык\" в прямом и переносном смысле. Внешне привлекательны.");
        QVERIFY(q(Entry(14)).contains("«так принято», внутренне – готовность"));
    }

    void joined()
    {
        const QString text = textOfEntries(100, 3);
        QVERIFY(text.startsWith("Человек помнит о том, что надо кормить семью"));
        QVERIFY(text.endsWith("кормить семью."));
        QCOMPARE(text, q(Entry(100)) + q(Entry(101)) + q(Entry(102)));
        QCOMPARE(textOfEntries(37, 2), q(Entry(37)) + "свернуть");
    }

    void badIndexIsReported_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("n");
        QTest::newRow("below") << -1 << 1;
        QTest::newRow("above") << 107 << 1;
        QTest::newRow("run past the end") << 106 << 2;
        QTest::newRow("empty run") << 10 << 0;
    }

    void badIndexIsReported()
    {
        QFETCH(int, first);
        QFETCH(int, n);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Joined(first, n));
        if (n == 1)
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, Entry(first));
    }

    void digitReading_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("1 x0 shares the text of 1 x1") << 1 << 0 << "Цифра 1 - Лидерские качества" << q(Entry(0));
        QTest::newRow("1 x3")
            << 1 << 3 << "Цифра 1 - Лидерские качества"
            << "Оптимальный характер. Есть возможность продуктивного общения с людьми любого характера.";
        QTest::newRow("1 x6") << 1 << 6 << "Цифра 1 - Лидерские качества" << q(Entry(5));
        QTest::newRow("6 x3") << 6 << 3 << "Цифра 6 - Способности к физическому труду" << q(Entry(32));
        QTest::newRow("6 x4") << 6 << 4 << "Цифра 6 - Способности к физическому труду" << q(Entry(33));
        QTest::newRow("7 x0") << 7 << 0 << "Цифра 7 - Благосклонность \"природы\"" << q(Entry(35));
        QTest::newRow("7 x2 joins two") << 7 << 2 << "Цифра 7 - Благосклонность \"природы\"" << textOfEntries(37, 2);
        QTest::newRow("8 x1 joins two") << 8 << 1 << "Цифра 8 - Чувство долга" << textOfEntries(43, 2);
        QTest::newRow("9 x3 joins two") << 9 << 3 << "Цифра 9 - Память" << textOfEntries(51, 2);
        QTest::newRow("9 x10") << 9 << 10 << "Цифра 9 - Память" << q(Entry(53));
    }

    void digitReading()
    {
        QFETCH(int, digit);
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const Reading r = DigitReading(digit, count);
        QCOMPARE(q(r.title), title);
        QCOMPARE(q(r.text), text);
    }

    void lineReading_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("row 1, 3") << int(LineId::Row1) << 3 << "Целеустремленность" << textOfEntries(67, 2);
        QTest::newRow("column 1, 8") << int(LineId::Column1) << 8 << "Самооценка" << q(Entry(97));
        QTest::newRow("column 2, 2 joins three")
            << int(LineId::Column2) << 2 << "Материальная независимость" << textOfEntries(100, 3);
        QTest::newRow("diagonal 2, 0") << int(LineId::Diagonal2) << 0 << "Плотские интересы" << q(Entry(55));
        QTest::newRow("diagonal 2, 1") << int(LineId::Diagonal2) << 1 << "Плотские интересы" << q(Entry(55));
        QTest::newRow("row 2, 2") << int(LineId::Row2) << 2 << "Семья" << q(Entry(75));
        QTest::newRow("row 3, 10") << int(LineId::Row3) << 10 << "Стабильность" << textOfEntries(89, 2);
        QTest::newRow("diagonal 1, 0") << int(LineId::Diagonal1) << 0 << "Духовность"
                                       << "Бездуховность, связанная с атеизмом или сатанизмом";
        QTest::newRow("diagonal 1, 7")
            << int(LineId::Diagonal1) << 7 << "Духовность"
            << "Перегрузка качества, что чаще всего приводит к фанатизму человека и идолопоклонству, когда все "
               "человеческие нормы начинают искажаться до неузнаваемости, принимая свою полную противоположность, "
               "что больше напоминает бездуховность, чем божественное начало.";
        QTest::newRow("column 3, 0") << int(LineId::Column3) << 0 << "Талант"
                                     << "Нет природного таланта";
        QTest::newRow("column 3, 3") << int(LineId::Column3) << 3 << "Талант"
                                     << "Есть природный талант, его необходимо раскрывать";
        // Above 10 the highest band still gives its text.
        QTest::newRow("column 3, 11") << int(LineId::Column3) << 11 << "Талант"
                                      << "Много различных природных талантов, но каждый из них очень мал (почти нет)";
        QTest::newRow("row 1, 30") << int(LineId::Row1) << 30 << "Целеустремленность" << q(Entry(72));
    }

    void lineReading()
    {
        QFETCH(int, line);
        QFETCH(int, total);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const Reading r = LineReading(LineId(line), total);
        QCOMPARE(q(r.title), title);
        QCOMPARE(q(r.text), text);
    }

    // Every count and total, against the golden table: a reading table that
    // picks the wrong entries for any band fails here.
    void goldenTable()
    {
        const golden::Table table = golden::load();
        QCOMPARE(table.digits.size(), 9);
        QCOMPARE(table.lines.size(), 8);
        for (int d = 1; d <= 9; ++d)
            for (int count = 0; count <= 12; ++count)
                QCOMPARE(q(DigitReading(d, count).text), golden::textOf(table.digits[d], count));
        for (auto it = table.lines.cbegin(); it != table.lines.cend(); ++it)
            for (int total = 0; total <= 31; ++total)
                QCOMPARE(q(LineReading(LineId(it.key()), total).text), golden::textOf(it.value(), total));
    }

    void badArgumentsAreReported()
    {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, DigitReading(0, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, DigitReading(10, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, DigitReading(1, -1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, LineReading(LineId::Row1, -1));
    }

    // No count or total selects a separator or starts or stops a reading in
    // the middle of a run of joined entries.
    void everyReadingIsWhole()
    {
        QStringList continuations; // entries that only ever end a run
        for (int i = 1; i < EntryCount; ++i)
            if (q(Entry(i - 1)).endsWith(' '))
                continuations << q(Entry(i));

        const auto check = [&](const Reading &r, const QString &what) {
            const QString text = q(r.text);
            QVERIFY2(!text.isEmpty(), qPrintable(what));
            QVERIFY2(!text.endsWith(' '), qPrintable(what + " stops mid-run"));
            for (const QString &c : continuations)
                QVERIFY2(!text.startsWith(c), qPrintable(what + " starts mid-run"));
        };
        for (int d = 1; d <= 9; ++d)
            for (int count = 0; count <= 10; ++count)
                check(DigitReading(d, count), QString("digit %1 count %2").arg(d).arg(count));
        for (const GridLine &line : GridLines)
            for (int total = 0; total <= 30; ++total)
                check(LineReading(line.id, total), QString("%1 total %2").arg(q(line.title)).arg(total));
    }
};

QTEST_APPLESS_MAIN(TestReadings)
#include "tst_readings.moc"
