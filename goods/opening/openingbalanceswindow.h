// The opening receivables and payables window F001_Soi (期初应收应付): every client (FGC) and
// every supplier (FGS) with its opening receivable, payable and date, edited in two grids and
// stored all at once by 确定, after every cell has been checked. A window of its own with a
// fixed border, open beside the main window without blocking it.
#pragma once

#include "goods/opening/openingbalancesstore.h"

#include <QWidget>

class Grid;
class QPushButton;
class QTabWidget;

namespace opening {

class OpeningBalancesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OpeningBalancesWindow(QWidget *parent = nullptr);

    // uShowCsf, uShowSsf: the grids filled from the book.
    void uShowCsf();
    void uShowSsf();

    // 确定: every cell checked, then both tables written in one transaction and the window
    // closed. False, with the window left as it is, when a cell is refused or the write fails.
    bool confirm();

private:
    Grid *makeGrid(const char *name, const QString &nameCaption);
    void fill(Grid *grid, PartnerKind kind);
    void enterPressed(Grid *grid, int row, int col, int key, bool *discard);
    void afterEdit(Grid *grid, int row, int col);
    // The grid's lines as stored, or false after naming the first cell that is refused.
    bool collect(Grid *grid, QList<OpeningBalance> *lines);
    void refuseCell(Grid *grid, int row, int col, const QString &message);

    QTabWidget *m_tabs;
    Grid *m_clients;
    Grid *m_suppliers;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    // The cell whose edit Enter is committing, to tell it from one left by the mouse.
    Grid *m_enterGrid = nullptr;
    int m_enterRow = -1;
    int m_enterCol = -1;
};

} // namespace opening
