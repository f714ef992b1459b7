// Files as the program shows them in messages: the system's reasons in
// Russian, and texts and paths quoted visible and short.
#include "files/Files.h"
#include "files/Shown.h"

#include <QRegularExpression>
#include <QTest>

#include <cerrno>

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    // Every reason a system call gives a message is in Russian, with no
    // words of the system's own, in whatever language they would be.
    void systemErrorsInRussian()
    {
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (int error = 1; error < 134; ++error) {
            const QString reason = Files::systemError(error);
            QVERIFY2(!reason.isEmpty() && !reason.contains(latin),
                     qPrintable(QString("%1: %2").arg(error).arg(reason)));
        }
        QCOMPARE(Files::systemError(ENXIO), "нет такого устройства");
        QCOMPARE(Files::systemError(EAGAIN), "файл не готов отдать данные сейчас");
        QCOMPARE(Files::systemError(EHOSTDOWN), "ошибка системы № 112");
    }

    // How messages quote what was typed: visible, and short.
    void quoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "/home/ivan/отчёт.pdf"
                               << "/home/ivan/отчёт.pdf";
        QTest::newRow("controls, line breaks too") << "a\nb\tc\x1b"
                                                   << "a␊b␉c␛";
        QTest::newRow("120 characters, whole") << QString(120, 'x') << QString(120, 'x');
        QTest::newRow("121 characters") << QString(50, 'a') + "bb" + QString(69, 'c')
                                        << QString(50, 'a') + "…" + QString(69, 'c');
        // A character outside the basic plane is never cut in two.
        QTest::newRow("pairs at the cuts")
            << "x" + QString("😀").repeated(100) << "x" + QString("😀").repeated(24) + "…" + QString("😀").repeated(34);
        // Nor a letter and its accent, nor a flag's two letters.
        const QString accented = QString("и") + QChar(0x0306), flag = "🇷🇺";
        QTest::newRow("clusters at the cuts")
            << QString(49, 'a') + accented + QString(10, 'b') + flag + QString(67, 'c')
            << QString(49, 'a') + "…" + QString(67, 'c');
    }
    void quoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Shown::text(text, Shown::Quote), shown);
    }
};

QTEST_APPLESS_MAIN(TestFiles)
#include "tst_files.moc"
