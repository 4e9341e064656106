// The module-level state every window reads: the signed-in operator, the chosen book, the
// connection settings, the grid flags and the company details.
#pragma once

#include <QString>

struct Session
{
    // Signed-in operator (0 and the installation's account for the built-in super user).
    int currentUserId = 0;
    QString currentUserNo;
    QString currentUserName;

    // Chosen account book.
    QString currentDatabase;
    QString currentBookName;

    // Connection settings from the local store.
    QString sqlServer;
    QString sqlUser;
    QString sqlPassword;

    // Grid flags of system.ini, read once at start; AddRecordLei by each line-grid window.
    int isBarCode = 0;
    int isDiscount = 0;
    int isDPrice = 0;
    int addRecordLei = 0;

    int messOff = 0;
    QString firstRunFlag;

    // Cleared for the time of a quick add, so catalog edit windows do not refresh their lists.
    bool listRefreshOnSave = false;

    // Company details for the printed forms (loadCompanyInfo).
    QString companyCnName;
    QString companyEnName;
    QString companyCallUser;
    QString companyTel;
    QString companyFax;
    QString companyAddress;
};

Session &session();
