// The settlement grid FG of a payment's edit window: a caption row and 999 rows, one per
// settled document (a receiving note, or a return with negative amounts) with its total, what
// was paid before, what is outstanding, the amount settled now, a discount and the actual
// payment (settled × discount / 100). The settlement picker fills it; the operator types the
// last three columns, Enter walking them on its release. The hidden column 0 keeps the document
// a row names as its pick read it, "<header table>:<id>" (the picker's and the stored lines'
// Settled_Source), which the save finds still under the row's number.
#pragma once

#include "core/documents/documentgrid.h"

namespace documents {

class SettlementGrid : public DocumentGrid
{
    Q_OBJECT

public:
    enum Column {
        Source = 0,
        DocumentNo = 1,
        Total = 2,
        Paid = 3,
        Outstanding = 4,
        Settled = 5,
        Discount = 6,
        Actual = 7,
        Remark = 8,
        PickerRemark = 9,
    };
    static constexpr int LineRows = 999;

    // Its captions and line columns from the kind's settlement description.
    SettlementGrid(const DocumentKind &kind, QWidget *window);

    Grid *grid() const override { return m_grid; }
    int discountForNewLines() const override { return m_discount; }
    void setDiscountForNewLines(int discount) override { m_discount = discount; }

    // A stored payment's lines into rows 1, 2, ...; false when they do not all fit.
    bool loadLines(QSqlQuery &rows) override;
    // The rows with an actual payment other than 0 (or of 0, where the kind keeps those), as
    // the save stores them.
    QList<DocumentLine> linesToSave() const override;
    // The amount settled, the discount and the actual payment of every row that has one:
    // numbers (a return's are below 0).
    std::optional<Refusal> checkLines() const override;
    int columnOf(const QString &lineColumn) const override;
    // The first row without a document number (0: none is free).
    int firstFreeRow() const override;
    // uTotalSum: the sums of the amounts settled and of the actual payments (totalsChanged).
    void totalSum() override;
    // The settled documents are the partner's.
    bool linesBelongToPartner() const override { return firstFreeRow() != 1; }
    // Every row emptied (the documents of another supplier).
    void clearRows() override;
    // 删行: the current row goes when it holds anything (the rows below move up).
    void removeCurrentLine() override;

private:
    QString text(int row, int col) const;
    void beforeEdit(int row, int col, bool *cancel);
    void enterReleased();
    void editAt(int row, int col);
    void setActual(int row);

    SettlementSpec m_spec;
    QWidget *m_window;
    Grid *m_grid;
    int m_discount = 0;
};

} // namespace documents
