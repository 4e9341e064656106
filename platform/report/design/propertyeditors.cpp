/*
 * Supplies the widgets with which a template's properties are edited and ties them to the data.
 * Each row maker of PropertyForm loads its widget through the property's get before connecting it,
 * then passes every edit to set and calls the form's changed callback. TableEditor does the same
 * for lists: the rows live behind the functions of its TableSpec, and the table is only a copy
 * refreshed from them. Loading must not look like an edit, so the setters of the composite editors
 * emit nothing and TableEditor raises m_filling while it writes cells.
 */
#include "platform/report/design/propertyeditors.h"

#include "platform/messages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace report::design {
namespace {

// An invalid colour stands for "default" throughout these editors and is drawn as a white square
// with a red stroke, to tell it from a real white.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    if (color.isValid()) {
        // With a pen one pixel wide, a rectangle of size 15 covers pixels 0 to 15 and so fills the
        // 16-pixel icon, outline included.
        painter.setBrush(color);
        painter.drawRect(0, 0, 15, 15);
    } else {
        painter.setBrush(Qt::white);
        painter.drawRect(0, 0, 15, 15);
        painter.setPen(Qt::red);
        painter.drawLine(1, 14, 14, 1);
    }
    return QIcon(pixmap);
}

// Pure red reads "#FF0000"; the HexRgb form leaves out any transparency. An invalid colour gives
// the default text instead.
QString colorText(const QColor &color, const QString &defaultText)
{
    return color.isValid() ? color.name(QColor::HexRgb).toUpper() : defaultText;
}

// The colour dialog; false when it is cancelled.
bool askColor(QColor &color, QWidget *parent)
{
    // An invalid colour cannot be preselected, so the dialog then starts at black.
    QColorDialog dialog(color.isValid() ? color : QColor(Qt::black), parent);
    dialog.setObjectName(QStringLiteral("F_ColorDialog"));
    dialog.setWindowTitle(QStringLiteral("选择颜色"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The caller's colour is written only after acceptance with a valid choice; on false it still
    // holds what was passed in.
    if (msg::exec(&dialog) != QDialog::Accepted || !dialog.selectedColor().isValid()) {
        return false;
    }
    color = dialog.selectedColor();
    return true;
}

// The drop-down editor of the choice and suggestion columns.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    // The choices come as a function that is called each time an editor opens, so the list may
    // change while the table exists.
    ChoiceDelegate(std::function<QStringList()> choices, bool editable, QObject *parent)
        : QStyledItemDelegate(parent), m_choices(std::move(choices)), m_editable(editable)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(m_editable);
        // Calling an empty std::function would throw, so a column without one gets an empty list.
        combo->addItems(m_choices ? m_choices() : QStringList());
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // An editable box takes the stored text even if the list lacks it. A fixed one cannot:
        // findText gives -1, which max turns into 0, so the first choice is shown and is what gets
        // stored when the editor commits.
        if (m_editable) {
            combo->setCurrentText(text);
        } else {
            combo->setCurrentIndex(std::max(0, combo->findText(text)));
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // Writing to the model makes the table emit itemChanged, and through it TableEditor passes
        // the trimmed text on to the column's set.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed(),
                       Qt::EditRole);
    }

private:
    std::function<QStringList()> m_choices;
    bool m_editable;
};

} // namespace

// Returns the chosen path, or an empty string when the dialog is cancelled. `selected` is an index
// into `filters`; one out of range, such as -1, leaves the dialog's own first filter in place.
QString askFileName(QWidget *parent, bool save, const QString &title, const QString &objectName,
                    const QStringList &filters, int selected, const QString &defaultSuffix,
                    const QString &folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (selected >= 0 && selected < filters.size()) {
        dialog.selectNameFilter(filters.at(selected));
    }
    // Qt appends the default suffix only to a typed name that has none, which matters just for
    // saving, since opening asks for an existing file.
    if (save) {
        dialog.setDefaultSuffix(defaultSuffix);
    }
    if (msg::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QToolButton *toolButton(const QString &text, const QString &tip, const QString &name,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The first label is the fallback: among A, B and C, "B" gives 1, while an unknown text gives -1
// from indexOf and so 0. An empty list gives 0 as well.
int labelIndex(const QStringList &labels, const QString &text)
{
    return std::max(0, int(labels.indexOf(text)));
}

// --- ColorButton --------------------------------------------------------------------------

ColorButton::ColorButton(bool allowDefault, const QString &defaultText, QWidget *parent)
    : QToolButton(parent), m_defaultText(defaultText)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMinimumWidth(110);
    connect(this, &QToolButton::clicked, this, &ColorButton::choose);
    // With a default allowed, a click on the button still opens the dialog, while its arrow opens
    // a menu whose second entry picks the invalid colour, meaning "default".
    if (allowDefault) {
        auto *menu = new QMenu(this);
        menu->addAction(QStringLiteral("选择颜色…"), this, &ColorButton::choose);
        menu->addAction(defaultText, this, [this] { pick(QColor()); });
        setMenu(menu);
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    setColor(QColor());
}

// Loads a colour without emitting colorChanged, so forms can fill the button without setting off a
// change.
void ColorButton::setColor(const QColor &color)
{
    m_color = color;
    setIcon(swatch(color));
    setText(colorText(color, m_defaultText));
}

// The path for choices made by the user: the signal is emitted only if the colour differs, so
// confirming the present one reports nothing.
void ColorButton::pick(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    setColor(color);
    emit colorChanged(color);
}

void ColorButton::choose()
{
    // The dialog works on a copy, so that pick can still compare the choice with the present
    // m_color.
    QColor color = m_color;
    if (askColor(color, this)) {
        pick(color);
    }
}

// --- FontEditor ---------------------------------------------------------------------------

FontEditor::FontEditor(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_family = new QComboBox(this);
    m_family->setObjectName(QStringLiteral("Font_Family"));
    // The item's data, not its text, is what font() reads: this first entry shows a label but
    // yields an empty family.
    m_family->addItem(QStringLiteral("默认字体"), QString());
    for (const QString &family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        m_family->addItem(family, family);
    }
    m_family->setMinimumContentsLength(10);
    // The width follows the minimum contents length of 10 characters, not the longest installed
    // font name.
    m_family->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_size = new QDoubleSpinBox(this);
    m_size->setObjectName(QStringLiteral("Font_Size"));
    m_size->setRange(0, 200);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    // A spin box shows this text at its minimum, so a size of 0 reads as the default while font()
    // still returns 0.
    m_size->setSpecialValueText(QStringLiteral("默认"));
    m_size->setToolTip(QStringLiteral("字号（磅）"));
    const auto style = [this](const QString &text, const QString &tip, const QString &name) {
        QToolButton *b = toolButton(text, tip, name, this);
        b->setCheckable(true);
        return b;
    };
    m_bold = style(QStringLiteral("B"), QStringLiteral("粗体"), QStringLiteral("Font_Bold"));
    m_italic = style(QStringLiteral("I"), QStringLiteral("斜体"), QStringLiteral("Font_Italic"));
    m_underline =
        style(QStringLiteral("U"), QStringLiteral("下划线"), QStringLiteral("Font_Underline"));
    QFont f = m_bold->font();
    f.setBold(true);
    m_bold->setFont(f);
    f = m_italic->font();
    f.setItalic(true);
    m_italic->setFont(f);
    f = m_underline->font();
    f.setUnderline(true);
    m_underline->setFont(f);
    row->addWidget(m_family, 1);
    row->addWidget(m_size);
    row->addWidget(m_bold);
    row->addWidget(m_italic);
    row->addWidget(m_underline);

    // The controls' signals are chained straight to changed, which carries no value; a listener
    // calls font() to get the whole specification.
    connect(m_family, &QComboBox::currentIndexChanged, this, &FontEditor::changed);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &FontEditor::changed);
    for (QToolButton *b : {m_bold, m_italic, m_underline}) {
        connect(b, &QToolButton::toggled, this, &FontEditor::changed);
    }
}

report::FontSpec FontEditor::font() const
{
    report::FontSpec f;
    f.family = m_family->currentData().toString();
    f.size = m_size->value();
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    f.underline = m_underline->isChecked();
    return f;
}

void FontEditor::setFont(const report::FontSpec &f)
{
    // The blockers last until the function returns. Without them each control set below would emit
    // changed while the others still held the previous font, and a listener calling font() would
    // store that mixture.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_family), QSignalBlocker(m_size),
                                       QSignalBlocker(m_bold), QSignalBlocker(m_italic),
                                       QSignalBlocker(m_underline)};
    // A family missing from the list, for instance one not installed here, is added at the end and
    // selected. Otherwise loading the font would lose its name, and the next edit of size or style
    // would write another family back.
    int i = m_family->findData(f.family);
    if (i < 0) {
        m_family->addItem(f.family, f.family);
        i = m_family->count() - 1;
    }
    m_family->setCurrentIndex(i);
    m_size->setValue(f.size);
    m_bold->setChecked(f.bold);
    m_italic->setChecked(f.italic);
    m_underline->setChecked(f.underline);
}

// --- BorderEditor -------------------------------------------------------------------------

BorderEditor::BorderEditor(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Left, top, right, bottom: border() and setBorder() rely on this order when they index
    // m_sides, so all three places have to change together.
    const char *const labels[] = {"左", "上", "右", "下"};
    const char *const names[] = {"Border_Left", "Border_Top", "Border_Right", "Border_Bottom"};
    for (int i = 0; i < 4; ++i) {
        m_sides[i] = new QCheckBox(QString::fromUtf8(labels[i]), this);
        m_sides[i]->setObjectName(QLatin1String(names[i]));
        row->addWidget(m_sides[i]);
        connect(m_sides[i], &QCheckBox::toggled, this, &BorderEditor::changed);
    }
    m_width = new QDoubleSpinBox(this);
    m_width->setObjectName(QStringLiteral("Border_Width"));
    // A width below 0.5 or above 10 is clamped on loading, and border() then returns the clamped
    // value.
    m_width->setRange(0.5, 10);
    m_width->setSingleStep(0.5);
    m_width->setDecimals(1);
    m_width->setToolTip(QStringLiteral("线宽"));
    // No default is offered for a border colour, and as the button shows only its icon, it needs
    // no default text.
    m_color = new ColorButton(false, QString(), this);
    m_color->setObjectName(QStringLiteral("Border_Color"));
    m_color->setMinimumWidth(0);
    m_color->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_color->setToolTip(QStringLiteral("边框颜色"));
    row->addWidget(m_width);
    row->addWidget(m_color);
    row->addStretch();
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &BorderEditor::changed);
    connect(m_color, &ColorButton::colorChanged, this, &BorderEditor::changed);
}

report::BorderSpec BorderEditor::border() const
{
    report::BorderSpec b;
    b.left = m_sides[0]->isChecked();
    b.top = m_sides[1]->isChecked();
    b.right = m_sides[2]->isChecked();
    b.bottom = m_sides[3]->isChecked();
    b.width = m_width->value();
    b.color = m_color->color();
    return b;
}

void BorderEditor::setBorder(const report::BorderSpec &b)
{
    const bool sides[] = {b.left, b.top, b.right, b.bottom};
    for (int i = 0; i < 4; ++i) {
        // Each box is silenced just while it is set; together with the blocker on the width, this
        // keeps loading a border from emitting changed.
        const QSignalBlocker blocker(m_sides[i]);
        m_sides[i]->setChecked(sides[i]);
    }
    const QSignalBlocker blocker(m_width);
    m_width->setValue(b.width);
    // No blocker is needed here, because setColor does not emit colorChanged.
    m_color->setColor(b.color);
}

// --- PropertyForm -------------------------------------------------------------------------

PropertyForm::PropertyForm(std::function<void()> changed, QWidget *parent)
    : QWidget(parent), m_layout(new QFormLayout(this)), m_changed(std::move(changed))
{
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void PropertyForm::heading(const QString &text)
{
    auto *label = new QLabel(text, this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    // Headings after the first get 10 pixels of space above them to set their group apart; one
    // that opens the form gets none.
    label->setContentsMargins(0, m_layout->rowCount() > 0 ? 10 : 0, 0, 2);
    m_layout->addRow(label);
}

void PropertyForm::note(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #666666;"));
    m_layout->addRow(label);
}

void PropertyForm::addRow(const QString &label, QWidget *editor)
{
    m_layout->addRow(label, editor);
}

// A row without a label spans both columns of the form.
void PropertyForm::addWide(QWidget *widget)
{
    m_layout->addRow(widget);
}

// The starting text goes in before the signal is connected, so building the row reports no change.
// The lambda keeps its own copy of the property, whose functions must therefore stay valid as long
// as the form. The value is stored before m_changed runs, so the callback sees the new one; the
// other row makers keep this order too.
QLineEdit *PropertyForm::text(const QString &label, const QString &name, Prop<QString> p)
{
    auto *edit = new QLineEdit(p.get(), this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textChanged, this, [this, p](const QString &text) {
        p.set(text);
        m_changed();
    });
    addRow(label, edit);
    return edit;
}

QDoubleSpinBox *PropertyForm::number(const QString &label, const QString &name, Prop<double> p,
                                     double min, double max, int decimals, const QString &suffix)
{
    auto *spin = new QDoubleSpinBox(this);
    spin->setObjectName(name);
    // Range and decimals must come before the value, since setValue clamps and rounds to the
    // limits then in force. Under a new spin box's own maximum of 99.99, a value of 210 would be
    // cut to 99.99.
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    spin->setValue(p.get());
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, p](double v) {
        p.set(v);
        m_changed();
    });
    addRow(label, spin);
    return spin;
}

QCheckBox *PropertyForm::check(const QString &label, const QString &name, Prop<bool> p)
{
    // The caption belongs to the box itself, so a click on it toggles too; the label column of the
    // row stays empty.
    auto *box = new QCheckBox(label, this);
    box->setObjectName(name);
    box->setChecked(p.get());
    connect(box, &QCheckBox::toggled, this, [this, p](bool on) {
        p.set(on);
        m_changed();
    });
    addRow(QString(), box);
    return box;
}

// The property is the position in `labels`, so the order of the labels must agree with the numbers
// that get and set use.
QComboBox *PropertyForm::choice(const QString &label, const QString &name,
                                const QStringList &labels, Prop<int> p)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->addItems(labels);
    combo->setCurrentIndex(p.get());
    connect(combo, &QComboBox::currentIndexChanged, this, [this, p](int i) {
        // A combo box reports -1 when nothing is selected, which is no position in the labels and
        // so is not stored.
        if (i >= 0) {
            p.set(i);
            m_changed();
        }
    });
    addRow(label, combo);
    return combo;
}

QComboBox *PropertyForm::suggest(const QString &label, const QString &name,
                                 const QStringList &options, Prop<QString> p)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Text typed by the user becomes the value but does not join the list of suggestions.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(options);
    combo->setCurrentText(p.get());
    // currentTextChanged covers both typing and picking from the list. The value is stored without
    // outer spaces, while the box keeps showing them as typed.
    connect(combo, &QComboBox::currentTextChanged, this, [this, p](const QString &text) {
        p.set(text.trimmed());
        m_changed();
    });
    addRow(label, combo);
    return combo;
}

ColorButton *PropertyForm::color(const QString &label, const QString &name, Prop<QColor> p,
                                 bool allowDefault, const QString &defaultText)
{
    auto *button = new ColorButton(allowDefault, defaultText, this);
    button->setObjectName(name);
    button->setColor(p.get());
    // If a default is allowed, the colour passed to set may be invalid, so the property has to
    // accept that as "default".
    connect(button, &ColorButton::colorChanged, this, [this, p](const QColor &c) {
        p.set(c);
        m_changed();
    });
    addRow(label, button);
    return button;
}

FontEditor *PropertyForm::font(const QString &label, const QString &name, Prop<report::FontSpec> p)
{
    auto *editor = new FontEditor(this);
    editor->setObjectName(name);
    editor->setFont(p.get());
    // changed carries no value, so the editor is captured and asked for its whole font at each
    // change.
    connect(editor, &FontEditor::changed, this, [this, p, editor] {
        p.set(editor->font());
        m_changed();
    });
    addRow(label, editor);
    return editor;
}

BorderEditor *PropertyForm::border(const QString &label, const QString &name,
                                   Prop<report::BorderSpec> p)
{
    auto *editor = new BorderEditor(this);
    editor->setObjectName(name);
    editor->setBorder(p.get());
    // As with the font, any change of a side, the width or the colour stores the complete border
    // anew.
    connect(editor, &BorderEditor::changed, this, [this, p, editor] {
        p.set(editor->border());
        m_changed();
    });
    addRow(label, editor);
    return editor;
}

// --- TableEditor --------------------------------------------------------------------------

TableEditor::TableEditor(TableSpec spec, std::function<void()> changed, QWidget *parent)
    : QWidget(parent), m_spec(std::move(spec)), m_changed(std::move(changed)),
      m_table(new QTableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    // The spec's stem sets the buttons' object names: a stem of "Row" would give "Cmd_RowAdd",
    // "Cmd_RowRemove", "Cmd_RowUp" and "Cmd_RowDown".
    const QString stem = QStringLiteral("Cmd_") + m_spec.stem;
    QToolButton *add = toolButton(QStringLiteral("添加"), QStringLiteral("添加") + m_spec.noun,
                                  stem + QStringLiteral("Add"), this);
    QToolButton *remove =
        toolButton(QStringLiteral("删除"), QStringLiteral("删除选中的") + m_spec.noun,
                   stem + QStringLiteral("Remove"), this);
    QToolButton *up = toolButton(QStringLiteral("上移"), QStringLiteral("前移选中的") + m_spec.noun,
                                 stem + QStringLiteral("Up"), this);
    QToolButton *down =
        toolButton(QStringLiteral("下移"), QStringLiteral("后移选中的") + m_spec.noun,
                   stem + QStringLiteral("Down"), this);
    for (QToolButton *b : {add, remove, up, down}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_table);

    m_table->setObjectName(m_spec.name);
    m_table->setColumnCount(int(m_spec.columns.size()));
    QStringList titles;
    for (int c = 0; c < m_spec.columns.size(); ++c) {
        const TableColumn &column = m_spec.columns.at(c);
        titles << column.title;
        // Choice and Suggest columns share one delegate class, and only Suggest accepts text
        // outside the list. The table is made the delegate's parent because a view does not take
        // ownership of its delegates.
        if (column.kind == TableColumn::Choice || column.kind == TableColumn::Suggest) {
            m_table->setItemDelegateForColumn(
                c,
                new ChoiceDelegate(column.choices, column.kind == TableColumn::Suggest, m_table));
        }
    }
    m_table->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < m_spec.columns.size(); ++c) {
        m_table->setColumnWidth(c, m_spec.columns.at(c).width);
    }
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since the buttons act on the table's current row alone.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setMinimumHeight(150);

    connect(add, &QToolButton::clicked, this, &TableEditor::add);
    connect(remove, &QToolButton::clicked, this, &TableEditor::removeCurrent);
    connect(up, &QToolButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QToolButton::clicked, this, [this] { moveCurrent(1); });
    connect(m_table, &QTableWidget::itemChanged, this, &TableEditor::itemChanged);
    connect(m_table, &QTableWidget::itemDoubleClicked, this, &TableEditor::itemDoubleClicked);
    // The first fill runs with itemChanged already connected; reload's m_filling flag keeps it
    // from being taken for edits.
    reload();
}

void TableEditor::fillItem(QTableWidgetItem *item, const TableColumn &column, const QVariant &value)
{
    switch (column.kind) {
    case TableColumn::Check:
        // Without the editable flag no text editor opens in the cell; it changes only through its
        // check box.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
        break;
    case TableColumn::Color: {
        const QColor color = value.value<QColor>();
        // Not editable as text either: a double click opens the colour dialog through
        // itemDoubleClicked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setText(colorText(color, QStringLiteral("默认")));
        item->setIcon(swatch(color));
        item->setToolTip(QStringLiteral("双击选择颜色"));
        break;
    }
    case TableColumn::Number:
        // Stored as a variant rather than text, so the value keeps its numeric type; Qt's standard
        // delegate chooses the cell's editor by that type, and itemChanged reads a number back.
        item->setData(Qt::EditRole, value);
        break;
    default:
        item->setText(value.toString());
        break;
    }
}

// Rebuilds every cell from the spec, which holds the real data. The table takes ownership of the
// new items and deletes those they replace. The current row is not set here, so callers that move
// or add rows call select afterwards.
void TableEditor::reload()
{
    m_filling = true;
    const int rows = m_spec.count();
    m_table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m_spec.columns.size(); ++c) {
            const TableColumn &column = m_spec.columns.at(c);
            auto *item = new QTableWidgetItem;
            fillItem(item, column, column.get(r));
            m_table->setItem(r, c, item);
        }
    }
    m_filling = false;
}

void TableEditor::select(int row)
{
    // A row out of range is ignored, which covers the -1 that removeCurrent passes once the table
    // is empty. The current column is kept, or becomes 0 if there was none.
    if (row >= 0 && row < m_table->rowCount()) {
        m_table->setCurrentCell(row, std::max(0, m_table->currentColumn()));
    }
}

void TableEditor::add()
{
    // The new row goes below the current one, or at the end when there is none: with row 1 current
    // it becomes row 2. The data changes first, then the table is refilled, and the callback comes
    // last, when both agree.
    const int at = m_table->currentRow() >= 0 ? m_table->currentRow() + 1 : m_table->rowCount();
    m_spec.insert(at);
    reload();
    select(at);
    m_changed();
}

void TableEditor::removeCurrent()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        return;
    }
    m_spec.remove(row);
    reload();
    // The row that moved up into the gap is selected, or the new last one: after removing row 2 of
    // three, min(2, 1) gives 1. Removing the only row gives -1, which select ignores.
    select(std::min(row, m_table->rowCount() - 1));
    m_changed();
}

void TableEditor::moveCurrent(int delta)
{
    const int row = m_table->currentRow();
    const int to = row + delta;
    // Moving the first row up or the last one down does nothing and reports no change.
    if (row < 0 || to < 0 || to >= m_table->rowCount()) {
        return;
    }
    m_spec.move(row, to);
    reload();
    select(to);
    m_changed();
}

void TableEditor::itemChanged(QTableWidgetItem *item)
{
    // Cells written by the code itself also raise this signal; without the guard, refilling the
    // row below would call this method again from within itself.
    if (m_filling) {
        return;
    }
    const int row = item->row();
    const int col = item->column();
    const TableColumn &column = m_spec.columns.at(col);
    QVariant value;
    switch (column.kind) {
    case TableColumn::Check:
        value = item->checkState() == Qt::Checked;
        break;
    case TableColumn::Color:
        // Colours are stored by itemDoubleClicked, so a change of such a cell's text or icon holds
        // nothing to save.
        return;
    case TableColumn::Number:
        value = item->data(Qt::EditRole);
        break;
    default:
        value = item->text();
        break;
    }
    column.set(row, value);
    // Show what was kept: a choice not in the list falls back, a width is rounded.
    m_filling = true;
    // The whole row is read back, not just the edited cell, so that a setter which also alters
    // other values of the row has its effect shown.
    for (int c = 0; c < m_spec.columns.size(); ++c) {
        if (QTableWidgetItem *cell = m_table->item(row, c)) {
            fillItem(cell, m_spec.columns.at(c), m_spec.columns.at(c).get(row));
        }
    }
    m_filling = false;
    m_changed();
}

void TableEditor::itemDoubleClicked(QTableWidgetItem *item)
{
    const TableColumn &column = m_spec.columns.at(item->column());
    if (column.kind != TableColumn::Color) {
        return;
    }
    // The colour is read from the data, because the cell holds only its text and icon.
    QColor color = column.get(item->row()).value<QColor>();
    if (!askColor(color, this)) {
        return;
    }
    column.set(item->row(), color);
    // The cell is refilled from get to show what the setter kept, under the flag so that
    // itemChanged stays out of it. The callback then runs once for the accepted dialog, even if
    // the same colour was chosen again.
    m_filling = true;
    fillItem(item, column, column.get(item->row()));
    m_filling = false;
    m_changed();
}

} // namespace report::design
