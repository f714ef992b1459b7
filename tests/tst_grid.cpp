// The grid calculation on the in-memory store: sums, cells, number texts, failures and retries.
#include "core/Grid.h"
#include "core/MemoryStore.h"

#include <QTest>

using namespace tess;

namespace {

struct Snapshot {
    std::array<std::string, 9> cells;
    std::array<int, 4> sums;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const MemoryStore &store, const Grid &grid)
{
    Snapshot s;
    for (int d = 1; d <= 9; ++d)
        s.cells[d - 1] = std::string(store.caption(store.find("Number" + std::to_string(d))));
    s.sums = {grid.Sum1, grid.Sum2, grid.Sum3, grid.Sum4};
    return s;
}

QStringList cellsOf(const MemoryStore &store)
{
    QStringList cells;
    for (int d = 1; d <= 9; ++d)
        cells << QString::fromStdString(std::string(store.caption(d - 1)));
    return cells;
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void calculate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QList<int>>("sums");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("destiny");
        QTest::addColumn<QString>("birth");

        QTest::newRow("25.05.1983") << "25.05.1983" << QList<int>{33, 6, 29, 11}
            << QStringList{"111", "22", "333", "", "55", "6", "", "8", "99"} << "336" << "2911";
        // Sum2 has two digits, and both reach the grid.
        QTest::newRow("29.02.1996") << "29.02.1996" << QList<int>{38, 11, 34, 7}
            << QStringList{"111", "22", "33", "4", "", "6", "7", "8", "999"} << "3811" << "347";
        // A first character of 0 still counts: Sum3 equals Sum1.
        QTest::newRow("05.01.2000") << "05.01.2000" << QList<int>{8, 8, 8, 8}
            << QStringList{"1", "2", "", "", "5", "", "", "8888", ""} << "88" << "88";
        // Sum3 = 7 - 8 wraps to 255; its tens (25) match no cell.
        QTest::newRow("40.01.2000") << "40.01.2000" << QList<int>{7, 7, 255, 30}
            << QStringList{"1", "2", "3", "4", "5", "", "77", "", ""} << "77" << "25530";
        // Ten nines: the largest count a digit reaches.
        QTest::newRow("99.99.9999") << "99.99.9999" << QList<int>{72, 9, 54, 9}
            << QStringList{"", "2", "", "4", "5", "", "7", "", "9999999999"} << "729" << "549";
        QTest::newRow("99.89.9999") << "99.89.9999" << QList<int>{71, 8, 53, 8}
            << QStringList{"1", "", "3", "", "5", "", "7", "888", "9999999"} << "718" << "538";
    }

    void calculate()
    {
        QFETCH(QString, date);
        QFETCH(QList<int>, sums);
        QFETCH(QStringList, cells);
        QFETCH(QString, destiny);
        QFETCH(QString, birth);

        MemoryStore store;
        Grid grid(store);
        const NumberTexts texts = grid.Calculate(date.toStdString());

        QCOMPARE((QList<int>{grid.Sum1, grid.Sum2, grid.Sum3, grid.Sum4}), sums);
        QCOMPARE(cellsOf(store), cells);
        QCOMPARE(QString::fromStdString(texts.destiny), destiny);
        QCOMPARE(QString::fromStdString(texts.birth), birth);

        // Calculate, clear, calculate again: the same grid and numbers.
        const Snapshot first = snapshot(store, grid);
        grid.Reset();
        QCOMPARE(cellsOf(store), QStringList(9, QString()));
        QCOMPARE(grid.Sum1, 0);
        QCOMPARE(grid.Sum3, 0);
        const NumberTexts again = grid.Calculate(date.toStdString());
        QCOMPARE(snapshot(store, grid), first);
        QCOMPARE(again.destiny, texts.destiny);
        QCOMPARE(again.birth, texts.birth);
    }

    void failure_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("blank day") << QByteArray("  .05.1983") << QByteArray("' ' is not a valid integer value");
        QTest::newRow("blank year digit") << QByteArray("25.05.198 ") << QByteArray("' ' is not a valid integer value");
        QTest::newRow("foreign separator") << QByteArray("25/05/1983") << QByteArray("'/' is not a valid integer value");
        QTest::newRow("Cyrillic letter") << QByteArray("25.0Ж.1983") << QByteArray("'Ж' is not a valid integer value");
        QTest::newRow("broken UTF-8") << QByteArray("25.\xD0.1983") << QByteArray("'\xEF\xBF\xBD' is not a valid integer value");
        QTest::newRow("NUL") << QByteArray("25.05\0001983", 10) << QByteArray("'\xEF\xBF\xBD' is not a valid integer value");
        QTest::newRow("first character a dot") << QByteArray(".5") << QByteArray("'.' is not a valid integer value");
        QTest::newRow("empty") << QByteArray("") << QByteArray("'' is not a valid integer value");
    }

    // A failed calculation leaves cells and working numbers as they were,
    // so a retry with the date corrected gives the right grid.
    void failure()
    {
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, message);

        MemoryStore store;
        Grid grid(store);
        grid.Calculate("29.02.1996");
        const Snapshot before = snapshot(store, grid);

        try {
            grid.Calculate(date.toStdString());
            QFAIL("the calculation did not fail");
        } catch (const ConvertError &e) {
            QCOMPARE(QByteArray(e.what()), message);
        }
        QCOMPARE(snapshot(store, grid), before);

        MemoryStore fresh;
        Grid expected(fresh);
        expected.Calculate("25.05.1983");
        grid.Reset();
        QVERIFY_THROWS_EXCEPTION(ConvertError, grid.Calculate(date.toStdString()));
        grid.Calculate("25.05.1983");
        QCOMPARE(snapshot(store, grid), snapshot(fresh, expected));
    }

    void addDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");

        const QStringList empty(9, QString());
        QStringList five = empty;
        five[4] = "5";
        QTest::newRow("digit") << "5" << five;
        QTest::newRow("zero") << "0" << empty;
        QTest::newRow("two digits") << "25" << empty;
        QTest::newRow("space") << " " << empty;
        QTest::newRow("letter") << "x" << empty;
    }

    void addDigit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);

        MemoryStore store;
        Grid grid(store);
        grid.AddDigit(text.toStdString());
        QCOMPARE(cellsOf(store), cells);
    }

    void storeFindsNamesWithoutRegardToCase()
    {
        MemoryStore store;
        QCOMPARE(store.find("Number5"), store.find("nUMBER5"));
        QVERIFY(store.find("Number5") != CellStore::NoCell);
        for (const char *name : {"Number0", "Number10", "Numbe5", "Nomber5", "Number", "Number5 "})
            QCOMPARE(store.find(name), CellStore::NoCell);
        store.setCaption(CellStore::NoCell, "1");
        QCOMPARE(store.caption(CellStore::NoCell), std::string_view());

        Grid grid(store);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.Count(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.Count(10));
    }

    void countsAndTotals_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("total");
        // 25.05.1983: counts 3, 2, 3, 0, 2, 1, 0, 1, 2.
        QTest::newRow("row 1") << int(LineId::Row1) << 3;
        QTest::newRow("row 2") << int(LineId::Row2) << 5;
        QTest::newRow("row 3") << int(LineId::Row3) << 6;
        QTest::newRow("column 1") << int(LineId::Column1) << 8;
        QTest::newRow("column 2") << int(LineId::Column2) << 3;
        QTest::newRow("column 3") << int(LineId::Column3) << 3;
        QTest::newRow("diagonal 1") << int(LineId::Diagonal1) << 7;
        QTest::newRow("diagonal 2") << int(LineId::Diagonal2) << 5;
    }

    void countsAndTotals()
    {
        QFETCH(int, line);
        QFETCH(int, total);
        MemoryStore store;
        Grid grid(store);
        grid.Calculate("25.05.1983");
        QCOMPARE(grid.Total(GridLines[line]), total);
    }
};

QTEST_APPLESS_MAIN(TestGrid)
#include "tst_grid.moc"
