#include "ui/first_rows_model.h"

#include <algorithm>

namespace wendrel {

FirstRowsModel::FirstRowsModel(QAbstractItemModel& source, int rows, QObject* parent)
    : QAbstractListModel(parent), m_source(source), m_rows(rows) {
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(&source, &QAbstractItemModel::dataChanged, this, &FirstRowsModel::forwardChanged);
    // Rows moved, added or taken away change which rows are first: the glance is new.
    const auto renewed = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(&source, &QAbstractItemModel::rowsInserted, this, renewed);
    connect(&source, &QAbstractItemModel::rowsRemoved, this, renewed);
    connect(&source, &QAbstractItemModel::rowsMoved, this, renewed);
    connect(&source, &QAbstractItemModel::layoutChanged, this, renewed);
}

int FirstRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::min(m_source.rowCount(), m_rows);
}

QVariant FirstRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return m_source.data(m_source.index(index.row(), 0), role);
}

void FirstRowsModel::forwardChanged(const QModelIndex& first, const QModelIndex& last,
                                    const QList<int>& roles) {
    const int end = std::min(last.row(), rowCount() - 1);
    if (first.row() <= end) {
        emit dataChanged(index(first.row()), index(end), roles);
    }
}

}  // namespace wendrel
