/*
 * Draws the cells of a Grid and edits them, choosing by the column's editor kind. For text, list
 * and button columns createEditor builds a widget and reports it to the grid, setEditorData fills
 * it from the model, and setModelData writes its text back. Tick columns get no widget from the
 * code here: paint draws the box, and editorEvent passes clicks and the space bar to the grid's
 * toggleTick. Keys typed into the open editor pass through eventFilter first, which relies on the
 * grid's record of the open editor and its cell.
 */
#include "platform/grid/griddelegate.h"

#include "platform/grid/grid.h"
#include "platform/grid/gridmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// A cell's text box with the "..." button at its right end.
class CellButtonEdit : public QLineEdit
{
public:
    explicit CellButtonEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
    {
        m_button->setObjectName(QStringLiteral("cellButton"));
        m_button->setText(QStringLiteral("..."));
        // Keeps the keyboard focus in the text box when the button is pressed, so typed keys still
        // go to the editor that eventFilter watches.
        m_button->setFocusPolicy(Qt::NoFocus);
        // Without its own cursor the button would show the text cursor of the line edit around it.
        m_button->setCursor(Qt::ArrowCursor);
    }
    QToolButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        const int side = height();
        // The button is a square as high as the box: in a box 120 wide and 20 high it starts at x
        // = 100. The equal right margin keeps the text from running under it.
        m_button->setGeometry(width() - side, 0, side, side);
        setTextMargins(0, 0, side, 0);
    }

private:
    QToolButton *m_button;
};

// The style's own indicator size, centred in the cell. paint takes the place from here and
// sizeHint the size, so both agree on how big a tick is.
QRect tickRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}
} // namespace

GridDelegate::GridDelegate(Grid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

bool GridDelegate::isTickColumn(const QModelIndex &index) const
{
    return m_grid->colEditor(index.column()) == Grid::Editor::CheckBox;
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    switch (m_grid->colEditor(index.column())) {
    case Grid::Editor::ComboList: {
        auto *combo = new QComboBox(parent);
        combo->addItems(m_grid->m_model->column(index.column()).items);
        // A choice from the list ends the edit, as Enter does.
        connect(combo, &QComboBox::activated, m_grid, &Grid::commitEditing);
        editor = combo;
        break;
    }
    case Grid::Editor::CellButton: {
        auto *edit = new CellButtonEdit(parent);
        edit->setFrame(false);
        connect(edit->button(), &QToolButton::clicked, m_grid,
                [grid = m_grid, edit] { grid->cellButtonPressed(edit); });
        editor = edit;
        break;
    }
    default: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        editor = edit;
        break;
    }
    }
    // The grid must know the editor and its cell before keys arrive, since eventFilter compares
    // against them.
    m_grid->editorOpened(editor, index);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The edit role gives the stored text, not the formatted one: a cell holding 2.5 under the
    // pattern 0.00 opens as 2.5.
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A text not among the items gives index -1, so the list opens with nothing chosen.
        // Setting the index from code does not emit activated, so filling the list does not end
        // the edit.
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // The box with the "..." button comes here too, being a QLineEdit.
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    if (!isTickColumn(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A tick box alone, centred in its cell.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The model's check state makes initStyleOption ask for an indicator, which the style would
    // draw beside the text. It is taken out here, so this pass draws only background, selection
    // and focus.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem tick = cell;
    tick.rect = tickRect(option, widget);
    // The cell pass has already drawn the focus, so the tick must not draw it again.
    tick.state &= ~QStyle::State_HasFocus;
    tick.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                        : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, widget);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isTickColumn(index)) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // The margin is part of the size: a 13 by 13 indicator asks for a cell of 21 by 17.
    return tickRect(option, option.widget).size() + QSize(8, 4);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!isTickColumn(index)) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    // The model sets this flag only for editable tick columns, so ticks elsewhere ignore clicks
    // and keys.
    if (!(index.flags() & Qt::ItemIsUserCheckable)) {
        return false;
    }
    // A click anywhere in the cell, or the space bar, turns the tick over.
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton ||
            !option.rect.contains(mouse->position().toPoint())) {
            return false;
        }
        m_grid->toggleTick(index);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Handled without toggling, because the mouse releases do that: a double click releases
        // twice and so turns the tick over and back.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) {
            return false;
        }
        m_grid->toggleTick(index);
        return true;
    }
    default:
        return false;
    }
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && object == m_grid->m_editor) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex at = m_grid->m_editIndex;
        bool discard = false;
        // Model row 0 is grid row 1, hence the + 1. The flag is read straight after the signal, so
        // a slot has to set it before it returns.
        emit m_grid->editKeyPress(at.row() + 1, at.column(), key->key(), key->text(), &discard);
        if (discard) {
            // Neither the editor nor the base class sees a discarded key, so a discarded Enter
            // commits nothing.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Noted before the base class handles Enter by committing and closing, so the grid can
            // tell this commit from one made by leaving the cell.
            m_grid->m_enterCommitted = true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
