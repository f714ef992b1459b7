// The windows' fonts on Windows: a family is missing only when neither it
// nor its stand-in is there (Book Antiqua and Bookman Old Style come with
// office programs, not with Windows), and the warning names what is missing
// once, and no packages.
#include "ui/Fonts.h"

#include <QTest>

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void missingFamiliesNamed_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("missing");
        const QStringList office {"Times New Roman", "Microsoft Sans Serif", "Book Antiqua", "Bookman Old Style"};
        QTest::newRow("with office programs") << office << QStringList();
        QTest::newRow("Windows alone") << QStringList {"Times New Roman", "Microsoft Sans Serif", "Palatino Linotype",
                                                       "Georgia"}
                                       << QStringList();
        QTest::newRow("no Bookman and no Georgia")
            << QStringList {"Times New Roman", "Microsoft Sans Serif", "Palatino Linotype"}
            << QStringList {"Bookman Old Style"};
        QTest::newRow("none") << QStringList() << office;
    }
    void missingFamiliesNamed()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, missing);
        const QString warning = Fonts::missingFamilies([&](const QString &f) { return installed.contains(f); });
        QCOMPARE(warning.isEmpty(), missing.isEmpty());
        for (const QString family : {"Times New Roman", "Microsoft Sans Serif", "Book Antiqua", "Bookman Old Style"})
            QVERIFY2(warning.contains(family) == missing.contains(family), qPrintable(family));
        // Named once, though two families the windows ask for are drawn with it.
        QVERIFY(warning.count("Microsoft Sans Serif") <= 2);
        QVERIFY(!warning.contains("пакет") && !warning.contains("package"));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
