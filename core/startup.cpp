/*
 * Loads Qt's Chinese texts, shows an empty main window and runs the event loop, whose exit code it
 * returns.
 */
#include "core/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QTranslator>

namespace core {

int startApplication(QApplication &app)
{
    // Qt's own dialogs (file, print, colour) in Chinese.
    auto *translator = new QTranslator(&app);
    // When the file cannot be loaded, Qt's dialogs keep their built-in texts.
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norlo进销存管理系统"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

} // namespace core
