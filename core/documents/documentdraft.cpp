/*
 * Looks up a draft's columns by a linear search that ignores case, where the first match wins; a
 * missing column reads as an invalid QVariant or an empty text.
 */
#include "core/documents/documentdraft.h"

namespace documents {

QVariant DocumentDraft::value(const QString &column) const
{
    for (const auto &[c, v] : header) {
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return {};
}

QString DocumentDraft::shownText(const QString &column) const
{
    for (const auto &[c, v] : shown) {
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            return v.toString();
        }
    }
    return {};
}

void DocumentDraft::set(const QString &column, const QVariant &value)
{
    for (auto &[c, v] : header) {
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            // Replaces in place, keeping the entry's position and the spelling first used for its
            // name.
            v = value;
            return;
        }
    }
    header.append({column, value});
}

} // namespace documents
