#include "SqliteResults.h"

namespace recdb {

void TResultTable::AddColumn(const QString &name, TColumnKind kind)
{
    FNames.push_back(name);
    FKinds.push_back(kind);
}

int TResultTable::Column(QStringView name) const
{
    for (size_t i = 0; i < FNames.size(); ++i)
        if (name.compare(FNames[i], Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const TValue *TResultTable::Find(int row, QStringView column) const
{
    const int c = Column(column);
    if (row < 0 || row >= RowCount() || c < 0)
        return nullptr;
    return &FRows[static_cast<size_t>(row)][static_cast<size_t>(c)];
}

qint64 TResultTable::Integer(int row, QStringView column) const
{
    const TValue *v = Find(row, column);
    return v && !v->null ? v->integer : 0;
}

QByteArray TResultTable::Bytes(int row, QStringView column) const
{
    const TValue *v = Find(row, column);
    return v && !v->null ? v->bytes : QByteArray();
}

bool TResultTable::HasBlob(int row, QStringView column) const
{
    const TValue *v = Find(row, column);
    return v && !v->null && !v->bytes.isEmpty();
}

} // namespace recdb
