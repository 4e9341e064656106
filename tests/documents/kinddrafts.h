// Every document kind of the program, and a draft of each that its save takes, made from its
// row as its edit window would hand it over: each box filled with a row of the catalogs
// below (stores 71 北仓 and 72 南仓, accounts 71 工行 and 72 农行, the others 71), each goods
// line of goods G1.
#pragma once

#include "app/programwindows.h"
#include "book/stock/ledgerpost.h"
#include "core/documents/documentkind.h"
#include "core/documents/documentstore.h"
#include "platform/sql/sql.h"

#include <QDate>

#include <thread>

namespace kinddrafts {

using documents::DocumentDraft;
using documents::DocumentKind;
using documents::FieldKind;
using documents::HeaderField;

// The kinds as the program registers them, every subsystem's windows with their kinds: a kind
// added to a subsystem joins every table over the kinds by itself, none left out by a list.
inline QList<const DocumentKind *> allKinds()
{
    static const bool registered = [] {
        registerProgramWindows();
        return true;
    }();
    Q_UNUSED(registered);
    return documents::documentKinds();
}

inline const DocumentKind &kindOf(const QString &noun)
{
    for (const DocumentKind *kind : allKinds()) {
        if (kind->noun == noun) {
            return *kind;
        }
    }
    qFatal("no kind %s", qPrintable(noun));
}

// The book as the drafts find it: no document of any kind and no movement, and the rows the
// drafts name as they were first made: supplier P1, client K1, goods G1 at cost 5
// under the moving average with 10 in store 71 at that cost.
inline void resetBook(const QSqlDatabase &db)
{
    // A row that failed may have left its connection lost (a proxy closed it, the server ended
    // the session): a read opens it again and is answered, where a write would be refused as
    // not made. So every row starts on a connection that answers, and a table reports each row
    // that fails rather than ending at the first.
    sql::scalar(db, QStringLiteral("SELECT 1"));
    QStringList emptied = {"T005_StockLedger",  "T005_GoodsStock",        "T005_StoreGoodsStock",
                           "T005_DocumentCost", "T003_SalesClientDanjia", "T001_InitialStorage"};
    for (const DocumentKind *kind : allKinds()) {
        emptied.append(kind->headerTable);
        if (!kind->lineTable.isEmpty()) {
            emptied.append(kind->lineTable);
        }
    }
    for (const QString &table : std::as_const(emptied)) {
        sql::exec(db, "DELETE FROM " + table);
    }
    const QStringList statements = {
        "DELETE FROM T001_Store WHERE Store_ID IN (71, 72)",
        "DELETE FROM T001_Account WHERE Account_ID IN (71, 72)",
        "DELETE FROM T001_PayType WHERE PayType_ID = 71",
        "DELETE FROM T001_IncomeType WHERE IncomeType_ID = 71",
        "DELETE FROM T001_SendType WHERE SendType_ID = 71",
        "DELETE FROM T001_Department WHERE Department_ID = '071'",
        "DELETE FROM T001_Employee WHERE Employee_ID = 71",
        "DELETE FROM T001_Supplier WHERE Supplier_ID = 71",
        "DELETE FROM T001_Client WHERE Client_ID = 71",
        "DELETE FROM T001_Goods WHERE Goods_No IN ('G1', 'G2', 'G3')",
        "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (71, '北仓'), (72, '南仓')",
        "INSERT INTO T001_Account (Account_ID, Account_Name) VALUES (71, '工行'), (72, '农行')",
        "INSERT INTO T001_PayType (PayType_ID, PayType_Name) VALUES (71, '转账')",
        "INSERT INTO T001_IncomeType (IncomeType_ID, IncomeType_Name) VALUES (71, '房租')",
        "INSERT INTO T001_SendType (SendType_ID, SendType_Name) VALUES (71, '快递')",
        "INSERT INTO T001_Department (Department_ID, Department_No, Department_Name) "
        "VALUES ('071', 'D71', '仓储部')",
        "INSERT INTO T001_Employee (Employee_ID, Employee_No, Employee_Name) "
        "VALUES (71, 'E71', '王强')",
        "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, Supplier_SelsID) "
        "VALUES (71, 'P1', '供应商甲', 0)",
        "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Client_SelsID) "
        "VALUES (71, 'K1', '客户甲', 0)",
        "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, Goods_Cost, "
        "Goods_Price, Goods_CostType, Goods_PriceType) "
        "VALUES (71, 'G1', '货品甲', '个', 5, 9, '移动加权平均法', '指定销售价')",
        "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, Store_ID, "
        "Goods_No, InitialStorage_Qty, InitialStorage_Cost, InitialStorage_Amount) "
        "VALUES (71, '2024-01-01', 71, 'G1', 10, 5, 50)",
    };
    for (const QString &statement : statements) {
        sql::exec(db, statement);
    }
    stock::postLine(db, stock::OpeningStock, 71);
}

// What the box shows and what it writes, by what it picks.
struct Pick
{
    QVariant value;
    QString shown;
};

// The box's pick: the second of two boxes of one catalog (a transfer's store in, an account
// transfer's account in) takes the second row.
inline Pick pickOf(const DocumentKind &kind, const HeaderField &f, bool second)
{
    switch (f.kind) {
    case FieldKind::Partner:
        return kind.partner.table == QLatin1String("T001_Client") ? Pick{"K1", "客户甲"}
                                                                  : Pick{"P1", "供应商甲"};
    case FieldKind::Store:
        return second ? Pick{72, "南仓"} : Pick{71, "北仓"};
    case FieldKind::Employee:
        return {QStringLiteral("王强"), "王强"};
    case FieldKind::Catalog:
        if (f.storesName) {
            return {f.catalog == QLatin1String("SendType") ? "快递" : "转账", {}};
        }
        if (f.catalog == QLatin1String("Account")) {
            return second ? Pick{72, "农行"} : Pick{71, "工行"};
        }
        if (f.catalog == QLatin1String("Department")) {
            return {QStringLiteral("D71"), "仓储部"};
        }
        return {71, f.catalog == QLatin1String("PayType") ? "转账" : "房租"};
    default:
        return {};
    }
}

// A draft of the kind that its save takes, numbered as its window proposes; with a goods grid,
// lines of goods G1 of these quantities at 8.00.
inline DocumentDraft draftOf(const DocumentKind &kind, const QSqlDatabase &db,
                             const QList<double> &quantities = {1})
{
    const QDate today = QDate::currentDate();
    DocumentDraft d;
    QStringList picked; // catalogs picked once already
    for (const HeaderField &f : kind.fields) {
        if (f.column.isEmpty()) {
            continue;
        }
        QVariant value;
        switch (f.kind) {
        case FieldKind::DocumentNo:
            value = documents::DocumentStore(kind, db).proposeNumber(today);
            break;
        case FieldKind::DocumentDate:
            value = today.toString(Qt::ISODate);
            break;
        case FieldKind::Date:
            value = today;
            break;
        case FieldKind::Partner:
        case FieldKind::Store:
        case FieldKind::Employee:
        case FieldKind::Catalog: {
            const QString catalog = f.kind == FieldKind::Catalog ? f.catalog
                                    : f.kind == FieldKind::Store ? QStringLiteral("Store")
                                                                 : QString::number(int(f.kind));
            const Pick pick = pickOf(kind, f, picked.contains(catalog));
            picked.append(catalog);
            value = pick.value;
            if (!pick.shown.isEmpty()) {
                d.shown.append({f.column, pick.shown});
            }
            for (const QString &column : f.pickedColumns.mid(1)) {
                d.header.append({column, QStringLiteral("071")}); // the department's code
            }
            if (!f.nameColumn.isEmpty()) {
                d.header.append({f.nameColumn, pick.shown});
            }
            if (!f.alsoColumn.isEmpty()) {
                d.header.append({f.alsoColumn, value});
            }
            break;
        }
        case FieldKind::Money:
            value = QStringLiteral("10");
            break;
        case FieldKind::Whole:
            value = 0;
            break;
        case FieldKind::Discount:
            value = 100;
            break;
        case FieldKind::Choice:
            value = f.items.value(0);
            break;
        default:
            value = QString();
            break;
        }
        d.header.append({f.column, value});
    }
    if (kind.gridType == documents::GridType::Goods) {
        int row = 1;
        for (const double qty : quantities) {
            documents::DocumentLine l;
            l.goodsNo = QStringLiteral("G1");
            l.qty = qty;
            l.price = 8;
            l.dprice = 8;
            l.amount = qty * 8;
            l.gridRow = row++;
            d.lines.append(l);
        }
    }
    return d;
}

// A thread of the test's other computer, joined however the test ends (a failed check returns
// while it runs).
struct Joined
{
    std::thread thread;
    ~Joined()
    {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

} // namespace kinddrafts
