/*
 * Adds to the catalog edit frame what a goods needs beyond plain fields: a type code, the ids of
 * an area and a store, lists of suggestions and a price computed from the cost. The visible boxes
 * hold names, while the code and the ids are kept beside them and joined to the written values in
 * valuesToWrite(). load() clears this state before the frame loads, and fillFromRecord() sets it
 * from a record. Leaving a money or percentage box goes through eventFilter(), which tidies the
 * number and recomputes the price. check() decides whether the input may be written.
 */
#include "goods/goodseditwindow.h"

#include "core/goodstypepicker.h"
#include "core/stock/goodsrules.h"
#include "goods/goods.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>

namespace {

const QString ErrorTitle = QStringLiteral("出错提示");

} // namespace

// The base class is constructed first from goodsEditConfig(), so the body can already fetch the
// boxes by column name. m_goods serves the search for a duplicate number in check().
GoodsEditWindow::GoodsEditWindow(QWidget *parent)
    : frames::CatalogEditWindow(goods::goodsEditConfig(), parent),
      m_goods(QStringLiteral("T001_Goods"), QStringLiteral("Goods_ID"))
{
    m_cost = qobject_cast<QLineEdit *>(box(QStringLiteral("Goods_Cost")));
    m_price = qobject_cast<QLineEdit *>(box(QStringLiteral("Goods_Price")));
    m_percentage = qobject_cast<QLineEdit *>(box(QStringLiteral("Goods_PricePer")));
    m_costType = qobject_cast<QComboBox *>(box(QStringLiteral("Goods_CostType")));
    m_priceType = qobject_cast<QComboBox *>(box(QStringLiteral("Goods_PriceType")));

    // The type is picked, never typed.
    auto *typeName = qobject_cast<QLineEdit *>(box(QStringLiteral("GoodsType_Name")));
    typeName->setFocusPolicy(Qt::StrongFocus); // the check puts the focus there
    auto *typeButton = new QToolButton(this);
    typeButton->setObjectName(QStringLiteral("CMD_GoodsType"));
    typeButton->setText(QStringLiteral("..."));
    // Without a focus policy the button is also left out of the tab order.
    typeButton->setFocusPolicy(Qt::NoFocus);
    connect(typeButton, &QToolButton::clicked, this, &GoodsEditWindow::pickGoodsType);
    placeBeside(typeName, typeButton);

    auto *percentSign = new QLabel(QStringLiteral("%"), this);
    placeBeside(m_percentage, percentSign);

    m_area = qobject_cast<frames::CatalogChooser *>(box(QStringLiteral("Area_Name")));
    m_store = qobject_cast<frames::CatalogChooser *>(box(QStringLiteral("Store_Name")));
    // A store picked goes on to the cost price (Enter on a row puts the focus back in the box).
    connect(m_store, &frames::CatalogChooser::picked, this, [this] {
        // An id of 0 stands for no choice, as load() sets it, and then the focus stays where it
        // is.
        if (m_store->pickedId() != 0) {
            m_cost->setFocus();
            m_cost->selectAll();
        }
    });

    for (QLineEdit *money : {m_cost, m_price}) {
        money->installEventFilter(this);
    }
    m_percentage->installEventFilter(this);
    // activated is emitted for a user's choice only, so the values that load() puts into the boxes
    // do not move the focus.
    connect(m_costType, &QComboBox::activated, this, [this] {
        m_price->setFocus();
        m_price->selectAll();
    });
    connect(m_priceType, &QComboBox::activated, this, [this] {
        if (percentRule()) {
            m_percentage->setFocus();
            m_percentage->selectAll();
        } else {
            m_price->setFocus();
        }
    });
    auto *name = qobject_cast<QComboBox *>(box(QStringLiteral("Goods_Name")));
    // The sizes offered depend on the name, so choosing a name from the list refills them.
    connect(name, &QComboBox::activated, this,
            [this, name] { fillSpecs(name->currentText().trimmed()); });
    resize(620, sizeHint().height());
}

QString GoodsEditWindow::text(const QString &column) const
{
    return boxText(column);
}

// The rule is read from the text in the box, not from an index, so the first item of the price
// choice has to match the constant.
bool GoodsEditWindow::percentRule() const
{
    return m_priceType->currentText().trimmed() == QString::fromUtf8(stock::PercentOfCost);
}

// The code and both choices are cleared before the frame's load, so that the clearing cannot wipe
// what fillFromRecord() puts there. A new goods starts with moving average cost, a fixed price and
// 0.00 in both money boxes; a failed load returns before these presets.
bool GoodsEditWindow::load()
{
    fillUnits();
    m_typeCode.clear();
    m_area->setPicked(0, QString());
    m_store->setPicked(0, QString());
    if (!frames::CatalogEditWindow::load()) {
        return false;
    }
    if (isAdding()) {
        setBoxText(QStringLiteral("Goods_CostType"), QString::fromUtf8(stock::MovingAverageCost));
        setBoxText(QStringLiteral("Goods_PriceType"), QString::fromUtf8(stock::FixedPrice));
        m_cost->setText(QStringLiteral("0.00"));
        m_price->setText(QStringLiteral("0.00"));
    }
    return true;
}

void GoodsEditWindow::fillFromRecord(const QSqlRecord &record)
{
    frames::CatalogEditWindow::fillFromRecord(record);
    const QVariant type = record.value(QStringLiteral("GoodsType_ID"));
    // A NULL or blank type becomes "0", so the query in fillNames() and the write get a code and
    // not an empty value. A NULL area or store id becomes 0 through toInt(), which means no
    // choice.
    m_typeCode = type.isNull() || type.toString().trimmed().isEmpty() ? QStringLiteral("0")
                                                                      : type.toString();
    m_area->setPicked(record.value(QStringLiteral("Area_ID")).toInt(),
                      record.value(QStringLiteral("Area_Name")).toString());
    m_store->setPicked(record.value(QStringLiteral("Store_ID")).toInt(),
                       record.value(QStringLiteral("Store_Name")).toString());
}

void GoodsEditWindow::fillUnits()
{
    // The condition drops NULL units as well as empty ones, because a comparison with NULL is not
    // true in SQL.
    refillList(qobject_cast<QComboBox *>(box(QStringLiteral("Goods_Unit"))),
               listValues(QStringLiteral("SELECT DISTINCT Goods_Unit FROM T001_Goods "
                                         "WHERE Goods_Unit <> '' ORDER BY Goods_Unit")));
}

// The code is compared for equality, so goods filed under a subtype of the chosen type are not
// offered.
void GoodsEditWindow::fillNames()
{
    refillList(qobject_cast<QComboBox *>(box(QStringLiteral("Goods_Name"))),
               listValues(QStringLiteral("SELECT DISTINCT Goods_Name FROM T001_Goods "
                                         "WHERE GoodsType_ID = ? ORDER BY Goods_Name"),
                          {m_typeCode}));
}

// The search goes by name alone, across all types. NULL sizes are left out by the query.
void GoodsEditWindow::fillSpecs(const QString &name)
{
    refillList(qobject_cast<QComboBox *>(box(QStringLiteral("Goods_Spec"))),
               listValues(QStringLiteral("SELECT DISTINCT Goods_Spec FROM T001_Goods "
                                         "WHERE Goods_Name = ? AND Goods_Spec IS NOT NULL "
                                         "ORDER BY Goods_Spec"),
                          {name}));
}

// A cancelled pick keeps the former code and name. The names are refilled and the focus goes to
// the number in both cases.
void GoodsEditWindow::pickGoodsType()
{
    if (const std::optional<windows::GoodsTypeChoice> type = windows::pickGoodsType(this)) {
        m_typeCode = type->code;
        setBoxText(QStringLiteral("GoodsType_Name"), type->name);
    }
    fillNames();
    box(QStringLiteral("Goods_No"))->setFocus();
}

// Returns true for a blank box or a number that is not negative, and rewrites the number with two
// decimals: "12.5" becomes "12.50". Any other text stays in the box, selected, after the message.
bool GoodsEditWindow::checkMoney(QLineEdit *money, const QString &message)
{
    const QString typed = money->text().trimmed();
    if (typed.isEmpty()) {
        return true;
    }
    // The rule the save refuses by: "1e3", "inf" or "-5" are no price.
    if (numberFault(typed, NumberSign::NotNegative) == NumberFault::None) {
        money->setText(formatNumber(numericValue(typed), u"##0.00"));
        return true;
    }
    msg::error(message, ErrorTitle, this);
    money->selectAll();
    // The focus is still moving while FocusOut is handled, so taking it back waits for the event
    // loop. With the box as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, money, [money] { money->setFocus(); });
    return false;
}

// Computes the sales price as cost times percentage / 100: a cost of 80 at 125 gives 100.00. Under
// a fixed price it does nothing. A text that is no valid number leaves the price as it was without
// a message; a percentage of 0 brings a warning.
void GoodsEditWindow::percentageLeft()
{
    if (!percentRule()) {
        return;
    }
    // A price is never computed from a text the save refuses.
    const QString typed = m_percentage->text();
    for (const QString &text : {typed, m_cost->text()}) {
        if (!text.trimmed().isEmpty() &&
            numberFault(text, NumberSign::NotNegative) != NumberFault::None) {
            return;
        }
    }
    const double percentage = numericValue(typed);
    if (percentage == 0) {
        msg::warn(QStringLiteral("提示:请输入销售百分比!"), QStringLiteral("提示"), this);
        return;
    }
    m_price->setText(formatNumber(numericValue(m_cost->text()) * percentage / 100, u"0.00"));
}

bool GoodsEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The cast is sound because the condition admits only the two line edits.
    if (event->type() == QEvent::FocusIn && (watched == m_cost || watched == m_price)) {
        auto *money = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, money, [money] { money->selectAll(); }); // after a click's cursor
    } else if (event->type() == QEvent::FocusOut) {
        // The cost is checked first, and the price is recomputed only from an accepted cost. The
        // test for a percentage other than 0 keeps percentageLeft() from warning about a
        // percentage the user may not have reached yet.
        if (watched == m_cost) {
            // Under the percentage rule the price follows a changed cost as well.
            if (checkMoney(m_cost, QStringLiteral("出错提示！金额必须要为有效型的数据")) &&
                percentRule() && numericValue(m_percentage->text()) != 0) {
                percentageLeft();
            }
        } else if (watched == m_price) {
            checkMoney(m_price, QStringLiteral("出错提示！金额必须要为有效的数值型数据"));
        } else if (watched == m_percentage) {
            percentageLeft();
        }
    }
    return frames::CatalogEditWindow::eventFilter(watched, event);
}

// Escape closes both drop-down panels and is then still handed to the frame.
void GoodsEditWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_area->hidePanel();
        m_store->hidePanel();
    }
    frames::CatalogEditWindow::keyPressEvent(event);
}

// The tests run in a fixed order: required boxes, duplicate number, percentage. The first failure
// is reported and ends the check, so the user sees one message at a time.
bool GoodsEditWindow::check()
{
    const bool adding = isAdding();
    struct Required
    {
        const char *column;
        const char *message;
    };
    // The order of the entries is the order in which empty boxes are reported.
    const Required required[] = {
        {"GoodsType_Name", "出错:请填写标准类型!"},
        {"Goods_No", "出错:请填写货品编号!"},
        {"Goods_Unit", "出错:请填写单位!"},
        {"Goods_CostType", "出错:请填写成本核算类型!"},
        {"Goods_PriceType", "出错:请填写售价核算类型!"},
    };
    for (const Required &r : required) {
        const QString column = QLatin1String(r.column);
        if (text(column).trimmed().isEmpty()) {
            msg::error(QString::fromUtf8(r.message), ErrorTitle, this);
            box(column)->setFocus();
            return false;
        }
    }
    // On a change the goods' own row already holds the number, so this search would refuse every
    // save. If the search itself fails, the check refuses too, because the number could not be
    // compared.
    if (adding) {
        try {
            if (m_goods.holds(sql::mainConnection(), QStringLiteral("Goods_No"),
                              text(QStringLiteral("Goods_No")).trimmed())) {
                msg::error(QStringLiteral("出错:该货品的编号已经存在！"), ErrorTitle, this);
                return false;
            }
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, this);
            return false;
        }
    }
    // A goods priced as a percentage of its cost needs the percentage: at 0 the next receipt
    // would set its sales price to nothing.
    const QString percentage = m_percentage->text();
    // Under the percentage rule a blank box and "0" are refused here, while "120" passes. The
    // isNumberText() test keeps a text such as "abc" from being taken for a zero.
    if (percentRule() && (percentage.trimmed().isEmpty() ||
                          (isNumberText(percentage) && numericValue(percentage) == 0))) {
        msg::warn(QStringLiteral("提示:请输入销售百分比!"), QStringLiteral("提示"), this);
        m_percentage->setFocus();
        return false;
    }
    return true;
}

frames::ColumnValues GoodsEditWindow::valuesToWrite(bool adding)
{
    frames::ColumnValues values = frames::CatalogEditWindow::valuesToWrite(adding);
    // The binding is a reference, so the trimmed text replaces the value in the list itself.
    for (auto &[column, value] : values) {
        if (column == QLatin1String("Goods_Remark") || column == QLatin1String("Goods_CostType") ||
            column == QLatin1String("Goods_PriceType")) {
            value = value.toString().trimmed();
        }
    }
    // goodsEditConfig() has no field for these three columns, only for the names, so they are
    // added here. An area or store that was not chosen is written as 0.
    values.append({QStringLiteral("GoodsType_ID"), m_typeCode});
    values.append({QStringLiteral("Area_ID"), m_area->pickedId()});
    values.append({QStringLiteral("Store_ID"), m_store->pickedId()});
    return values;
}
