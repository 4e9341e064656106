// The goods edit window F001_Goods_Auto (货品资料): adds one goods or changes one, on the
// catalog edit frame. The type comes from the goods-type picker, the origin area and the default
// store from drop-down panels with their quick adds; the name and size boxes offer
// the names of the type's goods and the sizes of the chosen name; the sales price
// follows the cost under "销售百分比".
#pragma once

#include "core/frames/catalogchooser.h"
#include "core/frames/editwindow.h"
#include "core/frames/recordstore.h"

class QComboBox;
class QLineEdit;
class QToolButton;

class GoodsEditWindow : public frames::CatalogEditWindow
{
    Q_OBJECT
    // The goods type's tree code, written by the goods-type picker's pick (and by the load).
    Q_PROPERTY(QString F_GoodsType_ID READ goodsTypeCode)

public:
    explicit GoodsEditWindow(QWidget *parent = nullptr);

    bool load() override;
    QString goodsTypeCode() const { return m_typeCode; }

protected:
    bool check() override;
    frames::ColumnValues valuesToWrite(bool adding) override;
    void fillFromRecord(const QSqlRecord &record) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickGoodsType();
    void fillNames();
    void fillSpecs(const QString &name);
    void fillUnits();
    // A money box left: blank stays, a number is written "##0.00", anything else is refused.
    bool checkMoney(QLineEdit *box, const QString &message);
    void percentageLeft();
    bool percentRule() const;
    QString text(const QString &column) const;

    QString m_typeCode;
    frames::RecordStore m_goods;
    QLineEdit *m_cost;
    QLineEdit *m_price;
    QLineEdit *m_percentage;
    QComboBox *m_costType;
    QComboBox *m_priceType;
    frames::CatalogChooser *m_area;
    frames::CatalogChooser *m_store;
};
