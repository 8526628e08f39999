/*
 * Swaps a new set of entries in under a model reset, then answers the view from the row count
 * taken at that moment.
 */
#include "ui/result_list_model.h"

#include <algorithm>
#include <limits>

namespace wendrel {

void ResultListModel::replaceEntries(const ResultEntryList& entries) {
    beginResetModel();
    m_entries = entries;
    m_rows = static_cast<int>(
        std::min(entries.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
    endResetModel();
}

// A valid parent is itself a row, and rows of a flat list have no children.
int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return QString::fromStdU16String(m_entries.entry(static_cast<size_t>(index.row())));
}

}  // namespace wendrel
