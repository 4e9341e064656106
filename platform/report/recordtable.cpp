#include "platform/report/recordtable.h"

#include <QDateTime>

#include <cstring>

namespace report {
namespace {

constexpr int BlockBits = 13;
constexpr int BlockSize = 1 << BlockBits; // records of a block
constexpr qsizetype PoolSize = 1 << 17;   // characters of a text buffer
constexpr int LengthChars = 2;            // a text's length, ahead of it in its buffer

// Values of one field, BlockSize records to a block; new blocks hold zeros.
template <typename T> class Blocks
{
public:
    T &operator[](int i) { return m_blocks[size_t(i >> BlockBits)][i & (BlockSize - 1)]; }
    const T &operator[](int i) const
    {
        return m_blocks[size_t(i >> BlockBits)][i & (BlockSize - 1)];
    }
    void reserve(int count)
    {
        while (qsizetype(m_blocks.size()) * BlockSize < count) {
            m_blocks.push_back(std::make_unique<T[]>(BlockSize));
        }
    }
    void clear() { m_blocks.clear(); }
    qint64 bytes() const { return qint64(m_blocks.size()) * BlockSize * qint64(sizeof(T)); }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
};

} // namespace

struct RecordTable::Column
{
    FieldType type = FieldType::Text;
    Blocks<quint8> set; // 0: null
    Blocks<qint32> integers;
    Blocks<double> floats;  // also dates, as milliseconds since the epoch
    Blocks<quint64> places; // of texts: buffer << 32 | offset
    std::vector<std::unique_ptr<char16_t[]>> buffers;
    qsizetype used = PoolSize; // of the last buffer
    quint64 lastPlace = 0;     // the text stored last: a repeated value is stored once
    bool hasLast = false;

    void reserve(int count)
    {
        set.reserve(count);
        switch (type) {
        case FieldType::Integer:
        case FieldType::Boolean:
            integers.reserve(count);
            break;
        case FieldType::Float:
        case FieldType::DateTime:
            floats.reserve(count);
            break;
        case FieldType::Text:
            places.reserve(count);
            break;
        }
    }

    void clear()
    {
        set.clear();
        integers.clear();
        floats.clear();
        places.clear();
        buffers.clear();
        used = PoolSize;
        hasLast = false;
    }

    QStringView textAt(quint64 place) const
    {
        const char16_t *at = buffers[size_t(place >> 32)].get() + (place & 0xffffffffu);
        const qsizetype length = qsizetype(at[0]) | (qsizetype(at[1]) << 16);
        return QStringView(at + LengthChars, length);
    }

    quint64 store(QStringView text)
    {
        if (hasLast && textAt(lastPlace) == text) {
            return lastPlace;
        }
        const qsizetype need = text.size() + LengthChars;
        if (used + need > PoolSize) {
            // A text longer than a buffer gets one of its own.
            buffers.push_back(std::make_unique<char16_t[]>(size_t(std::max(need, PoolSize))));
            used = 0;
        }
        char16_t *at = buffers.back().get() + used;
        at[0] = char16_t(text.size() & 0xffff);
        at[1] = char16_t((text.size() >> 16) & 0xffff);
        std::memcpy(at + LengthChars, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        lastPlace = (quint64(buffers.size() - 1) << 32) | quint64(used);
        hasLast = true;
        used += need;
        return lastPlace;
    }
};

RecordTable::RecordTable() = default;
RecordTable::~RecordTable() = default;
RecordTable::RecordTable(RecordTable &&) noexcept = default;
RecordTable &RecordTable::operator=(RecordTable &&) noexcept = default;

void RecordTable::setFieldTypes(const QList<FieldType> &types)
{
    m_columns.clear();
    for (const FieldType type : types) {
        auto column = std::make_unique<Column>();
        column->type = type;
        m_columns.push_back(std::move(column));
    }
    m_count = 0;
}

void RecordTable::clear()
{
    for (auto &column : m_columns) {
        column->clear();
    }
    m_count = 0;
}

void RecordTable::append()
{
    ++m_count;
    if ((m_count - 1) % BlockSize == 0) {
        for (auto &column : m_columns) {
            column->reserve(m_count);
        }
    }
}

void RecordTable::set(int record, int field, const QVariant &value)
{
    Column &c = *m_columns[size_t(field)];
    quint8 isSet = 0;
    if (!value.isNull()) {
        switch (c.type) {
        case FieldType::Integer:
            if ((isSet = value.typeId() == QMetaType::Int)) {
                c.integers[record] = value.toInt();
            }
            break;
        case FieldType::Boolean:
            if ((isSet = value.typeId() == QMetaType::Bool)) {
                c.integers[record] = value.toBool() ? 1 : 0;
            }
            break;
        case FieldType::Float:
            if ((isSet = value.typeId() == QMetaType::Double)) {
                c.floats[record] = value.toDouble();
            }
            break;
        case FieldType::DateTime:
            if ((isSet = value.typeId() == QMetaType::QDateTime)) {
                // Whole milliseconds fit a double exactly for any date a book holds.
                c.floats[record] = double(value.toDateTime().toMSecsSinceEpoch());
            }
            break;
        case FieldType::Text:
            if ((isSet = value.typeId() == QMetaType::QString)) {
                c.places[record] = c.store(*static_cast<const QString *>(value.constData()));
            }
            break;
        }
    }
    c.set[record] = isSet;
}

bool RecordTable::isNull(int record, int field) const
{
    return m_columns[size_t(field)]->set[record] == 0;
}

QVariant RecordTable::value(int record, int field) const
{
    const Column &c = *m_columns[size_t(field)];
    if (c.set[record] == 0) {
        return {};
    }
    switch (c.type) {
    case FieldType::Integer:
        return c.integers[record];
    case FieldType::Boolean:
        return c.integers[record] != 0;
    case FieldType::Float:
        return c.floats[record];
    case FieldType::DateTime:
        return QDateTime::fromMSecsSinceEpoch(qint64(c.floats[record]), Qt::UTC);
    case FieldType::Text:
        return c.textAt(c.places[record]).toString();
    }
    return {};
}

QStringView RecordTable::text(int record, int field) const
{
    const Column &c = *m_columns[size_t(field)];
    return c.type == FieldType::Text && c.set[record] ? c.textAt(c.places[record]) : QStringView();
}

double RecordTable::number(int record, int field) const
{
    const Column &c = *m_columns[size_t(field)];
    if (c.set[record] == 0) {
        return 0;
    }
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return c.integers[record];
    case FieldType::Float:
        return c.floats[record];
    default:
        return 0;
    }
}

bool RecordTable::same(int a, int b, int field) const
{
    const Column &c = *m_columns[size_t(field)];
    if (c.set[a] != c.set[b]) {
        return false;
    }
    if (c.set[a] == 0) {
        return true;
    }
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return c.integers[a] == c.integers[b];
    case FieldType::Float:
    case FieldType::DateTime:
        return c.floats[a] == c.floats[b];
    case FieldType::Text:
        return c.places[a] == c.places[b] || c.textAt(c.places[a]) == c.textAt(c.places[b]);
    }
    return false;
}

qint64 RecordTable::bytes() const
{
    qint64 total = 0;
    for (const auto &c : m_columns) {
        total += c->set.bytes() + c->integers.bytes() + c->floats.bytes() + c->places.bytes() +
                 qint64(c->buffers.size()) * PoolSize * qint64(sizeof(char16_t));
    }
    return total;
}

} // namespace report
