#include "core/admin/newbookdialog.h"

#include "book/book.h"
#include "platform/paths.h"

NewBookDialog::NewBookDialog(std::function<void()> relist, QWidget *parent)
    : BookDialog("F000_AllSql_Add", QStringLiteral("建立套帐"), std::move(relist), parent)
{
}

void NewBookDialog::createBook()
{
    createFrom(paths::programFile(QLatin1String(book::EmptyBookTemplate)),
               QStringLiteral("套帐建立失败!"), QString());
}
