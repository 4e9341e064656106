/*
 * Edits a working copy of a report template, m_template, shown three ways: a tree of its parts, a
 * property page for the selected part and a preview. reload() copies the template in and post()
 * hands it back. Each tree item carries a Node, and selecting one sets m_node and builds the page
 * for it; the page's editors write straight into m_template and report to touched(), which starts
 * the delayed preview. Pages and items know boxes and groups by their position, so a command that
 * adds, removes or moves one rebuilds the tree, selects again and then calls touched().
 */
#include "platform/report/design/templatedesigner.h"

#include "platform/messages.h"
#include "platform/report/design/designpreview.h"
#include "platform/report/design/propertyeditors.h"
#include "platform/report/report.h"
#include "platform/report/values.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

using report::BoxKind;
using report::FieldType;

namespace report::design {
namespace {

// Indexed by int(BoxKind), as are BoxKindStems below, so the entries have to stay in the enum's
// order. The kind combo box, the add menu and the casts back to BoxKind rely on it.
const QStringList BoxKindLabels{"文本", "字段", "参数", "系统变量",
                                "统计", "线条", "图片", "子报表"};
const char *const BoxKindStems[] = {"Text",    "Field", "Parameter", "System",
                                    "Summary", "Line",  "Picture",   "SubReport"};
// Cells may have the first five kinds, so the cell table offers that many labels from the front of
// the list; boxPage() uses the same limit to tell which boxes show text.
constexpr int CellKindCount = 5; // a cell of a group or total row is text to summary
const QStringList FunctionLabels{"合计", "计数", "平均", "最小", "最大"};
const QStringList FieldTypeLabels{"文本", "整数", "小数", "是否", "日期时间"};
// Runs parallel to FieldTypeLabels by position, not by enum value; fieldTypeIndex() searches it
// one way and labelIndex() gives the position for the other.
const FieldType FieldTypes[] = {FieldType::Text, FieldType::Integer, FieldType::Float,
                                FieldType::Boolean, FieldType::DateTime};
const QStringList SystemVariables{"PageNumber", "PageCount",   "Date", "DateTime",
                                  "Time",       "RecordCount", "Title"};
const QStringList SystemVariableLabels{"页码", "总页数", "日期", "日期时间",
                                       "时间", "记录数", "标题"};
// These names are stored in the template, PaperLabels are shown; both share their index with
// PaperSizes. The custom entry has to stay last, because reportPage() takes the last index for it.
const QStringList PaperNames{"A3", "A4", "A5", "B5", "Letter", "Legal", "Custom"};
const QSizeF PaperSizes[] = {{297, 420},     {210, 297},     {148, 210}, {176, 250},
                             {215.9, 279.4}, {215.9, 355.6}, {210, 297}}; // millimetres
const QStringList PaperLabels{"A3", "A4", "A5", "B5", "Letter", "Legal", "自定义"};
const QStringList HorizontalLabels{"左", "中", "右"};
// A cell of a group or total row may follow its column's alignment.
const QStringList CellAlignmentLabels{"随列", "左", "中", "右"};
const Qt::Alignment HorizontalFlags[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const QStringList VerticalLabels{"上", "中", "下"};
const Qt::Alignment VerticalFlags[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
const QStringList Formats{"",     "0",  "0.00",       "###0.00",          "#,##0.00",
                          "0.##", "0%", "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "HH:mm",
                          "是;否"};
// Indexed by SectionId, like the texts in sectionPage(); TopSections and BottomSections hold the
// order of the tree, which differs.
const char *const SectionLabels[] = {"报表头", "页眉", "页脚", "报表尾"};
// The sections in the order they come down a page.
const TemplateDesigner::SectionId TopSections[] = {TemplateDesigner::PageHeader,
                                                   TemplateDesigner::ReportHeader};
const TemplateDesigner::SectionId BottomSections[] = {TemplateDesigner::ReportFooter,
                                                      TemplateDesigner::PageFooter};

// A Node is stored in its tree item as three numbers under these roles; nodeItem() writes them and
// nodeOf() reads them.
constexpr int KindRole = Qt::UserRole;
constexpr int SectionRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;

// Left, and an alignment with no horizontal flag, both give 0. Callers that must tell them apart
// test the mask first, as the cell table does.
int horizontalIndex(Qt::Alignment a)
{
    return a & Qt::AlignHCenter ? 1 : (a & Qt::AlignRight ? 2 : 0);
}

// Centre is the fallback here: an alignment without a vertical flag gives 1, unlike
// horizontalIndex(), which falls back to the first entry.
int verticalIndex(Qt::Alignment a)
{
    return a & Qt::AlignTop ? 0 : (a & Qt::AlignBottom ? 2 : 1);
}

// Clears the horizontal bits and sets one, leaving the vertical ones alone: right and vertically
// centred with i = 0 becomes left and vertically centred. The clamp keeps an index of -1 or 3
// inside the table.
Qt::Alignment withHorizontal(Qt::Alignment a, int i)
{
    return (a & ~Qt::AlignHorizontal_Mask) | HorizontalFlags[std::clamp(i, 0, 2)];
}

Qt::Alignment withVertical(Qt::Alignment a, int i)
{
    return (a & ~Qt::AlignVertical_Mask) | VerticalFlags[std::clamp(i, 0, 2)];
}

int fieldTypeIndex(FieldType type)
{
    const auto *it = std::find(std::begin(FieldTypes), std::end(FieldTypes), type);
    return it == std::end(FieldTypes) ? 0 : int(it - std::begin(FieldTypes));
}

TemplateDesigner::Node nodeOf(const QTreeWidgetItem *item)
{
    TemplateDesigner::Node n;
    if (item) {
        n.kind = TemplateDesigner::Node::Kind(item->data(0, KindRole).toInt());
        n.section = item->data(0, SectionRole).toInt();
        n.index = item->data(0, IndexRole).toInt();
    }
    return n;
}

// The item is created without a parent; the caller has to add it to the tree or to another item,
// which then owns it.
QTreeWidgetItem *nodeItem(const TemplateDesigner::Node &n, const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KindRole, int(n.kind));
    item->setData(0, SectionRole, n.section);
    item->setData(0, IndexRole, n.index);
    return item;
}

} // namespace

TemplateDesigner::TemplateDesigner(QWidget *parent)
    : QWidget(parent), m_previewTimer(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_toolRow = new QHBoxLayout;
    m_addBox = toolButton(QStringLiteral("添加框"), QStringLiteral("在选中的节中添加一个框"),
                          QStringLiteral("Cmd_AddBox"), this);
    auto *addMenu = new QMenu(m_addBox);
    for (int k = 0; k < BoxKindLabels.size(); ++k) {
        // k is captured by value, since the action fires long after the loop has ended; it is
        // turned back into the kind by its position.
        QAction *a = addMenu->addAction(BoxKindLabels.at(k) + QStringLiteral("框"), this,
                                        [this, k] { addBox(BoxKind(k)); });
        a->setObjectName(QStringLiteral("Act_AddBox_") + QLatin1String(BoxKindStems[k]));
    }
    m_addBox->setMenu(addMenu);
    m_addBox->setPopupMode(QToolButton::InstantPopup);
    m_copy = toolButton(QStringLiteral("复制框"), QStringLiteral("复制选中的框"),
                        QStringLiteral("Cmd_CopyBox"), this);
    auto *addGroupButton =
        toolButton(QStringLiteral("添加分组"), QStringLiteral("给明细表格添加一个分组"),
                   QStringLiteral("Cmd_AddGroup"), this);
    m_delete = toolButton(QStringLiteral("删除"), QStringLiteral("删除选中的框或分组"),
                          QStringLiteral("Cmd_Delete"), this);
    m_up = toolButton(QStringLiteral("上移"), QStringLiteral("选中的框或分组前移一位"),
                      QStringLiteral("Cmd_MoveUp"), this);
    m_down = toolButton(QStringLiteral("下移"), QStringLiteral("选中的框或分组后移一位"),
                        QStringLiteral("Cmd_MoveDown"), this);
    for (QToolButton *b : {m_addBox, m_copy, addGroupButton, m_delete, m_up, m_down}) {
        m_toolRow->addWidget(b);
    }
    m_toolRow->addStretch();
    layout->addLayout(m_toolRow);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("DesignerSplitter"));
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("TemplateTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(160);
    m_panel = new QScrollArea(splitter);
    m_panel->setObjectName(QStringLiteral("PropertyPanel"));
    m_panel->setWidgetResizable(true);
    m_panel->setMinimumWidth(380);
    m_preview = new DesignPreview(splitter);
    m_preview->setMinimumWidth(300);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_panel);
    splitter->addWidget(m_preview);
    // Extra width goes to the preview: the tree and the page have stretch 0 and keep their widths
    // when the window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 0);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({210, 560, 600});
    layout->addWidget(splitter, 1);

    // Each start() restarts the 300 ms, so a run of quick edits is drawn once, after the last of
    // them.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(300);
    connect(m_previewTimer, &QTimer::timeout, this, &TemplateDesigner::refreshPreview);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            &TemplateDesigner::treeSelectionChanged);
    connect(m_copy, &QToolButton::clicked, this, &TemplateDesigner::copyBox);
    connect(addGroupButton, &QToolButton::clicked, this, &TemplateDesigner::addGroup);
    connect(m_delete, &QToolButton::clicked, this, &TemplateDesigner::deleteSelected);
    connect(m_up, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { moveSelected(1); });
    // The widget context limits the key to when the tree has the focus. With a wider one, Delete
    // typed in an editor of the page could remove the box being edited.
    auto *del = new QShortcut(QKeySequence::Delete, m_tree, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TemplateDesigner::deleteSelected);

    // Gives the tree, page and preview their first content. setReport() does not refresh them, so
    // the owner calls reload() again once its report is loaded.
    reload();
}

TemplateDesigner::~TemplateDesigner() = default;

// Stores the pointer and nothing else: what is on screen stays until reload() is called. The
// report has to outlive its use in reload() and post().
void TemplateDesigner::setReport(report::Report *report)
{
    m_report = report;
}

// Replaces the working copy with the report's template, or with a default one when there is no
// report, so edits not yet posted are gone. A template without columns opens on the report page,
// another on the detail grid. The tree is built before select(), which searches it, and the
// preview is drawn at once instead of after the timer.
void TemplateDesigner::reload()
{
    m_template = m_report ? m_report->reportTemplate() : report::ReportTemplate();
    m_modified = false;
    m_node = Node{m_template.grid.columns.isEmpty() ? Node::Report : Node::Grid};
    buildTree();
    select(m_node);
    refreshPreview();
}

// Hands the working copy to the report in memory; writing a file is up to the caller. Editing can
// go on afterwards, since m_template keeps its content.
void TemplateDesigner::post()
{
    if (m_report) {
        m_report->setReportTemplate(m_template);
    }
    m_modified = false;
}

void TemplateDesigner::setLeadingWidget(QWidget *widget)
{
    m_toolRow->insertWidget(0, widget);
}

void TemplateDesigner::refreshPreview()
{
    // Cancels a pending timed refresh, which would draw the same template a second time.
    m_previewTimer->stop();
    m_preview->showTemplate(m_template);
}

// Gives access to the section itself, not a copy. A value that names no other section, such as the
// -1 of a group node, falls to the report header.
report::Section &TemplateDesigner::sectionRef(int section)
{
    switch (section) {
    case PageHeader:
        return m_template.pageHeader;
    case PageFooter:
        return m_template.pageFooter;
    case ReportFooter:
        return m_template.reportFooter;
    default:
        return m_template.reportHeader;
    }
}

// The index has to lie inside the section's list; it is not checked. The reference lasts until the
// list changes, so editors call this again for each access instead of keeping it.
report::Box &TemplateDesigner::boxRef(int section, int index)
{
    return sectionRef(section).boxes[index];
}

// --- tree ---------------------------------------------------------------------------------

namespace {

QString boxLabel(const report::Box &b)
{
    // A text box goes by what it prints; the others by their name.
    QString name = b.name.isEmpty() ? QStringLiteral("（未命名）") : b.name;
    // Line breaks and runs of spaces are folded into single spaces. Up to 16 characters are shown
    // whole; 17 or more are cut to 15 and an ellipsis, which again makes 16.
    if (b.kind == BoxKind::Text && !b.text.trimmed().isEmpty()) {
        const QString text = b.text.simplified();
        name = text.size() > 16 ? text.left(15) + QStringLiteral("…") : text;
    }
    return name + QStringLiteral("（") + BoxKindLabels.value(int(b.kind)) + QStringLiteral("）");
}

QString groupLabel(const report::Group &g, int i)
{
    return QStringLiteral("分组 %1：%2").arg(i + 1).arg(g.byField);
}

} // namespace

void TemplateDesigner::buildTree()
{
    // Clearing and filling the tree can change its current item. The flag makes
    // treeSelectionChanged() ignore that, so no page is built for a node of the old tree. No
    // selection is restored here: callers follow with select().
    m_building = true;
    m_tree->clear();
    m_tree->addTopLevelItem(nodeItem(Node{Node::Report}, QStringLiteral("报表与页面")));
    const auto addSection = [this](SectionId s) {
        QTreeWidgetItem *item =
            nodeItem(Node{Node::Section, s}, QString::fromUtf8(SectionLabels[s]));
        const QList<report::Box> &boxes = sectionRef(s).boxes;
        // The number stored in each box node is its place in the section's list, so these nodes go
        // stale when boxes are added, removed or moved.
        for (int i = 0; i < boxes.size(); ++i) {
            item->addChild(nodeItem(Node{Node::Box, s, i}, boxLabel(boxes.at(i))));
        }
        m_tree->addTopLevelItem(item);
    };
    for (SectionId s : TopSections) {
        addSection(s);
    }
    QTreeWidgetItem *grid = nodeItem(Node{Node::Grid}, QStringLiteral("明细表格"));
    for (int i = 0; i < m_template.grid.groups.size(); ++i) {
        // Groups have no section; the -1 has to match the node that addGroup() passes to select(),
        // which finds items by comparing nodes.
        grid->addChild(
            nodeItem(Node{Node::Group, -1, i}, groupLabel(m_template.grid.groups[i], i)));
    }
    grid->addChild(nodeItem(Node{Node::Total}, QStringLiteral("合计行")));
    m_tree->addTopLevelItem(grid);
    for (SectionId s : BottomSections) {
        addSection(s);
    }
    m_tree->expandAll();
    m_building = false;
}

void TemplateDesigner::updateTreeLabels()
{
    // Changes texts only, so the selection and the open page survive and it can run during typing.
    // The bounds checks skip an item whose box or group is no longer in the lists.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const Node n = nodeOf(*it);
        if (n.kind == Node::Box && n.index < sectionRef(n.section).boxes.size()) {
            (*it)->setText(0, boxLabel(boxRef(n.section, n.index)));
        } else if (n.kind == Node::Group && n.index < m_template.grid.groups.size()) {
            (*it)->setText(0, groupLabel(m_template.grid.groups[n.index], n.index));
        }
    }
}

// Makes the item with this node current, and the page follows through treeSelectionChanged(). A
// node the tree does not hold falls back to the first item, the report page.
void TemplateDesigner::select(const Node &node)
{
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it && !found; ++it) {
        if (nodeOf(*it) == node) {
            found = *it;
        }
    }
    if (!found) {
        found = m_tree->topLevelItem(0);
    }
    // setCurrentItem() on the item that is already current emits no signal, so the page would keep
    // its old content without the direct call.
    if (m_tree->currentItem() == found) {
        treeSelectionChanged(); // the same item after a rebuild: show its page afresh
    } else {
        m_tree->setCurrentItem(found);
    }
}

void TemplateDesigner::treeSelectionChanged()
{
    if (m_building || !m_tree->currentItem()) {
        return;
    }
    m_node = nodeOf(m_tree->currentItem());
    showProperties();
    updateActions();
}

// The report, the sections, the grid and the total row are fixed parts, so nothing can be copied,
// deleted or moved there. This governs the buttons; the Delete shortcut still reaches
// deleteSelected(), which checks the kind itself.
void TemplateDesigner::updateActions()
{
    const bool box = m_node.kind == Node::Box;
    const bool movable = box || m_node.kind == Node::Group;
    m_copy->setEnabled(box);
    m_delete->setEnabled(movable);
    m_up->setEnabled(movable);
    m_down->setEnabled(movable);
}

// Called after a change to m_template. It updates the labels at once, because a name or text may
// be part of them, and restarts the preview timer; it does not rebuild the page, so the editor in
// use keeps its focus and cursor.
void TemplateDesigner::touched()
{
    m_modified = true;
    updateTreeLabels();
    m_previewTimer->start();
    emit edited();
}

// --- property pages -----------------------------------------------------------------------

void TemplateDesigner::showProperties()
{
    // Editors bound through the form report to touched() by this function; the tables and the
    // picture buttons call it on their own.
    auto *form = new PropertyForm([this] { touched(); });
    form->setObjectName(QStringLiteral("PropertyForm"));
    switch (m_node.kind) {
    case Node::Report:
        reportPage(form);
        break;
    case Node::Section:
        sectionPage(form);
        break;
    case Node::Box:
        boxPage(form);
        break;
    case Node::Grid:
        gridPage(form);
        break;
    case Node::Group:
        groupPage(form);
        break;
    case Node::Total:
        totalPage(form);
        break;
    }
    // The old page may be the one whose editor asked for this: delete it once it has returned.
    if (QWidget *old = m_panel->takeWidget()) {
        // takeWidget() hands the old page over first, because setWidget() deletes at once the
        // widget it replaces.
        old->hide();
        old->deleteLater();
    }
    m_panel->setWidget(form);
}

void TemplateDesigner::showPropertiesLater()
{
    // A zero timer runs once control is back in the event loop, when the editor that asked has
    // finished its own handler. With `this` as context the call is dropped if the designer is
    // gone. It shows whatever m_node is by then, and the labels are updated since a box's label
    // names its kind.
    QTimer::singleShot(0, this, [this] {
        updateTreeLabels();
        showProperties();
    });
}

void TemplateDesigner::reportPage(PropertyForm *form)
{
    // The lambdas below refer to m_template itself, a member that stays in place while its content
    // is replaced, so they hold for the life of the page.
    report::ReportTemplate &t = m_template;
    form->heading(QStringLiteral("报表"));
    form->text(QStringLiteral("标题"), QStringLiteral("Report_Title"),
               member([&t]() -> QString & { return t.title; }));
    form->font(QStringLiteral("报表字体"), QStringLiteral("Report_Font"),
               member([&t]() -> report::FontSpec & { return t.font; }));

    form->heading(QStringLiteral("页面设置"));
    const auto paperIndex = [&t] {
        const int i = report::indexOfName(PaperNames, t.page.paper);
        return i < 0 ? 1 : i; // an unknown paper prints on A4
    };
    const int custom = int(PaperNames.size()) - 1;
    QComboBox *paper =
        form->choice(QStringLiteral("纸张"), QStringLiteral("Page_Paper"), PaperLabels,
                     {paperIndex, [&t, paperIndex, custom](const int &i) {
                          // A custom paper starts from the size of the paper it replaces.
                          if (i == custom && t.page.size.isEmpty()) {
                              // Taken before the paper name changes, as paperIndex() reads the old
                              // one. Going from A5 to custom gives index 2 and 148 by 210 mm; a
                              // custom size kept from earlier is not touched, since it is not
                              // empty.
                              t.page.size = PaperSizes[paperIndex()];
                          }
                          t.page.paper = PaperNames.value(i, QStringLiteral("A4"));
                      }});
    QDoubleSpinBox *width = form->number(
        QStringLiteral("纸宽"), QStringLiteral("Page_Width"),
        {[&t] { return t.page.size.width(); }, [&t](const double &v) { t.page.size.setWidth(v); }},
        0, 2000, 1, QStringLiteral(" 毫米"));
    QDoubleSpinBox *height = form->number(QStringLiteral("纸高"), QStringLiteral("Page_Height"),
                                          {[&t] { return t.page.size.height(); },
                                           [&t](const double &v) { t.page.size.setHeight(v); }},
                                          0, 3000, 1, QStringLiteral(" 毫米"));
    // A standard paper shows its own size, a custom one the size it keeps.
    const auto showSize = [&t, width, height, paperIndex, custom] {
        const int i = paperIndex();
        const QSizeF size = i == custom ? t.page.size : PaperSizes[i];
        for (QDoubleSpinBox *spin : {width, height}) {
            // Without the blocker, showing a standard size could fire the editor's change and
            // write that size into page.size, replacing the custom size the template keeps.
            const QSignalBlocker blocker(spin);
            spin->setEnabled(i == custom);
            spin->setValue(spin == width ? size.width() : size.height());
        }
    };
    showSize();
    // The form as context ends the connection together with the page whose spin boxes the lambda
    // holds.
    connect(paper, &QComboBox::currentIndexChanged, form, showSize);
    form->choice(QStringLiteral("方向"), QStringLiteral("Page_Orientation"),
                 {QStringLiteral("纵向"), QStringLiteral("横向")},
                 {[&t] { return t.page.landscape ? 1 : 0; },
                  [&t](const int &i) { t.page.landscape = i == 1; }});
    // Takes a getter and a setter of QMarginsF, so one helper serves the four sides. The inner
    // functions copy both pointers, because they are called long after this helper has returned.
    const auto margin = [&](const QString &label, const QString &name, auto get, auto set) {
        form->number(label, name,
                     {[&t, get] { return (t.page.margins.*get)(); },
                      [&t, set](const double &v) { (t.page.margins.*set)(v); }},
                     0, 200, 1, QStringLiteral(" 毫米"));
    };
    margin(QStringLiteral("左边距"), QStringLiteral("Page_MarginLeft"), &QMarginsF::left,
           &QMarginsF::setLeft);
    margin(QStringLiteral("上边距"), QStringLiteral("Page_MarginTop"), &QMarginsF::top,
           &QMarginsF::setTop);
    margin(QStringLiteral("右边距"), QStringLiteral("Page_MarginRight"), &QMarginsF::right,
           &QMarginsF::setRight);
    margin(QStringLiteral("下边距"), QStringLiteral("Page_MarginBottom"), &QMarginsF::bottom,
           &QMarginsF::setBottom);
    form->check(QStringLiteral("列宽合计超出页宽时按比例缩小"), QStringLiteral("Page_FitToWidth"),
                member([&t]() -> bool & { return t.page.fitToWidth; }));

    const auto changed = [this] { touched(); };
    form->heading(QStringLiteral("字段"));
    form->note(QStringLiteral("窗口按字段名填写每条记录，改名后窗口就填不到这个字段了。"));
    TableSpec fields;
    fields.name = QStringLiteral("Report_Fields");
    fields.stem = QStringLiteral("Field");
    fields.noun = QStringLiteral("字段");
    fields.columns = {
        {QStringLiteral("名称"),
         TableColumn::Text,
         {},
         [&t](int r) { return QVariant(t.fields[r].name); },
         [&t](int r, const QVariant &v) { t.fields[r].name = v.toString().trimmed(); },
         180},
        {QStringLiteral("类型"), TableColumn::Choice, [] { return FieldTypeLabels; },
         [&t](int r) { return QVariant(FieldTypeLabels[fieldTypeIndex(t.fields[r].type)]); },
         [&t](int r, const QVariant &v) {
             // labelIndex() gives 0 for a label it does not find, so such a value becomes text.
             t.fields[r].type = FieldTypes[labelIndex(FieldTypeLabels, v.toString())];
         },
         100}};
    bindRows(fields, [&t]() -> QList<report::FieldDef> & { return t.fields; });
    fields.insert = [&t](int at) {
        // Starts one past the number of fields and counts on while the name is taken: with three
        // fields, one of them named Field4, the new one is Field5.
        int n = int(t.fields.size()) + 1;
        while (t.fieldIndex(QStringLiteral("Field%1").arg(n)) >= 0) {
            ++n;
        }
        t.fields.insert(at, {QStringLiteral("Field%1").arg(n), FieldType::Text});
    };
    form->addWide(new TableEditor(fields, changed, form));

    form->heading(QStringLiteral("参数"));
    TableSpec params;
    params.name = QStringLiteral("Report_Parameters");
    params.stem = QStringLiteral("Parameter");
    params.noun = QStringLiteral("参数");
    params.columns = {
        {QStringLiteral("名称"),
         TableColumn::Text,
         {},
         [&t](int r) { return QVariant(t.parameters[r].name); },
         [&t](int r, const QVariant &v) { t.parameters[r].name = v.toString().trimmed(); },
         140},
        {QStringLiteral("类型"), TableColumn::Choice, [] { return FieldTypeLabels; },
         [&t](int r) { return QVariant(FieldTypeLabels[fieldTypeIndex(t.parameters[r].type)]); },
         [&t](int r, const QVariant &v) {
             report::ParameterDef &p = t.parameters[r];
             p.type = FieldTypes[labelIndex(FieldTypeLabels, v.toString())];
             // Changing the type converts the stored value too, so the two agree; the value column
             // below converts typed text by the same call.
             p.value = report::coerce(p.type, p.value);
         },
         90},
        {QStringLiteral("值"),
         TableColumn::Text,
         {},
         [&t](int r) { return QVariant(report::plainText(t.parameters[r].value)); },
         [&t](int r, const QVariant &v) {
             report::ParameterDef &p = t.parameters[r];
             p.value = report::coerce(p.type, v.toString());
         },
         100}};
    bindRows(params, [&t]() -> QList<report::ParameterDef> & { return t.parameters; });
    params.insert = [&t](int at) {
        t.parameters.insert(at, {QStringLiteral("Parameter%1").arg(t.parameters.size() + 1),
                                 FieldType::Text, QString()});
    };
    auto *paramTable = new TableEditor(params, changed, form);
    paramTable->table()->setMinimumHeight(110);
    form->addWide(paramTable);
}

void TemplateDesigner::sectionPage(PropertyForm *form)
{
    // The section number is copied, so the page stays bound to its section even after m_node moves
    // on.
    const int s = m_node.section;
    const auto section = [this, s]() -> report::Section & { return sectionRef(s); };
    form->heading(QString::fromUtf8(SectionLabels[s]));
    form->number(QStringLiteral("高度"), QStringLiteral("Section_Height"),
                 member([section]() -> double & { return section().height; }), 0, 3000, 0,
                 QStringLiteral(" 像素"));
    form->check(QStringLiteral("显示这一节"), QStringLiteral("Section_Visible"),
                member([section]() -> bool & { return section().visible; }));
    form->color(QStringLiteral("背景颜色"), QStringLiteral("Section_BackColor"),
                member([section]() -> QColor & { return section().backColor; }), true,
                QStringLiteral("无"));
    const char *const where[] = {"只在第一页的开头", "每页的顶端", "每页的底端",
                                 "只在最后一页的末尾"};
    form->note(
        QStringLiteral("这一节打印在%1，可用宽度约 %2 像素，现有 %3 个框。在左侧选中框即可修改；"
                       "用工具栏的“添加框”加入文本、字段、线条、图片等。")
            .arg(QString::fromUtf8(where[s]))
            .arg(report::pageBodyWidth(m_template.page))
            .arg(section().boxes.size()));
}

void TemplateDesigner::boxPage(PropertyForm *form)
{
    const int s = m_node.section;
    const int i = m_node.index;
    // Box editors find their box by section and position at each call, so a grown list does no
    // harm. A changed order would bind them to another box, which is why copying, deleting and
    // moving build a new page.
    const auto box = [this, s, i]() -> report::Box & { return boxRef(s, i); };
    const BoxKind kind = box().kind;
    form->heading(BoxKindLabels.value(int(kind)) + QStringLiteral("框"));
    form->text(QStringLiteral("名称"), QStringLiteral("Box_Name"),
               member([box]() -> QString & { return box().name; }));
    form->choice(QStringLiteral("类型"), QStringLiteral("Box_Kind"), BoxKindLabels,
                 {[box] { return int(box().kind); },
                  [this, box](const int &k) {
                      // The new kind is written at once, but the page is replaced later, since the
                      // combo box calling this belongs to it. Text, source and other values of the
                      // box stay as they are.
                      box().kind = BoxKind(k);
                      showPropertiesLater(); // the page differs by kind
                  }});

    switch (kind) {
    case BoxKind::Text: {
        QLineEdit *text = form->text(QStringLiteral("内容"), QStringLiteral("Box_Text"),
                                     member([box]() -> QString & { return box().text; }));
        auto *insert = new QToolButton(form);
        insert->setObjectName(QStringLiteral("Cmd_InsertName"));
        insert->setText(QStringLiteral("插入字段…"));
        insert->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(insert);
        // Fills one submenu; an empty list leaves it disabled. Names with a label show both, as in
        // 页码（PageNumber）, others the bare name.
        const auto addNames = [menu, text](const QString &title, const QStringList &names,
                                           const QStringList &labels = {}) {
            QMenu *sub = menu->addMenu(title);
            sub->setEnabled(!names.isEmpty());
            for (int i = 0; i < names.size(); ++i) {
                const QString name = names.at(i);
                const QString shown = i < labels.size() ? labels.at(i) + QStringLiteral("（") +
                                                              name + QStringLiteral("）")
                                                        : name;
                sub->addAction(shown, text, [text, name] {
                    // Inserts at the cursor, in place of any selected text. Choosing PageNumber
                    // puts in [#PageNumber#].
                    text->insert(QStringLiteral("[#") + name + QStringLiteral("#]"));
                });
            }
        };
        addNames(QStringLiteral("字段"), fieldNames());
        addNames(QStringLiteral("参数"), sourceNames(BoxKind::Parameter));
        addNames(QStringLiteral("系统变量"), SystemVariables, SystemVariableLabels);
        insert->setMenu(menu);
        form->addRow(QString(), insert);
        form->note(
            QStringLiteral("[#名称#] 显示字段、参数或系统变量的值，[#名称:格式#] 按格式显示，"
                           "如 [#FristDate:yyyy-MM-dd#]、[#PageNumber#]。"));
        break;
    }
    case BoxKind::Field:
    case BoxKind::Parameter:
    case BoxKind::SystemVariable:
        form->suggest(QStringLiteral("来源"), QStringLiteral("Box_Source"), sourceNames(kind),
                      member([box]() -> QString & { return box().source; }));
        break;
    case BoxKind::Summary:
        form->suggest(QStringLiteral("统计字段"), QStringLiteral("Box_Source"), fieldNames(),
                      member([box]() -> QString & { return box().source; }));
        form->choice(QStringLiteral("统计方式"), QStringLiteral("Box_Function"), FunctionLabels,
                     {[box] { return int(box().function); },
                      [box](const int &f) { box().function = report::SummaryFunction(f); }});
        break;
    case BoxKind::Picture: {
        auto *row = new QWidget(form);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *size = new QLabel(row);
        size->setObjectName(QStringLiteral("L_PictureSize"));
        const auto showSize = [size, box] {
            size->setText(box().picture.isEmpty()
                              ? QStringLiteral("（无图片）")
                              : QStringLiteral("%1 字节").arg(box().picture.size()));
        };
        showSize();
        auto *load = new QToolButton(row);
        load->setObjectName(QStringLiteral("Cmd_PictureLoad"));
        load->setText(QStringLiteral("选择图片…"));
        auto *clear = new QToolButton(row);
        clear->setObjectName(QStringLiteral("Cmd_PictureClear"));
        clear->setText(QStringLiteral("清除"));
        h->addWidget(size, 1);
        h->addWidget(load);
        h->addWidget(clear);
        connect(load, &QToolButton::clicked, form, [this, box, showSize] {
            const QString path = askFileName(
                this, false, QStringLiteral("选择图片"), QStringLiteral("F_PictureFile"),
                {QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"),
                 QStringLiteral("所有文件 (*)")},
                0);
            if (path.isEmpty()) {
                return;
            }
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // A file that cannot be opened gives empty bytes and so a null image, which leads to
            // the same warning as a file that is no picture. The check comes before the
            // assignment, so the old picture stays.
            if (QImage::fromData(bytes).isNull()) {
                msg::warn(QStringLiteral("提示：这个文件不是能显示的图片。"));
                return;
            }
            // The file's own bytes are stored, not the decoded image; the label and touched() have
            // to be called here, as these buttons are not editors bound through the form.
            box().picture = bytes;
            showSize();
            touched();
        });
        connect(clear, &QToolButton::clicked, form, [this, box, showSize] {
            box().picture.clear();
            showSize();
            touched();
        });
        form->addRow(QStringLiteral("图片"), row);
        break;
    }
    case BoxKind::SubReport:
        form->note(QStringLiteral("子报表框是一个位置：窗口按这个框的名称放入另一张报表，"
                                  "框下面的内容随子报表的长度下移。"));
        break;
    case BoxKind::Line:
        form->note(QStringLiteral("线条从左上角画到右下角：高度为 0 是横线，宽度为 0 是竖线。"));
        break;
    }

    form->heading(QStringLiteral("位置和大小（像素）"));
    // Left and top are set with moveLeft() and moveTop(), which keep the size. A box at 10 with
    // width 100 moved to 30 stays 100 wide; setLeft() would hold the right edge at 110 and leave
    // 80.
    const auto rectPart = [&](const QString &label, const QString &name,
                              qreal (QRectF::*get)() const, void (QRectF::*set)(qreal)) {
        form->number(label, name,
                     {[box, get] { return (box().rect.*get)(); },
                      [box, set](const double &v) { (box().rect.*set)(v); }},
                     0, 5000, 1);
    };
    rectPart(QStringLiteral("左"), QStringLiteral("Box_Left"), &QRectF::x, &QRectF::moveLeft);
    rectPart(QStringLiteral("上"), QStringLiteral("Box_Top"), &QRectF::y, &QRectF::moveTop);
    rectPart(QStringLiteral("宽"), QStringLiteral("Box_Width"), &QRectF::width, &QRectF::setWidth);
    rectPart(QStringLiteral("高"), QStringLiteral("Box_Height"), &QRectF::height,
             &QRectF::setHeight);

    form->heading(QStringLiteral("外观"));
    // The first five kinds, text to summary, print characters and get font, colour, alignment and
    // wrapping; the others do not.
    const bool showsText = int(kind) < CellKindCount;
    if (kind == BoxKind::Line) {
        // A line keeps its width and colour in the box's border, and the general border editor
        // further down is left out for it.
        form->number(QStringLiteral("线宽"), QStringLiteral("Line_Width"),
                     member([box]() -> double & { return box().border.width; }), 0.5, 10, 1);
        form->color(QStringLiteral("线条颜色"), QStringLiteral("Line_Color"),
                    member([box]() -> QColor & { return box().border.color; }), false);
    }
    if (showsText) {
        form->font(QStringLiteral("字体"), QStringLiteral("Box_Font"),
                   member([box]() -> report::FontSpec & { return box().font; }));
        form->color(QStringLiteral("文字颜色"), QStringLiteral("Box_Color"),
                    member([box]() -> QColor & { return box().color; }), true,
                    QStringLiteral("黑色"));
    }
    if (kind != BoxKind::Line) {
        form->color(QStringLiteral("背景颜色"), QStringLiteral("Box_BackColor"),
                    member([box]() -> QColor & { return box().backColor; }), true,
                    QStringLiteral("无"));
    }
    if (showsText) {
        form->choice(
            QStringLiteral("水平对齐"), QStringLiteral("Box_HAlign"), HorizontalLabels,
            {[box] { return horizontalIndex(box().alignment); },
             [box](const int &a) { box().alignment = withHorizontal(box().alignment, a); }});
        form->choice(QStringLiteral("垂直对齐"), QStringLiteral("Box_VAlign"), VerticalLabels,
                     {[box] { return verticalIndex(box().alignment); },
                      [box](const int &a) { box().alignment = withVertical(box().alignment, a); }});
        // A text box gets no format row: each [#name:format#] inside its text carries its own.
        if (kind != BoxKind::Text) {
            form->suggest(QStringLiteral("格式"), QStringLiteral("Box_Format"), Formats,
                          member([box]() -> QString & { return box().format; }));
        }
        form->check(QStringLiteral("自动换行"), QStringLiteral("Box_WordWrap"),
                    member([box]() -> bool & { return box().wordWrap; }));
    }
    if (kind != BoxKind::Line) {
        form->border(QStringLiteral("边框"), QStringLiteral("Box_Border"),
                     member([box]() -> report::BorderSpec & { return box().border; }));
    }
    form->check(QStringLiteral("显示"), QStringLiteral("Box_Visible"),
                member([box]() -> bool & { return box().visible; }));
}

void TemplateDesigner::gridPage(PropertyForm *form)
{
    report::Grid &g = m_template.grid;
    form->heading(QStringLiteral("明细表格"));
    form->number(QStringLiteral("明细行高"), QStringLiteral("Grid_RowHeight"),
                 member([&g]() -> double & { return g.rowHeight; }), 4, 500, 0,
                 QStringLiteral(" 像素"));
    form->font(QStringLiteral("明细字体"), QStringLiteral("Grid_Font"),
               member([&g]() -> report::FontSpec & { return g.font; }));
    form->color(QStringLiteral("隔行背景"), QStringLiteral("Grid_AltBackColor"),
                member([&g]() -> QColor & { return g.altBackColor; }), true, QStringLiteral("无"));
    form->check(QStringLiteral("显示表格线"), QStringLiteral("Grid_Lines"),
                member([&g]() -> bool & { return g.lines; }));
    form->color(QStringLiteral("表格线颜色"), QStringLiteral("Grid_LineColor"),
                member([&g]() -> QColor & { return g.lineColor; }), false);

    form->heading(QStringLiteral("列标题行"));
    gridRowEditors(
        form, QStringLiteral("Titles"), [&g]() -> report::GridRow & { return g.titles; }, false);
    form->check(QStringLiteral("每页重复列标题"), QStringLiteral("Grid_RepeatTitles"),
                member([&g]() -> bool & { return g.repeatTitles; }));

    form->heading(QStringLiteral("列"));
    form->note(QStringLiteral("每列显示一个字段。双击单元格修改标题、宽度（像素）、对齐和格式；"
                              "“上移”“下移”调整列的先后。"));
    TableSpec columns;
    columns.name = QStringLiteral("Grid_Columns");
    columns.stem = QStringLiteral("Column");
    columns.noun = QStringLiteral("列");
    columns.columns = {
        {QStringLiteral("字段"), TableColumn::Suggest, [this] { return fieldNames(); },
         [&g](int r) { return QVariant(g.columns[r].field); },
         [this, &g](int r, const QVariant &v) {
             report::Column &c = g.columns[r];
             // The cell name can depend on the field, so it is read before the change and again
             // after it. Group and total cells that start at the old name are then moved to the
             // new one; without this they would name a column that is gone. The reference c stays
             // valid, as ensureField() adds to the template's fields, not to the columns.
             const QString old = c.cellName();
             c.field = v.toString().trimmed();
             ensureField(c.field);
             renameCellColumn(old, c.cellName());
         },
         110},
        {QStringLiteral("标题"),
         TableColumn::Text,
         {},
         [&g](int r) { return QVariant(g.columns[r].caption); },
         [&g](int r, const QVariant &v) { g.columns[r].caption = v.toString(); },
         100},
        {QStringLiteral("宽度"),
         TableColumn::Number,
         {},
         [&g](int r) { return QVariant(g.columns[r].width); },
         [&g](int r, const QVariant &v) { g.columns[r].width = std::max(1.0, v.toDouble()); },
         60},
        {QStringLiteral("对齐"), TableColumn::Choice, [] { return HorizontalLabels; },
         [&g](int r) {
             return QVariant(HorizontalLabels[horizontalIndex(g.columns[r].alignment)]);
         },
         [&g](int r, const QVariant &v) {
             report::Column &c = g.columns[r];
             c.alignment = withHorizontal(c.alignment, labelIndex(HorizontalLabels, v.toString()));
         },
         44},
        {QStringLiteral("格式"), TableColumn::Suggest, [] { return Formats; },
         [&g](int r) { return QVariant(g.columns[r].format); },
         [&g](int r, const QVariant &v) { g.columns[r].format = v.toString(); }, 80},
        {QStringLiteral("显示"),
         TableColumn::Check,
         {},
         [&g](int r) { return QVariant(g.columns[r].visible); },
         [&g](int r, const QVariant &v) { g.columns[r].visible = v.toBool(); },
         44},
        {QStringLiteral("单元名称"),
         TableColumn::Text,
         {},
         [&g](int r) { return QVariant(g.columns[r].name); },
         [this, &g](int r, const QVariant &v) {
             report::Column &c = g.columns[r];
             const QString old = c.cellName();
             c.name = v.toString().trimmed();
             renameCellColumn(old, c.cellName());
         },
         80}};
    bindRows(columns, [&g]() -> QList<report::Column> & { return g.columns; });
    columns.insert = [this, &g](int at) {
        // The first field no column shows yet, else a new one.
        QString field;
        // With fields A, B and C and columns for A and C, the new column shows B.
        for (const report::FieldDef &f : std::as_const(m_template.fields)) {
            if (g.columnIndex(f.name) < 0) {
                field = f.name;
                break;
            }
        }
        if (field.isEmpty()) {
            int n = int(m_template.fields.size()) + 1;
            while (m_template.fieldIndex(QStringLiteral("Field%1").arg(n)) >= 0) {
                ++n;
            }
            field = QStringLiteral("Field%1").arg(n);
            // Adds the new name to the template's fields as text, so the column does not refer to
            // a field that is missing there.
            ensureField(field);
        }
        report::Column c;
        c.field = field;
        c.caption = field;
        g.columns.insert(at, c);
    };
    auto *table = new TableEditor(
        columns, [this] { touched(); }, form);
    table->table()->setMinimumHeight(240);
    form->addWide(table);
}

void TemplateDesigner::groupPage(PropertyForm *form)
{
    const int i = m_node.index;
    // The group is looked up by position at each call; it has to exist, so the page is rebuilt
    // when groups are deleted or moved.
    const auto group = [this, i]() -> report::Group & { return m_template.grid.groups[i]; };
    form->heading(QStringLiteral("分组 %1").arg(i + 1));
    form->text(QStringLiteral("名称"), QStringLiteral("Group_Name"),
               member([group]() -> QString & { return group().name; }));
    form->suggest(QStringLiteral("分组字段"), QStringLiteral("Group_ByField"), fieldNames(),
                  member([group]() -> QString & { return group().byField; }));
    form->note(QStringLiteral("相邻的记录这个字段的值相同即为一组，按窗口取数的先后分组。"));
    form->check(QStringLiteral("每组从新的一页开始"), QStringLiteral("Group_PageBreak"),
                member([group]() -> bool & { return group().pageBreakBefore; }));
    form->note(QStringLiteral("组头、组尾由单元组成：单元从“起始列”开始，占“跨列”个显示的列（0 表示"
                              "到最后一列）。文本中可用 [#名称#]；类型为统计时对“来源”字段求合计、"
                              "计数等。"));
    form->heading(QStringLiteral("组头"));
    gridRowEditors(
        form, QStringLiteral("GroupHeader"),
        [group]() -> report::GridRow & { return group().header; }, true);
    form->heading(QStringLiteral("组尾"));
    gridRowEditors(
        form, QStringLiteral("GroupFooter"),
        [group]() -> report::GridRow & { return group().footer; }, true);
}

void TemplateDesigner::totalPage(PropertyForm *form)
{
    form->heading(QStringLiteral("合计行"));
    form->note(
        QStringLiteral("合计行打印在最后一条记录之后，由单元组成：单元从“起始列”开始，占“跨列”"
                       "个显示的列（0 表示到最后一列）；类型为统计的单元对全部记录统计。"));
    gridRowEditors(
        form, QStringLiteral("Total"),
        [this]() -> report::GridRow & { return m_template.grid.total; }, true);
}

// Row settings shared by the title row, group header, group footer and total row. `row` is a
// function, so the row is found anew at each access, and `stem` goes in front of the objectNames,
// which keeps header and footer apart when both stand on one group page. withCells adds the table
// of cells.
void TemplateDesigner::gridRowEditors(PropertyForm *form, const QString &stem,
                                      std::function<report::GridRow &()> row, bool withCells)
{
    form->number(QStringLiteral("高度"), stem + QStringLiteral("_Height"),
                 member([row]() -> double & { return row().height; }), 0, 500, 0,
                 QStringLiteral(" 像素"));
    form->check(QStringLiteral("显示"), stem + QStringLiteral("_Visible"),
                member([row]() -> bool & { return row().visible; }));
    form->color(QStringLiteral("背景颜色"), stem + QStringLiteral("_BackColor"),
                member([row]() -> QColor & { return row().backColor; }), true,
                QStringLiteral("无"));
    form->font(QStringLiteral("字体"), stem + QStringLiteral("_Font"),
               member([row]() -> report::FontSpec & { return row().font; }));
    if (!withCells) {
        return;
    }
    const auto cell = [row](int r) -> report::Cell & { return row().cells[r]; };
    const auto summary = [cell](int r) { return cell(r).kind == BoxKind::Summary; };
    TableSpec cells;
    cells.name = stem + QStringLiteral("_Cells");
    cells.stem = stem + QStringLiteral("Cell");
    cells.noun = QStringLiteral("单元");
    cells.columns = {
        {QStringLiteral("起始列"), TableColumn::Choice, [this] { return columnNames(); },
         [cell](int r) { return QVariant(cell(r).column); },
         [cell](int r, const QVariant &v) { cell(r).column = v.toString(); }, 90},
        {QStringLiteral("跨列"),
         TableColumn::Number,
         {},
         [cell](int r) { return QVariant(cell(r).span); },
         [cell](int r, const QVariant &v) { cell(r).span = std::max(0, v.toInt()); },
         44},
        {QStringLiteral("类型"), TableColumn::Choice,
         [] { return BoxKindLabels.mid(0, CellKindCount); },
         [cell](int r) { return QVariant(BoxKindLabels.value(int(cell(r).kind))); },
         [cell](int r, const QVariant &v) {
             // The cut list has the same indexes as the full one, as it starts at 0, so the
             // position can be cast straight to BoxKind.
             cell(r).kind = BoxKind(labelIndex(BoxKindLabels.mid(0, CellKindCount), v.toString()));
         },
         64},
        {QStringLiteral("文本"),
         TableColumn::Text,
         {},
         [cell](int r) { return QVariant(cell(r).text); },
         [cell](int r, const QVariant &v) { cell(r).text = v.toString(); },
         110},
        {QStringLiteral("来源"), TableColumn::Suggest,
         [this] { return sourceNames(BoxKind::Text); },
         [cell](int r) {
             // Hides the source for a text cell without clearing it; when the kind is changed
             // back, it shows again.
             return QVariant(cell(r).kind == BoxKind::Text ? QString() : cell(r).source);
         },
         [cell](int r, const QVariant &v) { cell(r).source = v.toString(); }, 90},
        {QStringLiteral("统计"), TableColumn::Choice, [] { return FunctionLabels; },
         [cell, summary](int r) {
             return QVariant(summary(r) ? FunctionLabels.value(int(cell(r).function)) : QString());
         },
         [cell](int r, const QVariant &v) {
             cell(r).function = report::SummaryFunction(labelIndex(FunctionLabels, v.toString()));
         },
         50},
        {QStringLiteral("格式"), TableColumn::Suggest, [] { return Formats; },
         [cell](int r) { return QVariant(cell(r).format); },
         [cell](int r, const QVariant &v) { cell(r).format = v.toString(); }, 70},
        {QStringLiteral("对齐"), TableColumn::Choice, [] { return CellAlignmentLabels; },
         [cell](int r) {
             // No horizontal flag means the cell follows its column, index 0; otherwise the index
             // moves up by one. Right gives 2 from horizontalIndex() and so entry 3.
             const Qt::Alignment a = cell(r).alignment;
             return QVariant(
                 CellAlignmentLabels[a & Qt::AlignHorizontal_Mask ? horizontalIndex(a) + 1 : 0]);
         },
         [cell](int r, const QVariant &v) {
             const int i = labelIndex(CellAlignmentLabels, v.toString());
             Qt::Alignment &a = cell(r).alignment;
             // The reverse: entry 3 becomes withHorizontal(a, 2), right, and entry 0 removes the
             // horizontal flags. The vertical ones stay in both cases.
             a = i == 0 ? a & ~Qt::AlignHorizontal_Mask : withHorizontal(a, i - 1);
         },
         52},
        {QStringLiteral("颜色"),
         TableColumn::Color,
         {},
         [cell](int r) { return QVariant(cell(r).color); },
         [cell](int r, const QVariant &v) { cell(r).color = v.value<QColor>(); },
         80},
        {QStringLiteral("名称"),
         TableColumn::Text,
         {},
         [cell](int r) { return QVariant(cell(r).name); },
         [cell](int r, const QVariant &v) { cell(r).name = v.toString().trimmed(); },
         80}};
    bindRows(cells, [row]() -> QList<report::Cell> & { return row().cells; });
    cells.insert = [this, row](int at) {
        // The first shown column that no cell starts at yet.
        report::Cell c;
        const QStringList names = columnNames();
        // Stays when each shown column has a cell; it is empty when no column is shown. With
        // columns A, B, C and cells at A and C, the loop picks B.
        c.column = names.value(0);
        for (const QString &name : names) {
            const auto &list = row().cells;
            if (std::none_of(list.begin(), list.end(), [&name](const report::Cell &x) {
                    return x.column.compare(name, Qt::CaseInsensitive) == 0;
                })) {
                c.column = name;
                break;
            }
        }
        row().cells.insert(at, c);
        // A cell in a hidden row would not be seen, so adding one shows the row.
        row().visible = true;
    };
    form->addWide(new TableEditor(
        cells, [this] { touched(); }, form));
}

// --- structure ----------------------------------------------------------------------------

QString TemplateDesigner::uniqueBoxName(BoxKind kind) const
{
    // The cast just gives access to sectionRef(), which is not const; nothing is changed through
    // it.
    auto &self = const_cast<TemplateDesigner &>(*this);
    const QString stem = QLatin1String(BoxKindStems[int(kind)]);
    // Tries 1, 2, 3 and so on until no box in the four sections has the name, ignoring case. With
    // Text1 and text2 present the answer is Text3; a number freed by deletion is used again.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        bool taken = false;
        for (int s = ReportHeader; s <= ReportFooter && !taken; ++s) {
            for (const report::Box &b : self.sectionRef(s).boxes) {
                taken = taken || b.name.compare(name, Qt::CaseInsensitive) == 0;
            }
        }
        if (!taken) {
            return name;
        }
    }
}

void TemplateDesigner::addBox(BoxKind kind)
{
    // With the report, the grid, a group or the total row selected, the box goes to the report
    // header.
    const int s =
        m_node.kind == Node::Section || m_node.kind == Node::Box ? m_node.section : ReportHeader;
    report::Section &section = sectionRef(s);
    double bottom = 0;
    for (const report::Box &b : std::as_const(section.boxes)) {
        // Finds the lowest edge in the section, so the new box starts below the others. With a box
        // ending at 32, y is 34, a text box ends at 56 and the section becomes at least 60 high;
        // an empty section gives y = 2.
        bottom = std::max(bottom, b.rect.bottom());
    }
    const double y = bottom + 2;
    const double width = report::pageBodyWidth(m_template.page);
    report::Box b;
    b.kind = kind;
    b.name = uniqueBoxName(kind);
    b.rect = QRectF(0, y, 160, 22);
    switch (kind) {
    case BoxKind::Text:
        b.text = QStringLiteral("文本");
        break;
    case BoxKind::Field:
    case BoxKind::Summary:
        b.source = fieldNames().value(0);
        if (kind == BoxKind::Summary) {
            // A summary prefers the first numeric field; the first field, set above, remains when
            // there is none.
            for (const report::FieldDef &f : std::as_const(m_template.fields)) {
                if (f.type == FieldType::Integer || f.type == FieldType::Float) {
                    b.source = f.name;
                    break;
                }
            }
            b.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        break;
    case BoxKind::Parameter:
        b.source = sourceNames(BoxKind::Parameter).value(0);
        break;
    case BoxKind::SystemVariable:
        b.source = QStringLiteral("PageNumber");
        break;
    case BoxKind::Line:
        // Height 0 makes the line horizontal, across the width of the page body.
        b.rect = QRectF(0, y + 4, width, 0);
        break;
    case BoxKind::Picture:
        b.rect = QRectF(0, y, 80, 60);
        break;
    case BoxKind::SubReport:
        b.rect = QRectF(0, y, width, 40);
        break;
    }
    // The section grows to hold the box and does not shrink here; one that was hidden is shown, or
    // the new box would stay out of sight.
    section.height = std::max(section.height, b.rect.bottom() + 4);
    section.visible = true;
    section.boxes.append(b);
    buildTree();
    // The box was appended, so its position is the last one. The tree has to be rebuilt first, or
    // select() would not find the node.
    select(Node{Node::Box, s, int(section.boxes.size()) - 1});
    touched();
}

void TemplateDesigner::copyBox()
{
    if (m_node.kind != Node::Box) {
        return;
    }
    // A copy by value, since the insert below can move the list's storage and leave a reference
    // dangling.
    report::Box b = boxRef(m_node.section, m_node.index);
    // The copy gets a name of its own and lies 8 pixels right and down, so it does not cover the
    // original exactly.
    b.name = uniqueBoxName(b.kind);
    b.rect.translate(8, 8);
    QList<report::Box> &boxes = sectionRef(m_node.section).boxes;
    boxes.insert(m_node.index + 1, b);
    buildTree();
    select(Node{Node::Box, m_node.section, m_node.index + 1});
    touched();
}

void TemplateDesigner::addGroup()
{
    // By the first shown column, which the user changes on the group's page.
    QString field;
    QString caption;
    for (const report::Column &c : std::as_const(m_template.grid.columns)) {
        // Hidden columns and columns without a field are passed over; a column without a caption
        // lends its field name.
        if (c.visible && !c.field.isEmpty()) {
            field = c.field;
            caption = c.caption.isEmpty() ? c.field : c.caption;
            break;
        }
    }
    if (field.isEmpty()) {
        // No usable column: the first field is taken, or the fixed name GroupField when the
        // template has no fields.
        field = fieldNames().value(0, QStringLiteral("GroupField"));
        caption = field;
    }
    m_template.addGroup(field, caption);
    buildTree();
    select(Node{Node::Group, -1, int(m_template.grid.groups.size()) - 1});
    touched();
}

// Deletes a box or a group and selects its parent, the section or the grid, since the old position
// now belongs to the next item or to none. Other nodes return before touched(), so the template is
// not marked as modified.
void TemplateDesigner::deleteSelected()
{
    if (m_node.kind == Node::Box) {
        sectionRef(m_node.section).boxes.removeAt(m_node.index);
        const Node section{Node::Section, m_node.section};
        buildTree();
        select(section);
    } else if (m_node.kind == Node::Group) {
        m_template.grid.groups.removeAt(m_node.index);
        buildTree();
        select(Node{Node::Grid});
    } else {
        return;
    }
    touched();
}

// Moves within the list of the same section, or the list of groups; a box does not pass into
// another section. The first item moved by -1 gives -1 and the call returns with nothing marked.
// select(to) follows the item, so pressing the button again moves it on.
void TemplateDesigner::moveSelected(int delta)
{
    Node to = m_node;
    to.index += delta;
    if (m_node.kind == Node::Box) {
        QList<report::Box> &boxes = sectionRef(m_node.section).boxes;
        if (to.index < 0 || to.index >= boxes.size()) {
            return;
        }
        boxes.move(m_node.index, to.index);
    } else if (m_node.kind == Node::Group) {
        QList<report::Group> &groups = m_template.grid.groups;
        if (to.index < 0 || to.index >= groups.size()) {
            return;
        }
        groups.move(m_node.index, to.index);
    } else {
        return;
    }
    buildTree();
    select(to);
    touched();
}

// --- names --------------------------------------------------------------------------------

QStringList TemplateDesigner::fieldNames() const
{
    QStringList names;
    for (const report::FieldDef &f : m_template.fields) {
        names << f.name;
    }
    return names;
}

// Suggests names that suit the kind. The default branch, which text uses, gives all three lists;
// the cell table asks with Text, since its source column serves cells of different kinds.
QStringList TemplateDesigner::sourceNames(BoxKind kind) const
{
    QStringList params;
    for (const report::ParameterDef &p : m_template.parameters) {
        params << p.name;
    }
    switch (kind) {
    case BoxKind::Field:
    case BoxKind::Summary:
        return fieldNames();
    case BoxKind::Parameter:
        return params;
    case BoxKind::SystemVariable:
        return SystemVariables;
    default:
        return fieldNames() + params + SystemVariables;
    }
}

// Hidden columns are left out, so they are not offered as the start of a cell. The names are those
// from cellName(), which cells store in `column`.
QStringList TemplateDesigner::columnNames() const
{
    QStringList names;
    for (const report::Column &c : m_template.grid.columns) {
        if (c.visible) {
            names << c.cellName();
        }
    }
    return names;
}

// Cells name the column they start at; they follow a column whose name changes.
void TemplateDesigner::renameCellColumn(const QString &from, const QString &to)
{
    // An empty old name would match cells that name no column. A change of case needs no work,
    // since columns are compared without regard to case.
    if (from.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0) {
        return;
    }
    // Applied to group headers, group footers and the total row. Renaming Qty to Amount turns a
    // cell at "qty" into one at Amount.
    const auto rename = [&](report::GridRow &row) {
        for (report::Cell &c : row.cells) {
            if (c.column.compare(from, Qt::CaseInsensitive) == 0) {
                c.column = to;
            }
        }
    };
    for (report::Group &g : m_template.grid.groups) {
        rename(g.header);
        rename(g.footer);
    }
    rename(m_template.grid.total);
}

// Lets a typed field name that the template does not know become a text field; an empty or known
// name changes nothing.
void TemplateDesigner::ensureField(const QString &name)
{
    if (!name.isEmpty() && m_template.fieldIndex(name) < 0) {
        m_template.fields.append({name, FieldType::Text});
    }
}

} // namespace report::design
