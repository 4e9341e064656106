// The firm's own details (T001_Company) that the printed forms show, kept in the session.
#pragma once

class QSqlDatabase;

// From the first row of T001_Company into the session; without a row they keep their values.
// Throws sql::Error.
void loadCompanyInfo();
void loadCompanyInfo(const QSqlDatabase &db);
