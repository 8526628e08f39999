#pragma once

#include <string>
#include <vector>

#include "search/result_entries.h"
#include "support/temp_folder.h"
#include "window/search_view.h"

namespace wendrel::test {

// A search view that holds the search bar and the list as plain values and records every call
// in order, so a test can check both the end state and the sequence of the switch.
class RecordingView : public virtual SearchView {
  public:
    std::u16string text;
    bool searchInTabOrder = true;
    bool preferencesVisible = true;
    bool listVisible = false;
    int selected = -1;
    std::vector<std::u16string> entries;
    std::vector<std::string> calls;

    std::u16string searchText() const override { return text; }
    void clearSearchText() override {
        text.clear();
        calls.push_back("clearSearchText");
    }
    void setSearchTextInTabOrder(bool inTabOrder) override {
        searchInTabOrder = inTabOrder;
        calls.push_back(inTabOrder ? "searchInTabOrder" : "searchOutOfTabOrder");
    }
    void focusSearchText() override { calls.push_back("focusSearchText"); }
    // Every entry is built at once, as the list would build each one it shows.
    void replaceResultEntries(const ResultEntryList& newEntries) override {
        entries.clear();
        for (size_t i = 0; i < newEntries.size(); ++i) {
            entries.push_back(newEntries.entry(i));
        }
        selected = -1;
        calls.push_back("replaceResultEntries");
    }
    void setPreferencesButtonVisible(bool visible) override {
        preferencesVisible = visible;
        calls.push_back(visible ? "showPreferences" : "hidePreferences");
    }
    void setResultListVisible(bool visible) override {
        listVisible = visible;
        calls.push_back(visible ? "showList" : "hideList");
    }
    void selectResultEntry(int index) override {
        selected = index;
        calls.push_back("select " + std::to_string(index));
    }
    void focusResultList() override { calls.push_back("focusList"); }

    // The entries as UTF-8, so a failing comparison prints readably.
    std::vector<std::string> entryTexts() const {
        std::vector<std::string> result;
        for (const std::u16string& entry : entries) {
            result.push_back(u8(entry));
        }
        return result;
    }
};

}  // namespace wendrel::test
