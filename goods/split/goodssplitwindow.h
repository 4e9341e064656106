// F001_Good_Split, the goods split and assembly window "货品拆分/组合管理": a modal dialog of four
// pages on the tab control STab: split (货品拆分), assembly (货品组合), the packing rules
// (包装设置) and the history of splits and assemblies (拆分/组合查询). Each page is made afresh
// when its tab is chosen. The window is a caller of the goods picker: the split page's grid FG in
// line mode, the header goods, the packing rules' goods and the assembly page's lines in split
// mode.
#pragma once

#include "core/goodspicker.h"
#include "goods/split/splitpagehost.h"

#include <QDialog>

class QTabWidget;
class PackingRulesPage;
class SplitComposePage;
class SplitHistoryPage;

class GoodsSplitWindow : public QDialog, public windows::GoodsPickerCaller, public SplitPageHost
{
    Q_OBJECT
public:
    explicit GoodsSplitWindow(QWidget *parent = nullptr);

    enum Page { SplitPage, ComposePage, PackingPage, HistoryPage };
    QTabWidget *tabs() const { return m_tabs; }

    // What the pages ask of the window.
    windows::PickedGoods pickInSplitMode(bool *picked) override;
    void pickOntoLines(int row) override;

    // The goods picker's view of the window.
    Grid *lineGrid() override;
    int discountForNewLines() const override { return m_discount; }
    void setDiscountForNewLines(int discount) override { m_discount = discount; }
    void takePickedGoods(const windows::PickedGoods &goods) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPage(int page);
    void hideStorePanels();

    QTabWidget *m_tabs = nullptr;
    SplitComposePage *m_split = nullptr;
    SplitComposePage *m_compose = nullptr;
    PackingRulesPage *m_packing = nullptr;
    SplitHistoryPage *m_history = nullptr;
    int m_discount = 100;          // F_Discount
    windows::PickedGoods m_picked; // F_GoodsID, F_GoodsName ... F_GoodsQty
    bool m_hasPick = false;
};
