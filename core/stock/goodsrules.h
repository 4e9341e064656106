// The two goods stock rules that the saves of other windows run inside their own transaction:
// the moving-average cost (receiving notes, purchase returns, cash purchases, opening stock)
// and the automatic unpacking of boxed goods (sales bills, cash sales). Neither shows a
// message: a database error reaches the caller as sql::Error, and the caller's transaction
// undoes everything the save wrote.
#pragma once

#include "book/stock/ledgerpost.h"
#include "book/stock/ruledgoods.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace stock {

// A quantity rounded to the nearest whole number, halves to the even one.
qint64 wholeQuantity(double quantity);

// UpdateMovingAverageCost: a goods under "移动加权平均法" takes the cost the moving-average rule
// gives (book/stock/stockrule.h) for a movement of quantity at price (worth quantity x price)
// against its kept stock and value read now, with the lines this transaction has posted; under
// "销售百分比" its sales price follows as cost x percentage / 100. quantity is signed: plus
// brings goods in, minus takes them out. The saves run the rule as they post their lines
// (book/stock/ledgerpost.h); this runs it alone, on the cost only. Another goods, or a number no
// goods has, changes nothing.
void updateMovingAverageCost(const QSqlDatabase &db, const QString &goodsNo, double quantity,
                             double price);

// One movement the cost rule takes: quantity signed as above.
struct CostMovement
{
    QString goodsNo;
    double quantity = 0;
    double price = 0;
};

// What the rule did to one goods over the movements of one call: its cost before the first
// and after the last.
struct CostChange
{
    qint64 goodsId = 0;
    double before = 0;
    double after = 0;
};

// A movement the rule kept the cost for (its place in the call) and the cost it met: it set
// no cost, so it leaves the stock at that cost, not at its own price.
struct KeptCost
{
    qsizetype movement = 0;
    double cost = 0;
};

// The rule over several movements in their order, against the stock read once, as for lines
// not yet posted: a goods met again takes the cost the earlier movement left it, in a handful
// of statements whatever their number. The goods rows are locked (see
// lockGoods) before their stock is read. Returns each goods whose cost the rule set; `kept`
// gets the movements of goods under the rule that it kept the cost for.
QList<CostChange> updateMovingAverageCost(const QSqlDatabase &db,
                                          const QList<CostMovement> &movements,
                                          QList<KeptCost> *kept = nullptr);

// How a save holds the goods it names: Moving, a save that moves their stock or cost (every
// other such save of them waits for it); Named, one that only names them (an order, a
// quotation: only their deletion, or a change of their number, waits for it).
enum class GoodsLock { Moving, Named };

// Locks the goods rows of the numbers until the transaction ends, in goods-number order: the
// one order in which every save takes the goods it touches (document lines, stored lines,
// unpacking, split, assembly, opening stock), all at once before it holds any of them, so that
// two saves never wait on each other in a circle. On the server a second save of any of the
// goods waits here and then reads the stock with this one's lines; the embedded engine's
// write transaction holds the whole book already. Numbers no goods has are passed over.
void lockGoods(const QSqlDatabase &db, const QStringList &goodsNumbers,
               GoodsLock lock = GoodsLock::Moving);

// What an unpacking wrote: the big packages opened, the small units they brought in, and the
// numbers of the other issue (big packages out) and the other entry (small units in).
struct Unpacking
{
    qint64 boxes = 0;
    double units = 0;
    QString issueNo;
    QString entryNo;
};

// AutoUnpackBoxes: when a sale of quantity of goodsNo asks for more than its stock and a
// packing rule names goodsNo as its small package, opens big packages enough to cover the
// shortfall ((shortfall / ratio + 0.4) rounded, halves to even) if the big package's stock
// holds them, writing a "BOX-" + yyyyMMdd + serial other issue and other entry (one number, by
// which the entry brings in the value the issue took out) dated today,
// posted to the stock ledger. Nothing is written (and nothing returned) without a rule, with
// enough stock, for a missing big-package goods, for too few big packages, for a rule whose
// ratio is 0 or less, or when no package needs opening. Run it inside the sale's transaction
// after the sale's checks pass.
std::optional<Unpacking> autoUnpackBoxes(const QSqlDatabase &db, const QString &goodsNo,
                                         double quantity,
                                         const QDate &today = QDate::currentDate());

// What a sale asks of one goods: its number and the quantity of all its lines.
struct SoldGoods
{
    QString goodsNo;
    double quantity = 0;
};

// AutoUnpackBoxes for each goods of a sale in turn, as its run for each gives it (what one
// opens counts in the stock of those after it), in a handful of statements whatever their
// number: the rules and the goods read once, the documents numbered, written and posted
// together. The sale holds the goods sold and the big packages of their rules already
// (lockGoods): two sales short of the same goods open boxes one after the other. One entry per
// goods sold that opened boxes, in the sale's order.
// The documents are posted now, or left in `unposted` for the sale to post with its lines.
QList<Unpacking> autoUnpackBoxes(const QSqlDatabase &db, const QList<SoldGoods> &sold,
                                 const QDate &today = QDate::currentDate(),
                                 Unposted *unposted = nullptr);

// dbo.GoodsSum (the book's procedure GoodsSum): the goods' stock over all stores, none when it
// has never moved. Read inside a write transaction it holds that transaction's own posted lines.
std::optional<double> goodsSum(const QSqlDatabase &db, const QString &goodsNo);

} // namespace stock
