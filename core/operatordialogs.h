// The operator dialogs of the rights window (new operator, properties, setting another
// operator's password) and the own-password window every signed-in operator may open. Each
// works on the chosen book over MainConnection and writes at once.
#pragma once

#include "core/admindialog.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

// 新增操作员: stays open after an add, ready for the next one.
class File_AccNum_Add : public QDialog
{
    Q_OBJECT
public:
    // operatorsChanged runs at the end of every press of the add button (the rights window's
    // Listutv).
    explicit File_AccNum_Add(std::function<void()> operatorsChanged = {},
                             QWidget *parent = nullptr);

    // The checks, then the operator with its rights rows; true when it was added.
    bool uAddRs();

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

// 属性: name, remark and the two flags of one operator; the account is shown only.
class File_AccNum_Attr : public QDialog
{
    Q_OBJECT
public:
    File_AccNum_Attr(int userId, QWidget *parent = nullptr);

    int Get_RsID() const { return m_userId; }
    bool uEditRs();

private:
    void load();

    int m_userId;
    QLineEdit *m_no;
    QLineEdit *m_name;
    QLineEdit *m_remark;
    QCheckBox *m_isChangePW;
    QCheckBox *m_isFalse;
};

// 设置密码: an administrator sets another operator's password; no old password is asked.
class File_ChangePW : public admin::NewPasswordDialog
{
    Q_OBJECT
public:
    File_ChangePW(int userId, QWidget *parent = nullptr);

    int Get_RsID() const { return m_userId; }

protected:
    bool storePassword(const QString &password) override;

private:
    int m_userId;
};

// 修改密码: the signed-in operator changes its own password.
class File_ChangePWS : public QDialog
{
    Q_OBJECT
public:
    explicit File_ChangePWS(QWidget *parent = nullptr);

    // Every check of OK, in order; the operator's id in *userId when they pass.
    bool uCheckOK(int *userId = nullptr);

private:
    void save();

    QLineEdit *m_old;
    QLineEdit *m_new1;
    QLineEdit *m_new2;
};
