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
    QString *fields[] = {&s.companyCnName, &s.companyEnName, &s.companyCallUser,
                         &s.companyTel,    &s.companyFax,    &s.companyAddress};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = row.value(i).isNull() ? QString() : row.value(i).toString();
    }
}
