#include "platform/report/recordtable.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace report {
namespace {

constexpr int BlockBits = 13;
constexpr int BlockSize = 1 << BlockBits; // records of a block
constexpr int PoolBits = 17;
constexpr qsizetype PoolSize = qsizetype(1) << PoolBits;    // characters of a text buffer
constexpr size_t MaxBuffers = size_t(1) << (32 - PoolBits); // a text's place takes 32 bits
constexpr int LengthChars = 2;         // a text's length, ahead of it in its buffer
constexpr int RecentTexts = 256;       // texts a column remembers to store a repeated one once
constexpr qsizetype RecentLength = 64; // longer texts are seldom repeated: not looked up

// Values of one field, BlockSize records to a block. A block keeps one value for the run of
// records from its first on that were given that same value one after another, and an array
// only once a record breaks the run: a field of one value throughout (the date range every
// record of a list carries) or the null marks of a field without nulls cost nothing. Records
// past the run read zero.
template <typename T> class Blocks
{
public:
    T operator[](int i) const
    {
        const Block &b = m_blocks[size_t(i >> BlockBits)];
        const int at = i & (BlockSize - 1);
        return b.values ? b.values[at] : at < b.run ? b.value : T{};
    }
    void set(int i, T value)
    {
        Block &b = m_blocks[size_t(i >> BlockBits)];
        const int at = i & (BlockSize - 1);
        if (!b.values) {
            // Compared bit for bit: -0.0 is no 0.0 here, and a NaN is itself.
            const bool same = std::memcmp(&value, &b.value, sizeof(T)) == 0;
            if (at == b.run && (b.run == 0 || same)) {
                b.value = value;
                ++b.run;
                return;
            }
            if (at < b.run && same) {
                return;
            }
            b.values = std::make_unique<T[]>(BlockSize); // zeros past the run
            std::fill_n(b.values.get(), b.run, b.value);
        }
        b.values[at] = value;
    }
    void reserve(int count)
    {
        while (qsizetype(m_blocks.size()) * BlockSize < count) {
            m_blocks.emplace_back();
        }
    }
    void clear() { m_blocks.clear(); }
    qint64 bytes() const
    {
        qint64 total = qint64(m_blocks.capacity()) * qint64(sizeof(Block));
        for (const Block &b : m_blocks) {
            total += b.values ? BlockSize * qint64(sizeof(T)) : 0;
        }
        return total;
    }

private:
    struct Block
    {
        std::unique_ptr<T[]> values;
        T value{};
        int run = 0;
    };
    std::vector<Block> m_blocks;
};

} // namespace

struct RecordTable::Column
{
    FieldType type = FieldType::Text;
    Blocks<quint8> set; // 0: null
    Blocks<qint32> integers;
    Blocks<double> floats;  // also dates, as milliseconds since the epoch
    Blocks<quint32> places; // of texts: buffer << PoolBits | offset
    std::vector<std::unique_ptr<char16_t[]>> buffers;
    qsizetype used = PoolSize; // of the last buffer
    // Places of texts stored lately, by their hash, plus one (0: none): a value that comes
    // again (a unit, a state, a name) is stored once.
    std::unique_ptr<quint32[]> recent;
    quint32 lastPlace = 0; // the text stored last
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
        recent.reset();
        hasLast = false;
    }

    QStringView textAt(quint32 place) const
    {
        const char16_t *at = buffers[place >> PoolBits].get() + (place & (PoolSize - 1));
        const qsizetype length = qsizetype(at[0]) | (qsizetype(at[1]) << 16);
        return QStringView(at + LengthChars, length);
    }

    quint32 store(QStringView text)
    {
        if (hasLast && textAt(lastPlace) == text) {
            return lastPlace;
        }
        quint32 *seen = nullptr;
        if (text.size() <= RecentLength) {
            if (!recent) {
                recent = std::make_unique<quint32[]>(RecentTexts);
            }
            seen = &recent[qHash(text) & (RecentTexts - 1)];
            if (*seen != 0 && textAt(*seen - 1) == text) {
                lastPlace = *seen - 1;
                return lastPlace;
            }
        }
        const qsizetype need = text.size() + LengthChars;
        if (used + need > PoolSize) {
            if (buffers.size() == MaxBuffers) {
                throw std::length_error("提示：列表的文字太多，内存放不下。");
            }
            // A text longer than a buffer gets one of its own.
            buffers.push_back(std::make_unique<char16_t[]>(size_t(std::max(need, PoolSize))));
            used = 0;
        }
        char16_t *at = buffers.back().get() + used;
        at[0] = char16_t(text.size() & 0xffff);
        at[1] = char16_t((text.size() >> 16) & 0xffff);
        std::memcpy(at + LengthChars, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        lastPlace = quint32(buffers.size() - 1) << PoolBits | quint32(used);
        hasLast = true;
        if (seen) {
            *seen = lastPlace + 1;
        }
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
                c.integers.set(record, value.toInt());
            }
            break;
        case FieldType::Boolean:
            if ((isSet = value.typeId() == QMetaType::Bool)) {
                c.integers.set(record, value.toBool() ? 1 : 0);
            }
            break;
        case FieldType::Float:
            if ((isSet = value.typeId() == QMetaType::Double)) {
                c.floats.set(record, value.toDouble());
            }
            break;
        case FieldType::DateTime:
            if ((isSet = value.typeId() == QMetaType::QDateTime)) {
                // Whole milliseconds fit a double exactly for any date a book holds.
                c.floats.set(record, double(value.toDateTime().toMSecsSinceEpoch()));
            }
            break;
        case FieldType::Text:
            if ((isSet = value.typeId() == QMetaType::QString)) {
                c.places.set(record, c.store(*static_cast<const QString *>(value.constData())));
            }
            break;
        }
    }
    c.set.set(record, isSet);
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
