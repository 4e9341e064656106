#include "core/startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(NORLO_VERSION));
    return core::startApplication(app);
}
