// The error box: the text it shows, and a handler's error stopped and shown in it.
#include "BoxWatcher.h"
#include "ui/ErrorBox.h"

#include <QTest>

#include <memory>
#include <stdexcept>

class TestErrorBox : public QObject
{
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;

private slots:
    void init() { boxes = std::make_unique<BoxWatcher>(); }
    void cleanup() { boxes.reset(); }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("full stop") << "abc."
                                   << "abc.";
        QTest::newRow("closing bracket sorts before the full stop") << "(abc)"
                                                                    << "(abc)";
        QTest::newRow("quote") << "'x'"
                               << "'x'";
        QTest::newRow("Cyrillic") << "ошибка"
                                  << "ошибка.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBox::text(message), shown);
    }

    void errorsStopAtTheHandler()
    {
        ErrorBox::guard([] { throw std::out_of_range("reading text 200 does not exist"); });
        QCOMPARE(boxes->texts, QStringList {"reading text 200 does not exist."});
        QCOMPARE(boxes->buttons, QList<QStringList> {{"ОК"}});
    }
};

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
