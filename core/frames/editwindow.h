// The catalog edit window: a modal dialog that adds a row of a catalog table or changes one,
// opened by its list window and, for a quick add, by the windows of other subsystems (the
// record-edit protocol: Get_RsID, Get_Cmd, addRecord, updateRecord). The code tables use it as it
// is; the member, partner and staff windows override its hooks where they differ.
#pragma once

#include "core/frames/catalogconfig.h"
#include "core/frames/recordstore.h"
#include "core/shell/quickadd.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSqlDatabase;
class QSqlRecord;

namespace frames {

class CatalogEditWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QVariant Get_RsID READ rsId WRITE setRsId)
    Q_PROPERTY(QString Get_Cmd READ cmd WRITE setCmd)

public:
    explicit CatalogEditWindow(EditWindowConfig config, QWidget *parent = nullptr);
    ~CatalogEditWindow() override;

    // Handed over by the opener before load(): the record id to change or show (ignored when
    // adding) and "ADD", "EDIT" or, where the window offers it, "VIEW": the row shown with no
    // button that stores anything.
    QVariant rsId() const { return m_rsId; }
    void setRsId(const QVariant &id) { m_rsId = id; }
    QString cmd() const { return m_cmd; }
    void setCmd(const QString &cmd) { m_cmd = cmd; }
    bool isViewing() const { return m_cmd == QLatin1String("VIEW"); }
    bool isAdding() const { return m_cmd != QLatin1String("EDIT") && !isViewing(); }

    // The opening steps for the command word: title, buttons, and in "EDIT" the row from the
    // find procedure. False, after saying why, when the row to change is not there (another
    // operator deleted it) or cannot be read.
    virtual bool load();

    // Check and insert, check and update; true when the row was written, the success shown,
    // the list refreshed and the window closed. A viewing window writes nothing.
    bool addRecord();
    bool updateRecord();

    const EditWindowConfig &config() const { return m_config; }
    QVariant recordId() const { return m_recordId; }
    // The row this window wrote (no value before a save) and its name as typed.
    QVariant savedId() const { return m_savedId; }
    QString savedText() const { return m_savedText; }
    // Closed by a successful 保存并新增: the opener shows a fresh adding window.
    bool continueAdding() const { return m_continueAdding; }

    QWidget *box(const QString &column) const;
    QString boxText(const QString &column) const;
    void setBoxText(const QString &column, const QString &text);

    static QString recordGoneMessage();

protected:
    // A check that fails inside the save's transaction: its message (title "提示") and the box
    // that takes the focus.
    struct Refusal
    {
        QString message;
        QWidget *focus = nullptr;
    };

    // Hooks, in the order a save runs them.
    // The checks before a save; the first that fails shows its message, focuses its box and
    // returns false. Default: every box in order, a required one blank after trimming and a
    // key another row holds refused (boxes fixed after the add only when adding).
    virtual bool check();
    // Every number box (Number, NumberText) by the program's one rule, in the order of the
    // boxes: a text that is not blank must be one number of the box's sign, else the box's
    // message (or one naming it), its text selected and the focus there. Every save runs it
    // after check(), whatever a window's check does; a window that shows pages calls it from its
    // check to show the page first.
    bool checkNumbers();
    // Checks against the stored rows, inside the save's transaction: throw Refusal to stop
    // the save. Default: the keys again, which another operator may have stored meanwhile.
    virtual void checkStored(const QSqlDatabase &db, bool adding);
    // The id of a new row, taken inside the transaction. Default: nextId of the table.
    virtual QVariant nextRecordId(const QSqlDatabase &db);
    // The columns written, without the id: each box, then the save stamp.
    virtual ColumnValues valuesToWrite(bool adding);
    // After the row is written, inside the same transaction: the rows that belong to it (the
    // lists of a staff file). Throw Refusal or let sql::Error pass to undo the whole save.
    // Default: nothing.
    virtual void writeDetails(const QSqlDatabase &db, const QVariant &id, bool adding);
    // After the success message: the list window fetches again by the window's rule.
    virtual void refreshListWindow();
    // "EDIT": the boxes from the found row.
    virtual void fillFromRecord(const QSqlRecord &record);

    ColumnValues stampValues() const;
    QVariant valueOf(const EditField &field) const;
    QLabel *titleLabel() const { return m_title; }
    QGridLayout *formLayout() const { return m_form; }
    // The row of buttons along the bottom, for the buttons a window adds.
    QHBoxLayout *buttonLayout() const { return m_buttons; }
    // Puts a widget (a "..." button, a unit) right of a box, in the box's place in the form.
    void placeBeside(QWidget *box, QWidget *beside);
    // The first column of a query's rows, for a box's drop-down list; a failure is shown over
    // the window and gives none.
    QStringList listValues(const QString &statement, const QVariantList &params = {});
    // A drop-down list replaced by the items, nothing chosen, the box's text kept.
    static void refillList(QComboBox *combo, const QStringList &items);
    // Esc closes a viewing window (nothing typed there is stored); elsewhere it has no meaning.
    void keyPressEvent(QKeyEvent *event) override;

private:
    static bool isChecked(const EditField &field, bool adding);
    // The first key box whose key another row holds, as a refusal.
    std::optional<Refusal> duplicateKey(const QSqlDatabase &db, bool adding) const;
    bool save(bool adding);
    void buildForm();
    void saveAndAdd();

    EditWindowConfig m_config;
    RecordStore m_store;
    QVariant m_rsId = 0;
    QString m_cmd = QStringLiteral("ADD");
    QVariant m_recordId;
    QVariant m_savedId;
    QString m_savedText;
    bool m_continueAdding = false;

    QLabel *m_title = nullptr;
    QGridLayout *m_form = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QList<QWidget *> m_boxes; // one per field, in the config's order
    QPushButton *m_saveAndAdd = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr; // "VIEW" only
};

// The title label L_Title and a button along the bottom, as every catalog dialog has them.
QLabel *makeTitleLabel(const QString &text, QWidget *window);
QPushButton *makeEditButton(const char *name, const QString &text, QWidget *window);

// Edit windows by name, for their list windows and the quick adds of other windows.
using EditWindowFactory = std::function<CatalogEditWindow *(QWidget *parent)>;

// Registers the window and its quick add (opened with quickAddRsId and "ADD").
void registerEditWindow(const QString &name, EditWindowFactory factory,
                        const QVariant &quickAddRsId = 0);
bool hasEditWindow(const QString &name);

// Opens the edit window modally with the record id and command word, as a list window or a
// quick add does; a successful 保存并新增 opens a fresh adding window, until one is closed
// without saving. Returns the last row written.
windows::QuickAddResult runEditWindow(const QString &name, const QVariant &rsId, const QString &cmd,
                                      QWidget *parent = nullptr);

} // namespace frames
