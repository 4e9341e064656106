/*
 * Supplies only the name, caption and texts of the import window; the progress display is
 * TaskProgressWindow's.
 */
#include "core/admin/bookimportwindow.h"

BookImportWindow::BookImportWindow(QWidget *parent)
    : TaskProgressWindow("F000_BookImport", QStringLiteral("引入套帐"),
                         QStringLiteral("正在引入套帐……"),
                         QStringLiteral("备份中的套帐正在复制到服务器上. 套帐较大时需要一些时间, "
                                        "请稍候."),
                         parent)
{
}
