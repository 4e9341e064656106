// F020_PurchaseOrder (采购单列表): the purchase orders of a date range with their suppliers,
// narrowed by the beginning of the number and of the supplier's name; a double-click hands the
// order's number to the box T_PurchaseOrderA_No of the window named in Get_FrmName and closes.
//
// Windows of other subsystems open it by its name through core (windows::openChooser).
#pragma once

#include <QDialog>
#include <QString>

class Grid;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace windows {

inline constexpr const char *PurchaseOrderChooserName = "F020_PurchaseOrder";

// Opens the chooser for the window named callerName, which receives the chosen number in its
// box T_PurchaseOrderA_No.
void choosePurchaseOrderNumber(const QString &callerName, QWidget *parent = nullptr);

} // namespace windows

class PurchaseOrderChooser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Get_FrmName MEMBER m_callerName)

public:
    explicit PurchaseOrderChooser(QWidget *parent = nullptr);

    // uSupplierList: the supplier box's list, every supplier's name in id order.
    void uSupplierList();
    // uShowGrid: the orders of the range and the two beginnings, by date and number.
    void uShowGrid();
    // The order of the grid's row handed to the receiving window; false when there is none or
    // no such window is open (the chooser stays).
    bool choose(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_callerName;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QLineEdit *m_number;
    QComboBox *m_supplier;
    Grid *m_grid;
    bool m_loaded = false;
};
