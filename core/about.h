// The About box of the Help menu.
#pragma once

#include <QDialog>

class F009_About : public QDialog
{
    Q_OBJECT
public:
    explicit F009_About(QWidget *parent = nullptr);
};
