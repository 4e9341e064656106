// Quick adds: a document or master-data window opens another subsystem's edit window modally to
// add one row (a store, an area, a supplier ...) and gets the row back, without including that
// subsystem's headers. Each subsystem registers the edit windows it offers under their names.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace windows {

// The last row the edit window wrote: its record id (or tree code) and the text of its name
// box. No id when the operator closed the window without saving.
struct QuickAddResult
{
    QVariant id;
    QString text;
    bool added() const { return id.isValid(); }
};

// Whether the edited catalog's list window may fetch again (or open) after the save. The
// goods, partner, goods-split, purchasing, sales and warehouse windows suppress it; the
// cash-and-bank windows allow it.
enum class ListRefresh { Suppressed, Allowed };

using QuickAddFunction = std::function<QuickAddResult(QWidget *parent)>;

void registerQuickAdd(const QString &editWindowName, QuickAddFunction run);
bool hasQuickAdd(const QString &editWindowName);

// Opens the edit window of that name modally with "ADD" and record id 0 and returns what was
// written; ListRefreshOnSave is cleared for its time when suppressed. Nothing happens for a
// name nobody registered.
QuickAddResult quickAdd(const QString &editWindowName,
                        ListRefresh refresh = ListRefresh::Suppressed, QWidget *parent = nullptr);

// Test support.
void clearQuickAdds();

} // namespace windows
