// The packing page (包装设置) of the goods split window: the packing rules T001_GoodsBOX, one big
// package of a goods in a store holding a number of small-package units of a goods in a store,
// by which a sale short of the small package opens big ones. Rules are added and deleted here.
#pragma once

#include <QWidget>

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class SplitPageHost;

class PackingRulesPage : public QWidget
{
    Q_OBJECT
public:
    // Messages and drop-downs belong to window; the goods picker is opened through host.
    PackingRulesPage(SplitPageHost *host, QWidget *window);

    // ShowPackingRules: the fields emptied, the rules listed afresh.
    void showRules();
    // ValidateSplitInput "BOX".
    bool validate();
    // 保  存 and 删  行.
    bool saveRule();
    void deleteRule();

    qint64 selectedId() const { return m_selectedId; }
    void hideStorePanel();

signals:
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which store box the drop-down serves.
    enum class Side { Big, Small };
    struct SideWidgets
    {
        QLineEdit *store = nullptr;
        QLineEdit *goods = nullptr;
        QLabel *name = nullptr;
        QLabel *spec = nullptr;
        QLabel *unit = nullptr;
        QString storeId;
    };

    QWidget *buildSide(Side side, const QString &title);
    SideWidgets &sideOf(Side side) { return side == Side::Big ? m_big : m_small; }
    void toggleStorePanel(Side side);
    void pickStore(int row);
    void pickGoods(Side side);
    void select(int row);
    bool refuse(const QString &message, QLineEdit *field);

    SplitPageHost *m_host;
    QWidget *m_window;
    SideWidgets m_big;
    SideWidgets m_small;
    Side m_served = Side::Big;
    QLineEdit *m_ratio = nullptr;
    QFrame *m_storePanel = nullptr;
    Grid *m_storeGrid = nullptr;
    Grid *m_rules = nullptr;
    qint64 m_selectedId = 0;
};
