// A book made by this build brought back to the shape the previous release left its stock in,
// for the tests of the upgrade: each goods' movements numbered on their own in the order they
// were written (a document changed since, after every later one), a movement of a kind
// that sets the cost at the stock's edge carrying its correction in its own value, no value moved
// between stores, what documents recorded of the cost keyed by kind and number (none for opening
// stock), no places kept, and the scripts after it not yet run. A document changed in that
// release had its rows written again after every later one and its stamp moved on; a server book
// restored or imported lost the order its rows were written in.
#pragma once

#include "platform/sql/sql.h"

#include <QDateTime>
#include <QString>

namespace previousrelease {

// The last script the previous release ran.
inline constexpr int LastScript = 320;

inline void make(const QSqlDatabase &db)
{
    // The order the rows were written: the embedded engine's row numbers; on the server the
    // places (a row this build valued again carries the transaction that did it).
    const QString written = sql::isServer(db) ? QStringLiteral("0") : QStringLiteral("l.rowid");
    sql::runScript(
        db,
        QStringLiteral(
            "UPDATE T005_StockLedger SET Ledger_Amount = Ledger_Amount + (SELECT "
            "SUM(c.Ledger_Amount) FROM T005_StockLedger c WHERE c.Ledger_Kind = "
            "T005_StockLedger.Ledger_Kind AND c.Ledger_LineID = T005_StockLedger.Ledger_LineID AND "
            "c.Ledger_Side >= 2 AND c.Ledger_AtCost = 2), Ledger_AtCost = 2 WHERE Ledger_Side = 0 "
            "AND EXISTS (SELECT 1 FROM T005_StockLedger c WHERE c.Ledger_Kind = "
            "T005_StockLedger.Ledger_Kind AND c.Ledger_LineID = T005_StockLedger.Ledger_LineID AND "
            "c.Ledger_Side >= 2 AND c.Ledger_AtCost = 2);"
            "DELETE FROM T005_StockLedger WHERE Ledger_Side >= 2;"
            // Numbered in the order the rows were written, as that release posted them: a changed
            // document's after every later one.
            "CREATE TEMPORARY TABLE Test_Posted AS SELECT l.Ledger_Kind AS Posted_Kind, "
            "l.Ledger_LineID AS Posted_Line, l.Ledger_Side AS Posted_Side, ROW_NUMBER() OVER "
            "(PARTITION BY l.Goods_No ORDER BY %1, p.Place_Seq, l.Ledger_LineID, "
            "l.Ledger_Side) AS Posted_Seq FROM T005_StockLedger l LEFT JOIN T005_DocumentPlace p "
            "ON p.Place_Kind = l.Ledger_Kind AND p.Place_No = l.Ledger_No AND p.Place_Line = "
            "CASE WHEN l.Ledger_No = '' THEN l.Ledger_LineID ELSE 0 END;"
            // Found by its row, not by a scan a row: the upgrade bench's book holds 300,000.
            "CREATE INDEX Test_Posted_Row ON Test_Posted (Posted_Kind, Posted_Line, Posted_Side);"
            "UPDATE T005_StockLedger SET Ledger_Seq = (SELECT p.Posted_Seq FROM Test_Posted p "
            "WHERE "
            "p.Posted_Kind = T005_StockLedger.Ledger_Kind AND p.Posted_Line = "
            "T005_StockLedger.Ledger_LineID AND p.Posted_Side = T005_StockLedger.Ledger_Side);"
            "DROP TABLE Test_Posted;"
            "UPDATE T005_GoodsStock SET Stock_Seq = COALESCE((SELECT MAX(l.Ledger_Seq) FROM "
            "T005_StockLedger l WHERE l.Goods_No = T005_GoodsStock.Goods_No), 0), Stock_Moves = "
            "(SELECT COUNT(*) FROM T005_StockLedger l WHERE l.Goods_No = T005_GoodsStock.Goods_No);"
            "UPDATE T005_StoreGoodsStock SET Stock_Amount = COALESCE((SELECT SUM(l.Ledger_Amount) "
            "FROM T005_StockLedger l WHERE l.Goods_No = T005_StoreGoodsStock.Goods_No AND "
            "l.Store_ID = T005_StoreGoodsStock.Store_ID), 0), Stock_Moves = (SELECT COUNT(*) FROM "
            "T005_StockLedger l WHERE l.Goods_No = T005_StoreGoodsStock.Goods_No AND l.Store_ID = "
            "T005_StoreGoodsStock.Store_ID);"
            "ALTER TABLE T005_DocumentCost RENAME TO Test_DocumentCost;"
            "CREATE TABLE T005_DocumentCost (Cost_Kind {ci_text} NOT NULL, Cost_No {ci_text} NOT "
            "NULL, Goods_ID INTEGER NOT NULL, Cost_Seq BIGINT NOT NULL, Cost_Before DOUBLE "
            "PRECISION NOT NULL, Cost_After DOUBLE PRECISION NOT NULL, PRIMARY KEY (Cost_Kind, "
            "Cost_No, Goods_ID));"
            "INSERT INTO T005_DocumentCost (Cost_Kind, Cost_No, Goods_ID, Cost_Seq, Cost_Before, "
            "Cost_After) SELECT Cost_Kind, Cost_No, Goods_ID, Cost_Seq, Cost_Before, Cost_After "
            "FROM "
            "Test_DocumentCost WHERE Cost_Kind <> 'InitialStorage';"
            "DROP TABLE Test_DocumentCost;"
            "CREATE INDEX T005_DocumentCost_Goods ON T005_DocumentCost (Goods_ID, Cost_Seq);"
            "CREATE INDEX T005_DocumentCost_Seq ON T005_DocumentCost (Cost_Seq);"
            "DROP TABLE T005_DocumentPlace;"
            "DROP TABLE T005_LedgerOrder;"
            "DELETE FROM TSchema_Tasks;")
            .arg(written));
    sql::exec(db, "DELETE FROM TSchema_Version WHERE Version > ?", {LastScript});
}

// The document (of a kind with a number) changed after every other: its movements written again
// last, each the last of its goods, and its stamp a minute after the last.
inline void changedLast(const QSqlDatabase &db, const QString &kind, const QString &header,
                        const QString &number)
{
    const QString stem = header.section(u'_', 1);
    sql::runScript(
        db, QStringLiteral(
                "CREATE TEMPORARY TABLE Test_Changed AS SELECT * FROM T005_StockLedger WHERE "
                "Ledger_Kind = '%1' AND Ledger_No = '%2';"
                "DELETE FROM T005_StockLedger WHERE Ledger_Kind = '%1' AND Ledger_No = '%2';"
                "UPDATE Test_Changed SET Ledger_Seq = (SELECT COALESCE(MAX(l.Ledger_Seq), 0) FROM "
                "T005_StockLedger l WHERE l.Goods_No = Test_Changed.Goods_No) + 1;"
                "INSERT INTO T005_StockLedger SELECT * FROM Test_Changed;"
                "DROP TABLE Test_Changed")
                .arg(kind, number));
    sql::exec(db,
              "UPDATE T005_DocumentCost SET Cost_Seq = (SELECT MAX(c.Cost_Seq) FROM "
              "T005_DocumentCost c) + 1 WHERE Cost_Kind = ? AND Cost_No = ?",
              {kind, number});
    const QVariant last =
        sql::scalar(db, QStringLiteral("SELECT MAX(Upd_Date) FROM %1").arg(sql::quoteName(header)));
    sql::exec(db,
              QStringLiteral("UPDATE %1 SET Upd_Date = ? WHERE %2 = ?")
                  .arg(sql::quoteName(header), sql::quoteName(stem + QStringLiteral("_No"))),
              {sql::dateTime(last).addSecs(60), number});
}

// A server book restored or imported: every row written anew at once, which keeps no order of
// the transactions that wrote them (the embedded engine's rows keep theirs).
inline void restored(const QSqlDatabase &db)
{
    if (sql::isServer(db)) {
        sql::Transaction restore(db);
        sql::exec(db, "UPDATE T005_StockLedger SET Ledger_Qty = Ledger_Qty");
        sql::exec(db, "UPDATE TSchema_Version SET Version = Version");
        restore.commit();
    }
}

} // namespace previousrelease
