// The query-condition builder F020_ChooseWhere: a report window opens it with its own name in
// Get_FrmName; the user puts together conditions on the report's fields, and 查询 hands the
// expression to that window as its extra condition and has it fetch again. Nothing is kept
// between openings.
//
// Report windows open it through core, without including this header:
//     windows::openQueryBuilder(objectName());
#pragma once

#include "pickers/querycondition.h"

#include <QDialog>
#include <QString>

class Grid;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class QueryBuilderDialog : public QDialog
{
    Q_OBJECT
    // Settable by name, for callers that reach the window through the window registry.
    Q_PROPERTY(QString Get_FrmName MEMBER Get_FrmName)

public:
    explicit QueryBuilderDialog(QWidget *parent = nullptr);

    // The calling window's name, set before the window is shown: it picks the field list and
    // the window the expression goes to.
    QString Get_FrmName;

    // Rebuilds the expression from the condition rows and shows it in T_Sql.
    void AddWhere();
    const pickers::QueryExpression &expression() const { return m_expression; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void fieldListClicked();
    void addCondition();
    void removeLastCondition();
    void conditionKeyReleased(int key);
    void showConditionMenu(const QPoint &pos);
    void search();

    Grid *FG_Tiger;
    Grid *FG_Where;
    QPlainTextEdit *T_Sql;
    QPushButton *Cmd_Add;
    QPushButton *Cmd_Remove;
    QMenu *M001;
    QAction *M001_Del;
    pickers::QueryExpression m_expression;
};
