// The firm's own details (T001_Company): the company profile, its one row, and the details
// the printed forms show, kept in the session.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QSqlDatabase;

struct CompanyProfile
{
    QString id; // typed by the user
    QString cnName;
    QString enName;
    QString tel;
    QString callUser;
    QString fax;
    QString manager;
    QString url;
    QString address;
    QByteArray logo; // the picture file's bytes, whatever its format
    QString logoExt; // its extension, without the dot
};

// The profile; none when the book has no row yet. Throws sql::Error.
std::optional<CompanyProfile> readCompanyProfile(const QSqlDatabase &db);
// Writes the nine texts and, when replaceLogo is set, the logo and its extension into the
// profile row (made when there is none), in one transaction; the other columns (the
// quotation's print remarks) stay. Throws sql::Error.
void saveCompanyProfile(const QSqlDatabase &db, const CompanyProfile &profile, bool replaceLogo);

// From the first row of T001_Company into the session; without a row they keep their values.
// Throws sql::Error.
void loadCompanyInfo();
void loadCompanyInfo(const QSqlDatabase &db);
