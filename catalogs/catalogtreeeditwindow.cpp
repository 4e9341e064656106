/*
 * Adds a tree's parent to the catalog edit frame: its caption is looked up when the window loads,
 * and a new node's code is derived from it at save time. The record id handed to the window means
 * the parent when adding and the node itself when changing, so the methods here branch on
 * isAdding().
 */
#include "catalogs/catalogtreeeditwindow.h"

#include "core/displaytext.h"
#include "core/shell/windowregistry.h"
#include "platform/failures.h"
#include "platform/sql/sql.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>

namespace catalogs {

CatalogTreeEditWindow::CatalogTreeEditWindow(EditWindowConfig config, TreeValues tree,
                                             QWidget *parent)
    : CatalogEditWindow(std::move(config), parent), m_tree(std::move(tree))
{
    // The parent's name above the boxes (row 0 of the form): shown, never typed or saved.
    auto *label = new QLabel(m_tree.parentLabel, this);
    m_parent = new QLineEdit(this);
    m_parent->setObjectName(m_tree.parentBox);
    m_parent->setReadOnly(true);
    m_parent->setFocusPolicy(Qt::NoFocus);
    label->setBuddy(m_parent);
    formLayout()->addWidget(label, 0, 0, Qt::AlignRight | Qt::AlignTop);
    formLayout()->addWidget(m_parent, 0, 1, 1, 3);
}

bool CatalogTreeEditWindow::load()
{
    if (!CatalogEditWindow::load()) {
        return false;
    }
    try {
        m_parent->setText(parentCaption(sql::mainConnection()));
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    return true;
}

QString CatalogTreeEditWindow::parentCaption(const QSqlDatabase &db) const
{
    // When changing, the parent's code is the node's own less its last three characters: "001002"
    // gives "001". A code no longer than topLength sits directly under the root, so the root's
    // caption is returned without a lookup.
    const QString code = rsId().toString();
    QString parent = code;
    QString rootCaptionText = m_tree.addParentRootCaption;
    if (!isAdding()) {
        if (code.size() <= m_tree.topLength) {
            return rootCaption(db, m_tree.editParentRootCaption);
        }
        parent = code.chopped(3);
        rootCaptionText = m_tree.editParentRootCaption;
    }
    const std::optional<QSqlRecord> row = RecordStore::find(db, config().findProcedure, parent);
    if (!row) {
        // The root (no row), or a parent another operator has deleted: the save says so.
        return isAdding() ? rootCaption(db, rootCaptionText) : QString();
    }
    return nullToText(row->value(m_tree.nameColumn), QString());
}

QVariant CatalogTreeEditWindow::nextRecordId(const QSqlDatabase &db)
{
    const QString parent = rsId().toString();
    // A code shorter than topLength ("", "C" or "0") stands for the root, which has no row to
    // check. A real parent is checked again now because it may have been deleted while the window
    // was open.
    if (parent.size() >= m_tree.topLength && !treeCodeExists(db, m_tree.table, parent)) {
        throw Refusal{m_tree.parentGoneMessage, nullptr};
    }
    const std::optional<QString> code = nextTreeCode(db, m_tree.table, parent);
    if (!code) {
        throw Refusal{m_tree.fullMessage, nullptr};
    }
    return *code;
}

void CatalogTreeEditWindow::refreshListWindow()
{
    // Only a change can override the frame's rule; adding falls through to the refresh rule in the
    // edit window's own values.
    if (!isAdding() && m_tree.refreshAfterChange == ListRefreshRule::Always) {
        windows::refreshList(config().listWindow);
        return;
    }
    CatalogEditWindow::refreshListWindow();
}

} // namespace catalogs
