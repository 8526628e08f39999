#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <QAbstractListModel>
#include <QIcon>
#include <QImage>

#include "search/result_entries.h"
#include "search/result_icons.h"

namespace wendrel {

class IconFetcher;

// Whether the result list's rows show icons, where they are looked for, and the screen's scale.
struct ResultIconChoice {
    bool show = false;
    IconFiles files;
    qreal scale = 1;
};

// The result list's rows: each row's text is built from Results when the list asks for it,
// so a search of a million matches hands the list no million texts. With icons on, the icons
// of the rows the list shows are fetched off the window's thread (fetchIcons): a blank of the
// icon's size stands in until each comes.
class ResultListModel : public QAbstractListModel {
  public:
    explicit ResultListModel(QObject* parent = nullptr);
    ~ResultListModel() override;

    // Empties the list and gives it these entries, at once; the older list's icons still
    // being fetched are dropped.
    void replaceEntries(const ResultEntryList& entries, ResultIconChoice icons = {});

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Asks for the icons of rows first to last (those the list shows) that were not asked yet.
    void fetchIcons(int first, int last);

    // How many rows of this list have had their icon asked for.
    size_t iconRowsAsked() const { return m_asked.size(); }
    // True once the row's icon has come (its own, or the one that stands in for it).
    bool hasIcon(int row) const { return m_icons.contains(row); }

    // The logical side of a row's icon.
    static constexpr int kIconSide = 16;

  private:
    void takeIcons(uint64_t list, const std::vector<std::pair<int, QImage>>& images);
    QIcon fallbackIcon(const BookmarkSource* source);

    ResultEntryList m_entries;
    int m_rows = 0;  // fixed at the replace, whatever the next search does to Results
    ResultIconChoice m_iconChoice;
    uint64_t m_list = 0;
    QIcon m_blank;
    std::unordered_map<int, QIcon> m_icons;
    std::unordered_map<int, const BookmarkSource*> m_asked;  // with the source each came from
    std::unordered_map<const BookmarkSource*, QIcon> m_browserIcons;
    std::unique_ptr<IconFetcher> m_fetcher;  // last, so its thread ends before the rest goes
};

}  // namespace wendrel
