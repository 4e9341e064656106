/*
 * Answers two questions about links between master records and the tables that name them. For a
 * delete, one list of referring columns drives everything: referringTables takes from it the
 * tables to lock, and deleteRefusal then probes its columns until one holds the key. For entered
 * goods numbers, missingGoods looks the other way and reports those that the goods table lacks.
 * Both use exists for a single probe. A new table that stores one of these keys must be added to
 * the list, or deletes will neither lock it nor look into it.
 */
#include "core/references.h"

#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace references {

namespace {

// The label is Chinese text and must be read as UTF-8; table, column and condition are plain ASCII
// SQL, for which Latin-1 is enough. An empty condition means that a row with the key counts as a
// use.
ReferringColumn row(Referenced to, const char *table, const char *column, const char *where,
                    const char *condition = "")
{
    return {to, QLatin1String(table), QLatin1String(column), QString::fromUtf8(where),
            QLatin1String(condition)};
}

} // namespace

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// The order matters: deleteRefusal names the first entry that matches, so a goods found in both a
// purchase order and the stock ledger is reported as used in 采购订单. A table appears once per column
// that can hold the key, as the two goods columns of T001_GoodsSplit show. The opening balance
// entries carry a condition, so a row whose two amounts are both 0 does not block the delete.
const QList<ReferringColumn> &referringColumns()
{
    using R = Referenced;
    static const QList<ReferringColumn> columns = {
        row(R::Goods, "T001_InitialStorage", "Goods_No", "库存初始化"),
        row(R::Goods, "T002_PurchaseOrderB", "Goods_No", "采购订单"),
        row(R::Goods, "T002_ReceivingNoteB", "Goods_No", "采购收货单"),
        row(R::Goods, "T002_PurchaseReturnB", "Goods_No", "采购退货单"),
        row(R::Goods, "T002_CashOrderB", "Goods_No", "现金采购单"),
        row(R::Goods, "T003_QuotationB", "Goods_No", "报价单"),
        row(R::Goods, "T003_SalesOrderB", "Goods_No", "销售订单"),
        row(R::Goods, "T003_SalesBillB", "Goods_No", "销售开单"),
        row(R::Goods, "T003_SalesReturnB", "Goods_No", "销售退货单"),
        row(R::Goods, "T003_SalesCashB", "Goods_No", "现金销售单"),
        row(R::Goods, "T004_StoreOEntryB", "Goods_No", "其他入库单"),
        row(R::Goods, "T004_StoreEOutB", "Goods_No", "其他出库单"),
        row(R::Goods, "T004_StoreEntryB", "Goods_No", "成品入库单"),
        row(R::Goods, "T004_StoreReceiptB", "Goods_No", "领料单"),
        row(R::Goods, "T004_StoreCreditB", "Goods_No", "退料单"),
        row(R::Goods, "T004_StoreTransferB", "Goods_No", "库存调拨单"),
        row(R::Goods, "T004_StoreCountB", "Goods_No", "库存盘点单"),
        row(R::Goods, "T001_GoodsSplit", "GoodsSplit_GoodsID", "货品拆分"),
        row(R::Goods, "T001_GoodsSplit", "GoodsSplit_TigerGoods", "货品拆分"),
        row(R::Goods, "T001_GoodsCompose", "GoodsCompose_GoodsID", "货品组合"),
        row(R::Goods, "T001_GoodsCompose", "GoodsCompose_TigerGoods", "货品组合"),
        row(R::Goods, "T001_GoodsBOX", "GoodsBox_BgoodsID", "货品装箱规则"),
        row(R::Goods, "T001_GoodsBOX", "GoodsBox_SgoodsID", "货品装箱规则"),
        row(R::Goods, "T005_StockLedger", "Goods_No", "库存流水"),

        row(R::Supplier, "T001_SupplierSF", "Supplier_NO", "期初应收应付",
            "(SupplierSF_Moneys <> 0 OR SupplierSF_Moneyf <> 0)"),
        row(R::Supplier, "T002_PurchaseOrderA", "Supplier_NO", "采购订单"),
        row(R::Supplier, "T002_ReceivingNoteA", "Supplier_NO", "采购收货单"),
        row(R::Supplier, "T002_PurchaseReturnA", "Supplier_NO", "采购退货单"),
        row(R::Supplier, "T002_CashOrderA", "Supplier_NO", "现金采购单"),
        row(R::Supplier, "T002_PaymentA", "Supplier_NO", "采购付款单"),
        row(R::Supplier, "T002_PriorPayA", "Supplier_NO", "采购预付单"),

        row(R::Client, "T001_ClientSF", "Client_NO", "期初应收应付",
            "(ClientSF_Moneys <> 0 OR ClientSF_Moneyf <> 0)"),
        row(R::Client, "T003_QuotationA", "Client_NO", "报价单"),
        row(R::Client, "T003_SalesOrderA", "Client_NO", "销售订单"),
        row(R::Client, "T003_SalesBillA", "Client_NO", "销售开单"),
        row(R::Client, "T003_SalesCashA", "Client_NO", "现金销售单"),
        row(R::Client, "T003_SalesReturnA", "Client_NO", "销售退货单"),
        row(R::Client, "T003_SalesReceiveA", "Client_NO", "销售收款单"),
        row(R::Client, "T003_SalesPriorA", "Client_NO", "销售预收单"),

        row(R::Store, "T001_InitialStorage", "Store_ID", "库存初始化"),
        row(R::Store, "T002_ReceivingNoteA", "Store_ID", "采购收货单"),
        row(R::Store, "T002_PurchaseReturnA", "Store_ID", "采购退货单"),
        row(R::Store, "T002_CashOrderA", "Store_ID", "现金采购单"),
        row(R::Store, "T003_SalesBillA", "Store_ID", "销售开单"),
        row(R::Store, "T003_SalesCashA", "Store_ID", "现金销售单"),
        row(R::Store, "T003_SalesReturnA", "Store_ID", "销售退货单"),
        row(R::Store, "T004_StoreOEntryA", "Store_ID", "其他入库单"),
        row(R::Store, "T004_StoreEOutA", "Store_ID", "其他出库单"),
        row(R::Store, "T004_StoreEntryA", "Store_ID", "成品入库单"),
        row(R::Store, "T004_StoreReceiptA", "Store_ID", "领料单"),
        row(R::Store, "T004_StoreCreditA", "Store_ID", "退料单"),
        row(R::Store, "T004_StoreTransferA", "Store_ID_Out", "库存调拨单"),
        row(R::Store, "T004_StoreTransferA", "Store_ID_Entry", "库存调拨单"),
        row(R::Store, "T004_StoreCountA", "Store_ID", "库存盘点单"),
        row(R::Store, "T001_GoodsSplit", "GoodsSplit_Stock", "货品拆分"),
        row(R::Store, "T001_GoodsCompose", "GoodsCompose_Stock", "货品组合"),
        row(R::Store, "T001_GoodsBOX", "GoodsBox_Bstore", "货品装箱规则"),
        row(R::Store, "T001_GoodsBOX", "GoodsBox_Sstore", "货品装箱规则"),
        row(R::Store, "T005_StockLedger", "Store_ID", "库存流水"),
    };
    return columns;
}

QString noun(Referenced thing)
{
    switch (thing) {
    case Referenced::Goods:
        return QStringLiteral("货品");
    case Referenced::Client:
        return QStringLiteral("客户");
    case Referenced::Supplier:
        return QStringLiteral("供应商");
    case Referenced::Store:
        return QStringLiteral("仓库");
    }
    return {};
}

// Both texts are filled in by one arg call, so a percent sign followed by a digit inside the first
// could not be taken for the place of the second.
QString inUseMessage(Referenced thing, const QString &where)
{
    return QStringLiteral("提示:该%1已在%2中使用,不能删除.").arg(noun(thing), where);
}

// Reduces the list to distinct tables, since one table may have several referring columns: for
// stores, T004_StoreTransferA has two entries but is returned once.
QStringList referringTables(Referenced thing)
{
    QStringList tables;
    for (const ReferringColumn &c : referringColumns()) {
        if (c.to == thing && !tables.contains(c.table, Qt::CaseInsensitive)) {
            tables.append(c.table);
        }
    }
    // One order for every writer that locks several of them (the document saves do too).
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return tables;
}

// Returns the message to show, or nothing when no reference was found. Run it in the transaction
// that also does the delete, so that its answer still holds when the row goes.
std::optional<QString> deleteRefusal(const QSqlDatabase &db, Referenced thing, const QVariant &key)
{
    // All the locks are taken before the first probe. If each table were locked just before its
    // own probe, a writer could add a reference to a later table while an earlier one was being
    // examined.
    for (const QString &table : referringTables(thing)) {
        sql::lockForAllocation(db, table);
    }
    for (const ReferringColumn &c : referringColumns()) {
        if (c.to == thing && exists(db, c.table, c.column, key, c.condition)) {
            return inUseMessage(thing, c.where);
        }
    }
    return std::nullopt;
}

// Names cannot be bound as parameters, so table and column are quoted into the text while the key
// is bound. The condition goes in as raw SQL and must come from the program itself. One containing
// OR needs its own parentheses, as AND binds tighter: without them, a row of another supplier with
// a nonzero second amount would match. A found row yields 1, so a null result means no row.
bool exists(const QSqlDatabase &db, const QString &table, const QString &column,
            const QVariant &key, const QString &condition)
{
    return !sql::scalar(
                db,
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3 LIMIT 1")
                    .arg(sql::quoteName(table), sql::quoteName(column),
                         condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition),
                {key})
                .isNull();
}

// Returns the missing numbers trimmed, each spelling once, in the order in which they were first
// given.
QStringList missingGoods(const QSqlDatabase &db, const QStringList &goodsNumbers)
{
    QStringList asked;
    // Duplicates are recognised by exact spelling after trimming: "A1 " and "A1" are asked once,
    // while "a1" stays a separate entry and may be reported beside "A1".
    QSet<QString> seen;
    for (const QString &goodsNo : goodsNumbers) {
        const QString number = goodsNo.trimmed();
        if (!seen.contains(number)) {
            seen.insert(number);
            asked.append(number);
        }
    }
    // The stored numbers, folded as both engines fold them; a number beyond ASCII is asked of
    // the engine itself, which alone knows how it folds it.
    QSet<QString> found;
    QVariantList values;
    for (const QString &number : std::as_const(asked)) {
        values.append(number);
    }
    // The numbers are asked in portions, each with as many marks as it has values, and the answers
    // gather in one set, so where the list is cut does not affect the result.
    for (const QVariantList &params : sql::statementParts(db, values)) {
        QSqlQuery rows =
            sql::exec(db,
                      QStringLiteral("SELECT Goods_No FROM T001_Goods WHERE Goods_No IN (%1)")
                          .arg(sql::marks(params.size())),
                      params);
        while (rows.next()) {
            const QString stored = rows.value(0).toString();
            // The stored spelling may differ in case from the one asked. With A1 stored and a1
            // asked, both fold to the same key, so the number counts as present. A stored number
            // without a key goes in unchanged.
            found.insert(sql::caseBlindKey(stored).value_or(stored));
        }
    }
    QStringList missing;
    for (const QString &number : std::as_const(asked)) {
        const std::optional<QString> key = sql::caseBlindKey(number);
        // A number that has a key is settled from the set without another query; one without a key
        // costs a query of its own, so the bulk read pays off for the former.
        if (key ? found.contains(*key)
                : exists(db, QStringLiteral("T001_Goods"), QStringLiteral("Goods_No"), number)) {
            continue;
        }
        missing.append(number);
    }
    return missing;
}

} // namespace references
