// The frame "数据库连接" that the connection-settings window and the connection window share:
// server, login and password boxes (and the database box of the connection window) over a row
// of buttons.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

struct ConnectionForm
{
    // Lays the frame out on the dialog; withDatabase adds T_DATABASE.
    explicit ConnectionForm(QDialog *dialog, bool withDatabase = false);

    QPushButton *addButton(const QString &name, const QString &caption);

    QLineEdit *server = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QLineEdit *database = nullptr;

private:
    QDialog *m_dialog;
    QHBoxLayout *m_buttons = nullptr;
};
