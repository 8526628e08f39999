#include "desktop_bus/desktop_search_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "platform/clipboard.h"
#include "support/only_source.h"
#include "support/private_session_bus.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"
#include "support/window_log_capture.h"
#include "ui/main_window.h"
#include "ui/ui_test_support.h"

namespace wendrel {
namespace {

const QString kProvider = QStringLiteral("/io/github/wendrel/wendrel/SearchProvider");
const QString kRunner = QStringLiteral("/runner");

// One result as the desktop shows it.
struct Shown {
    std::string id;
    std::string name;
    std::string address;
    // As the window's name-first entry shows the same result.
    std::string entry() const { return name + "  -  " + address; }
};

// A GVariant text string as gdbus prints it: quoted, with a backslash before a quote.
const QString kQuoted = QStringLiteral(R"('((?:[^'\\]|\\.)*)')");

std::vector<std::string> idsIn(const QString& printed) {
    std::vector<std::string> ids;
    QRegularExpressionMatchIterator found =
        QRegularExpression(QStringLiteral(R"('(\d+:\d+)')")).globalMatch(printed);
    while (found.hasNext()) {
        ids.push_back(found.next().captured(1).toStdString());
    }
    return ids;
}

// gdbus prints a dictionary's entries sorted by key: description, gicon, id, name.
std::vector<Shown> metasIn(const QString& printed) {
    std::vector<Shown> metas;
    QRegularExpressionMatchIterator found =
        QRegularExpression(QStringLiteral("\\{'description': <%1>, 'gicon': <'wendrel'>, "
                                          "'id': <%1>, 'name': <%1>\\}")
                               .arg(kQuoted))
            .globalMatch(printed);
    while (found.hasNext()) {
        const QRegularExpressionMatch meta = found.next();
        metas.push_back({meta.captured(2).toStdString(), meta.captured(3).toStdString(),
                         meta.captured(1).toStdString()});
    }
    return metas;
}

std::vector<Shown> matchesIn(const QString& printed) {
    std::vector<Shown> matches;
    QRegularExpressionMatchIterator found =
        QRegularExpression(QStringLiteral("\\(%1, %1, 'wendrel', 30, ([0-9.e-]+), "
                                          "\\{'subtext': <%1>\\}\\)")
                               .arg(kQuoted))
            .globalMatch(printed);
    double lastRelevance = 2;
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        const double relevance = match.captured(3).toDouble();
        EXPECT_LT(relevance, lastRelevance) << "relevance falls with the position";
        lastRelevance = relevance;
        matches.push_back({match.captured(1).toStdString(), match.captured(2).toStdString(),
                           match.captured(4).toStdString()});
    }
    return matches;
}

std::vector<std::string> entriesOf(const std::vector<Shown>& shown) {
    std::vector<std::string> entries;
    for (const Shown& one : shown) {
        entries.push_back(one.entry());
    }
    return entries;
}

// The methods of the interface in an introspection, one line each: the method's name, then
// each argument's direction, type and name.
std::vector<std::string> methodsIn(const QString& introspection, const QString& interface) {
    std::vector<std::string> methods;
    QXmlStreamReader xml(introspection);
    bool inInterface = false;
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement()) {
            continue;
        }
        const auto attribute = [&](const char* name) {
            return xml.attributes().value(QString::fromLatin1(name)).toString().toStdString();
        };
        if (xml.name() == u"interface") {
            inInterface = attribute("name") == interface.toStdString();
        } else if (inInterface && xml.name() == u"method") {
            methods.push_back(attribute("name"));
        } else if (inInterface && xml.name() == u"arg") {
            methods.back() +=
                " " + attribute("direction") + " " + attribute("type") + " " + attribute("name");
        }
    }
    EXPECT_FALSE(xml.hasError()) << introspection.toStdString();
    return methods;
}

// The desktop's side: gdbus calls to the test's service on the private bus, answered while
// the test's event loop runs, as the program's would be.
class Desktop {
  public:
    Desktop(const QString& address, QString service)
        : m_address(address), m_service(std::move(service)) {}

    QString call(const QString& path, const QString& method, const QStringList& arguments) {
        const QString interface = path == kRunner
                                      ? QStringLiteral("org.kde.krunner1.")
                                      : QStringLiteral("org.gnome.Shell.SearchProvider2.");
        return runGdbus(QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                    QStringLiteral("--dest"), m_service,
                                    QStringLiteral("--object-path"), path,
                                    QStringLiteral("--method"), interface + method} +
                        arguments);
    }

    // The object's introspection, as the desktop reads it before its first call.
    QString introspect(const QString& path) {
        return runGdbus({QStringLiteral("introspect"), QStringLiteral("--session"),
                         QStringLiteral("--xml"), QStringLiteral("--dest"), m_service,
                         QStringLiteral("--object-path"), path});
    }

    std::vector<Shown> gnome(const QString& terms) {
        const std::vector<std::string> ids =
            idsIn(call(kProvider, QStringLiteral("GetInitialResultSet"), {terms}));
        std::vector<Shown> metas = metasFor(ids);
        EXPECT_EQ(metas.size(), ids.size());
        return metas;
    }

    std::vector<Shown> metasFor(const std::vector<std::string>& ids) {
        QStringList quoted;
        for (const std::string& id : ids) {
            quoted.push_back(QStringLiteral("'%1'").arg(QString::fromStdString(id)));
        }
        const QString list = QStringLiteral("[%1]").arg(quoted.join(u','));
        const std::vector<Shown> metas =
            metasIn(call(kProvider, QStringLiteral("GetResultMetas"), {list}));
        for (size_t i = 0; i < metas.size() && i < ids.size(); ++i) {
            EXPECT_EQ(metas[i].id, ids[i]) << "the metas come in the order of the ids";
        }
        return metas;
    }

    std::vector<Shown> krunner(const QString& query) {
        return matchesIn(call(kRunner, QStringLiteral("Match"), {query}));
    }

  private:
    // Runs gdbus with the arguments on the private bus and gives its output, errors included.
    QString runGdbus(const QStringList& arguments) {
        QProcess gdbus;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        gdbus.setProcessEnvironment(environment);
        gdbus.start(QStringLiteral("gdbus"), arguments);
        const QDeadlineTimer deadline(20000);
        while (gdbus.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            gdbus.waitForFinished(5);
        }
        if (gdbus.state() != QProcess::NotRunning) {
            gdbus.kill();
            gdbus.waitForFinished(5000);
            ADD_FAILURE() << "gdbus did not end: " << arguments.join(u' ').toStdString();
        }
        return QString::fromUtf8(gdbus.readAllStandardOutput() + gdbus.readAllStandardError())
            .trimmed();
    }

    QString m_address;
    QString m_service;
};

// The demo collections, a window on them, and the desktop search service on a private bus.
class DesktopSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("WENDREL_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::string command = "bash '" + std::string(source) + "/scripts/demo_store.sh' '" +
                                    m_demo.path().string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ::setenv("XDG_CONFIG_HOME", (m_demo.path() / "config").c_str(), 1);
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon gave no address";

        m_window = std::make_unique<frmMain>(
            frmMain::Services{.opener = &m_opener, .makeTray = {}, .endProgram = [] {}});
        m_service = std::make_unique<DesktopSearchService>(DesktopActions{
            .opener = &m_opener,
            .copyToClipboard = platform::putOnClipboard,
            .launchSearch = [this](const std::u16string& text) { m_window->launchSearch(text); },
            .called = [this] { ++m_calls; },
            .searchSettings = [] { return currentSearchSettings(nullptr); },
            .logOn = debugModeOn,
        });
        QDBusConnection connection = QDBusConnection::connectToBus(m_bus.address(), kConnection);
        ASSERT_TRUE(m_service->registerOn(connection));
        m_desktop = std::make_unique<Desktop>(m_bus.address(), connection.baseService());
    }

    void TearDown() override {
        m_service.reset();
        QDBusConnection::disconnectFromBus(kConnection);
    }

    void startWindow() {
        m_window->start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Types the text into the search bar and presses Enter, as a user does, from the search
    // bar's state: the list is shown afterwards only when the search found something.
    void searchInWindow(const QString& text) {
        if (list().isVisible()) {
            QTest::keyClick(&list(), Qt::Key_Escape);
        }
        QLineEdit* input = m_window->findChild<QLineEdit*>(QStringLiteral("txtInput"));
        input->setFocus();
        input->setText(text);
        const int shown = m_window->searchesShown();
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->searchesShown() > shown; }, 10000));
    }

    QComboBox& list() const {
        return *m_window->findChild<QComboBox*>(QStringLiteral("cboResult"));
    }

    std::vector<std::string> windowEntries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < list().count(); ++i) {
            entries.push_back(list().itemText(i).toStdString());
        }
        return entries;
    }

    static inline const QString kConnection = QStringLiteral("wendrel-test-desktop-search");

    test::TemporaryStore m_store;
    test::TempFolder m_demo;
    test::PrivateSessionBus m_bus;
    test::RecordingOpener m_opener;
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<DesktopSearchService> m_service;
    std::unique_ptr<Desktop> m_desktop;
    int m_calls = 0;
};

TEST_F(DesktopSearchTest, BothDesktopsGetTheWindowsListInItsOrderAndTheWindowKeepsItsOwn) {
    startWindow();
    searchInWindow(QStringLiteral("news"));
    list().setCurrentIndex(2);
    const std::vector<std::string> shownList = windowEntries();
    ASSERT_EQ(shownList.size(), 4u);

    const struct {
        const char* text;
        QString gnomeTerms;
    } cases[] = {
        {"news", QStringLiteral("['news']")},
        {"debian news", QStringLiteral("['debian', 'news']")},
        {"o", QStringLiteral("['o']")},
        {"zzz nothing", QStringLiteral("['zzz', 'nothing']")},
    };
    std::vector<std::vector<std::string>> gnomeAnswers;
    std::vector<std::vector<std::string>> krunnerAnswers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        gnomeAnswers.push_back(entriesOf(m_desktop->gnome(c.gnomeTerms)));
        krunnerAnswers.push_back(entriesOf(m_desktop->krunner(QString::fromUtf8(c.text))));
        // The desktop's questions change nothing in what the window shows.
        EXPECT_EQ(windowEntries(), shownList);
        EXPECT_TRUE(list().isVisible());
        EXPECT_EQ(list().currentIndex(), 2);
        EXPECT_EQ(m_window->lists().Results.size(), 4u);
    }
    // A narrower search runs afresh on the new terms, whatever the previous results were.
    const std::vector<std::string> narrowed = entriesOf(m_desktop->metasFor(idsIn(m_desktop->call(
        kProvider, QStringLiteral("GetSubsearchResultSet"),
        {QStringLiteral("['1:0', '1:1']"), QStringLiteral("['debian', 'news']")}))));
    EXPECT_EQ(narrowed, gnomeAnswers[1]);

    // The desktops match every term, a bookmark's folder by name too: as Enter does with every
    // word on.
    modMain.EveryWord = OPT_YES;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        searchInWindow(QString::fromUtf8(cases[i].text));
        const std::vector<std::string> expected =
            list().isVisible() ? windowEntries() : std::vector<std::string>{};
        EXPECT_EQ(gnomeAnswers[i], expected);
        EXPECT_EQ(krunnerAnswers[i], expected);
    }
    modMain.EveryWord = OPT_NO;
    EXPECT_FALSE(gnomeAnswers[0].empty());
    EXPECT_TRUE(gnomeAnswers[3].empty());
    EXPECT_GT(m_calls, 0);
}

TEST_F(DesktopSearchTest, AnActivatedResultOpensAsEnterDoesAndLeavesTheWindowAsItIs) {
    startWindow();
    searchInWindow(QStringLiteral("news"));
    const std::vector<std::string> shownList = windowEntries();
    // Enter would minimize the window after the launch; the desktop's launch leaves it.
    modMain.LaunchMode = OPT_MINIMIZE;
    const test::WindowLogCapture log;

    const std::vector<Shown> gnome = m_desktop->gnome(QStringLiteral("['debian']"));
    ASSERT_FALSE(gnome.empty());
    EXPECT_EQ(m_desktop->call(kProvider, QStringLiteral("ActivateResult"),
                              {QString::fromStdString(gnome[0].id), QStringLiteral("['debian']"),
                               QStringLiteral("uint32 7")}),
              QStringLiteral("()"));
    const std::vector<Shown> krunner = m_desktop->krunner(QStringLiteral("hacker"));
    ASSERT_FALSE(krunner.empty());
    const QString runnerId = QString::fromStdString(krunner[0].id);
    m_desktop->call(kRunner, QStringLiteral("Run"), {runnerId, QString()});
    EXPECT_EQ(m_desktop->call(kRunner, QStringLiteral("Actions"), {}),
              QStringLiteral("([('copy', 'Copy address', 'edit-copy')],)"));
    m_desktop->call(kRunner, QStringLiteral("Run"), {runnerId, QStringLiteral("copy")});
    // Ids that name no result open nothing.
    for (const char* unknown : {"99:0", "1:99", "x", "", "1:"}) {
        m_desktop->call(
            kProvider, QStringLiteral("ActivateResult"),
            {QString::fromUtf8(unknown), QStringLiteral("['x']"), QStringLiteral("uint32 0")});
        m_desktop->call(kRunner, QStringLiteral("Run"), {QString::fromUtf8(unknown), QString()});
    }

    EXPECT_EQ(m_opener.opened, (std::vector<std::u16string>{test::u16(gnome[0].address),
                                                            test::u16(krunner[0].address)}));
    EXPECT_EQ(platform::clipboardText(), test::u16(krunner[0].address));
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "$ Launching: " + gnome[0].address), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "$ Launching: " + krunner[0].address), 1);
    EXPECT_FALSE(m_window->isMinimized());
    EXPECT_TRUE(list().isVisible());
    EXPECT_EQ(windowEntries(), shownList);
}

TEST_F(DesktopSearchTest, LaunchSearchShowsTheWindowWithTheTermsSearched) {
    m_window->load();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_desktop->call(kProvider, QStringLiteral("LaunchSearch"),
                              {QStringLiteral("['news']"), QStringLiteral("uint32 0")}),
              QStringLiteral("()"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_EQ(m_window->findChild<QLineEdit*>(QStringLiteral("txtInput"))->text(), u"news");
    QTRY_VERIFY(list().isVisible());
    EXPECT_EQ(list().count(), 4);

    // A typed command is typed, not run, and no search.
    const int16_t launchMode = modMain.LaunchMode;
    m_desktop->call(kProvider, QStringLiteral("LaunchSearch"),
                    {QStringLiteral("['\\\\dq']"), QStringLiteral("uint32 0")});
    EXPECT_EQ(m_window->findChild<QLineEdit*>(QStringLiteral("txtInput"))->text(), u"\\dq");
    EXPECT_EQ(modMain.LaunchMode, launchMode);
    EXPECT_EQ(list().count(), 4);
    EXPECT_TRUE(m_desktop->gnome(QStringLiteral("['\\\\dq']")).empty());
}

// The desktop reads the argument types from the introspection, and the shell and KRunner take
// the interfaces by these names and types.
TEST_F(DesktopSearchTest, EachObjectIntrospectsItsInterfacesMethods) {
    EXPECT_EQ(methodsIn(m_desktop->introspect(kProvider),
                        QStringLiteral("org.gnome.Shell.SearchProvider2")),
              (std::vector<std::string>{
                  "GetInitialResultSet in as terms out as results",
                  "GetSubsearchResultSet in as previous_results in as terms out as results",
                  "GetResultMetas in as identifiers out aa{sv} metas",
                  "ActivateResult in s identifier in as terms in u timestamp",
                  "LaunchSearch in as terms in u timestamp",
              }));
    EXPECT_EQ(methodsIn(m_desktop->introspect(kRunner), QStringLiteral("org.kde.krunner1")),
              (std::vector<std::string>{
                  "Actions out a(sss) matches",
                  "Match in s query out a(sssida{sv}) matches",
                  "Run in s matchId in s actionId",
              }));
}

// The program hears of every call once, answered or refused, so that a copy started for the
// desktop stays while the desktop calls.
TEST_F(DesktopSearchTest, EachCallIsNoticedOnceAndAMethodTheInterfaceLacksIsRefused) {
    m_window->load();
    const struct {
        const QString& path;
        QString method;
        QStringList arguments;
        QString refusal;  // empty where the call is answered
    } cases[] = {
        {kProvider, QStringLiteral("GetInitialResultSet"), {QStringLiteral("['news']")}, {}},
        {kRunner, QStringLiteral("Actions"), {}, {}},
        {kRunner, QStringLiteral("Unknown"), {}, QStringLiteral("No method Unknown taking ()")},
        {kProvider,
         QStringLiteral("Unknown"),
         {QStringLiteral("'x'")},
         QStringLiteral("No method Unknown taking (s)")},
        {kProvider,
         QStringLiteral("LaunchSearch"),
         {QStringLiteral("['news']"), QStringLiteral("uint32 0")},
         {}},
    };
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        const QString answer = m_desktop->call(c.path, c.method, c.arguments);
        EXPECT_EQ(m_calls, ++calls);
        EXPECT_EQ(answer.contains(QStringLiteral("UnknownMethod")), !c.refusal.isEmpty())
            << answer.toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(answer.contains(c.refusal)) << answer.toStdString();
        }
    }
}

TEST_F(DesktopSearchTest, HostileTitlesStayTextAndTheAnswerHoldsTheFirstFiftyInOrder) {
    // Titles that sort as their numbers: "Item 00" to "Item 59", written last to first.
    const auto title = [](int i) { return QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0')); };
    const auto address = [](int i) { return QStringLiteral("https://item.example/%1").arg(i); };
    std::string hotlist = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";
    for (int i = 59; i >= 0; --i) {
        hotlist +=
            QStringLiteral("#URL\n\tNAME=%1\n\tURL=%2\n\n").arg(title(i), address(i)).toStdString();
    }
    const std::string hostile =
        R"(<b>A</b> <img src="file:///dev/zero"> &amp; <a href="x">item</a>)";
    hotlist += "#URL\n\tNAME=" + hostile + "\n\tURL=https://hostile.example/<b>\n\n";
    const std::filesystem::path file = m_demo.write("items.adr", hotlist);
    test::searchOnly(test::OnlySource::Opera, m_demo.programPath("items.adr"));
    modMain.SearchMode = OPT_BY_NAME;
    modMain.SortMode = OPT_BY_NAME;

    std::vector<std::string> expected{
        "<b>A</b> <img src=\"file:///dev/zero\"> &amp; <a "
        "href=\"x\">item</a>  -  https://hostile.example/<b>"};
    for (int i = 0; i < 49; ++i) {
        expected.push_back(QStringLiteral("%1  -  %2").arg(title(i), address(i)).toStdString());
    }
    EXPECT_EQ(entriesOf(m_desktop->gnome(QStringLiteral("['item']"))), expected);
    EXPECT_EQ(entriesOf(m_desktop->krunner(QStringLiteral("item"))), expected);
}

// A desktop's search that finds nothing shows the text searched in the bar, and no earlier
// list, whether the window was shown before or is first shown by the request.
TEST_F(DesktopSearchTest, LaunchSearchThatFindsNothingShowsItsTextAndNoEarlierList) {
    m_window->load();
    QLineEdit* input = m_window->findChild<QLineEdit*>(QStringLiteral("txtInput"));
    m_desktop->call(kProvider, QStringLiteral("LaunchSearch"),
                    {QStringLiteral("['zzzz']"), QStringLiteral("uint32 0")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_EQ(input->text(), u"zzzz");
    QTRY_VERIFY(!m_window->isSearching());
    EXPECT_FALSE(list().isVisible());

    m_desktop->call(kProvider, QStringLiteral("LaunchSearch"),
                    {QStringLiteral("['news']"), QStringLiteral("uint32 0")});
    QTRY_VERIFY(list().isVisible());
    m_desktop->call(kProvider, QStringLiteral("LaunchSearch"),
                    {QStringLiteral("['qqqq']"), QStringLiteral("uint32 0")});
    QTRY_VERIFY(!list().isVisible());
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(input->text(), u"qqqq");
}

// A question is searched only up to 64 terms of 1,024 characters each; beyond, it is answered
// with nothing, though a bookmark holds the text.
TEST_F(DesktopSearchTest, AQuestionBeyondTheBoundsIsAnsweredEmpty) {
    const std::string longest(1025, 'q');
    std::string manyTerms;
    for (int i = 0; i < 65; ++i) {
        manyTerms += i == 0 ? "t" : " t";
    }
    m_demo.write("bounds.adr", "Opera Hotlist version 2.0\n\n#URL\n\tNAME=" + longest +
                                   "\n\tURL=https://long/\n\n#URL\n\tNAME=" + manyTerms +
                                   "\n\tURL=https://many/\n\n");
    test::searchOnly(test::OnlySource::Opera, m_demo.programPath("bounds.adr"));
    modMain.SearchMode = OPT_BY_NAME;
    const auto terms = [](int count, const std::string& term) {
        QStringList quoted;
        for (int i = 0; i < count; ++i) {
            quoted.push_back(QStringLiteral("'%1'").arg(QString::fromStdString(term)));
        }
        return QStringLiteral("[%1]").arg(quoted.join(u','));
    };
    const struct {
        int count;
        std::string term;
        size_t found;
    } cases[] = {
        {1, longest.substr(1), 1},
        {1, longest, 0},
        {64, "t", 1},
        {65, "t", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.term.size()));
        EXPECT_EQ(m_desktop->gnome(terms(c.count, c.term)).size(), c.found);
        if (c.count == 1) {
            EXPECT_EQ(m_desktop->krunner(QStringLiteral("'%1'").arg(QString::fromStdString(c.term)))
                          .size(),
                      c.found);
        }
    }
}

}  // namespace
}  // namespace wendrel
