// The document edit window (F002_ReceivingNoteA_Auto, F002_PurchaseOrder_Auto, ...): a modal
// dialog that adds a document or changes the one its list window hands over (Get_RsID,
// Get_Cmd). Its header boxes and drop-downs (HeaderForm), line grid (DocumentGrid), buttons,
// pages, checks and save come from the kind's row; DocumentStore writes it in one
// transaction. It offers itself to the goods picker and the line pickers (its grid FG,
// F_Discount, uTotalSum).
#pragma once

#include "core/documents/documentkind.h"
#include "core/documents/documentstore.h"
#include "core/documents/linepicker.h"
#include "core/goodspicker.h"

#include <QDialog>
#include <QHash>
#include <QVariant>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QHBoxLayout;
class QVBoxLayout;

namespace documents {

class DocumentGrid;
class HeaderForm;
class LineGrid;
class SettlementGrid;

// The enabled state an opener gives the edit window's 新增, 保存, 打印 and 预览: the list
// window's 新增 and 修改, and the window's own 新增. The operator's rights narrow it further.
struct EditButtonStates
{
    bool add = false;
    bool save = true;
    bool print = false;
    bool preview = false;
};
// Opened to change, all four; to add, 保存 and what the kind enables while adding.
EditButtonStates openingButtonStates(const DocumentKind &kind, bool adding);

class DocumentEditWindow : public QDialog,
                           public windows::GoodsPickerCaller,
                           public windows::LinePickerCaller
{
    Q_OBJECT
    Q_PROPERTY(QVariant Get_RsID READ rsId WRITE setRsId)
    Q_PROPERTY(QString Get_Cmd READ cmd WRITE setCmd)
    Q_PROPERTY(QString Get_Check READ check WRITE setCheck)
    Q_PROPERTY(int F_Discount READ discountForNewLines WRITE setDiscountForNewLines)

public:
    explicit DocumentEditWindow(DocumentKind kind, QWidget *parent = nullptr);
    ~DocumentEditWindow() override;

    QVariant rsId() const { return m_rsId; }
    void setRsId(const QVariant &id) { m_rsId = id; }
    QString cmd() const { return m_cmd; }
    void setCmd(const QString &cmd) { m_cmd = cmd; }
    bool isAdding() const { return m_cmd != QLatin1String("EDIT"); }
    // The list row's audit text: an audited document of a kind that opens it so is shown to be
    // read, saving disabled.
    QString check() const { return m_check; }
    void setCheck(const QString &text) { m_check = text; }
    bool isReadOnly() const;
    // Set by the opener before load(); unset: the kind's opening states.
    void setButtonStates(const EditButtonStates &states) { m_opening = states; }

    // The opening steps of the command: a proposed number, or the stored document. False,
    // after saying why, when the document to change is gone or cannot be read.
    bool load();
    // 保存 (uAddRs, uEditRs): the document written; true when it was.
    bool save();
    // 新增 was pressed: the opener shows a fresh adding window.
    bool wantsNewDocument() const { return m_newDocument; }
    bool isSaved() const { return m_saved; }
    qint64 recordId() const { return m_recordId; }
    QString documentNumber() const { return m_number; }
    const DocumentKind &kind() const { return m_kind; }
    // The grid, when it is a goods line grid or a settlement grid (tests read their cells).
    LineGrid *lines() const;
    SettlementGrid *settlement() const;
    // The partner picked (number, price mode).
    QString partnerNo() const;
    int priceMode() const;
    // The id of the first store box.
    qint64 storeId() const;

    // The tabs of STab: the document page first, then the kind's pages; none without pages.
    QTabWidget *pages() const { return m_pages; }

    // A page holding input of its own that closing the window would lose (the waybill page)
    // is asked first; false keeps the window open.
    void addCloseCheck(std::function<bool()> mayClose)
    {
        m_closeChecks.append(std::move(mayClose));
    }

    // Closing without a save (取消, 退出, the window's close box, 新增): the pages agree first.
    void reject() override;

    // What the pickers use.
    Grid *lineGrid() override;
    int discountForNewLines() const override;
    void setDiscountForNewLines(int discount) override;
    void totalSum() override;
    QString changedDocumentNo() const override;

signals:
    // The partner picked, loaded or typed changed (empty: none); a page that proposes from the
    // partner follows it.
    void partnerChanged(const QString &number);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    // The kind's grid with the bar above it (entry modes, copy buttons, 删行), or a stretch.
    void buildGrid(QVBoxLayout *layout);
    // The kind's pages on STab after the document page; the 报表设置 page, or none.
    QWidget *addPages();
    QPushButton *addButton(const EditButton &spec);
    // Every button of the action (保存 with 保存并新增); those shown while adding or changing
    // only, by the command.
    void enableButtons(EditAction action, bool enabled);
    void showButtonsOfMode();
    // The Tab (and Enter) order: the header's boxes, the grid, the boxes below.
    void chainIntoGrid();
    // After a partner was picked: false when the lines belong to the partner picked before and
    // the operator keeps them; true after they were emptied, or when nothing belongs to it.
    bool keepsLinesOfPartner(const QString &number);
    void proposeAgainIfTaken(const Refusal &refusal);
    // After a pick: the focus where the kind sends it ("FG": the grid), and on by one.
    void focusAfterPick(const QString &next, bool movesOn);
    // The discount box or a box leading into the grid was left.
    void leaveBox(const HeaderField &field);
    void fill(const class QSqlRecord &record);
    DocumentDraft draft() const;
    // The documents the lines copied from earlier documents come from, as they are now, by
    // their source lines: a save that finds a source line gone tells a document changed since
    // (its lines written anew under the same header) from one deleted.
    void noteSourceDocuments();
    void showRefusal(const Refusal &refusal);
    void copyIn(const CopyIn &copy);
    void printForm(bool preview);
    void newDocument();
    bool pagesAgreeToClose();
    void showSavedState();
    // An audited document shown to be read: every box read-only, the grid not editable,
    // saving disabled.
    void showReadOnly();
    // The operator the operator box shows.
    QString stampOperator() const;
    QString titleText() const { return m_kind.title.isEmpty() ? m_kind.caption : m_kind.title; }
    // The whole-document discount typed: a number above 0 goes to every priced line, a blank
    // box shows the discount the lines were given again, other text is refused.
    std::optional<Refusal> settleDiscount();
    // The discount box as the window opens: read only at 100 while the discount columns are
    // not in use.
    void showDiscountBox();

    DocumentKind m_kind;
    QVariant m_rsId = 0;
    QString m_cmd = QStringLiteral("ADD");
    QString m_check;
    qint64 m_recordId = 0;
    QString m_number;
    QString m_proposed;             // the number the adding window proposed
    QString m_lineDiscount;         // what the discount box last gave the lines (or loaded)
    bool m_discountRefused = false; // a refusal of the box waits to be shown
    bool m_saved = false;
    bool m_outcomeUnknown = false; // an add whose commit may have been made: not saved again
    bool m_newDocument = false;
    QHash<qint64, qint64> m_sourceDocuments; // the header id of each source line's document

    HeaderForm *m_form = nullptr;
    DocumentGrid *m_grid = nullptr; // none: a header-only document
    QTabWidget *m_pages = nullptr;  // none: the window is the document page
    QLabel *m_title = nullptr;
    QList<std::pair<EditButton, QPushButton *>> m_buttons;
    std::optional<EditButtonStates> m_opening;
    QList<std::function<bool()>> m_closeChecks;
    struct
    {
        bool add = false;
        bool preview = false;
        bool print = false;
        bool design = false;
    } m_rights;
};

// Opens the kind's edit window modally on the record with the command word and the opener's
// button states (unset: the kind's), and a fresh adding window after each 新增 or 保存并新增,
// until one closes otherwise.
void runDocumentEditWindow(const DocumentKind &kind, qint64 id, const QString &cmd,
                           QWidget *parent = nullptr, const QString &check = {},
                           std::optional<EditButtonStates> states = {});

} // namespace documents
