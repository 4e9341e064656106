/*
 * Hands the fixed name and texts of the upgrade window to TaskProgressWindow, which does all the
 * rest.
 */
#include "core/startup/bookupgradewindow.h"

BookUpgradeWindow::BookUpgradeWindow(QWidget *parent)
    : TaskProgressWindow("F000_BookUpgrade", QStringLiteral("升级套帐"),
                         QStringLiteral("正在升级套帐……"),
                         QStringLiteral("这个套帐是较早版本的程序建立的, 要先升级到本程序的"
                                        "版本才能打开. 套帐较大时需要一些时间, 请稍候."),
                         parent)
{
}
