/*
 * Fills the window registry from two tables of values, the code tables and the trees, then adds
 * the member windows and the company profile. What it hands over are factories: a list window's
 * factory creates the window and loads it before returning it, while the edit windows are returned
 * unloaded.
 */
#include "catalogs/catalogs.h"

#include "catalogs/catalogtreeeditwindow.h"
#include "catalogs/catalogtrees.h"
#include "catalogs/catalogtreewindow.h"
#include "catalogs/codetables.h"
#include "catalogs/company/companyprofilewindow.h"
#include "catalogs/frames.h"
#include "catalogs/members/memberwindows.h"
#include "core/shell/windowregistry.h"

namespace catalogs {

void registerWindows()
{
    for (const CodeTable &t : codeTables()) {
        // Copied so that the factories below own their values: they run long after this loop
        // variable is gone.
        const EditWindowConfig edit = t.edit;
        registerEditWindow(edit.name,
                           [edit](QWidget *parent) { return new CatalogEditWindow(edit, parent); });
        // A code table may have an edit window alone. That one is registered by now, so just the
        // list is skipped.
        if (t.list.name.isEmpty()) {
            continue;
        }
        const ListWindowConfig list = t.list;
        windows::registerWindow(
            {list.name, list.menuKey, windows::Kind::Child, [list](QWidget *parent) -> QWidget * {
                 auto *window = new CatalogListWindow(list, parent);
                 window->load();
                 return window;
             }});
    }
    for (const CatalogTree &t : catalogTrees()) {
        const CatalogTree tree = t;
        // The third argument is the parent code a quick add starts from: "0" for goods types,
        // empty for departments.
        registerEditWindow(
            tree.edit.name,
            [tree](QWidget *parent) {
                return new CatalogTreeEditWindow(tree.edit, tree.tree, parent);
            },
            tree.tree.quickAddParent);
        windows::registerWindow({tree.list.name, tree.list.menuKey, windows::Kind::Child,
                                 [tree](QWidget *parent) -> QWidget * {
                                     auto *window =
                                         new CatalogTreeWindow(tree.list, tree.tree, parent);
                                     window->load();
                                     return window;
                                 }});
    }
    registerMemberWindows();
    windows::registerWindow({QStringLiteral("F001_Company"), QStringLiteral("M001_Company"),
                             windows::Kind::Dialog, [](QWidget *parent) -> QWidget * {
                                 auto *window = new CompanyProfileWindow(parent);
                                 // Unlike the list windows above, a profile that fails to load is
                                 // deleted here and null returned, so no half-filled dialog
                                 // reaches the caller.
                                 if (!window->load()) {
                                     delete window;
                                     return nullptr;
                                 }
                                 return window;
                             }});
}

} // namespace catalogs
