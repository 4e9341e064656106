/*
 * Runs the modal dialog that adds, changes or shows one catalog row, with its form built from a
 * list of field descriptions. runEditWindow() makes the window by its registered name, hands it
 * the id and command word, calls load() and then shows it. Add and update both end in save():
 * checks first without a transaction, then the key test, the write and the detail rows inside one,
 * and after the commit the message, the list refresh and the close. The config's fields and
 * m_boxes run in parallel by index, and the loops over boxes depend on that.
 */
#include "core/frames/editwindow.h"

#include "core/displaytext.h"
#include "core/numbering.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/dates.h"
#include "platform/entertab.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/memobox.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <memory>

namespace frames {
namespace {

// The map is made on the first call, so a registration run from another file's static initialiser
// finds it ready, whatever the order of initialisation.
QHash<QString, EditWindowFactory> &editWindows()
{
    static QHash<QString, EditWindowFactory> map; // key: lower-case name
    return map;
}

// Tries the known kinds of box in turn; a widget of none of them is read through its "text"
// property. A null box gives an empty text, since qobject_cast of null is null and the last line
// tests for it.
QString boxValue(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box)) {
        return line->text();
    }
    if (const auto *memo = qobject_cast<const MemoBox *>(box)) {
        return memo->toPlainText();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(box)) {
        return combo->currentText();
    }
    return box ? box->property("text").toString() : QString();
}

} // namespace

// m_store is built from m_config because the parameter has already been moved from, so m_config
// has to stay declared before m_store. All five buttons are made here and load() decides which of
// them show, so load() has to run before the window is opened.
CatalogEditWindow::CatalogEditWindow(EditWindowConfig config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config)), m_store(m_config.table, m_config.idColumn)
{
    setObjectName(m_config.name);
    setWindowTitle(m_config.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }

    auto *layout = new QVBoxLayout(this);
    m_title = makeTitleLabel(m_config.title, this);
    layout->addWidget(m_title);

    m_form = new QGridLayout;
    layout->addLayout(m_form);
    buildForm();

    auto *buttons = new QHBoxLayout;
    m_buttons = buttons;
    buttons->addStretch();
    m_saveAndAdd = makeEditButton("CMD_SAVE_AND_ADD", QStringLiteral("保存并新增(&G)"), this);
    m_add = makeEditButton("Cmd_Add", QStringLiteral("新  增(&A)"), this);
    m_edit = makeEditButton("CMD_EDIT", QStringLiteral("修  改(&M)"), this);
    m_cancel = makeEditButton("CMD_CANCEL", QStringLiteral("取  消(&X)"), this);
    m_close = makeEditButton("CMD_CLOSE", QStringLiteral("关  闭(&X)"), this);
    for (QPushButton *button : {m_saveAndAdd, m_add, m_edit, m_cancel, m_close}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_saveAndAdd, &QPushButton::clicked, this, &CatalogEditWindow::saveAndAdd);
    connect(m_add, &QPushButton::clicked, this, &CatalogEditWindow::addRecord);
    connect(m_edit, &QPushButton::clicked, this, &CatalogEditWindow::updateRecord);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    if (m_config.enterMovesOn) {
        EnterAsTab *enter = EnterAsTab::install(this);
        for (int i = 0; i < m_config.fields.size(); ++i) {
            // Enter has to reach a multi-line box itself to start a new line, so such boxes are
            // taken out of the Enter-as-Tab rule. The lookup needs buildForm() to have filled
            // m_boxes.
            if (m_config.fields.at(i).kind == EditField::MultiLine) {
                enter->exceptFor(m_boxes.at(i));
            }
        }
    }
}

CatalogEditWindow::~CatalogEditWindow() = default;

void CatalogEditWindow::buildForm()
{
    int row = -1;
    QWidget *previous = nullptr;
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const EditField &field = m_config.fields.at(i);
        // A field with no row of its own goes one below the field before it: gridRow values -1,
        // -1, 5, -1 give rows 0, 1, 5, 6. Two fields stand side by side only when the second names
        // its row.
        row = field.gridRow >= 0 ? field.gridRow : row + 1;
        auto *label = new QLabel(field.label, this);
        label->setObjectName(QStringLiteral("L_str(%1)").arg(i));
        QWidget *box = nullptr;
        if (field.kind == EditField::MultiLine) {
            auto *memo = new MemoBox(this);
            memo->setMaxLength(field.maxLength);
            // Room for four lines plus 12 pixels: a line spacing of 16 gives a height of 76.
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
            box = memo;
        } else if (field.kind == EditField::Choice) {
            auto *combo = new MultiColumnCombo(this);
            combo->addItems(field.items);
            combo->setCurrentIndex(-1);
            box = combo;
        } else if (field.kind == EditField::Combo) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            // Without this, Enter in the box would add the typed text to its list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (field.maxLength > 0) {
                combo->lineEdit()->setMaxLength(field.maxLength);
            }
            combo->addItems(field.items);
            // Adding items to an empty combo selects the first one; clearing the choice lets a new
            // record start blank, not with a value nobody picked.
            combo->setCurrentIndex(-1);
            box = combo;
        } else if (field.kind == EditField::Custom && field.makeBox) {
            // makeBox has to return a widget, as the naming, the buddy and the layout below use it
            // at once. A Custom field without a makeBox gets the plain line edit.
            box = field.makeBox(this); // names its own widgets
        } else {
            auto *line = new QLineEdit(this);
            // A maximum of 0 would stop a QLineEdit from taking any text, so 0 in the config
            // leaves Qt's own limit in place.
            if (field.maxLength > 0) {
                line->setMaxLength(field.maxLength);
            }
            line->setReadOnly(field.kind == EditField::Shown);
            box = line;
        }
        if (box->objectName().isEmpty()) {
            box->setObjectName(field.box);
        }
        if (field.kind == EditField::Shown) {
            box->setFocusPolicy(Qt::NoFocus);
        }
        label->setBuddy(box);
        // Each field takes a label cell and a box cell: gridColumn 0 uses columns 0 and 1,
        // gridColumn 1 uses 2 and 3. A span of 2 or more ignores gridColumn, puts the label in
        // column 0 and stretches the box over 1 to 3.
        const int column = field.gridSpan >= 2 ? 0 : field.gridColumn * 2;
        const int span = field.gridSpan >= 2 ? 3 : 1;
        m_form->addWidget(label, row, column, Qt::AlignRight | Qt::AlignTop);
        if (field.unit.isEmpty()) {
            m_form->addWidget(box, row, column + 1, 1, span);
        } else {
            auto *withUnit = new QHBoxLayout;
            withUnit->addWidget(box, 1);
            withUnit->addWidget(new QLabel(field.unit, this));
            m_form->addLayout(withUnit, row, column + 1, 1, span);
        }
        if (previous) {
            setTabOrder(previous, box);
        }
        previous = box;
        m_boxes.append(box);
    }
    m_form->setColumnStretch(1, 1);
    m_form->setColumnStretch(3, 1);
    m_form->setColumnMinimumWidth(1, 180);
}

// The box must be an item of the grid itself: one with a unit sits in a nested row, where
// indexOf() does not look. Cell and span are read before the box is taken out, because the pair
// goes back into the same place.
void CatalogEditWindow::placeBeside(QWidget *box, QWidget *beside)
{
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    m_form->getItemPosition(m_form->indexOf(box), &row, &column, &rowSpan, &columnSpan);
    m_form->removeWidget(box);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(box, 1);
    pair->addWidget(beside);
    m_form->addLayout(pair, row, column, rowSpan, columnSpan);
}

QStringList CatalogEditWindow::listValues(const QString &statement, const QVariantList &params)
{
    QStringList values;
    try {
        QSqlQuery rows = sql::exec(sql::mainConnection(), statement, params);
        while (rows.next()) {
            values.append(rows.value(0).toString());
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    return values;
}

// The text is read before clear() wipes it and put back last, because setCurrentIndex(-1) empties
// the edit line too. Signals are blocked so that handlers do not take the passing blank for a
// change by the user. The combo has to be editable for the text to come back.
void CatalogEditWindow::refillList(QComboBox *combo, const QStringList &items)
{
    const QString shown = combo->currentText();
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

// Names are compared without regard to case and the first match wins. A column that no field has
// gives null, which boxText() turns into an empty text and setBoxText() into no action.
QWidget *CatalogEditWindow::box(const QString &column) const
{
    for (int i = 0; i < m_config.fields.size(); ++i) {
        if (m_config.fields.at(i).column.compare(column, Qt::CaseInsensitive) == 0) {
            return m_boxes.at(i);
        }
    }
    return nullptr;
}

QString CatalogEditWindow::boxText(const QString &column) const
{
    return boxValue(box(column));
}

// An editable combo takes any text straight into its edit line, so it is tested for before the
// search among the items, which serves the fixed lists.
void CatalogEditWindow::setBoxText(const QString &column, const QString &text)
{
    QWidget *w = box(column);
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setText(text);
    } else if (auto *memo = qobject_cast<MemoBox *>(w)) {
        memo->setPlainText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable()) {
        combo->setEditText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // A stored text that is none of the items is shown all the same, not lost.
        int index = text.isEmpty() ? -1 : combo->findText(text);
        // findText() minds the case by default: with items A and B, a stored b is appended as a
        // third item and chosen at index 2.
        if (index < 0 && !text.isEmpty()) {
            combo->addItem(text);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    } else if (w) {
        w->setProperty("text", text);
    }
}

QString CatalogEditWindow::recordGoneMessage()
{
    return QStringLiteral("提示:该记录已不存在,可能已被其他用户删除.");
}

// Works in two halves: title, buttons and focus for every command word, then today's dates for an
// add or the stored row for the rest. An add returns before m_recordId is set, so the id has no
// value until the row is saved.
bool CatalogEditWindow::load()
{
    const bool adding = isAdding();
    const bool viewing = isViewing();
    m_title->setText(m_config.title + (adding    ? QStringLiteral("录入")
                                       : viewing ? QStringLiteral("查看")
                                                 : QStringLiteral("修改")));
    m_saveAndAdd->setVisible(adding && m_config.saveAndAdd);
    m_add->setVisible(adding);
    m_edit->setVisible(!adding && !viewing);
    m_cancel->setVisible(!viewing);
    m_close->setVisible(viewing);
    QWidget *first = nullptr;
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const bool open = adding || !m_config.fields.at(i).fixedAfterAdd;
        m_boxes.at(i)->setEnabled(open);
        // The focus goes to the first box left enabled, so when a row is changed a key fixed after
        // the add is passed over.
        if (open && !first) {
            first = m_boxes.at(i);
        }
    }
    if (first) {
        first->setFocus();
    }
    if (adding) {
        const QString today = dateText(QDate::currentDate());
        for (const EditField &field : std::as_const(m_config.fields)) {
            if (field.kind == EditField::Date && field.todayWhenAdding) {
                setBoxText(field.column, today);
            }
        }
        return true;
    }
    m_recordId = m_rsId;
    std::optional<QSqlRecord> record;
    try {
        record = RecordStore::find(sql::mainConnection(), m_config.findProcedure, m_recordId);
    } catch (const sql::Error &e) {
        // Messages here are shown over the parent, because runEditWindow() calls load() before
        // this window is on screen.
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    if (!record) {
        msg::warn(recordGoneMessage(), QStringLiteral("提示"), parentWidget());
        refreshListWindow(); // the list still shows the row
        return false;
    }
    fillFromRecord(*record);
    return true;
}

// Custom boxes are passed over here and in valuesToWrite(), so a window that has one must fill and
// store it through its own hooks.
void CatalogEditWindow::fillFromRecord(const QSqlRecord &record)
{
    for (const EditField &field : std::as_const(m_config.fields)) {
        if (field.kind == EditField::Custom) {
            continue;
        }
        const QVariant value = record.value(field.column);
        QString text = nullToText(value, QString());
        // An empty text is not formatted, so a null number shows as a blank box and not as a zero.
        if (field.kind == EditField::Number && !field.format.isEmpty() && !text.isEmpty()) {
            text = formatNumber(numericValue(text), field.format);
        } else if (field.kind == EditField::Date) {
            text = dateText(sql::dateTime(value).date());
        }
        setBoxText(field.column, text);
    }
}

// One rule shared by check(), checkNumbers(), duplicateKey() and valuesToWrite(): a box fixed
// after the add is neither tested nor written when a row is changed.
bool CatalogEditWindow::isChecked(const EditField &field, bool adding)
{
    return adding || !field.fixedAfterAdd;
}

std::optional<CatalogEditWindow::Refusal> CatalogEditWindow::duplicateKey(const QSqlDatabase &db,
                                                                          bool adding) const
{
    bool locked = false;
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const EditField &field = m_config.fields.at(i);
        const QString key = boxValue(m_boxes.at(i)).trimmed();
        if (field.duplicateMessage.isEmpty() || key.isEmpty() || !isChecked(field, adding)) {
            continue;
        }
        // The table is locked once, before the first lookup, and not at all when no key box needs
        // the test, as with blank keys or keys fixed after the add.
        if (!locked) {
            // Until this save ends no other writer can store the key, so a duplicate is
            // always told by the message, never by the key's constraint.
            sql::lockForAllocation(db, m_config.table);
            locked = true;
        }
        // The row's own id goes along so that a row saved with its key unchanged is not its own
        // duplicate; a new row has no id to leave out.
        if (m_store.holds(db, field.column, key, adding ? QVariant() : m_recordId)) {
            return Refusal{field.duplicateMessage, m_boxes.at(i)};
        }
    }
    return std::nullopt;
}

// Each box meets its tests in a fixed order, blank, date, duplicate, and the first refusal ends
// the run. The lookup here holds no lock: it tells the user early, while the binding test is
// duplicateKey() inside the save.
bool CatalogEditWindow::check()
{
    const bool adding = isAdding();
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const EditField &field = m_config.fields.at(i);
        if (!isChecked(field, adding)) {
            continue;
        }
        const QString text = boxValue(m_boxes.at(i)).trimmed();
        QString refusal;
        if (!field.emptyMessage.isEmpty() && text.isEmpty()) {
            // An optional date may stay blank. Any other text must parse, because valueOf() would
            // otherwise store it as null without a word.
            refusal = field.emptyMessage;
        } else if (field.kind == EditField::Date && !text.isEmpty() &&
                   !dateFromText(text).isValid()) {
            refusal = dateErrorMessage();
        } else if (!field.duplicateMessage.isEmpty() && !text.isEmpty()) {
            try {
                if (m_store.holds(sql::mainConnection(), field.column, text,
                                  adding ? QVariant() : m_recordId)) {
                    refusal = field.duplicateMessage;
                }
            } catch (const sql::Error &e) {
                msg::showDatabaseFailure(e, msg::Doing::Reading, this);
                return false;
            }
        }
        if (!refusal.isEmpty()) {
            msg::error(refusal, m_config.messageTitle, this);
            m_boxes.at(i)->setFocus();
            return false;
        }
    }
    return true;
}

bool CatalogEditWindow::checkNumbers()
{
    const bool adding = isAdding();
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const EditField &field = m_config.fields.at(i);
        if ((field.kind != EditField::Number && field.kind != EditField::NumberText) ||
            !isChecked(field, adding)) {
            continue;
        }
        const QString text = boxValue(m_boxes.at(i));
        if (text.trimmed().isEmpty()) {
            continue; // a required box says so in check()
        }
        const NumberFault fault = numberFault(text, field.sign);
        if (fault == NumberFault::None) {
            continue;
        }
        // Spaces inside a label are dropped for the message, so a box labelled "数  量" is named
        // "数量".
        QString name = field.label;
        name.remove(u' ');
        msg::error(field.numberMessage.isEmpty() ? numberFaultMessage(fault, name)
                                                 : field.numberMessage,
                   m_config.messageTitle, this);
        m_boxes.at(i)->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(m_boxes.at(i))) {
            line->selectAll();
        }
        return false;
    }
    return true;
}

void CatalogEditWindow::checkStored(const QSqlDatabase &db, bool adding)
{
    // Another operator may have stored the key since the check above.
    if (std::optional<Refusal> duplicate = duplicateKey(db, adding)) {
        throw *duplicate;
    }
}

QVariant CatalogEditWindow::nextRecordId(const QSqlDatabase &db)
{
    return nextId(db, m_config.table, m_config.idColumn);
}

// A key, known by its duplicateMessage, is trimmed because the lookups searched for the trimmed
// text: " A01 " is tested and stored as "A01". Other text keeps its spaces, NumberText is stored
// as text, and a blank or unreadable date becomes null.
QVariant CatalogEditWindow::valueOf(const EditField &field) const
{
    const QString text = boxText(field.column);
    if (field.kind == EditField::Number) {
        return numericValue(text);
    }
    if (field.kind == EditField::Date) {
        const QDate date = dateFromText(text);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    return field.duplicateMessage.isEmpty() ? text : text.trimmed();
}

ColumnValues CatalogEditWindow::stampValues() const
{
    const Session &s = session();
    const QString user =
        m_config.stampUser == StampUser::CurrentUserName ? s.currentUserName : s.currentUserNo;
    QDateTime now = QDateTime::currentDateTime();
    // Building the time again from hour, minute and second drops the milliseconds: 10:15:30.750
    // becomes 10:15:30.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QVariant date =
        m_config.stampDate == StampDate::DateOnly ? QVariant(now.date()) : QVariant(now);
    return {{QStringLiteral("Upd_User"), user}, {QStringLiteral("Upd_Date"), date}};
}

ColumnValues CatalogEditWindow::valuesToWrite(bool adding)
{
    ColumnValues values;
    for (const EditField &field : std::as_const(m_config.fields)) {
        // A column shown but not editable stays out of the statement, as does one whose box the
        // window handles itself. The stamp below is added on each save, so an update has something
        // to write even when every box is left out.
        if (!isChecked(field, adding) || field.kind == EditField::Shown ||
            field.kind == EditField::Custom) {
            continue;
        }
        values.append({field.column, valueOf(field)});
    }
    values.append(stampValues());
    return values;
}

void CatalogEditWindow::writeDetails(const QSqlDatabase &, const QVariant &, bool) {}

// load() calls this too when the row is gone, so an override must not count on a save having taken
// place.
void CatalogEditWindow::refreshListWindow()
{
    switch (m_config.refresh) {
    case ListRefreshRule::None:
        return;
    case ListRefreshRule::WhileFlagSet:
        if (!session().listRefreshOnSave) {
            return;
        }
        break;
    case ListRefreshRule::Always:
        break;
    }
    if (!m_config.listWindow.isEmpty()) {
        windows::refreshList(m_config.listWindow);
    }
}

bool CatalogEditWindow::addRecord()
{
    return save(true);
}

bool CatalogEditWindow::updateRecord()
{
    return save(false);
}

// Tests that need no transaction come first, so none is open while their messages wait for the
// user. The hooks then run in a fixed order: checkStored(), valuesToWrite(), nextRecordId() for an
// add, the row itself, writeDetails(). m_recordId and m_savedId change only after the commit, so a
// failed save leaves them as they were.
bool CatalogEditWindow::save(bool adding)
{
    // addRecord() can be called without a click, so the disabled button is tested here as well; it
    // marks an earlier add whose outcome is unknown.
    if (isViewing() || (adding && !m_add->isEnabled()) || !check() || !checkNumbers()) {
        return false;
    }
    const QSqlDatabase db = sql::mainConnection();
    QVariant id = adding ? QVariant() : m_recordId;
    std::optional<Refusal> refused;
    try {
        sql::Transaction transaction(db);
        // A Refusal is caught inside the transaction's scope, while an sql::Error passes on to the
        // outer handler. Both skip the commit, so a key conflict or a failed detail row undoes the
        // main row too.
        try {
            checkStored(db, adding);
            ColumnValues values = valuesToWrite(adding);
            if (adding) {
                id = nextRecordId(db);
                values.prepend({m_config.idColumn, id});
                m_store.insert(db, values);
            } else if (m_store.update(db, id, values) == 0) {
                // No row changed means the id is no longer in the table; no box is at fault, so
                // the refusal carries none to focus.
                throw Refusal{recordGoneMessage(), nullptr};
            }
            writeDetails(db, id, adding);
        } catch (const Refusal &refusal) {
            refused = refusal; // shown once the transaction has let go of the book
        }
        if (!refused) {
            transaction.commit();
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this);
        if (adding && e.kind() == sql::Error::Kind::OutcomeUnknown) {
            // The row may be stored: another add from here could store it twice.
            m_saveAndAdd->setEnabled(false);
            m_add->setEnabled(false);
        }
        return false;
    }
    if (refused) {
        msg::error(refused->message, m_config.messageTitle, this);
        if (refused->focus) {
            refused->focus->setFocus();
        }
        return false;
    }
    m_recordId = id;
    m_savedId = id;
    // The opener gets the text of the nameColumn box if the config names one, else that of the
    // first box, else an empty text for a window without fields.
    m_savedText = !m_config.nameColumn.isEmpty() ? boxText(m_config.nameColumn)
                  : m_boxes.isEmpty()            ? QString()
                                                 : boxValue(m_boxes.first());
    msg::show(adding ? QStringLiteral("提示:记录添加成功!") : QStringLiteral("提示:记录修改成功!"),
              QStringLiteral("提示"), msg::Icon::Warning, msg::Ok, msg::NoButton, this);
    refreshListWindow();
    accept();
    return true;
}

void CatalogEditWindow::saveAndAdd()
{
    // A refused or failed add keeps this window open with what was typed.
    m_continueAdding = addRecord();
}

void CatalogEditWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc must not throw away what was typed; a viewing window has nothing to lose.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (isViewing()) {
            reject();
        }
        return;
    }
    // Esc is kept from QDialog because its own handling would reject the window.
    QDialog::keyPressEvent(event);
}

QLabel *makeTitleLabel(const QString &text, QWidget *window)
{
    auto *title = new QLabel(text, window);
    title->setObjectName(QStringLiteral("L_Title"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    // Scales whatever font the label starts with: 9 points become 14.4.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    return title;
}

QPushButton *makeEditButton(const char *name, const QString &text, QWidget *window)
{
    auto *button = new QPushButton(text, window);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false); // Enter moves on between the boxes instead
    button->setMinimumWidth(110);
    return button;
}

// The key is lower-cased here and in the lookups, so names match in any case, and a second
// registration under a name replaces the first. The quick add captures name and id by value
// because it runs after this call has returned.
void registerEditWindow(const QString &name, EditWindowFactory factory,
                        const QVariant &quickAddRsId)
{
    editWindows().insert(name.toLower(), std::move(factory));
    windows::registerQuickAdd(name, [name, quickAddRsId](QWidget *parent) {
        return runEditWindow(name, quickAddRsId, QStringLiteral("ADD"), parent);
    });
}

bool hasEditWindow(const QString &name)
{
    return editWindows().contains(name.toLower());
}

// Each round builds a fresh window, so nothing typed carries over to the next. The result keeps
// the last row saved: store row 7 with 保存并新增, cancel the window that follows, and row 7 is
// returned. An unregistered name gives an empty result.
windows::QuickAddResult runEditWindow(const QString &name, const QVariant &rsId, const QString &cmd,
                                      QWidget *parent)
{
    windows::QuickAddResult result;
    const EditWindowFactory factory = editWindows().value(name.toLower());
    if (!factory) {
        return result;
    }
    QVariant id = rsId;
    QString command = cmd;
    for (;;) {
        // The factory hands over ownership: the window is deleted at the end of each round, also
        // when load() fails, so its saved id and text are copied out before that.
        std::unique_ptr<CatalogEditWindow> window(factory(parent));
        window->setRsId(id);
        window->setCmd(command);
        if (!window->load()) {
            break;
        }
        msg::exec(window.get());
        if (window->savedId().isValid()) {
            result.id = window->savedId();
            result.text = window->savedText();
        }
        if (!window->continueAdding()) {
            break;
        }
        id = 0;
        command = QStringLiteral("ADD");
    }
    return result;
}

} // namespace frames
