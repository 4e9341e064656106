/*
 * Edits one opening-stock entry. Three values the boxes cannot give directly are held beside them:
 * the store id, the goods-type code and the goods number. The choices run from type to name to
 * size, each filling the next list, and check() turns the three into a goods number. In the save,
 * checkStored() reads the entry as it was, valuesToWrite() supplies the new columns, and
 * writeDetails() hands the old entry and the new goods to moveStock().
 */
#include "goods/opening/openingstockeditwindow.h"

#include "core/goodstypepicker.h"
#include "goods/opening/openingwindows.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

namespace opening {

OpeningStockEditWindow::OpeningStockEditWindow(QWidget *parent)
    : frames::CatalogEditWindow(openingStockEditConfig(), parent)
{
    // The names and widget kinds must agree with openingStockEditConfig(): a cast to another kind
    // gives null, and these pointers are used directly from here on.
    m_typeName = qobject_cast<QLineEdit *>(box(QStringLiteral("GoodsType_Name")));
    m_name = qobject_cast<QComboBox *>(box(QStringLiteral("Goods_Name")));
    m_spec = qobject_cast<QComboBox *>(box(QStringLiteral("Goods_Spec")));
    m_store = qobject_cast<MultiColumnCombo *>(box(QStringLiteral("Store_Name")));
    m_date = qobject_cast<QDateEdit *>(box(QStringLiteral("InitialStorage_Date")));
    m_qty = qobject_cast<QLineEdit *>(box(QStringLiteral("InitialStorage_Qty")));
    m_cost = qobject_cast<QLineEdit *>(box(QStringLiteral("InitialStorage_Cost")));
    m_amount = qobject_cast<QLineEdit *>(box(QStringLiteral("InitialStorage_Amount")));

    // The type is picked, never typed; the check puts the focus there.
    m_typeName->setFocusPolicy(Qt::StrongFocus);
    auto *typeButton = new QToolButton(this);
    typeButton->setObjectName(QStringLiteral("CMD_GoodsType"));
    typeButton->setText(QStringLiteral("..."));
    typeButton->setFocusPolicy(Qt::NoFocus);
    connect(typeButton, &QToolButton::clicked, this, &OpeningStockEditWindow::pickGoodsType);
    placeBeside(m_typeName, typeButton);

    connect(m_name, &QComboBox::activated, this, &OpeningStockEditWindow::fillSpecs);
    // The bound text is the hidden id column set in fillStores(). With no row selected the
    // previous id stays.
    connect(m_store, &QComboBox::activated, this, [this] {
        if (m_store->currentIndex() >= 0) {
            m_storeId = m_store->boundText().toInt();
        }
    });
    // eventFilter() sees the loss of focus only on boxes that have it installed.
    m_qty->installEventFilter(this);
    m_cost->installEventFilter(this);
    resize(600, sizeHint().height());
}

QString OpeningStockEditWindow::auditedMessage()
{
    return QStringLiteral("提示：该记录已经审核，不能修改.");
}

// The store list must be filled before a stored id can select a row in it. The resets also come
// before the base load, since after it they would wipe what fillFromRecord() has set.
bool OpeningStockEditWindow::load()
{
    fillStores();
    m_storeId = 0;
    m_goodsNo.clear();
    m_typeCode.clear();
    m_date->setDate(QDate::currentDate());
    return frames::CatalogEditWindow::load();
}

// Column 0, the id, is hidden and bound; column 1, the name, is displayed. After a failed read the
// combo gets the rows read so far, possibly none.
void OpeningStockEditWindow::fillStores()
{
    QList<QStringList> rows;
    try {
        QSqlQuery stores = sql::exec(sql::mainConnection(),
                                     QStringLiteral("SELECT Store_ID, Store_Name FROM T001_Store "
                                                    "ORDER BY Store_ID"));
        while (stores.next()) {
            rows.append({stores.value(0).toString(), stores.value(1).toString()});
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    m_store->setRowSet(rows, {QStringLiteral("编号"), QStringLiteral("仓 库")});
    m_store->setColumnHidden(0);
    m_store->setDisplayColumn(1);
    m_store->setBoundColumn(0);
}

void OpeningStockEditWindow::fillFromRecord(const QSqlRecord &record)
{
    // The goods type and its 规格 (size) are not stored with the entry: they stay empty until
    // they are chosen again, and the check finds the goods anew.
    frames::CatalogEditWindow::fillFromRecord(record);
    // A missing id becomes 0, which check() treats as no store chosen.
    m_storeId = record.value(QStringLiteral("Store_ID")).toInt();
    m_store->setBoundText(QString::number(m_storeId));
    m_goodsNo = record.value(QStringLiteral("Goods_No")).toString().trimmed();
    const QDate date = sql::dateTime(record.value(QStringLiteral("InitialStorage_Date"))).date();
    // An entry without a usable date keeps the current day set by load().
    if (date.isValid()) {
        m_date->setDate(date);
    }
}

// Cancelling the picker keeps the type chosen before; the name list is filled again either way.
void OpeningStockEditWindow::pickGoodsType()
{
    if (const std::optional<windows::GoodsTypeChoice> type = windows::pickGoodsType(this)) {
        m_typeCode = type->code;
        m_typeName->setText(type->name);
    }
    fillNames();
    m_name->setFocus();
}

// Matches the type code exactly, so goods of the types below it are not offered.
void OpeningStockEditWindow::fillNames()
{
    refillList(m_name, listValues(QStringLiteral("SELECT DISTINCT Goods_Name FROM T001_Goods "
                                                 "WHERE GoodsType_ID = ? ORDER BY Goods_Name"),
                                  {m_typeCode}));
}

// Goods with a null size and goods with an empty one give a single empty choice. check() compares
// the size the same way, so that choice finds either of them.
void OpeningStockEditWindow::fillSpecs()
{
    refillList(m_spec, listValues(QStringLiteral(
                                      "SELECT DISTINCT COALESCE(Goods_Spec, '') AS Spec "
                                      "FROM T001_Goods WHERE GoodsType_ID = ? AND Goods_Name = ? "
                                      "ORDER BY Spec"),
                                  {m_typeCode, m_name->currentText().trimmed()}));
}

void OpeningStockEditWindow::showAmount()
{
    // No amount of a text the save refuses.
    for (QLineEdit *box : {m_qty, m_cost}) {
        if (numberFault(box->text(), NumberSign::NotNegative) != NumberFault::None) {
            m_amount->clear();
            return;
        }
    }
    // For display only: valuesToWrite() multiplies again without rounding. A quantity of 3 at a
    // cost of 1.255 is stored as 3.765, while the box has room for two decimals.
    m_amount->setText(
        formatNumber(numericValue(m_qty->text()) * numericValue(m_cost->text()), u"0.00"));
}

bool OpeningStockEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The amount follows whichever of the two boxes was changed last.
    if (event->type() == QEvent::FocusOut && (watched == m_qty || watched == m_cost)) {
        showAmount();
    }
    // The event is only observed and always goes on to the base class, so the box still handles
    // its own loss of focus.
    return frames::CatalogEditWindow::eventFilter(watched, event);
}

// Always returns false, so that check() can report and fail in one statement. A null focus leaves
// the focus where it is.
bool OpeningStockEditWindow::refuse(const QString &message, QWidget *focus)
{
    msg::error(message, QStringLiteral("提示"), this);
    if (focus) {
        focus->setFocus();
    }
    return false;
}

// The empty boxes are tested first, then the numbers, and the database is asked last, once there
// is something complete to look for. Store and type are judged by the held id and code, not by the
// text in the boxes; a changed entry therefore needs its type picked again.
bool OpeningStockEditWindow::check()
{
    if (m_storeId == 0) {
        return refuse(QStringLiteral("提示:仓库名称不能为空."), m_store);
    }
    if (m_typeCode.trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示:货品类别不能为空."), m_typeName);
    }
    if (m_name->currentText().isEmpty()) {
        return refuse(QStringLiteral("提示:货品名称不能为空."), m_name);
    }
    if (m_cost->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示:成本价格不能为空."), m_cost);
    }
    if (m_qty->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示:数量不能为空."), m_qty);
    }
    if (!checkNumbers()) {
        return false;
    }
    // Several goods can share type, name and size; the lowest Goods_ID wins, so of 7 and 12 the
    // goods with 7 is taken.
    QVariant found;
    try {
        // A goods whose size was never written counts as one without.
        found = sql::scalar(
            sql::mainConnection(),
            QStringLiteral("SELECT Goods_No FROM T001_Goods WHERE GoodsType_ID = ? "
                           "AND Goods_Name = ? AND COALESCE(Goods_Spec, '') = ? "
                           "ORDER BY Goods_ID LIMIT 1"),
            {m_typeCode, m_name->currentText().trimmed(), m_spec->currentText().trimmed()});
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return false;
    }
    if (found.isNull()) {
        return refuse(QStringLiteral("提示:指定的货品类别，名称、规格的资料不存在."), nullptr);
    }
    // From here on the entry is for the goods found, which may differ from the stored one. A
    // failed check leaves the earlier number in place.
    m_goodsNo = found.toString().trimmed();
    return true;
}

void OpeningStockEditWindow::checkStored(const QSqlDatabase &db, bool adding)
{
    // Drops the entry read by an earlier attempt. When adding, it must stay empty, because
    // writeDetails() passes it on as the former state.
    m_before.reset();
    if (adding) {
        return;
    }
    m_before = lockEntry(db, recordId().toLongLong());
    if (!m_before) {
        throw Refusal{recordGoneMessage(), nullptr};
    }
    if (m_before->audited) {
        throw Refusal{auditedMessage(), nullptr};
    }
}

frames::ColumnValues OpeningStockEditWindow::valuesToWrite(bool adding)
{
    const double qty = numericValue(m_qty->text());
    const double cost = numericValue(m_cost->text());
    frames::ColumnValues values = {
        {QStringLiteral("InitialStorage_Date"), m_date->date()},
        {QStringLiteral("Store_ID"), m_storeId},
        {QStringLiteral("Goods_No"), m_goodsNo},
        {QStringLiteral("InitialStorage_Qty"), qty},
        {QStringLiteral("InitialStorage_Cost"), cost},
        {QStringLiteral("InitialStorage_Amount"), qty * cost},
        {QStringLiteral("InitialStorage_Remark"), boxText(QStringLiteral("InitialStorage_Remark"))},
    };
    // Only a new entry gets the audit flag, as not audited; a change does not write that column.
    if (adding) {
        values.append({QStringLiteral("InitialStorage_CHECK"), 0});
    }
    values.append(stampValues());
    return values;
}

// Both sides are needed because a change can move the entry from one goods to another: m_before is
// the old state, empty when adding, and m_goodsNo the new goods.
void OpeningStockEditWindow::writeDetails(const QSqlDatabase &db, const QVariant &id, bool)
{
    moveStock(db, id.toLongLong(), m_before, m_goodsNo);
}

} // namespace opening
