// 建立套帐 (F000_AllSql_Add): a new account book restored from the empty template.
#pragma once

#include "core/admin/bookdialog.h"

class NewBookDialog : public BookDialog
{
    Q_OBJECT
public:
    explicit NewBookDialog(std::function<void()> relist = {}, QWidget *parent = nullptr);
    void createBook() override;
};
