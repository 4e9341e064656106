// 修改密码 (File_ChangePWS): the signed-in operator changes its own password.
#pragma once

#include <QDialog>

class QLineEdit;

class ChangeOwnPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangeOwnPasswordDialog(QWidget *parent = nullptr);

    // Every check of OK, in order; the operator's id in *userId when they pass.
    bool checkInput(int *userId = nullptr);

private:
    void save();

    QLineEdit *m_old;
    QLineEdit *m_new1;
    QLineEdit *m_new2;
};
