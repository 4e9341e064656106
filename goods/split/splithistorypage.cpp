/*
 * Lists split and assembly records and deletes the chosen one. Clicking a row, or moving to it
 * while the list has focus, copies its id, number and type into members, and deletion works from
 * those copies, not from the grid. A confirmed deletion goes to split::remove with the kind and
 * number; afterwards the list is loaded again, unless the documents were audited or the database
 * failed.
 */
#include "goods/split/splithistorypage.h"

#include "core/frames/editwindow.h"
#include "goods/split/listgrid.h"
#include "goods/split/splitstore.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Grid positions, counted with the record id in column 0: the first caption is column 1, the tenth
// column 10. They must move together with the captions and the field list in showHistory.
constexpr int NumberColumn = 1;
constexpr int TypeColumn = 10;
const QString SplitType = QStringLiteral("货品拆分");

} // namespace

SplitHistoryPage::SplitHistoryPage(QWidget *window) : QWidget(window), m_window(window)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frames::makeTitleLabel(QStringLiteral("货品拆分/组合查询"), this));
    auto *note = new QLabel(QStringLiteral("备注：货品（1）为被拆分或被组合的货品资料，货品（2）为"
                                           "货品拆分后或组合后的新货品资料。"),
                            this);
    note->setObjectName(QStringLiteral("L_Note"));
    layout->addWidget(note);
    m_list = split::makeListGrid("SCFG",
                                 {QStringLiteral("拆分/组合单号"), QStringLiteral("仓 库"),
                                  QStringLiteral("货品编号（1）"), QStringLiteral("货品名称（1）"),
                                  QStringLiteral("数量(1)"), QStringLiteral("货品编号(2)"),
                                  QStringLiteral("货品名称(2)"), QStringLiteral("数量(2)"),
                                  QStringLiteral("备 注"), QStringLiteral("单据类型")},
                                 this);
    layout->addWidget(m_list, 1);
    connect(m_list, &Grid::cellClicked, this, [this](int row, int) { select(row); });
    // Keyboard moves select a row too. The focus test keeps changes of the current cell that
    // happen while focus is elsewhere from altering the selection.
    connect(m_list, &Grid::currentCellChanged, this, [this](int row, int) {
        if (m_list->hasFocus()) {
            select(row);
        }
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *remove =
        frames::makeEditButton("CMD_SCList_DELETE", QStringLiteral("删  行(&D)"), this);
    QPushButton *cancel =
        frames::makeEditButton("CMD_SCList_CANCEL", QStringLiteral("取  消(&X)"), this);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(remove, &QPushButton::clicked, this, &SplitHistoryPage::deleteSelected);
    connect(cancel, &QPushButton::clicked, this, &SplitHistoryPage::cancelled);
}

void SplitHistoryPage::showHistory()
{
    // Dropped before the rows are replaced, since the old id and number may name a record that is
    // no longer listed.
    select(0);
    split::fillListGrid(
        m_list, QStringLiteral("P001_GoodsSCTableList"),
        {QStringLiteral("SC_ID"), QStringLiteral("SC_NO"), QStringLiteral("SC_Store_Name"),
         QStringLiteral("SC_GoodsID"), QStringLiteral("SC_RcGoods_Name"), QStringLiteral("SC_Qty"),
         QStringLiteral("SC_TigerGoodsID"), QStringLiteral("SC_Tig_Goods_Name"),
         QStringLiteral("SC_TigerQty"), QStringLiteral("SC_Remark"), QStringLiteral("SC_Type")});
}

// Clears first, so the caption row, a negative row or a row with id 0 leaves nothing selected.
// That makes select(0) the way to clear the selection.
void SplitHistoryPage::select(int row)
{
    m_selectedId = 0;
    m_selectedNo.clear();
    m_selectedType.clear();
    if (row >= 1 && m_list->valueMatrix(row, 0) != 0) {
        m_selectedId = qint64(m_list->valueMatrix(row, 0));
        m_selectedType = m_list->textMatrix(row, TypeColumn).trimmed();
        m_selectedNo = m_list->textMatrix(row, NumberColumn).trimmed();
    }
}

void SplitHistoryPage::deleteSelected()
{
    if (m_selectedId == 0) {
        msg::error(QStringLiteral("出错提示！请选择相应的记录再进行删除"),
                   QStringLiteral("出错提示"), m_window);
        return;
    }
    if (!msg::ask(QStringLiteral("敬告！记录一经删除后不能再恢复，是否确认要删除当前记录？"),
                  QStringLiteral("操作提示"), msg::Icon::Question, m_window)) {
        select(0);
        return;
    }
    // Every type text other than the split one counts as an assembly. The kind decides which
    // record table split::remove deletes from.
    const split::Kind kind =
        m_selectedType == SplitType ? split::Kind::Split : split::Kind::Compose;
    try {
        switch (split::remove(sql::mainConnection(), kind, m_selectedNo)) {
        case split::Removal::Audited:
            msg::warn(QStringLiteral("提示：该记录已经审核，不能删除."), QStringLiteral("提示"),
                      m_window);
            // An audited record stays as it is, so list and selection are kept. A record already
            // gone breaks out instead, because the list still shows it and has to be loaded again.
            return;
        case split::Removal::Gone:
            msg::warn(QStringLiteral("提示：该记录已不存在，可能已被其他操作员删除。"),
                      QStringLiteral("提示"), m_window);
            break;
        case split::Removal::Removed:
            break;
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Deleting, m_window);
        return;
    }
    showHistory();
}
