/*
 * Lists a partner's open documents in a grid with a tick column and copies the ticked ones into
 * the calling window's settlement grid. fetch runs the configured procedure and hands its query to
 * the row reader, whose callback turns each record into one grid row. copyTicked first checks that
 * all ticked rows fit, then writes them to consecutive caller rows, the column map choosing the
 * target columns. The two registered windows share this one class and differ only in their
 * SettlementPickerConfig.
 */
#include "pickers/settlementpickerdialog.h"

#include "core/daterangebar.h"
#include "core/documents/linepicker.h"
#include "core/shell/windowregistry.h"
#include "pickers/gridrowreader.h"
#include "pickers/pickers.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

constexpr QStringView Money = u"###0.00";
constexpr int Source = 7;

} // namespace

// The base class is initialised before m_config, so the name and caption are read before config is
// moved from; the body must use m_config, not config.
SettlementPickerDialog::SettlementPickerDialog(SettlementPickerConfig config, QWidget *parent)
    : CopyInPickerDialog(config.name, config.caption, parent), m_config(std::move(config))
{
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("VSFG"));
    m_grid->setCols(8);
    m_grid->setRows(1);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    struct Column
    {
        const char *caption;
        int twips;
        Qt::Alignment alignment;
        bool money;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Column keeps bare pointers, so these byte arrays must live until the loop below has read the
    // captions.
    const QByteArray number = m_config.numberCaption.toUtf8();
    const QByteArray settled = m_config.settledCaption.toUtf8();
    const QByteArray outstanding = m_config.outstandingCaption.toUtf8();
    const Column columns[] = {{"选 择", 1000, Qt::AlignCenter, false},
                              {"单据类型", 1500, Qt::AlignCenter, false},
                              {number.constData(), 2500, Qt::AlignCenter, false},
                              {"总金额", 1700, right, true},
                              {settled.constData(), 1700, right, true},
                              {outstanding.constData(), 1700, right, true},
                              {"备  注", 1500, Qt::AlignCenter, false}};
    // Covers the seven visible columns, 0 to 6; the eighth, Source, gets no caption or width
    // because it is hidden.
    for (int c = 0; c < 7; ++c) {
        m_grid->setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        m_grid->setColWidthTwips(c, columns[c].twips);
        m_grid->setColAlignment(c, columns[c].alignment);
        if (columns[c].money) {
            m_grid->setColFormat(c, Money.toString());
        }
    }
    // The document each row was read from, as the caller's save finds it again.
    m_grid->setColHidden(Source, true);
    m_grid->setEditable(false);
    m_grid->setColEditable(Tick, true);
    m_grid->setColEditor(Tick, Grid::Editor::CheckBox);

    panel()->addWidget(m_grid);
    // The texts must stand in grid column order: tick, type, number, total, settled, outstanding,
    // remark, source. copyTicked reads them back by these positions. Tick and remark start empty.
    m_reader = new GridRowReader(
        m_grid,
        [this](const QSqlQuery &found) -> QStringList {
            const QStringList &c = m_config.columns;
            return {QString(),
                    found.value(c.value(0)).toString(),
                    found.value(c.value(1)).toString(),
                    formatNumber(found.value(c.value(2)).toDouble(), Money),
                    formatNumber(found.value(c.value(3)).toDouble(), Money),
                    formatNumber(found.value(c.value(4)).toDouble(), Money),
                    QString(),
                    m_config.sourceColumn.isEmpty()
                        ? QString()
                        : found.value(m_config.sourceColumn).toString()};
        },
        this);
    QPushButton *add = button("CMD_ADD", QStringLiteral("新  增(&A)"), this);
    add->setEnabled(false); // it has no action
    addButtons({add}, {m_grid}, m_reader);
    resize(820, 460);
}

void SettlementPickerDialog::fetch()
{
    QSqlQuery found;
    try {
        found = sql::callListProcedure(
            sql::mainConnection(), m_config.procedure,
            {m_start->date(), m_end->date(), m_partnerNo, changedDocumentNo()});
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    // When the procedure fails, found is still the default-constructed query, and that is what the
    // reader is started with.
    m_reader->start(std::move(found));
}

bool SettlementPickerDialog::copyTicked()
{
    // Returning false without accept leaves the dialog open, both here when there is no caller
    // grid and below when too many rows are ticked.
    windows::LinePickerCaller *caller = this->caller();
    Grid *fg = callerGrid(caller);
    if (!fg) {
        return false;
    }
    // Comes before the ticks are collected, so that the count and the row numbers are taken from
    // the grid as finish leaves it.
    m_reader->finish();
    const QList<int> ticked = tickedRows(m_grid);
    // All or nothing: with 5 documents ticked and room for 3, the message appears and no row is
    // written. The this-> is needed because the local variable hides the method of the same name.
    const int room = this->room(fg);
    if (ticked.size() > room) {
        msg::warn(QStringLiteral("提示:选中了%1张单据,%2只能再放%3行,请少选一些.")
                      .arg(ticked.size())
                      .arg(m_config.callerNoun)
                      .arg(room),
                  QStringLiteral("提示"), this);
        return false;
    }
    // Characters 0 to 5 switch pairs 1 to 6 on with '1'; characters 6 to 11 give each pair's
    // caller column as one digit. "110000120000" sends pair 1 to column 1 and pair 2 to column 2.
    // Padding to 12 keeps at() within a shorter map.
    const QString map = m_columnMap.leftJustified(12, u' ');
    const auto target = [&map](int pair) {
        bool ok = false;
        const int col = map.mid(5 + pair, 1).toInt(&ok);
        return ok ? col : -1;
    };
    // F_Discount of the caller: the discount the rows it receives take.
    const auto *callerObject = dynamic_cast<const QObject *>(caller);
    // A percentage; 100, taken when the caller is no QObject, leaves the amount whole.
    const int discount = callerObject ? callerObject->property("F_Discount").toInt() : 100;
    for (int n = 0; n < ticked.size(); ++n) {
        const int from = ticked.at(n);
        const int row = m_callerRow + n;
        // Text for a column the caller's grid does not have is dropped. Only the column is checked
        // here; the row relies on the room test above.
        const auto put = [fg, row](int col, const QString &text) {
            if (col >= 0 && col < fg->cols()) {
                fg->setTextMatrix(row, col, text);
            }
        };
        for (int pair = 1; pair <= 6; ++pair) {
            if (map.at(pair - 1) != u'1') {
                continue;
            }
            const int col = target(pair);
            switch (pair) {
            case 1:
                put(col, m_grid->textMatrix(from, 2));
                // The source always goes to the caller's column 0, whatever column the map gives
                // the number, but only when pair 1 is switched on.
                put(0, m_grid->textMatrix(from, Source));
                break;
            case 2:
            case 3:
            case 4:
                // Pairs 2, 3 and 4 take grid columns 3, 4 and 5: total, settled and outstanding.
                put(col, m_grid->textMatrix(from, pair + 1));
                break;
            case 5: {
                // Fills three adjacent columns from one mapped digit: the outstanding amount, the
                // discount and the amount after it. 200.00 at 90 gives 200.00, 90 and 180.00; a
                // return of -50.00 gives -45.00.
                const double open = m_grid->valueMatrix(from, 5);
                put(col, formatNumber(open, Money));
                put(col + 1, QString::number(discount));
                put(col + 2, formatNumber(open * discount / 100, Money));
                break;
            }
            case 6:
                put(col, m_grid->textMatrix(from, 6));
                break;
            }
        }
    }
    // Called once, after the last row is written, so that it works on all copied rows.
    caller->totalSum();
    if (m_config.sizeCallerColumns && !ticked.isEmpty()) {
        fg->autoSizeCols(); // sized to what was copied, never to an empty grid
    }
    // With nothing ticked no row is written, yet the dialog still closes as accepted.
    accept();
    return true;
}

void registerSettlementPickers()
{
    // Initialised by position, so the order must follow the struct's fields; most are strings, and
    // two swapped ones would still compile. The column names go type, number, total, settled,
    // outstanding, as the reader's callback indexes them.
    const SettlementPickerConfig receivingNotes{
        QStringLiteral("F020_ReceivingNote_Count"),
        QStringLiteral("选择采购收货单"),
        QStringLiteral("P020_PO_List"),
        {QStringLiteral("PO_TYPE"), QStringLiteral("PO_NO"), QStringLiteral("PO_AMOUNT"),
         QStringLiteral("PO_PAYED"), QStringLiteral("PO_UNPAY")},
        QStringLiteral("单 号"),
        QStringLiteral("已付款"),
        QStringLiteral("未付款"),
        QStringLiteral("付款单"),
        true,
        QStringLiteral("PO_SOURCE"),
    };
    SettlementPickerConfig salesBills{
        QStringLiteral("F020_SalesBill_Count"),
        QStringLiteral("选择销售开单"),
        QStringLiteral("P020_SR_List"),
        {QStringLiteral("SR_TYPE"), QStringLiteral("SR_NO"), QStringLiteral("SR_Total"),
         QStringLiteral("SR_Receipt"), QStringLiteral("SR_UnReceipt")},
        QStringLiteral("单号"),
        QStringLiteral("已收款"),
        QStringLiteral("未收款"),
        QStringLiteral("收款单"),
        false,
        QStringLiteral("SR_SOURCE"),
    };
    // The factory captures config by value, because the list looped over is gone by the time a
    // window is created.
    for (const SettlementPickerConfig &config : {receivingNotes, salesBills}) {
        windows::registerWindow(
            {config.name, QString(), windows::Kind::Dialog, [config](QWidget *parent) -> QWidget * {
                 return new SettlementPickerDialog(config, parent);
             }});
    }
}
