// The grid calculation: sums, cells, number texts, line totals and failures.
#include "core/Calculation.h"

#include <QTest>

using namespace tess;

namespace {

QStringList captionsOf(const Result &r)
{
    QStringList cells;
    for (int d = 1; d <= 9; ++d)
        cells << QString::fromStdString(r.caption(d));
    return cells;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void calculate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QList<int>>("sums");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("destiny");
        QTest::addColumn<QString>("birth");

        QTest::newRow("25.05.1983") << "25.05.1983" << QList<int> {33, 6, 29, 11}
                                    << QStringList {"111", "22", "333", "", "55", "6", "", "8", "99"} << "336"
                                    << "2911";
        // Sum2 has two digits, and both reach the grid.
        QTest::newRow("29.02.1996") << "29.02.1996" << QList<int> {38, 11, 34, 7}
                                    << QStringList {"111", "22", "33", "4", "", "6", "7", "8", "999"} << "3811"
                                    << "347";
        // A first character of 0 still counts: Sum3 equals Sum1.
        QTest::newRow("05.01.2000") << "05.01.2000" << QList<int> {8, 8, 8, 8}
                                    << QStringList {"1", "2", "", "", "5", "", "", "8888", ""} << "88"
                                    << "88";
        // Sum3 = 7 - 8 wraps to 255; its tens (25) match no cell.
        QTest::newRow("40.01.2000") << "40.01.2000" << QList<int> {7, 7, 255, 30}
                                    << QStringList {"1", "2", "3", "4", "5", "", "77", "", ""} << "77"
                                    << "25530";
        // Ten nines: the largest count a digit reaches from a date.
        QTest::newRow("99.99.9999") << "99.99.9999" << QList<int> {72, 9, 54, 9}
                                    << QStringList {"", "2", "", "4", "5", "", "7", "", "9999999999"} << "729"
                                    << "549";
        QTest::newRow("99.89.9999") << "99.89.9999" << QList<int> {71, 8, 53, 8}
                                    << QStringList {"1", "", "3", "", "5", "", "7", "888", "9999999"} << "718"
                                    << "538";
        // Sum1 wraps: 36 nines add up to 324, which is 68 modulo 256.
        QTest::newRow("36 nines") << QString(36, '9') << QList<int> {68, 14, 50, 5}
                                  << QStringList {"1", "", "", "4", "55", "6", "", "8", QString(36, '9')} << "6814"
                                  << "505";
    }

    void calculate()
    {
        QFETCH(QString, date);
        QFETCH(QList<int>, sums);
        QFETCH(QStringList, cells);
        QFETCH(QString, destiny);
        QFETCH(QString, birth);

        const Result r = Calculate(date.toStdString());
        QCOMPARE((QList<int> {r.sum1, r.sum2, r.sum3, r.sum4}), sums);
        QCOMPARE(captionsOf(r), cells);
        QCOMPARE(QString::fromStdString(r.destiny), destiny);
        QCOMPARE(QString::fromStdString(r.birth), birth);
        // The same text gives the same value every time.
        QCOMPARE(Calculate(date.toStdString()), r);
    }

    void failure_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("blank day") << QByteArray("  .05.1983") << QByteArray("' ' is not a valid integer value");
        QTest::newRow("blank year digit") << QByteArray("25.05.198 ") << QByteArray("' ' is not a valid integer value");
        QTest::newRow("foreign separator")
            << QByteArray("25/05/1983") << QByteArray("'/' is not a valid integer value");
        QTest::newRow("Cyrillic letter") << QByteArray("25.0Ж.1983") << QByteArray("'Ж' is not a valid integer value");
        QTest::newRow("four-byte character")
            << QByteArray("25.05.19\xF0\x9F\x98\x80") << QByteArray("'\xF0\x9F\x98\x80' is not a valid integer value");
        QTest::newRow("broken UTF-8") << QByteArray("25.\xD0.1983")
                                      << QByteArray("'\xEF\xBF\xBD' is not a valid integer value");
        QTest::newRow("NUL") << QByteArray("25.05\0001983", 10)
                             << QByteArray("'\xEF\xBF\xBD' is not a valid integer value");
        QTest::newRow("first character a dot") << QByteArray(".5") << QByteArray("'.' is not a valid integer value");
        QTest::newRow("only dots") << QByteArray("..") << QByteArray("'.' is not a valid integer value");
        QTest::newRow("empty") << QByteArray("") << QByteArray("'' is not a valid integer value");
    }

    void failure()
    {
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, message);
        try {
            Calculate(std::string_view(date.constData(), static_cast<std::size_t>(date.size())));
            QFAIL("the calculation did not fail");
        } catch (const ConvertError &e) {
            QCOMPARE(QByteArray(e.what()), message);
        }
    }

    void totals_data()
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

    void totals()
    {
        QFETCH(int, line);
        QFETCH(int, total);
        QCOMPARE(Calculate("25.05.1983").total(LineId(line)), total);
    }

    void noCellOutsideOneToNine()
    {
        const Result r = Calculate("25.05.1983");
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.count(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.count(10));
    }
};

QTEST_APPLESS_MAIN(TestGrid)
#include "tst_grid.moc"
