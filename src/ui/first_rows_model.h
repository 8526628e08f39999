#pragma once

#include <QAbstractListModel>

namespace wendrel {

// The first rows of another list model, as a glance at it: a view of it lays out only those
// rows, where one of the whole list lays out every row at each reset (some 10 ms for 300,000).
class FirstRowsModel : public QAbstractListModel {
  public:
    FirstRowsModel(QAbstractItemModel& source, int rows, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    void forwardChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles);

    QAbstractItemModel& m_source;
    const int m_rows;
};

}  // namespace wendrel
