// The editors of the report designer's property panel: a form of labelled editors bound to
// values of the template through get/set functions, and a table of rows (columns, fields,
// cells) with add, remove and move buttons. Every change is written at once and reported
// through the `changed` function the designer hands in.
#pragma once

#include "platform/report/reporttemplate.h"

#include <QColor>
#include <QStringList>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <type_traits>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace report::design {

template <typename T> struct Prop
{
    std::function<T()> get;
    std::function<void(const T &)> set;
};

// A property that is a member reached through `ref`. The reference is taken afresh on every
// call, so a property of a box stays right when the template's lists grow.
template <typename Ref> auto member(Ref ref) -> Prop<std::remove_cvref_t<decltype(ref())>>
{
    using T = std::remove_cvref_t<decltype(ref())>;
    return {[ref] { return T(ref()); }, [ref](const T &v) { ref() = v; }};
}

// A colour swatch; a click picks a colour, its menu returns to the default (an invalid colour)
// where one is allowed.
class ColorButton : public QToolButton
{
    Q_OBJECT
public:
    ColorButton(bool allowDefault, const QString &defaultText, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    void choose();
    void pick(const QColor &color);

    QColor m_color;
    QString m_defaultText;
};

// Family, size and style of a font; an empty family or size 0 takes the report's.
class FontEditor : public QWidget
{
    Q_OBJECT
public:
    explicit FontEditor(QWidget *parent = nullptr);
    report::FontSpec font() const;
    void setFont(const report::FontSpec &font);

signals:
    void changed();

private:
    QComboBox *m_family;
    QDoubleSpinBox *m_size;
    QToolButton *m_bold;
    QToolButton *m_italic;
    QToolButton *m_underline;
};

class BorderEditor : public QWidget
{
    Q_OBJECT
public:
    explicit BorderEditor(QWidget *parent = nullptr);
    report::BorderSpec border() const;
    void setBorder(const report::BorderSpec &border);

signals:
    void changed();

private:
    QCheckBox *m_sides[4];
    QDoubleSpinBox *m_width;
    ColorButton *m_color;
};

class PropertyForm : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyForm(std::function<void()> changed, QWidget *parent = nullptr);

    void heading(const QString &text);
    void note(const QString &text);
    void addRow(const QString &label, QWidget *editor);
    void addWide(QWidget *widget);

    QLineEdit *text(const QString &label, const QString &name, Prop<QString> p);
    QDoubleSpinBox *number(const QString &label, const QString &name, Prop<double> p, double min,
                           double max, int decimals = 0, const QString &suffix = {});
    QCheckBox *check(const QString &label, const QString &name, Prop<bool> p);
    // A list of fixed choices; the property is the index into `labels`.
    QComboBox *choice(const QString &label, const QString &name, const QStringList &labels,
                      Prop<int> p);
    // A text with suggestions.
    QComboBox *suggest(const QString &label, const QString &name, const QStringList &options,
                       Prop<QString> p);
    ColorButton *color(const QString &label, const QString &name, Prop<QColor> p,
                       bool allowDefault = true,
                       const QString &defaultText = QStringLiteral("默认"));
    FontEditor *font(const QString &label, const QString &name, Prop<report::FontSpec> p);
    BorderEditor *border(const QString &label, const QString &name, Prop<report::BorderSpec> p);

private:
    QFormLayout *m_layout;
    std::function<void()> m_changed;
};

// One column of a table editor. Values travel as QVariant: text, a number, a bool for Check,
// the shown label for Choice and Suggest, a QColor for Color.
struct TableColumn
{
    enum Kind { Text, Number, Check, Choice, Suggest, Color };
    QString title;
    Kind kind = Text;
    std::function<QStringList()> choices;
    std::function<QVariant(int row)> get;
    std::function<void(int row, const QVariant &value)> set;
    int width = 80;
};

struct TableSpec
{
    QString name; // the table's objectName
    QString stem; // its buttons are Cmd_<stem>Add, Cmd_<stem>Remove, Cmd_<stem>Up, Cmd_<stem>Down
    QString noun; // what a row is, for the buttons' tips
    QList<TableColumn> columns;
    std::function<int()> count;
    std::function<void(int at)> insert;
    std::function<void(int row)> remove;
    std::function<void(int from, int to)> move;
};

// Rows that are the items of a list of the template, reached through `list`: their count,
// removal and moves.
template <typename Ref> void bindRows(TableSpec &spec, Ref list)
{
    spec.count = [list] { return int(list().size()); };
    spec.remove = [list](int row) { list().removeAt(row); };
    spec.move = [list](int from, int to) {
        auto &items = list();
        if (from >= 0 && to >= 0 && from < items.size() && to < items.size()) {
            items.move(from, to);
        }
    };
}

class TableEditor : public QWidget
{
    Q_OBJECT
public:
    TableEditor(TableSpec spec, std::function<void()> changed, QWidget *parent = nullptr);
    QTableWidget *table() const { return m_table; }
    void reload();

private:
    void add();
    void removeCurrent();
    void moveCurrent(int delta);
    void itemChanged(QTableWidgetItem *item);
    void itemDoubleClicked(QTableWidgetItem *item);
    void fillItem(QTableWidgetItem *item, const TableColumn &column, const QVariant &value);
    void select(int row);

    TableSpec m_spec;
    std::function<void()> m_changed;
    QTableWidget *m_table;
    bool m_filling = false;
};

// A file asked with a file dialog run through the dialog seam; empty when it is cancelled.
// `filters` are name filters ("grf Files (*.grf)"), `selected` the one preselected; a save
// dialog adds `defaultSuffix` to a name typed without one. It opens in `folder` when given.
QString askFileName(QWidget *parent, bool save, const QString &title, const QString &objectName,
                    const QStringList &filters, int selected, const QString &defaultSuffix = {},
                    const QString &folder = {});

// A tool button showing its text (tool buttons, unlike push buttons, never answer Enter in a
// dialog).
QToolButton *toolButton(const QString &text, const QString &tip, const QString &name,
                        QWidget *parent);

// The index of `text` in `labels`, 0 when absent.
int labelIndex(const QStringList &labels, const QString &text);

} // namespace report::design
