#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <QObject>
#include <QTest>

#include "desktop_bus/answer_ids.h"
#include "desktop_bus/idle_end.h"
#include "desktop_bus/latest_search.h"
#include "support/only_source.h"
#include "support/temp_folder.h"
#include "window/program_settings.h"

namespace wendrel {
namespace {

using namespace std::chrono_literals;

// A hotlist of its own as the only source, so that each question's answer names its text.
class LatestSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder.write("hotlist.adr",
                       "Opera Hotlist version 2.0\n\n#URL\n\tNAME=alpha\n\tURL=https://a/\n\n"
                       "#URL\n\tNAME=beta\n\tURL=https://b/\n\n");
        test::searchOnly(test::OnlySource::Opera, m_folder.programPath("hotlist.adr"));
        modMain.SearchMode = OPT_BY_NAME;
        modMain.SortMode = OPT_AS_SEARCHED;
    }

    // Asks for the text; what comes back is noted as "text: names" or "text: moot".
    void ask(LatestSearch& latest, const std::string& text) {
        latest.ask(
            std::u16string(text.begin(), text.end()),
            [this, text](const std::vector<Bookmark>& found) {
                std::string answer = text + ":";
                for (const Bookmark& bookmark : found) {
                    answer.append(" ").append(bookmark.Name.begin(), bookmark.Name.end());
                }
                m_answers.push_back(answer);
            },
            [this, text] { m_answers.push_back(text + ": moot"); });
    }

    test::TempFolder m_folder;
    QObject m_context;
    const DesktopActions m_actions{.searchSettings = [] { return currentSearchSettings(nullptr); }};
    std::vector<std::string> m_answers;
};

TEST_F(LatestSearchTest, ANewerQuestionMakesTheWaitingOneMootAndEachTurnSearchesOnce) {
    LatestSearch latest(&m_context, m_actions);
    ask(latest, "a");
    ask(latest, "al");
    ask(latest, "alp");
    // Nothing is searched before the event loop's next turn, and the overtaken are told at once.
    EXPECT_EQ(m_answers, (std::vector<std::string>{"a: moot", "al: moot"}));
    QTRY_COMPARE(m_answers.size(), size_t{3});
    EXPECT_EQ(m_answers.back(), "alp: alpha");

    ask(latest, "b");
    QTRY_COMPARE(m_answers.size(), size_t{4});
    ask(latest, "zzz");
    QTRY_COMPARE(m_answers.size(), size_t{5});
    EXPECT_EQ(m_answers,
              (std::vector<std::string>{"a: moot", "al: moot", "alp: alpha", "b: beta", "zzz:"}));
}

TEST_F(LatestSearchTest, AnEmptyTextFindsNothingAndSearchesNoSource) {
    LatestSearch latest(&m_context, m_actions);
    modMain.SearchMode = OPT_BY_URL;  // every address holds ""; Enter never searches it
    ask(latest, "");
    QTRY_COMPARE(m_answers.size(), size_t{1});
    EXPECT_EQ(m_answers.front(), ":");
}

TEST(AnswerIds, AnIdNamesItsResultWhileItsAnswerIsKept) {
    AnswerIds ids;
    const QStringList first = ids.remember({{u"a", u"https://a/"}, {u"b", u"https://b/"}});
    ASSERT_EQ(first.size(), 2);
    EXPECT_NE(first[0], first[1]);
    for (int answer = 0; answer < 7; ++answer) {
        ids.remember({{u"later", u"https://later/"}});
    }
    EXPECT_EQ(ids.find(first[1]), (Bookmark{u"b", u"https://b/"}));
    const QStringList newest = ids.remember({{u"c", u"https://c/"}});
    EXPECT_EQ(ids.find(newest[0]), (Bookmark{u"c", u"https://c/"}));
    // Eight newer answers later, the first is let go.
    EXPECT_FALSE(ids.find(first[0]));
    for (const char* none :
         {"", ":", "1", "x:0", "9:1", "99:0", "10:1", "10:-1", "-1:0", "10:0:0"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(ids.find(QString::fromUtf8(none)));
    }
}

TEST(IdleEnd, EndsOnceTheTimeIsUpAndTheCopyMayEndAndWaitsAgainOtherwise) {
    int asked = 0;
    int ends = 0;
    IdleEnd idle([&] { return ++asked >= 3; }, [&] { ++ends; }, 20ms);
    idle.restart();
    QTRY_COMPARE(ends, 1);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(idle.isWaiting());

    // Stopped, no time runs that could end the copy.
    idle.restart();
    EXPECT_TRUE(idle.isWaiting());
    idle.stop();
    EXPECT_FALSE(idle.isWaiting());
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace wendrel
