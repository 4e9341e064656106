// Build tool: writes the template backups (cordel.bak, norlobak.bak, norlobaks.bak) from the
// SQL text of book/ into the program folder, and the local settings store LOCAL.dvt as an
// installation delivers it when the folder has none.
//   norlo_mkbooks --templates FOLDER
//   norlo_mkbooks --local-store FILE
#include "book/book.h"
#include "core/localstore.h"
#include "platform/sql/embedded_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: norlo_mkbooks --templates FOLDER | --local-store FILE\n");
        return 2;
    }
    try {
        if (args.at(1) == QLatin1String("--templates")) {
            QDir().mkpath(args.at(2));
            QTemporaryDir work;
            sql::EmbeddedEngine engine(work.path());
            book::buildTemplates(engine, args.at(2));
        } else if (args.at(1) == QLatin1String("--local-store")) {
            // The store is the user's own once it exists.
            if (!QFileInfo::exists(args.at(2))) {
                localstore::createDelivered(args.at(2));
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args.at(1)));
            return 2;
        }
    } catch (const sql::Error &e) {
        std::fprintf(stderr, "norlo_mkbooks: %s\n", e.what());
        return 1;
    }
    return 0;
}
