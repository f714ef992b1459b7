// The application's error box.
#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ErrorBox {

QString text(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void show(const QString &message)
{
    const QString boxText = text(message);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Система Тессариона"), boxText, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace ErrorBox
