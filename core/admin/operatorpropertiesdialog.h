// 属性 (File_AccNum_Attr): name, remark and the two flags of one operator of the chosen book;
// the account is shown only.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

class OperatorPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    OperatorPropertiesDialog(int userId, QWidget *parent = nullptr);

    int userId() const { return m_userId; }
    // The checks, then the row; true when it was saved.
    bool save();

private:
    void load();

    int m_userId;
    QLineEdit *m_no;
    QLineEdit *m_name;
    QLineEdit *m_remark;
    QCheckBox *m_isChangePW;
    QCheckBox *m_isFalse;
};
