// 建立套帐 (F000_AllSql_Add): a new account book restored from the empty template, with its
// administrator: an operator holding every right, whose account and password the dialog takes,
// so that whoever makes the book can enter it.
#pragma once

#include "core/admin/bookdialog.h"

class NewBookDialog : public BookDialog
{
    Q_OBJECT
public:
    explicit NewBookDialog(std::function<void()> relist = {}, QWidget *parent = nullptr);
    bool checkInput() override;
    void createBook() override;

protected:
    void prepareBook(const QSqlDatabase &book) override;
    QString signInNote(const QString &database) const override;

private:
    QLineEdit *m_adminAccount;
    QLineEdit *m_adminPassword;
    QLineEdit *m_adminPassword2;
};
