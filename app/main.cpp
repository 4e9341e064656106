#include "catalogs/catalogs.h"
#include "core/startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    catalogs::registerWindows();
    return core::startApplication(app);
}
