#include "ui/result_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendrel {
namespace {

std::vector<std::string> rowTexts(const ResultListModel& model) {
    std::vector<std::string> texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.push_back(model.data(model.index(row)).toString().toStdString());
    }
    return texts;
}

TEST(ResultListModel, BuildsEachRowFromResultsInTheFormGiven) {
    BookmarkList results = {{u"C:\\Fav\\News\\Daily.url", u"http://daily/"},
                            {u"Mail", u"ftp://mail/"}};
    ResultListModel model;
    model.replaceEntries(ResultEntryList(results, true));
    EXPECT_EQ(rowTexts(model),
              (std::vector<std::string>{"Daily  -  http://daily/", "Mail  -  ftp://mail/"}));
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());

    model.replaceEntries(ResultEntryList(results, false));
    EXPECT_EQ(rowTexts(model),
              (std::vector<std::string>{"http://daily/  -  Daily", "ftp://mail/  -  Mail"}));
}

// The next search refills Results before it hands the list its new entries: a row asked for in
// between is empty, never a read beyond Results.
TEST(ResultListModel, ARowBeyondARefilledResultsIsEmpty) {
    BookmarkList results = {{u"a", u"u1"}, {u"b", u"u2"}};
    ResultListModel model;
    model.replaceEntries(ResultEntryList(results, true));
    results = {{u"c", u"u3"}};
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(rowTexts(model), (std::vector<std::string>{"c  -  u3", ""}));
}

}  // namespace
}  // namespace wendrel
