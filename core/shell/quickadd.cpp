/*
 * Keeps a map from window name to a function that runs that edit window, and calls one on request.
 * Registering, asking and running lower-case the name, so its case does not matter. A run copies
 * the function, holds the refresh flag guard around the call and hands back the function's result.
 */
#include "core/shell/quickadd.h"

#include "core/session.h"
#include "core/shell/windowregistry.h"

#include <QHash>

namespace windows {
namespace {

QHash<QString, QuickAddFunction> &quickAdds()
{
    static QHash<QString, QuickAddFunction> map; // key: lower-case window name
    return map;
}

// Puts ListRefreshOnSave back as it was, also when the edit window throws.
class RefreshFlagGuard
{
public:
    // Allowed leaves the flag as it is rather than setting it: an Allowed run nested in a
    // Suppressed one saves false and still runs with false.
    explicit RefreshFlagGuard(bool suppress) : m_saved(session().listRefreshOnSave)
    {
        if (suppress) {
            session().listRefreshOnSave = false;
        }
    }
    ~RefreshFlagGuard() { session().listRefreshOnSave = m_saved; }
    RefreshFlagGuard(const RefreshFlagGuard &) = delete;
    RefreshFlagGuard &operator=(const RefreshFlagGuard &) = delete;

private:
    bool m_saved;
};

} // namespace

void registerQuickAdd(const QString &editWindowName, QuickAddFunction run)
{
    quickAdds().insert(editWindowName.toLower(), std::move(run));
}

bool hasQuickAdd(const QString &editWindowName)
{
    return quickAdds().contains(editWindowName.toLower());
}

QuickAddResult quickAdd(const QString &editWindowName, ListRefresh refresh, QWidget *parent)
{
    const auto it = quickAdds().constFind(editWindowName.toLower());
    if (it == quickAdds().constEnd() || !*it) {
        return {};
    }
    if (!parent && host()) {
        parent = host()->hostWidget();
    }
    const QuickAddFunction run = *it; // the registry may change while the window is open
    RefreshFlagGuard guard(refresh == ListRefresh::Suppressed);
    return run(parent);
}

void clearQuickAdds()
{
    quickAdds().clear();
}

} // namespace windows
