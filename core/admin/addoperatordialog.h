// 新增操作员 (File_AccNum_Add): a new operator of the chosen book, added with its rights rows;
// the window stays open after an add, ready for the next one.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

class AddOperatorDialog : public QDialog
{
    Q_OBJECT
public:
    // operatorsChanged runs at the end of every press of the add button (the rights window's
    // listOperators).
    explicit AddOperatorDialog(std::function<void()> operatorsChanged = {},
                               QWidget *parent = nullptr);

    // The checks, then the operator with its rights rows; true when it was added.
    bool addOperator();

private:
    QLineEdit *m_no;
    QLineEdit *m_name;
    QLineEdit *m_remark;
    QLineEdit *m_password1;
    QLineEdit *m_password2;
    QCheckBox *m_isChangePW;
    QCheckBox *m_isFalse;
    std::function<void()> m_operatorsChanged;
};
