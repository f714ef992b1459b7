// The application's error box.
#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ErrorBox {

namespace {
Sink &sink()
{
    static Sink s;
    return s;
}
} // namespace

QString text(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void show(const QString &message)
{
    const QString boxText = text(message);
    if (sink()) {
        sink()(boxText);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Система Тессариона"), boxText, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void setSink(Sink s)
{
    sink() = std::move(s);
}

} // namespace ErrorBox
