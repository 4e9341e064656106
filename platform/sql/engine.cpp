#include "platform/sql/engine.h"

#include "platform/sql/embedded_engine.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QMutex>

namespace sql {
namespace {
QMutex engineMutex;
std::unique_ptr<Engine> &current()
{
    static std::unique_ptr<Engine> engine;
    return engine;
}
} // namespace

Engine &engine()
{
    QMutexLocker lock(&engineMutex);
    if (!current()) {
        current() = std::make_unique<EmbeddedEngine>();
    }
    return *current();
}

void setEngine(std::unique_ptr<Engine> engine)
{
    QMutexLocker lock(&engineMutex);
    current() = std::move(engine);
}

std::unique_ptr<Engine> makeEngine(const QString &server)
{
    const QString setting = server.trimmed();
    if (setting.isEmpty() || QDir::isAbsolutePath(setting)) {
        return std::make_unique<EmbeddedEngine>(setting);
    }
    throw Error(QStringLiteral("找不到数据库服务器: %1").arg(setting));
}

} // namespace sql
