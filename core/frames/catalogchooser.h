// A catalog chooser of an edit window (the member card's grade and points rate, a partner's
// area): a box with a button beside it and a drop-down panel (P_<name>) holding the catalog's
// rows in a grid (FG_<name>) with the buttons 新  增 (a quick add into the catalog) and 置  空.
// A row is picked by a double-click or Enter; the box then shows its text and the chooser holds
// its id. What is typed into the box counts only when it names a row of the catalog (storedId).
#pragma once

#include "core/frames/dropdownlayout.h"
#include "core/shell/quickadd.h"

#include <QSqlRecord>
#include <QWidget>

#include <functional>
#include <optional>

class Grid;
class QFocusEvent;
class QLineEdit;
class QPushButton;
class QSqlDatabase;
class QToolButton;

namespace frames {

// A column of the panel's grid beside the id (hidden) column.
struct ChooserColumn
{
    QString column;
    QString caption;
    bool hidden = false;
};

struct ChooserConfig
{
    QString name;       // MemberGrade: CMD_MemberGrade, P_MemberGrade, FG_MemberGrade ...
    QString box;        // the box's objectName, T_MemberGrade_Name
    QString table;      // T001_MemberGrade
    QString idColumn;   // MemberGrade_ID
    QString textColumn; // MemberGrade_Name: what the box shows of a row
    QString caption;    // the grid's caption, 会员等级
    QString editWindow; // the catalog's edit window, opened by 新  增
    // Whether the catalog's list window may fetch again after that quick add, and whether the
    // row it adds becomes the pick (else the operator opens the list again to pick it).
    windows::ListRefresh quickAddRefresh = windows::ListRefresh::Allowed;
    bool pickAdded = true;
    // The grid's columns after the id; none: the text column under the caption.
    QList<ChooserColumn> columns{};
    // Names of the button beside the box and of the panel's add and clear buttons, where a
    // window names them otherwise than CMD_<name>, CMD_<name>_ADD and CMD_<name>_Clear.
    QString button{};
    QString addButton{};
    QString clearButton{};
    // Typing lists the rows whose text holds what the box holds, Enter in the box picks the
    // first of them and Up or Down goes into the list (a document's drop-downs). Off: any key
    // opens the whole list.
    bool filterWhileTyping = false;
    // Set: the add button is offered only to an operator holding the add right under this
    // menu key (the catalog's own).
    QString addRightKey{};
    // Typing in the box lists the rows whose text holds the box's text, the focus staying in
    // the box; Enter there picks the first row listed, Up and Down go to the list. (Otherwise
    // a key typed lists every row and hands the list the focus.) The window leaves Enter in the
    // box to the chooser.
    bool typeAhead = false;
    // Of a box without typeAhead or filterWhileTyping: Tab into the box lists every row and
    // hands the list the focus, as a key typed there does (the quotation's send type).
    bool listsOnTabIn = false;
    // The panel closes when the focus moves on to anything but the panel and the box; off: it
    // stays open until a pick, its buttons, the button beside the box or Esc (the quotation's
    // send type). Either way it closes with its box, when the page holding the box is left.
    bool closesOnFocusLoss = true;
    // The order of the list: columns of an ORDER BY; empty: the id column.
    QString orderBy{};
    // What the panel's 置  空 does: drop the pick and empty the box, close the panel only, or
    // nothing; or the panel has none.
    enum class Clear { DropsPick, ClosesPanel, Inert, Absent };
    Clear clear = Clear::DropsPick;
    // Set: the add button is captioned so and runs addAction in place of a quick add (an
    // empty action: a button that does nothing).
    QString addCaption{};
    std::optional<std::function<void()>> addAction{};
    // The panel's size and place where the window gives them; unset: the chooser's own.
    DropDownLayout layout{};
};

class CatalogChooser : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    CatalogChooser(ChooserConfig config, QWidget *window);

    QString text() const;
    // Sets the box's text; no row is picked.
    void setText(const QString &text);
    // The row picked (0: none) and the text it showed.
    qint64 pickedId() const { return m_id; }
    QString pickedText() const { return m_pickedText; }
    void setPicked(qint64 id, const QString &text);
    // The picked row's columns when it was picked from the list (empty otherwise).
    QSqlRecord pickedRecord() const { return m_record; }

    // Inside the save's transaction: the id of the row the box names. The picked row while
    // the box still shows its text and the row is there; else the first row (by id) whose
    // text is the box's trimmed text; none when no row has it.
    std::optional<qint64> storedId(const QSqlDatabase &db) const;

    QLineEdit *box() const { return m_box; }
    QWidget *panel() const { return m_panel; }
    Grid *grid() const { return m_grid; }

    // The panel filled from the catalog and shown under the box, the grid focused; hidden.
    void showPanel();
    void hidePanel();

    // How the last pick (or clear) was made, for a window whose focus moves on by it.
    enum class PickRoute { BoxEnter, GridDoubleClick, GridEnter, Cleared, QuickAdd };
    PickRoute lastPickRoute() const { return m_route; }

signals:
    void picked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The catalog's rows, or those whose text holds `holding` (without case).
    void fill(const QString &holding = {});
    void typedAhead(int key);
    // The rows whose text holds the box's text listed under it, the first marked for Enter;
    // the focus stays in the box.
    void listAsTyped();
    static bool tabbedIn(const QFocusEvent *focus);
    int rowTwips() const;
    void placePanel();
    void pickRow(int row, PickRoute route);
    void clearPick();
    void quickAdd();

    ChooserConfig m_config;
    qint64 m_id = 0;
    QString m_pickedText;
    QSqlRecord m_record;
    QList<QSqlRecord> m_rows; // of the last fill, in grid order
    PickRoute m_route = PickRoute::GridEnter;
    QPushButton *m_add = nullptr;

    QLineEdit *m_box = nullptr;
    QToolButton *m_button = nullptr;
    QWidget *m_panel = nullptr;
    Grid *m_grid = nullptr;
};

} // namespace frames
