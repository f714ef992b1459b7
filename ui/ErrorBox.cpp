// The application's error box.
#include "ErrorBox.h"

#include "Desktop.h"
#include "Program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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
    QMessageBox box(QMessageBox::Critical, QStringLiteral(TESSARION_NAME), boxText, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Qt's Russian texts keep this one in Latin letters.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    Desktop::acceptSizesFromTheDesktop(&box);
    box.exec();
}

} // namespace ErrorBox
