#include "core/documents/documentkind.h"

#include <QHash>

namespace documents {
namespace {

QHash<QString, DocumentKind> &kinds()
{
    static QHash<QString, DocumentKind> map; // key: lower-case noun
    return map;
}

} // namespace

const HeaderField *DocumentKind::field(FieldKind kind) const
{
    for (const HeaderField &f : fields) {
        if (f.kind == kind) {
            return &f;
        }
    }
    return nullptr;
}

const HeaderField *DocumentKind::fieldOfColumn(const QString &column) const
{
    for (const HeaderField &f : fields) {
        if (!f.column.isEmpty() && f.column.compare(column, Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

void registerDocumentKind(const DocumentKind &kind)
{
    kinds().insert(kind.noun.toLower(), kind);
}

const DocumentKind *documentKind(const QString &noun)
{
    const auto it = kinds().constFind(noun.toLower());
    return it == kinds().constEnd() ? nullptr : &*it;
}

const DocumentKind *documentKindOfEditWindow(const QString &editWindow)
{
    for (const DocumentKind &kind : std::as_const(kinds())) {
        if (kind.editWindow.compare(editWindow, Qt::CaseInsensitive) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace documents
