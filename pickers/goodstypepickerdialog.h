// The goods-type picker F020_GoodsType_List (货品类型): the goods-type tree in a modal dialog. A
// double-click (or Enter) on a node picks it and closes the dialog; 新增 adds a top-level type
// ("0" + serial) through the goods-type edit window and shows it in the tree at once; 取消
// closes without a pick.
//
// Windows of other subsystems open it through core, without including this header:
//     if (auto type = windows::pickGoodsType(this)) { ... type->code, type->name ... }
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class GoodsTypePickerDialog : public QDialog
{
    Q_OBJECT
    // What was picked, read by name through the window registry.
    Q_PROPERTY(QString F_GoodsType_ID READ pickedCode)
    Q_PROPERTY(QString T_GoodsType_Name READ pickedName)

public:
    explicit GoodsTypePickerDialog(QWidget *parent = nullptr);

    // ListDtv: the tree built again from the book, the root selected.
    void listDtv();

    QString pickedCode() const { return m_code; }
    QString pickedName() const { return m_name; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(QTreeWidgetItem *node);
    void quickAdd();

    QTreeWidget *m_dtv;
    QPushButton *m_add;
    QPushButton *m_cancel;
    QString m_code;
    QString m_name;
};
