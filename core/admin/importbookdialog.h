// 引入套帐 (F000_AllSql_In): an account book restored from a backup file; it keeps its own
// operators, whose accounts the dialog names when it is made.
#pragma once

#include "core/admin/bookdialog.h"

class QLineEdit;

class ImportBookDialog : public BookDialog
{
    Q_OBJECT
public:
    explicit ImportBookDialog(std::function<void()> relist = {}, QWidget *parent = nullptr);
    bool checkInput() override;
    void createBook() override;

protected:
    QString signInNote(const QString &database) const override;

private:
    QLineEdit *m_file;
};
