#pragma once

#include <QAbstractListModel>

#include "search/result_entries.h"

namespace wendrel {

// The result list's rows: each row's text is built from Results when the list asks for it,
// so a search of a million matches hands the list no million texts.
class ResultListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    // Empties the list and gives it these entries, at once.
    void replaceEntries(const ResultEntryList& entries);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    ResultEntryList m_entries;
    int m_rows = 0;  // fixed at the replace, whatever the next search does to Results
};

}  // namespace wendrel
