// Stand-in until the main window lands.
#include "core/mainwindow.h"

#include <QMainWindow>

namespace core {
void showMainWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("MDIFrm_Main"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Norlo进销存管理系统"));
    window->resize(1024, 700);
    window->show();
}
} // namespace core
