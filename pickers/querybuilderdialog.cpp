/*
 * Lets the user turn fields of a list into condition rows and shows the expression they make. Two
 * grids hold the input: FG_Tiger the fields offered for Get_FrmName, FG_Where the conditions, both
 * with the SQL column name in a hidden column. Finished edits and removals run AddWhere, which
 * rebuilds m_expression from all rows, and search hands that expression to the calling window and
 * makes it fetch again. load resets everything at each showing, so Get_FrmName has to be set
 * before.
 */
#include "pickers/querybuilderdialog.h"

#include "core/shell/querytarget.h"
#include "pickers/pickers.h"
#include "pickers/queryfields.h"
#include "platform/entertab.h"
#include "platform/files.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Columns of the field list.
enum FieldCol { FieldNo, FieldCaption, FieldColumn, FieldCols };
// Columns of the condition grid.
enum WhereCol {
    // This order is shared by the captions, the widths and the cells addCondition writes, so all
    // of them change together.
    WhereNo,
    WhereConnector,
    WhereCaption,
    WhereRelation,
    WhereValue,
    // Hidden, and kept last so that the columns before it are exactly the visible ones that have a
    // width.
    WhereColumn,
    WhereCols
};

// In twips, twentieths of a point: 360 is 18 points, a quarter of an inch.
constexpr int RowHeight = 360;

} // namespace

// M001_Del is created from M001 in the initializer list, and members are initialized in the order
// of their declaration, so M001 has to stay declared before it.
QueryBuilderDialog::QueryBuilderDialog(QWidget *parent)
    : QDialog(parent), FG_Tiger(new Grid(this)), FG_Where(new Grid(this)),
      T_Sql(new QPlainTextEdit(this)), Cmd_Add(new QPushButton(QStringLiteral("=>"), this)),
      Cmd_Remove(new QPushButton(QStringLiteral("<="), this)),
      M001(new QMenu(QStringLiteral("基本操作"), this)),
      M001_Del(M001->addAction(QStringLiteral("删除条件")))
{
    setObjectName(QStringLiteral("F020_ChooseWhere"));
    setWindowTitle(QStringLiteral("多条件查询区域"));
    setChildIcon(this, pickers::mainWindowOf(parent));

    FG_Tiger->setObjectName(QStringLiteral("FG_Tiger"));
    FG_Tiger->setCols(FieldCols);
    const QStringList fieldCaptions = {QStringLiteral("序号"), QStringLiteral("字段名称"),
                                       QStringLiteral("字段值")};
    for (int c = 0; c < FieldCols; ++c) {
        FG_Tiger->setTextMatrix(0, c, fieldCaptions.at(c));
    }
    FG_Tiger->setColWidthTwips(FieldNo, 555);
    FG_Tiger->setColWidthTwips(FieldCaption, 1800);
    // Carries the column name that addCondition copies into the condition row; the user sees the
    // caption only.
    FG_Tiger->setColHidden(FieldColumn, true);
    FG_Tiger->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG_Tiger->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG_Tiger->setStriped(true);
    FG_Tiger->setRowHeightTwips(0, RowHeight);
    FG_Tiger->setDefaultRowHeightTwips(RowHeight);
    // Fixed at the two visible columns, 2355 twips, plus the frame on both sides, so extra width
    // of the dialog goes to the condition side.
    FG_Tiger->setFixedWidth(twipsToPixels(555 + 1800) + 2 * FG_Tiger->frameWidth() +
                            twipsToPixels(300)); // room for the scroll bar

    FG_Where->setObjectName(QStringLiteral("FG_Where"));
    FG_Where->setCols(WhereCols);
    const QStringList whereCaptions = {QStringLiteral("序号"),     QStringLiteral("上下关系"),
                                       QStringLiteral("查询项目"), QStringLiteral("查询关系"),
                                       QStringLiteral("查询条件"), QStringLiteral("字段编号")};
    // Five widths for six columns: the hidden one has none, so the loop has to test c before it
    // reads the array.
    const int whereWidths[] = {735, 1080, 1575, 1080, 3315};
    for (int c = 0; c < WhereCols; ++c) {
        FG_Where->setTextMatrix(0, c, whereCaptions.at(c));
        if (c < WhereColumn) {
            FG_Where->setColWidthTwips(c, whereWidths[c]);
        }
    }
    FG_Where->setColHidden(WhereColumn, true);
    // Only connector, relation and value can be edited. The caption and the hidden column name
    // come from the field list as a pair and have to stay one.
    FG_Where->setColEditable(WhereConnector, true);
    FG_Where->setColEditable(WhereRelation, true);
    FG_Where->setColEditable(WhereValue, true);
    FG_Where->setColEditor(WhereConnector, Grid::Editor::ComboList, pickers::connectorChoices());
    // The choices include an empty relation, with which the user can switch a condition off
    // without removing its row.
    FG_Where->setColEditor(WhereRelation, Grid::Editor::ComboList, pickers::relationChoices());
    // Enter in the value column rebuilds the expression and stays there.
    FG_Where->setEnterMovesRight(false);
    FG_Where->setContextMenuPolicy(Qt::CustomContextMenu);
    FG_Where->setMinimumWidth(twipsToPixels(735 + 1080 + 1575 + 1080 + 3315) +
                              2 * FG_Where->frameWidth() + twipsToPixels(300));

    T_Sql->setObjectName(QStringLiteral("T_Sql"));
    T_Sql->setReadOnly(true);
    T_Sql->setFixedHeight(twipsToPixels(1200));
    auto *sqlLabel = new QLabel(QStringLiteral(">>>表达式"), this);
    sqlLabel->setBuddy(T_Sql);

    Cmd_Add->setObjectName(QStringLiteral("Cmd_Add"));
    Cmd_Remove->setObjectName(QStringLiteral("Cmd_Remove"));
    auto *search = new QPushButton(QStringLiteral("查 询(&S)"), this);
    search->setObjectName(QStringLiteral("CMD_SERACH"));
    auto *cancel = new QPushButton(QStringLiteral("取  消(&X)"), this);
    cancel->setObjectName(QStringLiteral("CMD_CANCEL"));
    for (QPushButton *b : {Cmd_Add, Cmd_Remove, search, cancel}) {
        // Enter belongs to the field that has it; a button answers Enter only when focused.
        b->setAutoDefault(false);
    }
    Cmd_Add->setFixedWidth(twipsToPixels(600));
    Cmd_Remove->setFixedWidth(twipsToPixels(600));

    M001->setObjectName(QStringLiteral("M001"));
    M001_Del->setObjectName(QStringLiteral("M001_Del"));

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(Cmd_Add);
    moves->addWidget(Cmd_Remove);
    moves->addStretch();
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(search);
    closing->addWidget(cancel);
    auto *right = new QVBoxLayout;
    right->addWidget(FG_Where, 1);
    right->addWidget(sqlLabel);
    right->addWidget(T_Sql);
    right->addLayout(closing);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FG_Tiger);
    layout->addLayout(moves);
    layout->addLayout(right, 1);
    resize(sizeHint().width(), twipsToPixels(6600));

    EnterAsTab::install(this);

    // A released key counts like a click, so moving through the fields with the arrow keys updates
    // Cmd_Add too.
    connect(FG_Tiger, &Grid::cellClicked, this, &QueryBuilderDialog::fieldListClicked);
    connect(FG_Tiger, &Grid::keyUp, this, &QueryBuilderDialog::fieldListClicked);
    connect(FG_Tiger, &Grid::cellDoubleClicked, this, [this] {
        addCondition();
        Cmd_Remove->setEnabled(true);
    });
    connect(Cmd_Add, &QPushButton::clicked, this, &QueryBuilderDialog::addCondition);
    connect(Cmd_Remove, &QPushButton::clicked, this, &QueryBuilderDialog::removeLastCondition);
    connect(M001_Del, &QAction::triggered, this, &QueryBuilderDialog::removeLastCondition);
    connect(FG_Where, &Grid::cellClicked, FG_Where, &Grid::startEditing);
    // search does not rebuild the expression itself; a value committed there reaches m_expression
    // only through this connection.
    connect(FG_Where, &Grid::afterEdit, this, &QueryBuilderDialog::AddWhere);
    connect(FG_Where, &Grid::keyUp, this,
            [this](int key, Qt::KeyboardModifiers) { conditionKeyReleased(key); });
    connect(FG_Where, &QWidget::customContextMenuRequested, this,
            &QueryBuilderDialog::showConditionMenu);
    connect(search, &QPushButton::clicked, this, &QueryBuilderDialog::search);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void QueryBuilderDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; loading then would wipe the conditions being entered.
    if (!event->spontaneous()) {
        load(); // every showing starts afresh
    }
    QDialog::showEvent(event);
}

void QueryBuilderDialog::load()
{
    FG_Where->setRowHeightTwips(0, RowHeight);
    FG_Where->setRows(1);
    // Cleared together with the rows and the text, so that a search straight after opening cannot
    // send the conditions of the last showing.
    m_expression = {};
    T_Sql->clear();
    Cmd_Add->setEnabled(false);
    Cmd_Remove->setEnabled(false);

    QList<QStringList> rows;
    // A name without a field list gives no rows here, and then no condition can be added.
    const QList<pickers::QueryField> fields = pickers::queryFieldsFor(Get_FrmName);
    for (const pickers::QueryField &f : fields) {
        rows.append({QString::number(rows.size() + 1), f.caption, f.column});
    }
    FG_Tiger->setData(rows);
    // Row 0 means that no field is chosen, which agrees with the disabled Cmd_Add.
    FG_Tiger->setCurrentCell(0, FieldNo);
}

void QueryBuilderDialog::fieldListClicked()
{
    Cmd_Add->setEnabled(FG_Tiger->row() >= 1);
}

void QueryBuilderDialog::addCondition()
{
    const int field = FG_Tiger->row();
    // The double-click comes here without regard to Cmd_Add being enabled, so the check for a
    // chosen field is needed here as well.
    if (field < 1) {
        return;
    }
    // Closes an open editor first, so that a half-typed value goes into its own row before the
    // grid grows.
    FG_Where->commitEditing();
    // rows() counts the caption row, so before the addition it is already the new condition's
    // number: with two conditions it is 3.
    const int row = FG_Where->rows();
    FG_Where->addRow({QString::number(row), QStringLiteral("并且"),
                      FG_Tiger->textMatrix(field, FieldCaption), QString(), QString(),
                      FG_Tiger->textMatrix(field, FieldColumn)});
    // A row without relation adds nothing yet: the expression stays as it was.
}

// The button, the menu entry and the Delete key all end here, and the last condition goes
// whichever row is current. The numbers in the first column therefore stay 1 to n without
// renumbering.
void QueryBuilderDialog::removeLastCondition()
{
    if (FG_Where->rows() <= 1) {
        Cmd_Remove->setEnabled(true);
        return;
    }
    FG_Where->commitEditing();
    FG_Where->removeRow(FG_Where->rows() - 1);
    AddWhere();
    // Removing the only condition takes rows() from 2 to 1, which leaves the captions and nothing
    // more to remove.
    if (FG_Where->rows() <= 1) {
        Cmd_Remove->setEnabled(false);
    }
}

void QueryBuilderDialog::conditionKeyReleased(int key)
{
    Cmd_Remove->setEnabled(true);
    if (key == Qt::Key_Delete) {
        removeLastCondition();
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FG_Where->col() == WhereValue) {
        // Enter in the value column refreshes the expression even when no edit has just ended.
        AddWhere();
    }
}

void QueryBuilderDialog::showConditionMenu(const QPoint &pos)
{
    if (FG_Where->rows() > 1) {
        // The position arrives in the coordinates of the viewport, not of the grid with its frame
        // and headers, so it is the viewport that maps it to the screen.
        M001->popup(FG_Where->viewport()->mapToGlobal(pos));
    }
}

void QueryBuilderDialog::AddWhere()
{
    QList<pickers::ConditionRow> rows;
    // Starts below the captions and passes unfinished rows along too; buildQueryExpression leaves
    // out those without a relation.
    for (int r = 1; r < FG_Where->rows(); ++r) {
        rows.append({FG_Where->textMatrix(r, WhereConnector),
                     FG_Where->textMatrix(r, WhereRelation), FG_Where->textMatrix(r, WhereValue),
                     FG_Where->textMatrix(r, WhereColumn)});
    }
    m_expression = pickers::buildQueryExpression(rows);
    T_Sql->setPlainText(m_expression.shown);
}

void QueryBuilderDialog::search()
{
    FG_Where->commitEditing(); // a value still being typed counts
    windows::QueryTarget *target = windows::findQueryTarget(Get_FrmName);
    if (!target) {
        // The dialog stays open in this case, with its conditions intact.
        return; // the calling window has closed: nothing to deliver to
    }
    // The condition has to be in place before refreshQuery, which is there to fetch with it. The
    // text shown in T_Sql is not what is sent: the target gets the marked SQL and the values
    // separately.
    target->setQueryCondition(m_expression.forConnection(sql::mainConnection()));
    target->refreshQuery();
    accept();
}
