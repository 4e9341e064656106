// The opening-stock edit window F001_InitialStorage_Auto (库存初始化): adds one entry or changes
// one, on the catalog edit frame. The goods is found from its type (the goods-type picker), its
// name and its size; the save moves the goods' cost and stock in its transaction
// (opening/openingstockstore.h) and refuses an entry that was audited meanwhile.
#pragma once

#include "core/frames/editwindow.h"
#include "goods/opening/openingstockstore.h"

#include <optional>

class MultiColumnCombo;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace opening {

class OpeningStockEditWindow : public frames::CatalogEditWindow
{
    Q_OBJECT
    // The goods type's tree code, written by the goods-type picker's pick.
    Q_PROPERTY(QString F_GoodsType_ID READ goodsTypeCode)

public:
    explicit OpeningStockEditWindow(QWidget *parent = nullptr);

    bool load() override;
    QString goodsTypeCode() const { return m_typeCode; }
    // The goods the entry is for: empty when adding, the stored one when changing, the one the
    // check finds from type, name and size once it has run.
    QString goodsNo() const { return m_goodsNo; }
    int storeId() const { return m_storeId; }

    static QString auditedMessage();

protected:
    bool check() override;
    void checkStored(const QSqlDatabase &db, bool adding) override;
    frames::ColumnValues valuesToWrite(bool adding) override;
    void writeDetails(const QSqlDatabase &db, const QVariant &id, bool adding) override;
    void fillFromRecord(const QSqlRecord &record) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickGoodsType();
    void fillNames();
    void fillSpecs();
    void fillStores();
    void showAmount();
    bool refuse(const QString &message, QWidget *focus);

    QString m_typeCode;
    QString m_goodsNo;
    int m_storeId = 0;
    std::optional<StoredEntry> m_before; // a change: the entry as stored, read in the save

    QLineEdit *m_typeName;
    QComboBox *m_name;
    QComboBox *m_spec;
    MultiColumnCombo *m_store;
    QDateEdit *m_date;
    QLineEdit *m_qty;
    QLineEdit *m_cost;
    QLineEdit *m_amount;
};

} // namespace opening
