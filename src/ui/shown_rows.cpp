#include "ui/shown_rows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

#include "ui/result_list_model.h"

namespace wendrel {

namespace {

// Watches the list's drawings, the closed box's and the open list's.
class ShownRows : public QObject {
  public:
    ShownRows(QComboBox& list, ResultListModel& model)
        : QObject(&list), m_list(list), m_model(model) {
        list.installEventFilter(this);
        list.view()->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        if (watched == &m_list) {
            m_model.fetchIcons(m_list.currentIndex(), m_list.currentIndex());
        } else {
            fetchOnScreen();
        }
        return false;
    }

  private:
    void fetchOnScreen() {
        const QAbstractItemView& view = *m_list.view();
        const QRect area = view.viewport()->rect();
        const QModelIndex first = view.indexAt(area.topLeft());
        const QModelIndex last = view.indexAt(area.bottomLeft());
        if (first.isValid()) {
            m_model.fetchIcons(first.row(), last.isValid() ? last.row() : m_model.rowCount() - 1);
        }
    }

    QComboBox& m_list;
    ResultListModel& m_model;
};

}  // namespace

void fetchIconsOfShownRows(QComboBox& list, ResultListModel& model) {
    new ShownRows(list, model);
}

}  // namespace wendrel
