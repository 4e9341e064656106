/*
 * Turns the catalog edit form into a four-page staff record: the frame's own boxes on the first
 * page, three history grids on the others. The constructor finds the boxes the frame made and
 * rearranges them. load() fills the choice lists before the record is shown, then reads the grids
 * of a stored file. On a save, check() tests what is typed, checkStored() tests the chosen codes
 * against the database, and valuesToWrite() and writeDetails() hand over the main values and the
 * history lines. Grids, pages and history lists share one order, with list l on page l + 1.
 */
#include "goods/staff/staffeditwindow.h"

#include "core/displaytext.h"
#include "goods/staff/stafffilereport.h"
#include "goods/staff/staffstore.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/picturebox.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace staff {
namespace {

constexpr int RowTwips = 368;
// The lines a grid offers for entry, not counting the header: a grid starts with 99 + 1 = 100
// rows.
constexpr int LinesPerList = 99;

const QString Title = QStringLiteral("提示");

// The code tables a staff file names, in the order of the boxes.
struct CodeTable
{
    // Serves three ways: the key of the box in the frame, the id column of the code table, and the
    // column the staff file stores.
    const char *column;
    const char *table;
    const char *caption;
};
// fillLists() puts these names into its SQL text unquoted, so they must stay plain identifiers.
constexpr CodeTable CodeTables[] = {
    {"Nation_ID", "T001_Nation", "民族"},         {"NativePlace_ID", "T001_NativePlace", "籍贯"},
    {"Department_ID", "T001_Department", "部门"}, {"Duty_ID", "T001_Duty", "职务"},
    {"JobTitle_ID", "T001_JobTitle", "职称"},     {"WorkType_ID", "T001_WorkType", "工种"},
};

// The department is the exception among the code tables: its id is handled as text, may be padded,
// and its list has a number column as well. The other ids are whole numbers with 0 for none.
bool isDepartment(const QString &column)
{
    return column == QLatin1String("Department_ID");
}

// The name column of a code table: its noun + "_Name".
QString nameColumn(const QString &idColumn)
{
    // Drops the three characters of "_ID", so NativePlace_ID gives NativePlace_Name; a column with
    // another ending would not work here.
    return idColumn.chopped(3) + QStringLiteral("_Name");
}

} // namespace

StaffEditWindow::StaffEditWindow(frames::EditWindowConfig config, QWidget *parent)
    : CatalogEditWindow(std::move(config), parent)
{
    for (const CodeTable &t : CodeTables) {
        const QString column = QLatin1String(t.column);
        // The configuration must have made this box with makeCodeBox(); any other kind of widget
        // gives a null pointer here.
        auto *combo = qobject_cast<MultiColumnCombo *>(box(column));
        Q_ASSERT(combo);
        m_codes.append({column, QLatin1String(t.table), QString::fromUtf8(t.caption), combo});
    }
    m_foreign = qobject_cast<QComboBox *>(box(QStringLiteral("Employee_Foreign")));
    Q_ASSERT(m_foreign);
    // A line edit exists only because makeForeignBox() makes the combo editable.
    m_foreign->lineEdit()->setMaxLength(25);

    // The staff window names its add button as the other record windows of its group do.
    findChild<QPushButton *>(QStringLiteral("Cmd_Add"))->setObjectName(QStringLiteral("CMD_ADD"));
    m_preview = frames::makeEditButton("CMD_PREVIEW", QStringLiteral("预  览(&G)"), this);
    m_print = frames::makeEditButton("CMD_PRINT", QStringLiteral("打  印(&G)"), this);
    buttonLayout()->addWidget(m_print);
    buttonLayout()->addWidget(m_preview);
    connect(m_preview, &QPushButton::clicked, this, [this] { showStaffFile(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { showStaffFile(true); });

    // Comes after the box lookups and the buttons, since it moves the finished form into a page
    // and inserts into the window's layout.
    buildPages();
}

// Defined here, where StaffFileReport is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
StaffEditWindow::~StaffEditWindow() = default;

QWidget *StaffEditWindow::makeCodeBox(QWidget *window)
{
    auto *combo = new MultiColumnCombo(window);
    combo->setListRowHeightTwips(300);
    return combo;
}

QWidget *StaffEditWindow::makeForeignBox(QWidget *window)
{
    auto *combo = new QComboBox(window);
    combo->setEditable(true);
    // A typed language is not added to the list by Enter. It is saved from the edit text, and the
    // next load offers it because fillLists() reads the stored languages.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QString StaffEditWindow::badAgeMessage()
{
    return QStringLiteral("提示:年龄只能填写数字!");
}

QString StaffEditWindow::goneChoiceMessage(const QString &caption)
{
    return QStringLiteral("提示:所选的%1已不存在,可能已被其他用户删除,请重新选择.").arg(caption);
}

void StaffEditWindow::buildPages()
{
    // The frame's boxes become the main page; the photo and the two ticks stand to their right.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // The form must leave the outer layout and lose its parent first, because QWidget::setLayout()
    // does not take a layout that still belongs to another one. Setting it on the page also makes
    // the page the parent of the boxes.
    QGridLayout *form = formLayout();
    outer->removeItem(form);
    form->setParent(nullptr);
    auto *mainPage = new QWidget;
    mainPage->setObjectName(QStringLiteral("P_Data(0)"));
    mainPage->setLayout(form);

    m_photo = new PictureBox(QStringLiteral("I_Employee_Img"), mainPage);
    m_photo->setObjectName(QStringLiteral("P_Employee_Pic"));
    m_photo->setFixedSize(twipsToPixels(1500), twipsToPixels(1800));
    m_photo->setToolTip(QStringLiteral("单击选择相片"));
    m_photo->setCursor(Qt::PointingHandCursor);
    // Both the box and the image inside it are watched, as a click is delivered to whichever
    // widget lies under the pointer.
    m_photo->installEventFilter(this);
    m_photo->image()->installEventFilter(this);
    m_isFree = new QCheckBox(QStringLiteral("免打ID卡"), mainPage);
    m_isFree->setObjectName(QStringLiteral("Ck_Employee_IsFree"));
    m_isSecret = new QCheckBox(QStringLiteral("资料保密"), mainPage);
    m_isSecret->setObjectName(QStringLiteral("Ck_Employee_IsSecret"));
    auto *side = new QVBoxLayout;
    side->addWidget(m_photo, 0, Qt::AlignHCenter);
    side->addWidget(m_isFree);
    side->addWidget(m_isSecret);
    side->addStretch();
    // Column 4 across all the rows the form has so far, so the photo and ticks stand beside the
    // boxes without adding a row.
    form->addLayout(side, 0, 4, form->rowCount(), 1);
    form->setColumnMinimumWidth(3, 180);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("P_Pages"));
    m_pages->addWidget(mainPage);
    auto *buttons = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // The captions take exactly the first three history lists; another list would need its own
    // caption here to get a page button.
    const QStringList captions = {QStringLiteral("基本资料"), historyLists().at(0).name,
                                  historyLists().at(1).name, historyLists().at(2).name};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setObjectName(QStringLiteral("CMD_TOP(%1)").arg(i));
        button->setCheckable(true);
        // An auto-default button in a dialog can be pressed by Enter, which here is meant for
        // walking the entries. The tab-only focus policy below keeps a mouse click from taking the
        // focus.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        group->addButton(button, i);
        buttons->addWidget(button);
        m_pageButtons.append(button);
        connect(button, &QPushButton::clicked, this, [this, i] { showPage(i); });
    }
    buttons->addStretch();
    // The main page is already in the stack, so adding the grids in list order puts list 0 on page
    // 1, matching CMD_TOP(1).
    for (int l = 0; l < historyLists().size(); ++l) {
        buildHistoryGrid(l);
    }
    outer->insertLayout(1, buttons);
    outer->insertWidget(2, m_pages, 1);

    // Moving the boxes into the page must not change the order Enter walks them.
    QWidget *previous = nullptr;
    for (const frames::EditField &field : config().fields) {
        QWidget *next = box(field.column);
        if (previous && next) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
    setTabOrder(previous, m_isFree);
    setTabOrder(m_isFree, m_isSecret);
    showPage(0);
}

// Lays out a grid as a hidden id column 0, the entry columns from 1, and a 15-twip column at the
// end. A list of 4 entries thus has 6 columns, with entries in 1 to 4. The loading, checking and
// writing code all rely on this offset of one.
void StaffEditWindow::buildHistoryGrid(int list)
{
    const HistoryList &values = historyLists().at(list);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("P_Data(%1)").arg(list + 1));
    auto *grid = new Grid(page);
    grid->setObjectName(QStringLiteral("FG(%1)").arg(list + 1));
    const int entries = int(values.columns.size());
    grid->setCols(entries + 2);
    grid->setRows(LinesPerList + 1);
    grid->setTextMatrix(0, 0, QStringLiteral("自动编号"));
    grid->setColWidthTwips(0, 1080);
    grid->setColHidden(0, true);
    for (int c = 0; c < entries; ++c) {
        const HistoryColumn &column = values.columns.at(c);
        grid->setTextMatrix(0, c + 1, column.caption);
        grid->setColWidthTwips(c + 1, column.widthTwips);
        if (column.centred) {
            grid->setColAlignment(c + 1, Qt::AlignCenter);
        }
        grid->setColEditable(c + 1, true);
    }
    grid->setColWidthTwips(entries + 1, 15);
    // The window is wide enough to show every column of the widest list.
    int widthTwips = 15;
    for (const HistoryColumn &column : values.columns) {
        widthTwips += column.widthTwips;
    }
    // Adds to the column widths what the grid itself takes up: its frame on both sides, the
    // vertical scroll bar and the row header if visible.
    grid->setMinimumWidth(
        twipsToPixels(widthTwips) + 2 * grid->frameWidth() +
        grid->verticalScrollBar()->sizeHint().width() +
        (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setStriped(true);
    grid->setRowHeightTwips(0, RowTwips);
    grid->setDefaultRowHeightTwips(RowTwips);

    // A single click opens the editor; row 0 holds the captions and is left out.
    connect(grid, &Grid::cellClicked, grid, [grid](int row, int col) {
        if (row >= 1 && grid->isColEditable(col)) {
            grid->startEditing();
        }
    });
    // Enter on a cell that is not being edited moves on as the edit's own Enter does.
    connect(grid, &Grid::keyDown, this, [this, grid](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            moveOn(grid);
        }
    });
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    m_pages->addWidget(page);
    m_grids.append(grid);
}

void StaffEditWindow::moveOn(Grid *grid)
{
    // Before the last entry column: the next column of the line; else column 1 of the next
    // line. The last line's last column stays where it is.
    int row = grid->row();
    // The last entry column is cols() - 2. With 4 entries and 6 columns, column 3 moves to 4, and
    // column 4 moves to column 1 of the next line.
    int col = grid->col();
    // On the header, or with no current line, there is nothing to move on from.
    if (row < 1) {
        return;
    }
    if (col < grid->cols() - 2) {
        ++col;
    } else if (row + 1 < grid->rows()) {
        ++row;
        col = 1;
    }
    grid->setCurrentCell(row, col);
    grid->startEditing();
}

// Sets each button itself, so the buttons also follow page changes made by load() and check(), not
// just clicks.
void StaffEditWindow::showPage(int page)
{
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        m_pageButtons.at(i)->setChecked(i == page);
    }
    m_pages->setCurrentIndex(page);
}

int StaffEditWindow::currentPage() const
{
    return m_pages->currentIndex();
}

bool StaffEditWindow::load()
{
    showPage(0);
    // The lists come first because fillFromRecord() selects rows by id and would find nothing in
    // an empty list.
    if (!fillLists() || !CatalogEditWindow::load()) {
        return false;
    }
    // A new file has no stored history to read, so adding ends here.
    return isAdding() || loadHistories();
}

bool StaffEditWindow::fillLists()
{
    const QSqlDatabase db = sql::mainConnection();
    try {
        for (CodeList &code : m_codes) {
            const bool department = isDepartment(code.column);
            // Departments are sorted by their number and read with three columns; the other tables
            // give id and name, sorted by id.
            QSqlQuery rows = sql::exec(
                db, department ? QStringLiteral("SELECT Department_ID, Department_No, "
                                                "Department_Name FROM T001_Department "
                                                "ORDER BY Department_No")
                               : QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                     .arg(code.column, nameColumn(code.column), code.table));
            // The first row is "none": picking it clears the choice.
            QList<QStringList> list{department ? QStringList{QString(), QString(), QString()}
                                               : QStringList{QStringLiteral("0"), QString()}};
            while (rows.next()) {
                QStringList row;
                for (int c = 0; c < (department ? 3 : 2); ++c) {
                    // The department id is trimmed here and again in fillFromRecord(), so a padded
                    // key still matches its row.
                    row.append(c == 0 && department ? rows.value(c).toString().trimmed()
                                                    : rows.value(c).toString());
                }
                list.append(row);
            }
            QStringList captions{QStringLiteral("内部编号")};
            if (department) {
                captions << QStringLiteral("编号") << QStringLiteral("部门名称");
            } else {
                captions << code.caption;
            }
            code.box->setRowSet(list, captions);
            // The id column is hidden yet bound: the user sees the name, while boundText() returns
            // the id. The name is column 2 for departments and 1 for the others.
            code.box->setColumnHidden(0);
            code.box->setDisplayColumn(department ? 2 : 1);
            code.box->setBoundColumn(0);
            code.box->setCurrentIndex(0);
        }
        QSqlQuery languages = sql::exec(
            db, QStringLiteral("SELECT DISTINCT Employee_Foreign FROM T001_Employee WHERE "
                               "Employee_Foreign IS NOT NULL AND Employee_Foreign <> '' "
                               "ORDER BY Employee_Foreign"));
        m_foreign->clear();
        while (languages.next()) {
            m_foreign->addItem(languages.value(0).toString());
        }
        // Filling an empty QComboBox selects its first item, so the choice and the text are
        // cleared; otherwise a new file would start with a language nobody chose.
        m_foreign->setCurrentIndex(-1);
        m_foreign->clearEditText();
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    return true;
}

// Returns text for the department and an int for the other tables, so "none" is an empty string or
// 0. A column that is not a code column gives an invalid QVariant.
QVariant StaffEditWindow::chosenId(const QString &column) const
{
    for (const CodeList &code : m_codes) {
        if (code.column.compare(column, Qt::CaseInsensitive) == 0) {
            const QString bound = code.box->boundText();
            return isDepartment(code.column) ? QVariant(bound) : QVariant(bound.toInt());
        }
    }
    return {};
}

void StaffEditWindow::fillFromRecord(const QSqlRecord &record)
{
    CatalogEditWindow::fillFromRecord(record);
    for (CodeList &code : m_codes) {
        const QVariant id = record.value(code.column);
        // A NULL id becomes "0", or an empty string for the department, which is the bound value
        // of the "none" row.
        const QString bound =
            isDepartment(code.column) ? id.toString().trimmed() : QString::number(id.toLongLong());
        // A row deleted since the file was saved: the file names none.
        if (!code.box->setBoundText(bound)) {
            code.box->setCurrentIndex(0);
        }
    }
    m_foreign->setEditText(nullToText(record.value(QStringLiteral("Employee_Foreign")), {}));
    // Only a stored 1 ticks the box; NULL or any other number leaves it clear.
    m_isFree->setChecked(record.value(QStringLiteral("Employee_IsFree")).toInt() == 1);
    m_isSecret->setChecked(record.value(QStringLiteral("Employee_IsSecret")).toInt() == 1);
    const QString ext = record.value(QStringLiteral("Employee_Pic_Ext")).toString().trimmed();
    const QByteArray photo = record.value(QStringLiteral("Employee_Pic")).toByteArray();
    // A photo counts as stored only with both its bytes and its extension; with either missing the
    // box is emptied.
    if (!ext.isEmpty() && !photo.isEmpty()) {
        m_photo->setPicture(photo, QStringLiteral("已保存的相片无法显示(%1)").arg(ext));
    } else {
        m_photo->clearPicture();
    }
}

// Reads each list through its own procedure for the open record. A failure in a later list leaves
// the earlier grids filled, but the false result makes load() fail.
bool StaffEditWindow::loadHistories()
{
    const QSqlDatabase db = sql::mainConnection();
    const QList<HistoryList> &lists = historyLists();
    try {
        for (int l = 0; l < lists.size(); ++l) {
            const HistoryList &list = lists.at(l);
            QSqlQuery rows = sql::callProcedure(db, list.findProcedure, {recordId()});
            QList<QStringList> lines;
            while (rows.next()) {
                // A list without an id column still gets an empty first cell, which keeps its
                // entries starting at column 1.
                QStringList cells{list.idColumn.isEmpty()
                                      ? QString()
                                      : nullToText(rows.value(list.idColumn), {})};
                for (const HistoryColumn &column : list.columns) {
                    cells.append(nullToText(rows.value(column.column), {}));
                }
                lines.append(cells);
            }
            Grid *grid = m_grids.at(l);
            // Lines beyond the 99 are shown all the same: a save writes back what is shown.
            grid->setRows(std::max(LinesPerList, int(lines.size())) + 1);
            // Done before filling, so a shorter list does not leave lines of an earlier load
            // beneath it.
            grid->clear();
            for (int r = 0; r < lines.size(); ++r) {
                for (int c = 0; c < lines.at(r).size(); ++c) {
                    grid->setTextMatrix(r + 1, c, lines.at(r).at(c));
                }
            }
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    return true;
}

bool StaffEditWindow::check()
{
    // Text in an open cell editor reaches the grid only when committed; without this the checks
    // and the save would miss the last entry.
    for (Grid *grid : std::as_const(m_grids)) {
        grid->commitEditing();
    }
    // These checks concern the boxes of the main page, so that page is brought forward when one
    // fails.
    if (!CatalogEditWindow::check() || !checkNumbers()) {
        showPage(0);
        return false;
    }
    const QList<HistoryList> &lists = historyLists();
    for (int l = 0; l < lists.size(); ++l) {
        Grid *grid = m_grids.at(l);
        for (int c = 0; c < lists.at(l).columns.size(); ++c) {
            if (!lists.at(l).columns.at(c).wholeNumber) {
                continue;
            }
            // Blank lines are tested too, so this relies on wholeNumberValue() accepting an empty
            // cell.
            for (int r = 1; r < grid->rows(); ++r) {
                bool ok = true;
                wholeNumberValue(grid->textMatrix(r, c + 1), &ok);
                if (!ok) {
                    msg::error(badAgeMessage(), Title, this);
                    // Opens the page and cell at fault: list 1, entry 0 is page 2, column 1.
                    showPage(l + 1);
                    grid->setCurrentCell(r, c + 1);
                    grid->setFocus();
                    return false;
                }
            }
        }
    }
    return true;
}

void StaffEditWindow::checkStored(const QSqlDatabase &db, bool adding)
{
    CatalogEditWindow::checkStored(db, adding);
    // A code-table row deleted while the window was open is not stored under its old id.
    for (const CodeList &code : std::as_const(m_codes)) {
        const QVariant id = chosenId(code.column);
        // "None" names no row, so there is nothing to look up.
        if (isDepartment(code.column) ? id.toString().isEmpty() : id.toInt() == 0) {
            continue;
        }
        // The query yields 1 when the row exists; a null scalar therefore means the chosen row is
        // gone.
        if (sql::scalar(db,
                        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                            .arg(sql::quoteName(code.table), sql::quoteName(code.column)),
                        {id})
                .isNull()) {
            // The refusal carries the box along with the message, so whoever catches it knows
            // which choice it concerns.
            throw Refusal{goneChoiceMessage(code.caption), code.box};
        }
    }
}

frames::ColumnValues StaffEditWindow::valuesToWrite(bool adding)
{
    frames::ColumnValues values = CatalogEditWindow::valuesToWrite(adding);
    // The binding is by reference, so the trimmed text replaces the value the frame collected.
    for (auto &[column, value] : values) {
        if (column == QLatin1String("Employee_Profession") ||
            column == QLatin1String("Employee_School")) {
            value = value.toString().trimmed();
        }
    }
    values.append({QStringLiteral("Employee_Foreign"), m_foreign->currentText().trimmed()});
    // A box on "none" is written as 0 or empty text, not skipped, so clearing a choice replaces
    // the old one.
    for (const CodeList &code : std::as_const(m_codes)) {
        values.append({code.column, chosenId(code.column)});
    }
    values.append({QStringLiteral("Employee_IsFree"), m_isFree->isChecked() ? 1 : 0});
    values.append({QStringLiteral("Employee_IsSecret"), m_isSecret->isChecked() ? 1 : 0});
    // Written as 0 on every save, when changing a file as well as when adding one.
    values.append({QStringLiteral("Employee_Dimission"), 0});
    // The bytes and extension go together, because fillFromRecord() shows a photo only when it
    // finds both.
    if (!m_newPhoto.isEmpty()) {
        values.append({QStringLiteral("Employee_Pic"), m_newPhoto});
        values.append({QStringLiteral("Employee_Pic_Ext"), m_newPhotoExt});
    }
    return values;
}

// Hands over every line of each grid, blank ones included, so an untouched grid gives 99 lines of
// empty cells. The hidden ids are left out: the first cell of a line is the first entry, not
// column 0.
void StaffEditWindow::writeDetails(const QSqlDatabase &db, const QVariant &id, bool)
{
    QList<HistoryLines> lists;
    for (int l = 0; l < m_grids.size(); ++l) {
        Grid *grid = m_grids.at(l);
        const int entries = int(historyLists().at(l).columns.size());
        HistoryLines lines;
        for (int r = 1; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= entries; ++c) {
                cells.append(grid->textMatrix(r, c));
            }
            lines.append(cells);
        }
        lists.append(lines);
    }
    writeHistories(db, id, lists);
}

bool StaffEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The null test covers events that arrive before buildPages() has made the photo box. A
    // handled release is swallowed and does not reach the base filter.
    if ((watched == m_photo || (m_photo && watched == m_photo->image())) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        choosePhoto();
        return true;
    }
    return CatalogEditWindow::eventFilter(watched, event);
}

void StaffEditWindow::choosePhoto()
{
    const PickedPicture picked = pickPictureFile(this, QStringLiteral("相片"));
    if (picked.path.isEmpty()) {
        return; // cancelled: what is shown, and will be saved, stays
    }
    if (!picked.refusal.isEmpty()) {
        msg::warn(picked.refusal, Title, this);
        return;
    }
    // The format is judged from the bytes, not the file name, so a renamed file that is no picture
    // is turned down.
    const QString format = pictureFormat(picked.bytes);
    if (format.isEmpty()) {
        msg::warn(QStringLiteral("提示:所选文件不是能够显示的图片,相片没有更换,请另选一张图片."),
                  Title, this);
        return;
    }
    // Reached only after every refusal has returned, so a failed pick keeps the photo chosen
    // before it.
    m_newPhoto = picked.bytes;
    // A file named without an extension is kept under its picture format.
    m_newPhotoExt = fileExtension(picked.path);
    if (m_newPhotoExt.isEmpty()) {
        m_newPhotoExt = format;
    }
    m_photo->setPicture(m_newPhoto);
}

// The report is held in a member so that it outlives this call; the next print or preview replaces
// it.
void StaffEditWindow::showStaffFile(bool print)
{
    // The stored file is printed, not what is typed and not yet saved: while adding, the file
    // of no staff (id 0), an empty form.
    m_file = std::make_unique<StaffFileReport>(isAdding() ? QVariant(0) : recordId(), this);
    if (print) {
        m_file->report()->print(true, this);
    } else {
        m_file->report()->printPreview(this);
    }
}

} // namespace staff
