/*
 * Lists goods by type and by four filter texts, and writes the picked one into the calling
 * document. A change of node or filter restarts the grid through uShowGrid(), which reads a first
 * batch at once and lets zero timers append the rest. m_lastLength, m_lastNumber and m_more carry
 * the reading position from batch to batch, and m_generation makes the timers of an earlier fill
 * stop. pick() finds the caller by name, then hands the goods over as a value or lets
 * pickIntoGrid() place them by the column map.
 */
#include "pickers/goodspickerdialog.h"

#include "core/codetree.h"
#include "core/goodspicker.h"
#include "core/pricememory.h"
#include "core/session.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlRecord>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The first screen comes at once; the rest in batches, so that a book of many goods opens the
// picker as fast as one of few.
constexpr int FirstBatch = 200;
constexpr int Batch = 2000;
constexpr int Columns = 8;
constexpr int RowTwips = 330;
const QString Money = QStringLiteral("##0.00");

void showReadError(const sql::Error &e, QWidget *parent)
{
    msg::error(QStringLiteral("提示:货品资料读取失败,请稍后再试;如果问题一直存在,请把下面的信息"
                              "告诉系统管理员:\n") +
                   e.message(),
               QStringLiteral("提示"), parent);
}

} // namespace

GoodsPickerDialog::GoodsPickerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QLatin1String(windows::GoodsPickerName));
    setWindowTitle(QStringLiteral("货品列表"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (QWidget *main = pickers::mainWindowOf(parent)) {
        setWindowIcon(main->windowIcon());
    }
    resize(900, 520);

    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    m_dtv = new QTreeWidget(splitter);
    m_dtv->setObjectName(QStringLiteral("Dtv"));
    m_dtv->setHeaderHidden(true);
    m_dtv->setUniformRowHeights(true);
    connect(m_dtv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // Until the first show a change of node is ignored, because the opener may still be
        // setting the caller's name, which decides the price shown. The filter boxes wait for the
        // same flag.
        if (node && m_shown) {
            uShowGrid();
        }
    });

    auto *right = new QWidget(splitter);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QWidget(right);
    filters->setObjectName(QStringLiteral("P_FRM"));
    auto *boxes = new QHBoxLayout(filters);
    boxes->setContentsMargins(0, 0, 0, 0);
    const auto addBox = [&](const char *name, const QString &caption) {
        auto *label = new QLabel(caption, filters);
        auto *box = new QLineEdit(filters);
        box->setObjectName(QLatin1String(name));
        label->setBuddy(box);
        boxes->addWidget(label);
        boxes->addWidget(box, 1);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (m_shown) {
                uShowGrid();
            }
        });
        return box;
    };
    m_barCode = addBox("T_Goods_BarCode", QStringLiteral("条 码"));
    m_number = addBox("T_Goods_No", QStringLiteral("编 号"));
    m_name = addBox("T_Goods_Name", QStringLiteral("名 称"));
    m_spec = addBox("T_Goods_Spec", QStringLiteral("规 格"));
    column->addWidget(filters);

    m_grid = new Grid(right);
    m_grid->setObjectName(QStringLiteral("VSFG"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setCols(Columns);
    const QStringList captions = {QStringLiteral("货品条码"), QStringLiteral("货品编号"),
                                  QStringLiteral("货品名称"), QStringLiteral("规  格"),
                                  QStringLiteral("单  位"),   QStringLiteral("价  格"),
                                  QStringLiteral("库  存"),   QStringLiteral("备  注")};
    for (int c = 0; c < Columns; ++c) {
        m_grid->setTextMatrix(0, c, captions.at(c));
    }
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setRowHeightTwips(0, RowTwips);
    m_grid->setDefaultRowHeightTwips(RowTwips);
    // Both are needed: key presses arrive at the grid, while the resize that matters for the
    // column widths is that of its viewport.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &Grid::cellDoubleClicked, this, [this](int row) {
        if (row > 0) {
            pick();
        }
    });
    column->addWidget(m_grid, 1);

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    splitter->setSizes({200, 700});

    listDtv();
}

void GoodsPickerDialog::listDtv()
{
    // Filling can move the current node; with the signals blocked this does not start a fill of
    // the grid.
    const QSignalBlocker quiet(m_dtv);
    try {
        codetree::fillGoodsTypes(m_dtv);
    } catch (const sql::Error &e) {
        showReadError(e, this);
    }
}

void GoodsPickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        // From here on the tree and the filter boxes refill the grid themselves. The flag also
        // keeps a later show from reading the list again.
        m_shown = true;
        uShowGrid();
        m_grid->setFocus();
    }
}

bool GoodsPickerDialog::isPurchasingCaller() const
{
    // Decided by the first four characters of the caller's name alone; an empty name counts as not
    // purchasing.
    return m_callerName.left(4) == QLatin1String("F002");
}

int GoodsPickerDialog::goodsShown() const
{
    return m_grid->rows() - 1;
}

void GoodsPickerDialog::uShowGrid()
{
    ++m_generation; // batches of an earlier fill stop
    // One row is left for the captions, so goodsShown() is 0 until the first batch arrives.
    m_grid->setRows(1);
    // The position before the first goods: readBatch() passes -1 and an empty number to the
    // procedure until a row has been read.
    m_lastLength = -1;
    m_lastNumber.clear();
    m_more = true;
    readBatch(FirstBatch);
    // Sized to the first screen only: the batches after it keep the widths, so that a book of
    // a million goods sizes as fast as a short one.
    m_grid->autoSizeCols();
    scheduleBatch();
}

void GoodsPickerDialog::readBatch(int count)
{
    // At the root an empty code is passed instead of a code of the node. The node and the filter
    // texts are read anew for each batch, which fits together because changing one of them starts
    // a new fill.
    const QString code =
        codetree::isRoot(m_dtv->currentItem()) ? QString() : codetree::codeOf(m_dtv->currentItem());
    QList<QStringList> rows;
    try {
        QSqlQuery goods =
            sql::callProcedure(sql::mainConnection(), QStringLiteral("P020_GoodsList"),
                               {code, m_barCode->text().trimmed(), m_number->text().trimmed(),
                                m_name->text().trimmed(), m_spec->text().trimmed(), m_lastLength,
                                m_lastNumber, count});
        // Each row carries two prices, in columns 5 and 6, and only the one for this kind of
        // caller reaches the grid. Stock and remark therefore follow from 7 on.
        const int price = isPurchasingCaller() ? 5 : 6;
        while (goods.next()) {
            const QString number = goods.value(1).toString().trimmed();
            rows.append({goods.value(0).toString().trimmed(), number,
                         goods.value(2).toString().trimmed(), goods.value(3).toString().trimmed(),
                         goods.value(4).toString().trimmed(),
                         formatNumber(goods.value(price).toDouble(), Money),
                         formatNumber(goods.value(7).toDouble(), Money),
                         goods.value(8).toString().trimmed()});
            // The position is taken from the number as stored and not from the trimmed one shown,
            // so the next call goes on from exactly this row. A last number of G0200 leaves length
            // 5 and that text.
            m_lastLength = int(goods.value(1).toString().size());
            m_lastNumber = goods.value(1).toString();
        }
    } catch (const sql::Error &e) {
        // Ends the fill, since scheduleBatch() and finishFilling() would otherwise go on asking.
        // Rows of the failed batch are dropped; those of earlier batches stay in the grid.
        m_more = false;
        showReadError(e, this);
        return;
    }
    // A batch that is not full is the last one. With exactly 200 goods the first batch is full, so
    // one more is read, comes back empty and ends the fill.
    m_more = rows.size() == count;
    m_grid->appendRows(rows);
}

void GoodsPickerDialog::scheduleBatch()
{
    if (!m_more) {
        return;
    }
    // The timer keeps the number of its own fill. When a filter text changes before it fires,
    // m_generation has moved on and this chain ends, while the new fill runs a chain of its own.
    const int generation = m_generation;
    // A zero timeout returns to the event loop between batches, so typing and painting get their
    // turn. With this as the context object, a closed and destroyed dialog is not called back.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation || !m_more) {
            return;
        }
        readBatch(Batch);
        scheduleBatch();
    });
}

void GoodsPickerDialog::finishFilling()
{
    // Reads the rest without returning to the event loop. The loop ends because a short batch or a
    // read error clears m_more, and a timer still waiting then finds nothing to do.
    while (m_more) {
        readBatch(Batch);
    }
}

void GoodsPickerDialog::shareColumnWidths()
{
    // Fixed shares of the grid's width; the next fill sizes the columns to their contents.
    const int width = pixelsToTwips(m_grid->viewport()->width());
    for (int c = 0; c < Columns; ++c) {
        // Four columns get a sixth, three a tenth and the last an eighth. A width of 12000 twips
        // gives 2000, 1200 and 1500, together 13100, so the columns are a little wider than the
        // grid.
        const int share = c < 4 ? width / 6 : c < 7 ? width / 10 : width / 8;
        m_grid->setColWidthTwips(c, share);
    }
}

bool GoodsPickerDialog::isFilterBox(const QObject *object) const
{
    // The bar code box is left out: it narrows the list like the others, but the Enter and arrow
    // handling of eventFilter() does not apply to it.
    return object == m_number || object == m_name || object == m_spec;
}

bool GoodsPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed here, so the viewport still gets its resize after the widths are
    // set.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        shareColumnWidths();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // Typing in a filter box turns the picker's own keys off until the box is left.
            if (!(isFilterBox(watched) && !m_keyPreview)) {
                reject();
            }
            return true;
        }
        if (watched == m_grid && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            pick();
            return true;
        }
    }
    if (isFilterBox(watched)) {
        if (event->type() == QEvent::FocusOut) {
            m_keyPreview = true;
        } else if (event->type() == QEvent::KeyRelease) {
            // Handled on release, when the typed character is already in the box and textChanged
            // has refilled the grid, so the count and row 1 belong to the current text.
            const int key = static_cast<QKeyEvent *>(event)->key();
            m_keyPreview = false;
            const int goods = goodsShown();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && goods > 0) {
                m_grid->setCurrentCell(1, 1);
                m_grid->setFocus();
                pick();
                return true;
            }
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && goods > 0) {
                // Both arrows lead to the second goods when there are at least two, and to row 1
                // when there is only one.
                m_grid->setCurrentCell(goods >= 2 ? 2 : 1, 1);
                m_grid->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsPickerDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the boxes and the grid (above); Esc closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GoodsPickerDialog::pick()
{
    windows::GoodsPickerCaller *caller = windows::findGoodsPickerCaller(m_callerName);
    if (!caller) {
        reject(); // the caller is gone: nothing to write into
        return;
    }
    const int row = m_grid->row();
    // Row 0 holds the captions and a grid without goods has no other row. The picker stays open in
    // both cases.
    if (goodsShown() < 1 || row < 1) {
        return;
    }
    QStringList goods;
    for (int c = 0; c < Columns; ++c) {
        goods.append(m_grid->textMatrix(row, c));
    }
    // At -1 the caller takes the goods as a value instead of having them written into its grid.
    // The mark is cleared after one use, so the next pick goes into the grid unless it is set
    // again.
    if (m_isSplit == -1) {
        // Bar code and remark are not part of what is handed over. Price and stock are turned back
        // from the texts of the grid and so have its two decimals.
        caller->takePickedGoods({goods.at(1), goods.at(2), goods.at(3), goods.at(4),
                                 numericValue(goods.at(5)), numericValue(goods.at(6))});
        m_isSplit = 0;
    } else {
        pickIntoGrid(goods);
    }
    accept();
}

void GoodsPickerDialog::pickIntoGrid(const QStringList &goods)
{
    windows::GoodsPickerCaller *caller = windows::findGoodsPickerCaller(m_callerName);
    Grid *fg = caller ? caller->lineGrid() : nullptr;
    const int row = m_callerRow;
    // Never outside the caller's line rows 1 to 999.
    if (!fg || row < 1 || row > 999 || row >= fg->rows()) {
        return;
    }
    // Positions 1 to 6 are flags for bar code, number, name, spec, unit and price; 7 to 12 give
    // the target column of each, and 13 the column where typing goes on. The map 0110010230076
    // writes the number to column 2, the name to 3 and the price to 7, then resumes in 6. Padding
    // makes a short map readable to the end, and a blank gives target -1.
    const QString map = m_columnMap.leftJustified(13, u' ');
    const auto target = [&map](int position) { // a digit of the map, positions from 1
        const QChar c = map.at(position - 1);
        return c.isDigit() ? c.digitValue() : -1;
    };
    for (int k = 1; k <= 5; ++k) {
        if (map.at(k - 1) == u'1') {
            fg->setTextMatrix(row, target(6 + k), goods.at(k - 1));
        }
    }
    if (map.at(5) == u'1') {
        const int t = target(12);
        const double own = numericValue(goods.at(5));
        double price = own;
        // The price memory may replace both the price and the caller's discount. If it cannot be
        // read, the message is shown and the pick goes on with the price from the list.
        try {
            const pricememory::LinePrice priced =
                pricememory::linePrice(sql::mainConnection(), m_partnerNo.trimmed(), goods.at(1),
                                       m_priceMode, own, caller->discountForNewLines());
            price = priced.price;
            caller->setDiscountForNewLines(priced.discount);
        } catch (const sql::Error &e) {
            showReadError(e, this);
        }
        // Asked from the caller again and not taken from the result above, so that after a failed
        // read the discount it had before still applies.
        const int discount = caller->discountForNewLines();
        fg->setTextMatrix(row, t, formatNumber(price, u"###0.00"));
        // The two columns to the left of the price take the discounted price and the percentage: a
        // price of 200 at 90 writes 180.00 to t - 1 and 90 to t - 2. A target below 2 has no room
        // for them.
        if (session().isDiscount == 1 && t >= 2) {
            fg->setTextMatrix(row, t - 1, formatNumber(price * discount / 100, u"###0.00"));
            fg->setTextMatrix(row, t - 2, QString::number(discount));
        }
    }
    fg->autoSizeCols();
    // Without a digit at position 13 the result is -1, and the caller's grid keeps its current
    // cell and starts no editing.
    const int resume = target(13);
    if (resume >= 0 && resume < fg->cols()) {
        fg->setCurrentCell(row, resume);
        fg->startEditing();
    }
}
