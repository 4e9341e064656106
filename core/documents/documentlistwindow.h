// The document list window (F002_ReceivingNoteA, F002_PurchaseOrder, ...): the catalog list
// window with a date range before its search bar, the list's procedure behind its report
// viewer, 审核 and 反审 (with 重打 and 设置 where the list has them) on its toolbar, audited
// rows' audit text in red, and (where it has 重打) a double-click or Enter that previews the
// row's printed form under the preview right. 修改, 删除, 审核, 反审 and 重打 act on the row
// selected when the button is pressed: its id, number and audit text; DocumentStore checks the
// stored flag and the guards again inside the change.
#pragma once

#include "core/documents/documentkind.h"
#include "core/frames/listwindow.h"

#include <QDate>

class QDateEdit;

namespace documents {

class DocumentListWindow : public frames::CatalogListWindow
{
    Q_OBJECT

public:
    // The kind's own list, or another list of its documents.
    explicit DocumentListWindow(DocumentKind kind, QWidget *parent = nullptr);
    DocumentListWindow(DocumentKind kind, DocumentList list, QWidget *parent = nullptr);

    const DocumentKind &kind() const { return m_kind; }
    const DocumentList &list() const { return m_list; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    // The row selected in the viewer: its id (0: none), number and whether it is audited.
    struct Row
    {
        qint64 id = 0;
        QString number;
        bool audited = false;
        QString auditText; // as listed: 已审, 未审
    };
    Row currentRow() const;

protected:
    void addSearchBarLead(QWidget *panel, QHBoxLayout *row) override;
    QWidget *createBody() override;
    std::optional<ListCall> listCall(int searchIndex, const QString &searchText) const override;
    void openEditWindow(const QString &command) override;
    void deleteCurrent() override;
    void auditCurrent(bool audited) override;
    void otherButton(const QString &key) override;

private:
    void audit(bool audited);
    // The viewer's row of the record with the id made current (none: it stays).
    void selectRecordId(qint64 id);
    void reprint(const QString &number);
    // A double-click or Enter on a row: its printed form, under the preview right.
    void previewChosenRow();

    DocumentKind m_kind;
    DocumentList m_list;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

} // namespace documents
