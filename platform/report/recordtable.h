// The detail records of a report, kept by field in each field's own type: whole numbers in four
// bytes, floats and dates in eight, truth values in one, texts packed one after another (a text
// that comes again stored once). A run of records of one value costs nothing until a record
// breaks it (see recordtable.cpp). A million records of ten fields take a tenth of what as many
// QVariants would, and nothing is moved as the records grow (they are kept in blocks).
#pragma once

#include "platform/report/reporttemplate.h"

#include <QList>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

class RecordTable
{
public:
    RecordTable();
    ~RecordTable();
    RecordTable(RecordTable &&) noexcept;
    RecordTable &operator=(RecordTable &&) noexcept;

    // Empties the table and gives it fields of these types.
    void setFieldTypes(const QList<FieldType> &types);
    void clear();

    int count() const { return m_count; }
    int fieldCount() const { return int(m_columns.size()); }
    // One more record, every field null.
    void append();

    // `value` is null or already of the field's type (see coerce); anything else is stored
    // as null.
    void set(int record, int field, const QVariant &value);
    QVariant value(int record, int field) const;
    bool isNull(int record, int field) const;
    // A text field's text without copying it; valid until the table changes.
    QStringView text(int record, int field) const;
    // A number or truth value of an Integer, Float or Boolean field (0 for null).
    double number(int record, int field) const;
    // The two records hold the same value in the field (two nulls are the same).
    bool same(int a, int b, int field) const;

    // Bytes held, for the benches.
    qint64 bytes() const;

private:
    struct Column;
    std::vector<std::unique_ptr<Column>> m_columns;
    int m_count = 0;
};

} // namespace report
