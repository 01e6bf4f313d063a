// The rows of one catalogue query, read completely into memory. The enumeration cursor of
// the catalogue is one of these, so it outlives the connection that produced it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace recdb {

// How a column is read, from its declared type: INTEGER as a 64-bit integer, BLOB as a
// byte block, anything else as text.
enum class TColumnKind { ckInteger, ckBlob, ckText };

struct TValue {
    bool null = true;
    qint64 integer = 0;
    QByteArray bytes; // text or blob
};

class TResultTable {
public:
    void AddColumn(const QString &name, TColumnKind kind);
    void AddRow(std::vector<TValue> row) { FRows.push_back(std::move(row)); }

    int RowCount() const { return static_cast<int>(FRows.size()); }
    int ColumnCount() const { return static_cast<int>(FNames.size()); }
    TColumnKind Kind(int column) const { return FKinds.at(static_cast<size_t>(column)); }
    // The column of that name, matched without regard to case; -1 when there is none.
    int Column(QStringView name) const;

    // A NULL or missing value reads as 0, as empty bytes, or as no blob.
    qint64 Integer(int row, QStringView column) const;
    QByteArray Bytes(int row, QStringView column) const;
    // True when the column holds a block of at least one byte.
    bool HasBlob(int row, QStringView column) const;

private:
    const TValue *Find(int row, QStringView column) const;

    std::vector<QString> FNames;
    std::vector<TColumnKind> FKinds;
    std::vector<std::vector<TValue>> FRows;
};

} // namespace recdb
