/*
 * Moves the T001_Company row between the database, the session and a CompanyProfile.
 * loadCompanyInfo copies six of its texts into the session, while readCompanyProfile and
 * saveCompanyProfile carry the fuller profile and leave the session alone, so after a save the
 * session follows only once loadCompanyInfo runs again. Both readers take just the first row
 * returned.
 */
#include "core/company.h"

#include "core/session.h"
#include "platform/sql/sql.h"

void loadCompanyInfo()
{
    loadCompanyInfo(sql::mainConnection());
}

void loadCompanyInfo(const QSqlDatabase &db)
{
    QSqlQuery row = sql::exec(db, QStringLiteral("SELECT Company_CN_Name, Company_EN_Name, "
                                                 "Company_CallUser, Company_Tel, Company_Fax, "
                                                 "Company_Address FROM T001_Company"));
    if (!row.next()) {
        return;
    }
    Session &s = session();
    // Paired with the SELECT list by position: fields[0] receives column 0, Company_CN_Name. A
    // column added or moved there needs the same change here and in the loop's bound of 6.
    QString *fields[] = {&s.companyCnName, &s.companyEnName, &s.companyCallUser,
                         &s.companyTel,    &s.companyFax,    &s.companyAddress};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = row.value(i).isNull() ? QString() : row.value(i).toString();
    }
}

namespace {

// Looks the column up by name, so the order SELECT * returns does not matter; a null becomes an
// empty string.
QString text(const QSqlQuery &row, const char *column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

std::optional<CompanyProfile> readCompanyProfile(const QSqlDatabase &db)
{
    QSqlQuery row = sql::exec(db, QStringLiteral("SELECT * FROM T001_Company"));
    if (!row.next()) {
        return std::nullopt;
    }
    CompanyProfile p;
    p.id = text(row, "Company_ID");
    p.cnName = text(row, "Company_CN_Name");
    p.enName = text(row, "Company_EN_Name");
    p.tel = text(row, "Company_Tel");
    p.callUser = text(row, "Company_CallUser");
    p.fax = text(row, "Company_Fax");
    p.manager = text(row, "Company_Manager");
    p.url = text(row, "Company_Url");
    p.address = text(row, "Company_Address");
    p.logo = row.value(QStringLiteral("Company_Logo")).toByteArray();
    p.logoExt = text(row, "Company_LogoExt");
    return p;
}

void saveCompanyProfile(const QSqlDatabase &db, const CompanyProfile &profile, bool replaceLogo)
{
    QStringList columns = {QStringLiteral("Company_ID"),       QStringLiteral("Company_CN_Name"),
                           QStringLiteral("Company_EN_Name"),  QStringLiteral("Company_Tel"),
                           QStringLiteral("Company_CallUser"), QStringLiteral("Company_Fax"),
                           QStringLiteral("Company_Manager"),  QStringLiteral("Company_Url"),
                           QStringLiteral("Company_Address")};
    // Bound by position to the question marks, so this order must match columns entry for entry.
    QVariantList values = {profile.id,      profile.cnName,   profile.enName,
                           profile.tel,     profile.callUser, profile.fax,
                           profile.manager, profile.url,      profile.address};
    // Appended to both lists together to keep them aligned; otherwise the stored logo and
    // extension stay untouched.
    if (replaceLogo) {
        columns << QStringLiteral("Company_Logo") << QStringLiteral("Company_LogoExt");
        values << profile.logo << profile.logoExt;
    }
    sql::Transaction transaction(db);
    // Two operators saving into an empty book wait for each other: one makes the row, the
    // other changes it.
    sql::lockForAllocation(db, QStringLiteral("T001_Company"));
    if (sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM T001_Company")).toInt() == 0) {
        QStringList marks;
        // One mark per column: nine, or eleven with the logo.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral("?");
        }
        sql::exec(db,
                  QStringLiteral("INSERT INTO T001_Company (%1) VALUES (%2)")
                      .arg(columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                  values);
    } else {
        // The join puts " = ?" after each name but the last, which the pattern supplies: A and B
        // give "SET A = ?, B = ?". There is no WHERE, as the table is taken to hold a single row.
        sql::exec(db,
                  QStringLiteral("UPDATE T001_Company SET %1 = ?")
                      .arg(columns.join(QLatin1String(" = ?, "))),
                  values);
    }
    transaction.commit();
}
