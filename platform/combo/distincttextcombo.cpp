#include "platform/combo/distincttextcombo.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <vector>

// The texts one after another in one buffer, found again through an open-addressed table of
// their numbers: some 30 bytes a text where a list of strings and a set take well over 100.
class DistinctTextModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Asked by a view that shows the last row: the owner reads the source's next texts.
    std::function<void()> readFurther;
    bool hasFurther = false;

    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && hasFurther;
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (canFetchMore(parent) && readFurther) {
            readFurther();
        }
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_shown;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() ||
            index.row() >= rowCount()) {
            return {};
        }
        return text(index.row()).toString();
    }

    bool removeRows(int row, int count, const QModelIndex &parent = {}) override
    {
        // QComboBox::clear removes them all; single items are never taken out.
        if (parent.isValid() || row != 0 || count != rowCount()) {
            return false;
        }
        clear();
        return true;
    }

    // Adds the texts it does not hold yet, in one insertion; the number added.
    int add(const QStringList &values)
    {
        // Kept first and announced after: views see the rows only once they are inserted.
        for (const QString &value : values) {
            if ((stored() + 1) * 2 > qsizetype(m_slots.size())) {
                rehash(std::max<size_t>(64, m_slots.size() * 2));
            }
            const QStringView view(value);
            size_t slot = qHash(view) & (m_slots.size() - 1);
            while (m_slots[slot] >= 0 && text(m_slots[slot]) != view) {
                slot = (slot + 1) & (m_slots.size() - 1);
            }
            if (m_slots[slot] < 0) {
                m_slots[slot] = stored();
                m_chars.insert(m_chars.end(), value.utf16(), value.utf16() + value.size());
                m_starts.push_back(m_chars.size());
            }
        }
        const int added = stored() - m_shown;
        if (added > 0) {
            beginInsertRows({}, m_shown, stored() - 1);
            m_shown = stored();
            endInsertRows();
        }
        return added;
    }

    void clear()
    {
        beginResetModel();
        m_chars = {};
        m_starts = {0};
        m_slots = {};
        m_shown = 0;
        endResetModel();
    }

private:
    QStringView text(int row) const
    {
        const qsizetype start = m_starts[size_t(row)];
        return QStringView(m_chars.data() + start, m_starts[size_t(row) + 1] - start);
    }

    int stored() const { return int(m_starts.size()) - 1; }

    void rehash(size_t size)
    {
        m_slots.assign(size, -1);
        for (int row = 0; row < stored(); ++row) {
            size_t slot = qHash(text(row)) & (size - 1);
            while (m_slots[slot] >= 0) {
                slot = (slot + 1) & (size - 1);
            }
            m_slots[slot] = row;
        }
    }

    std::vector<char16_t> m_chars;
    std::vector<qsizetype> m_starts{0}; // where each text begins, and where the last one ends
    std::vector<int> m_slots;           // row of each text by its hash; -1 for none
    int m_shown = 0;                    // rows the views have been told of
};

DistinctTextCombo::DistinctTextCombo(QWidget *parent)
    : QComboBox(parent), m_texts(new DistinctTextModel(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_texts);
    // A table's rows of one height cost nothing to lay out; a list view places every item.
    auto *list = new QTableView(this);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->horizontalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setMinimumSectionSize(1);
    setView(list);
    fitRows();
    m_texts->readFurther = [this] { readFurtherTexts(); };
}

bool DistinctTextCombo::addText(const QString &text)
{
    return addTexts({text}) > 0;
}

int DistinctTextCombo::addTexts(const QStringList &texts)
{
    // The first item of an empty combo would become its text.
    const QString shown = currentText();
    const int index = currentIndex();
    const QSignalBlocker block(this);
    const int added = m_texts->add(texts);
    if (added > 0 && (currentIndex() != index || currentText() != shown)) {
        setCurrentIndex(index);
        setEditText(shown);
    }
    return added;
}

void DistinctTextCombo::clearTexts()
{
    dropFurtherTexts();
    const QString shown = currentText();
    const QSignalBlocker block(this);
    m_texts->clear();
    setEditText(shown);
}

void DistinctTextCombo::setFurtherTexts(FurtherTexts next)
{
    m_further = std::move(next);
    m_texts->hasFurther = bool(m_further);
}

void DistinctTextCombo::dropFurtherTexts()
{
    setFurtherTexts(nullptr);
}

bool DistinctTextCombo::hasFurtherTexts() const
{
    return bool(m_further);
}

void DistinctTextCombo::readFurtherTexts()
{
    if (!m_further) {
        return;
    }
    const std::optional<QStringList> texts = m_further();
    if (!texts) {
        dropFurtherTexts();
        return;
    }
    // A batch of texts the list holds already adds no row, and a view asks for more only
    // when rows come: while the drop-down is open the next batch is read after the events
    // waiting, until one adds a text or none is left.
    if (addTexts(*texts) == 0 && view()->isVisible()) {
        QTimer::singleShot(0, this, [this] {
            if (view()->isVisible()) {
                readFurtherTexts();
            }
        });
    }
}

void DistinctTextCombo::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRows();
    }
}

void DistinctTextCombo::fitRows()
{
    if (auto *list = qobject_cast<QTableView *>(view())) {
        list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    }
}

void DistinctTextCombo::showPopup()
{
    emit popupAboutToShow();
    QComboBox::showPopup();
}
