// Shown once, on the computer that first set up a server: the password of the program's login
// that was made there, and how the other computers enter it (the connection window).
#pragma once

#include <QDialog>

class ProgramLoginNoticeDialog : public QDialog
{
    Q_OBJECT
public:
    ProgramLoginNoticeDialog(const QString &server, const QString &login, const QString &password,
                             QWidget *parent = nullptr);
};
