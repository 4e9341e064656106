/*
 * Builds a tab of a document window on which an express waybill is filled in, stored in
 * T021_QuickPrintA and then printed, previewed or exported. Showing the tab runs fill(), which
 * proposes number, date, recipient and sender; save() validates through check(), inserts the row
 * and keeps its id and style path. The three output methods go through waybillReport(), which
 * works from that saved id and style rather than from the boxes, so saving has to come first.
 * m_typed records unsaved input for the window's close check, while m_id separates a saved waybill
 * from a new one. Starting a new waybill goes through clear() and then fill().
 */
#include "sales/waybillpage.h"

#include "core/documents/documenteditwindow.h"
#include "core/frames/catalogchooser.h"
#include "core/numbering.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/combo/lists.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/entertab.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sales {
namespace {

// Names the table for both number and id generation. The INSERT in save() spells the same name out
// in its SQL text, so the two have to change together.
const QString WaybillTable = QStringLiteral("T021_QuickPrintA");

// Gives an empty string for a NULL value and also for a column the record lacks, because
// QSqlRecord::value() then yields an invalid QVariant, which counts as null. Other values lose
// their outer blanks, so " A " becomes "A".
QString textOf(const QSqlRecord &record, const QString &column)
{
    const QVariant v = record.value(column);
    return v.isNull() ? QString() : v.toString().trimmed();
}

QPushButton *pageButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// The four rows of a sender or a recipient: company, person, telephone, address.
void addPartyRows(QGridLayout *form, const QString &company, const QString &person,
                  const QList<QWidget *> &boxes)
{
    // The label order fixes the order callers must pass the boxes in: company, person, telephone,
    // address.
    const QStringList labels{company, person, QStringLiteral("联系电话："),
                             QStringLiteral("联系地址：")};
    // boxes must hold at least four widgets, as at(row) does no recovery for a short list. The
    // labels get form->parentWidget() as parent, which works because both callers create the grid
    // directly on its group box.
    for (int row = 0; row < 4; ++row) {
        form->addWidget(new QLabel(labels.at(row), form->parentWidget()), row, 0);
        form->addWidget(boxes.at(row), row, 1);
    }
}

} // namespace

// Returns a description of the page with a factory, not the page itself. The lambda holds its own
// copy of config, since it can run after this call has returned. The created page is a child of
// the window handed to the factory.
documents::EditPage waybillPage(const QString &caption, WaybillPageConfig config)
{
    return documents::EditPage::supplied(
        caption, QStringLiteral("WaybillPage"),
        [config](documents::DocumentEditWindow *window) -> QWidget * {
            return new WaybillPage(window, config);
        });
}

// Builds the widgets first and connects the signals afterwards. Nothing is read from the database
// here by the page's own fill methods; that waits for showEvent(). The object names set along the
// way are identifiers for the widgets and are independent of the captions.
WaybillPage::WaybillPage(documents::DocumentEditWindow *window, WaybillPageConfig config)
    : QWidget(window), m_window(window), m_config(config)
{
    auto *outer = new QVBoxLayout(this);
    auto *title = label(QStringLiteral("快递单打印"), this);
    title->setObjectName(QStringLiteral("L_QP_Title"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    outer->addWidget(title, 0, Qt::AlignHCenter);

    auto *top = new QGridLayout;
    m_number = addBox(QStringLiteral("T_DanHao"), this);
    // The number is taken when the waybill is saved; what the box shows is a proposal.
    m_number->setReadOnly(true);
    m_date = addBox(QStringLiteral("T_Date"), this);
    frames::ChooserConfig style{QStringLiteral("QP"),
                                QStringLiteral("T_QP_Style"),
                                QStringLiteral("T021_QuickPrintB"),
                                QStringLiteral("QP_Report_ID"),
                                QStringLiteral("QP_Report_Lei"),
                                QStringLiteral("快递报表格式"),
                                QString()};
    // QP_Report_FilesPath is the column that matters later: the picked handler below copies it to
    // m_stylePath, from which the template file is resolved.
    style.columns = {{QStringLiteral("QP_Report_Lei"), QStringLiteral("快递报表格式")},
                     {QStringLiteral("QP_Report_FilesPath"), QStringLiteral("报表地址"), true}};
    style.button = QStringLiteral("CMD_QP_Style");
    style.typeAhead = true;
    // Highest sort key first; a style without one last, on either engine.
    style.orderBy = QStringLiteral("COALESCE(QP_Report_IsUpdate, 0) DESC, QP_Report_ID");
    // Styles are kept in the express-report window: its button leaves this window for it.
    style.addButton = QStringLiteral("CMD_QP_ReportSeting");
    style.addCaption = QStringLiteral("新  增 快 递 单 格 式");
    style.addAction = [this] { openStyleWindow(); };
    style.clear = frames::ChooserConfig::Clear::Absent;
    // The chooser is constructed against the window and then moved under the page, so the page
    // owns it. The sender and recipient choosers below are handled the same way, with their group
    // boxes as the new parents.
    m_style = new frames::CatalogChooser(style, window);
    m_style->setParent(this);
    top->addWidget(label(QStringLiteral("单       号"), this), 0, 0);
    top->addWidget(m_number, 0, 1);
    top->addWidget(label(QStringLiteral("日     期"), this), 0, 2);
    top->addWidget(m_date, 0, 3);
    QLabel *styleLabel = label(QStringLiteral("打印格式："), this);
    styleLabel->setBuddy(m_style->box());
    top->addWidget(styleLabel, 0, 4);
    top->addWidget(m_style, 0, 5);
    outer->addLayout(top);

    auto *frames = new QHBoxLayout;
    auto *sender = new QGroupBox(QStringLiteral(" 寄件人信息 "), this);
    sender->setObjectName(QStringLiteral("Frame1"));
    auto *senderForm = new QGridLayout(sender);
    m_senderCompany = addBox(QStringLiteral("T_SetFile_Company"), sender);
    frames::ChooserConfig staff{QStringLiteral("QP_Employee"),
                                QStringLiteral("T_SetFile_Name"),
                                QStringLiteral("T001_Employee"),
                                QStringLiteral("Employee_ID"),
                                QStringLiteral("Employee_Name"),
                                QStringLiteral("姓 名"),
                                QString()};
    staff.columns = {{QStringLiteral("Employee_No"), QStringLiteral("工 号")},
                     {QStringLiteral("Employee_Name"), QStringLiteral("姓 名")}};
    staff.typeAhead = true;
    staff.addButton = QStringLiteral("MyButton2");
    staff.clearButton = QStringLiteral("MyButton1");
    // The empty function and Clear::Inert leave both buttons of the sender list without effect,
    // the same pairing used for the recipient when no client can be added.
    staff.addAction = std::function<void()>();
    staff.clear = frames::ChooserConfig::Clear::Inert;
    m_sender = new frames::CatalogChooser(staff, window);
    m_sender->setParent(sender);
    m_senderTel = addBox(QStringLiteral("T_SetFile_Tel"), sender);
    m_senderAddress = addBox(QStringLiteral("T_SetFile_Address"), sender);
    addPartyRows(senderForm, QStringLiteral("寄件公司："), QStringLiteral("寄 件 人："),
                 {m_senderCompany, m_sender, m_senderTel, m_senderAddress});

    auto *recipient = new QGroupBox(QStringLiteral(" 收件人信息 "), this);
    recipient->setObjectName(QStringLiteral("Frame2"));
    auto *recipientForm = new QGridLayout(recipient);
    // recipientQuickAdd steers three settings that belong together: the form named in the last
    // field, what the clear button does, and whether addAction is replaced by an empty function.
    // Changing one of them alone would leave the two buttons behaving inconsistently.
    frames::ChooserConfig clients{QStringLiteral("QP_Client"),
                                  QStringLiteral("T_RecFile_Company"),
                                  QStringLiteral("T001_Client"),
                                  QStringLiteral("Client_ID"),
                                  QStringLiteral("Client_Name"),
                                  QStringLiteral("客户名称"),
                                  m_config.recipientQuickAdd ? QStringLiteral("F001_Client_Auto")
                                                             : QString()};
    clients.columns = {{QStringLiteral("Client_NO"), QStringLiteral("编号")},
                       {QStringLiteral("Client_Name"), QStringLiteral("客户名称")}};
    clients.addButton = QStringLiteral("FG_QP_CMDADD");
    clients.clearButton = QStringLiteral("FG_QP_CMDCANCEL");
    // 置  空 closes the list and keeps the recipient; where no client is added here (receipt,
    // return) neither button does anything.
    clients.clear = m_config.recipientQuickAdd ? frames::ChooserConfig::Clear::ClosesPanel
                                               : frames::ChooserConfig::Clear::Inert;
    if (!m_config.recipientQuickAdd) {
        clients.addAction = std::function<void()>();
    }
    // A client added here is not picked: the operator picks the recipient from the list.
    clients.pickAdded = false;
    clients.typeAhead = true;
    m_recipient = new frames::CatalogChooser(clients, window);
    m_recipient->setParent(recipient);
    m_recipientName = addBox(QStringLiteral("T_RecFile_Name"), recipient);
    m_recipientTel = addBox(QStringLiteral("T_RecFile_Tel"), recipient);
    m_recipientAddress = addBox(QStringLiteral("T_RecFile_Address"), recipient);
    addPartyRows(recipientForm, QStringLiteral("收件公司："), QStringLiteral("收 件 人："),
                 {m_recipient, m_recipientName, m_recipientTel, m_recipientAddress});
    frames->addWidget(sender);
    frames->addWidget(recipient);
    outer->addLayout(frames);

    auto *goods = new QGroupBox(QStringLiteral(" 寄货内容 "), this);
    goods->setObjectName(QStringLiteral("Frame3"));
    auto *goodsRow = new QHBoxLayout(goods);
    m_sent = addBox(QStringLiteral("T_SentCont"), goods);
    m_pieces = addBox(QStringLiteral("T_Price"), goods);
    goodsRow->addWidget(label(QStringLiteral("寄件内容："), goods));
    goodsRow->addWidget(m_sent, 3);
    goodsRow->addWidget(label(QStringLiteral("件数："), goods));
    goodsRow->addWidget(m_pieces, 1);
    auto *payment = new QGroupBox(QStringLiteral(" 付费资料 "), this);
    payment->setObjectName(QStringLiteral("Frame4"));
    auto *paymentRow = new QHBoxLayout(payment);
    m_payer = new MultiColumnCombo(payment);
    m_payer->setObjectName(QStringLiteral("T_MoneysLei"));
    m_payer->setEditable(true);
    // editTextChanged also fires when code changes the text, as clear() does, unlike
    // QLineEdit::textEdited. The focus test keeps such changes from counting as operator input
    // unless the operator is in this box.
    connect(m_payer, &QComboBox::editTextChanged, this, [this] {
        if (m_payer->hasFocus()) {
            m_typed = true;
        }
    });
    paymentRow->addWidget(label(QStringLiteral("付款方式："), payment));
    paymentRow->addWidget(m_payer, 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(goods, 2);
    lower->addWidget(payment, 1);
    outer->addLayout(lower);

    auto *buttons = new QHBoxLayout;
    m_add = pageButton(QStringLiteral("CMD_QP_ADD"), QStringLiteral("新  增(&A)"), this);
    m_save = pageButton(QStringLiteral("CMD_QP_SAVE"), QStringLiteral("保 存(&S)"), this);
    auto *cancel = pageButton(QStringLiteral("CMD_QP_CANCEL"), QStringLiteral("取  消(&X)"), this);
    m_print = pageButton(QStringLiteral("CMD_QP_PRINT"), QStringLiteral("打  印(&P)"), this);
    m_preview = pageButton(QStringLiteral("CMD_QP_PREVIEW"), QStringLiteral("预  览(&V)"), this);
    for (QPushButton *b : {m_add, m_save, cancel, m_print, m_preview}) {
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    outer->addStretch();
    // A new page starts unsaved: only saving is offered, while adding, printing and previewing
    // wait for a stored row.
    setSavedButtons(false);

    // textEdited reports keystrokes but not setText(), so values proposed by code do not mark the
    // page as typed. Picks from a list are therefore marked separately in the picked handlers.
    for (frames::CatalogChooser *chooser : {m_style, m_recipient, m_sender}) {
        connect(chooser->box(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    }
    // A style is only ever picked: typing in its box, even a style's name, drops the pick.
    connect(m_style->box(), &QLineEdit::textEdited, this, [this] { m_stylePath.clear(); });
    // A pick is the one place that gives m_stylePath a value. Picking "A" stores its path; typing
    // one more letter afterwards empties the path again through the connection above, and check()
    // then refuses the style.
    connect(m_style, &frames::CatalogChooser::picked, this, [this] {
        m_stylePath = textOf(m_style->pickedRecord(), QStringLiteral("QP_Report_FilesPath"));
        m_typed = true;
        m_save->setFocus();
    });
    connect(m_recipient, &frames::CatalogChooser::picked, this, &WaybillPage::recipientPicked);
    // Only the sender's name reaches the waybill, as text from the box, so the picked employee
    // record need not be kept.
    connect(m_sender, &frames::CatalogChooser::picked, this, [this] {
        m_typed = true;
        m_sent->setFocus();
    });
    // clear() has to run before fill(): the proposals leave boxes untouched when no client or
    // company row is found, and the previous waybill's values would otherwise remain.
    connect(m_add, &QPushButton::clicked, this, [this] {
        clear();
        setSavedButtons(false);
        fill();
    });
    connect(m_save, &QPushButton::clicked, this, &WaybillPage::save);
    connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    connect(m_preview, &QPushButton::clicked, this, &WaybillPage::preview);
    connect(m_print, &QPushButton::clicked, this, &WaybillPage::print);

    // The page follows the window's client: picked, typed or loaded.
    connect(window, &documents::DocumentEditWindow::partnerChanged, this,
            [this](const QString &number) {
                if (m_config.proposesLoadedClient || (m_window && m_window->isVisible())) {
                    m_clientNo = number;
                }
            });
    // The question is asked only when there is unsaved input, since || stops at the first true
    // operand. A page that was merely opened and filled with proposals closes without a prompt.
    window->addCloseCheck([this] {
        return !m_typed ||
               msg::ask(QStringLiteral("提示:快递单还没有保存,关闭窗口将丢失录入的快递单内容."
                                       "确定要关闭吗?"),
                        QStringLiteral("提示"), msg::Icon::Question, m_window);
    });
}

// Creates a line edit that takes part in the unsaved-input tracking. Boxes made directly with new
// QLineEdit would be overlooked by the close check.
QLineEdit *WaybillPage::addBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    connect(box, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    return box;
}

void WaybillPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_window) {
        return;
    }
    // Enter in the three drop-down boxes picks their first row rather than moving on.
    if (auto *enter = m_window->findChild<EnterAsTab *>(); enter && !m_enterKept) {
        for (frames::CatalogChooser *chooser : {m_style, m_recipient, m_sender}) {
            enter->exceptFor(chooser->box());
        }
        m_enterKept = true;
    }
    // Every time its tab is chosen, not when the window comes back from being minimised.
    if (QTabWidget *tabs = m_window->pages(); tabs && !event->spontaneous()) {
        if (tabs->currentWidget() == this) {
            fill();
        }
    }
}

// Gives whatever the number box shows: a proposal before saving, and right after a successful
// save() the number stored with the row.
QString WaybillPage::waybillNumber() const
{
    return m_number->text();
}

// Writes proposals over the number, date, recipient and sender boxes but leaves the goods, the
// pieces and the style alone. Each database step handles its own failure, so an error in one is
// reported and the others still run.
void WaybillPage::fill()
{
    const QSqlDatabase db = sql::mainConnection();
    proposeRecipient();
    m_date->setText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    try {
        // Uses the same arguments as save(), so both draw from one sequence per day: on 5 March
        // 2024 the prefix is QP-20240305. Nothing is reserved, and another waybill saved in the
        // meantime makes the stored number differ from this one.
        m_number->setText(
            nextDocumentNo(db, WaybillTable, QStringLiteral("QP_DanHao"),
                           QStringLiteral("QP-") + QDate::currentDate().toString(u"yyyyMMdd"), 4));
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
    }
    fillFreightPayerList(m_payer);
    proposeSender();
}

// Looks the client up by m_clientNo and copies name, contact, telephone and address into the
// boxes. With no client number, or none that matches, the boxes keep their contents. Should
// several clients share a number, the one with the lowest Client_ID is used.
void WaybillPage::proposeRecipient()
{
    if (m_clientNo.isEmpty()) {
        return;
    }
    try {
        QSqlQuery q = sql::exec(sql::mainConnection(),
                                QStringLiteral("SELECT * FROM T001_Client WHERE Client_NO = ? "
                                               "ORDER BY Client_ID"),
                                {m_clientNo});
        if (!q.next()) {
            return;
        }
        const QSqlRecord client = q.record();
        m_recipient->setText(textOf(client, QStringLiteral("Client_FullName")));
        m_recipientName->setText(textOf(client, QStringLiteral("Client_Contact")));
        m_recipientTel->setText(textOf(client, QStringLiteral("Client_Tel1")));
        m_recipientAddress->setText(textOf(client, QStringLiteral("Client_Addr")));
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
    }
}

// Takes company, telephone and address from the first row of T001_Company and the person from the
// logged-in session. Without a company row the method returns early, so the user's name is not
// proposed either.
void WaybillPage::proposeSender()
{
    try {
        QSqlQuery q =
            sql::exec(sql::mainConnection(), QStringLiteral("SELECT * FROM T001_Company"));
        if (!q.next()) {
            return;
        }
        const QSqlRecord company = q.record();
        m_senderCompany->setText(textOf(company, QStringLiteral("Company_CN_Name")));
        m_sender->setText(session().currentUserName);
        m_senderTel->setText(textOf(company, QStringLiteral("Company_Tel")));
        m_senderAddress->setText(textOf(company, QStringLiteral("Company_Address")));
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
    }
}

// Remembers the client number before calling proposeRecipient(), which searches by it. Keeping it
// in m_clientNo also makes later fills propose this recipient instead of the document's client.
// The lookup replaces the picked Client_Name in the box with Client_FullName.
void WaybillPage::recipientPicked()
{
    m_clientNo = textOf(m_recipient->pickedRecord(), QStringLiteral("Client_NO"));
    proposeRecipient();
    m_typed = true;
    m_recipientName->setFocus();
}

// Tests run in a fixed order and stop at the first failure, so the operator sees one message at a
// time with the focus on the box concerned. Nothing is changed in the database.
bool WaybillPage::check()
{
    // Always returns false, which lets each test report, move the focus and leave check() in one
    // statement.
    const auto refuse = [this](const QString &message, QWidget *box) {
        msg::error(message, QStringLiteral("提示"), m_window);
        box->setFocus();
        return false;
    };
    if (m_recipient->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示:请先填写完整收件人信息!"), m_recipient->box());
    }
    if (m_recipientName->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示:请先填写完整收件人信息!"), m_recipientName);
    }
    if (m_senderCompany->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示:请先填写完整寄件人信息!"), m_senderCompany);
    }
    // The number of pieces is optional: a blank box passes here and is stored as NULL by save(),
    // while text such as "two" is refused.
    const QString pieces = m_pieces->text().trimmed();
    if (!pieces.isEmpty() && !isNumberText(pieces)) {
        return refuse(QStringLiteral("提示:件数必须为有效的数值型数据!"), m_pieces);
    }
    const QString style = m_style->text().trimmed();
    if (style.isEmpty()) {
        return refuse(QStringLiteral("提示:请先选择你要打印的速递单样式!"), m_style->box());
    }
    // A typed name names no template: the style must be picked from the list.
    if (m_stylePath.isEmpty() || m_style->text() != m_style->pickedText()) {
        return refuse(QStringLiteral("提示:请从列表中选择速递单样式,不能直接输入样式名称!"),
                      m_style->box());
    }
    // waybillReport() resolves the path with the same function, so a missing template is noticed
    // before a row is stored that could not be printed.
    const QString file = styleTemplate(m_stylePath);
    if (!QFileInfo::exists(file)) {
        return refuse(QStringLiteral("提示:该速递单样式的模板文件不存在,请选择其他样式.\n") +
                          QDir::toNativeSeparators(file),
                      m_style->box());
    }
    return true;
}

QString WaybillPage::styleTemplate(QString path)
{
    // Paths are kept as the program's own template paths: after the program folder, with a
    // leading separator, either slash. Those under Report/ may be shadowed by a designed copy.
    path.replace(u'\\', u'/');
    // Strips every leading separator, so "/Report/abc" and "//Report/abc" both become
    // "Report/abc".
    while (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    const QString folder = QStringLiteral("Report/");
    // Only files directly in the folder qualify. "\Report\abc" has become "Report/abc" by now, and
    // mid(7) passes "abc" to templateFile(). "Report/sub/abc" still contains a slash after the
    // prefix and goes to programFile() with its whole path. The prefix is matched regardless of
    // case.
    if (path.startsWith(folder, Qt::CaseInsensitive) && !path.mid(folder.size()).contains(u'/')) {
        return report::templateFile(path.mid(folder.size()));
    }
    return paths::programFile(path);
}

// Returns true only when a new row has been stored. The disabled save button doubles as the guard
// against storing the same waybill twice, which also covers calls that do not come from the
// button. On refusal or database failure the entries stay in place for another attempt.
bool WaybillPage::save()
{
    if (!m_save->isEnabled() || !check()) {
        return false;
    }
    const QSqlDatabase db = sql::mainConnection();
    const QString pieces = m_pieces->text();
    qint64 id = 0;
    QString number;
    try {
        // The body is written so that it can be run again: number and id are assigned afresh on
        // each run, and the page's own state is touched only after the call has succeeded.
        sql::retryAborted(db, [&] {
            // The number is taken here, not at the fill: two pages filled at once save two.
            sql::Transaction t(db);
            // Number, id and insert share one transaction, so the row is committed together with
            // the values computed for it.
            number = nextDocumentNo(
                db, WaybillTable, QStringLiteral("QP_DanHao"),
                QStringLiteral("QP-") + QDate::currentDate().toString(u"yyyyMMdd"), 4);
            id = nextId(db, WaybillTable, QStringLiteral("QP_ID"));
            // The fourteen values are bound by position and must follow the column list exactly.
            // QP_Price receives the number of pieces. The parties and the payer are stored as the
            // text shown, so later changes to the client or company records do not alter the
            // waybill.
            sql::exec(db,
                      QStringLiteral(
                          "INSERT INTO T021_QuickPrintA (QP_ID, QP_DanHao, QP_SetFile_Company, "
                          "QP_SetFile_Name, QP_SetFile_Tel, QP_SetFile_Address, "
                          "QP_RecFile_Company, QP_RecFile_Name, QP_RecFile_Tel, "
                          "QP_RecFile_Address, QP_SentCont, QP_Price, QP_MoneysLei, QP_Date) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, number, m_senderCompany->text(), m_sender->text(), m_senderTel->text(),
                       m_senderAddress->text(), m_recipient->text(), m_recipientName->text(),
                       m_recipientTel->text(), m_recipientAddress->text(), m_sent->text(),
                       pieces.trimmed().isEmpty() ? QVariant() : QVariant(pieces),
                       m_payer->currentText(), m_date->text()});
            t.commit();
        });
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, m_window);
        return false;
    }
    // Reached only after the commit. The id and the style path are kept together as the basis for
    // printing, and the proposed number gives way to the stored one.
    m_id = id;
    m_savedStylePath = m_stylePath;
    m_number->setText(number);
    // From here the page counts as saved, so the window can close without the question until
    // something is typed or picked again.
    m_typed = false;
    setSavedButtons(true);
    msg::warn(QStringLiteral("提示:记录添加成功!"), QStringLiteral("提示"), m_window);
    return true;
}

// Empties the page for another waybill. m_clientNo is deliberately not among the things reset
// here, so the following fill() proposes the same recipient again. The date box is left to fill()
// as well.
void WaybillPage::clear()
{
    // Zero marks that no waybill is saved; waybillReport() then returns null, so the old row can
    // no longer be printed from this page.
    m_id = 0;
    m_number->clear();
    for (QLineEdit *box :
         {m_senderCompany, m_sender->box(), m_senderTel, m_senderAddress, m_recipient->box(),
          m_recipientName, m_recipientTel, m_recipientAddress, m_pieces}) {
        box->clear();
    }
    m_payer->setEditText(QString());
    m_sent->clear();
    m_style->setText(QString());
    m_stylePath.clear();
    // Has to come last: emptying the payer text above sets the flag again if that box has the
    // focus.
    m_typed = false;
}

// Closes this window first and opens the style window only if that succeeded. When the operator
// declines at the close check, the window is still visible after reject() and nothing else
// happens.
void WaybillPage::openStyleWindow()
{
    m_style->hidePanel();
    if (!m_window) {
        return;
    }
    m_window->reject();
    if (!m_window->isVisible()) {
        windows::open(QStringLiteral("F020_ReportAdd"));
    }
}

// Switches between two states: saving is possible, or adding, printing and previewing are. The
// enabled state is also read by save() as its guard, so it is more than appearance.
void WaybillPage::setSavedButtons(bool saved)
{
    m_save->setEnabled(!saved);
    m_add->setEnabled(saved);
    m_print->setEnabled(saved);
    m_preview->setEnabled(saved);
}

// Builds a report for the saved waybill, or returns null if none is saved or its template cannot
// be loaded. No message appears in the first case. The caller has to dispose of the returned
// report; being a child of the page, it would otherwise live as long as the page does.
report::Report *WaybillPage::waybillReport()
{
    if (m_id == 0) {
        return nullptr;
    }
    // The style the waybill was saved with, whatever the box shows since.
    const QString file = styleTemplate(m_savedStylePath);
    auto *report = new report::Report(this);
    QString why;
    if (m_savedStylePath.isEmpty() || !report->loadFromFile(file, &why)) {
        msg::error(
            QStringLiteral("提示:速递单样式的模板文件无法读取,快递单不能打印.请重新选择样式.\n") +
                QDir::toNativeSeparators(file) + QStringLiteral("：") + why,
            QStringLiteral("提示"), m_window);
        delete report;
        return nullptr;
    }
    // The id is copied into the handler, so the report keeps to its own row even if m_id changes
    // before the records are fetched.
    const qint64 id = m_id;
    // The data is not read here but when the report asks for it. A read failure is caught inside
    // the handler, so that the exception does not travel through Qt's signal delivery.
    connect(report, &report::Report::FetchRecord, this, [this, report, id] {
        try {
            QSqlQuery rows = sql::callProcedure(sql::mainConnection(),
                                                QStringLiteral("P021_QuickPrint_Find"), {id});
            fillReportFromRecordset(report, rows);
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
        }
    });
    return report;
}

// Does nothing further when waybillReport() returns null, as any message has been shown there.
// deleteLater() puts off the destruction until control is back in the event loop.
void WaybillPage::preview()
{
    if (report::Report *report = waybillReport()) {
        report->printPreview(m_window);
        report->deleteLater();
    }
}

// Returns false both when there is no report to print and when printing itself reports failure; &&
// keeps print() from being called on a null report.
bool WaybillPage::print()
{
    report::Report *report = waybillReport();
    const bool printed = report && report->print(true, m_window);
    if (report) {
        report->deleteLater();
    }
    return printed;
}

// Follows the same path as print(), so it too needs a saved waybill and uses the template it was
// saved with. False covers a missing report as well as a failed export.
bool WaybillPage::exportPdf(const QString &file)
{
    report::Report *report = waybillReport();
    const bool done = report && report->exportPdf(file);
    if (report) {
        report->deleteLater();
    }
    return done;
}

} // namespace sales
