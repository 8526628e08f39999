#include "ui/preferences_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTreeWidget>

#include "platform/twips.h"
#include "settings/fake_window.h"
#include "settings/settings_store.h"
#include "support/found_stores.h"
#include "support/temp_folder.h"
#include "ui/program_icon.h"
#include "ui_test_support.h"
#include "window/preferences_form.h"
#include "window/program_settings.h"
// Last: on Windows it brings in the system's headers, whose macros take the registry's names.
#include "settings/stored_values.h"

namespace wendrel {
namespace {

using test::u8;

class PreferencesDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        modMain.SearchMode = OPT_BY_URL;
        modMain.SortMode = OPT_BY_NAME;
        modMain.LaunchMode = OPT_QUIT;
        modMain.TrayMode = OPT_TRAY;
        modMain.DoMSIE = OPT_YES;
        modMain.DoMSIEEx = OPT_NO;
        modMain.DoNetscape = OPT_YES;
        modMain.DoNetscapeEx = OPT_NO;
        modMain.DoOpera = OPT_NO;
        modMain.DoOperaEx = OPT_YES;
        modMain.MSIEMain = u"/home/me/Favorites\\";
        modMain.MSIEAlt = u"/mnt/old/Favorites\\";
        modMain.NetscapeMain = u"/home/me/bookmarks.html";
        modMain.NetscapeAlt = u"";
        modMain.OperaMain = u"/home/me/opera6.adr";
        modMain.OperaAlt = u" /spaced/hotlist.adr ";
        modMain.BrowserSwitches = {};
        modMain.DoBrowsers = OPT_YES;
        modMain.DoBrowsersChosen = false;
        modMain.OpenInSource = OPT_NO;
        modMain.OpenInSourceChosen = false;
        modMain.ShowIcons = OPT_YES;
        modMain.ShowIconsChosen = false;
        modMain.EveryWord = OPT_NO;
        modMain.EveryWordChosen = false;
        modMain.SearchAsYouType = OPT_NO;
        modMain.SearchAsYouTypeChosen = false;
        modMain.LeftOut = {};
        modMain.LeftOutChosen = false;
        preferencesProfiles = [] { return test::foundStores(); };
    }
    void TearDown() override { preferencesProfiles = nullptr; }

    // Shows a fresh dialog, as an opening does.
    frmPreferences& open() {
        m_dialog = std::make_unique<frmPreferences>(programIcon());
        m_dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        return *m_dialog;
    }

    template <typename Control>
    Control* control(const QString& name) const {
        Control* found = m_dialog->findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <typename Control>
    Control* control(const char* name, int index) const {
        return control<Control>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
    }

    std::vector<bool> checked(const char* name, int count) const {
        std::vector<bool> states;
        for (int i = 0; i < count; ++i) {
            states.push_back(control<QAbstractButton>(name, i)->isChecked());
        }
        return states;
    }

    test::TemporaryStore m_store;
    std::unique_ptr<frmPreferences> m_dialog;
};

TEST_F(PreferencesDialogTest, EveryControlStandsAtItsDesignPlaceWithItsCaption) {
    const struct {
        const char* name;
        const char* container;
        const char* caption;
        QRect twips;
    } cases[] = {
        {"fraAlternates", "frmPreferences", "Alternates", {45, 0, 6405, 2445}},
        {"lblAlternate_0", "fraAlternates", "MSIE Main", {90, 270, 960, 240}},
        {"txtAlternate_0", "fraAlternates", "", {1260, 225, 4290, 285}},
        {"chkAlternate_0", "fraAlternates", "Use", {5715, 270, 600, 195}},
        {"lblAlternate_1", "fraAlternates", "MSIE Alt", {90, 585, 960, 240}},
        {"txtAlternate_1", "fraAlternates", "", {1260, 540, 4290, 285}},
        {"chkAlternate_1", "fraAlternates", "Use", {5715, 585, 600, 195}},
        {"lblAlternate_2", "fraAlternates", "Netscape Main", {90, 990, 1095, 240}},
        {"txtAlternate_2", "fraAlternates", "", {1260, 945, 4290, 285}},
        {"chkAlternate_2", "fraAlternates", "Use", {5715, 990, 600, 195}},
        {"lblAlternate_3", "fraAlternates", "Netscape Alt", {90, 1305, 1095, 240}},
        {"txtAlternate_3", "fraAlternates", "", {1260, 1260, 4290, 285}},
        {"chkAlternate_3", "fraAlternates", "Use", {5715, 1305, 600, 195}},
        {"lblAlternate_4", "fraAlternates", "Opera Main", {90, 1755, 1095, 240}},
        {"txtAlternate_4", "fraAlternates", "", {1260, 1710, 4290, 285}},
        {"chkAlternate_4", "frmPreferences", "Use", {5715, 1755, 600, 195}},
        {"lblAlternate_5", "fraAlternates", "Opera Alt", {90, 2025, 1095, 240}},
        {"txtAlternate_5", "fraAlternates", "", {1260, 2025, 4290, 285}},
        {"chkAlternate_5", "frmPreferences", "Use", {5715, 2070, 600, 195}},
        {"frmSearch", "frmPreferences", "Search...", {45, 2520, 1500, 915}},
        {"optSearch_0", "frmSearch", "...by Name", {90, 225, 1275, 195}},
        {"optSearch_1", "frmSearch", "...by URL", {90, 450, 1095, 195}},
        {"optSearch_2", "frmSearch", "...both", {90, 675, 1050, 195}},
        {"frmSort", "frmPreferences", "Sort...", {1620, 2520, 1545, 915}},
        {"optSort_0", "frmSort", "...by Name", {135, 225, 1320, 195}},
        {"optSort_1", "frmSort", "...by URL", {135, 450, 1320, 195}},
        {"optSort_2", "frmSort", "...as Search", {135, 675, 1320, 195}},
        {"frmLaunch", "frmPreferences", "When launched...", {3240, 2520, 1545, 915}},
        {"optLaunch_0", "frmLaunch", "...do nothing", {90, 225, 1320, 195}},
        {"optLaunch_1", "frmLaunch", "...minimize", {90, 450, 1320, 195}},
        {"optLaunch_2", "frmLaunch", "...quit WDL", {90, 675, 1320, 195}},
        {"chkMinimize", "frmPreferences", "Minimize to tray", {4950, 2610, 1455, 240}},
        {"cmdOK", "frmPreferences", "OK", {4860, 2925, 735, 465}},
        {"cmdCancel", "frmPreferences", "Cancel", {5715, 2925, 690, 465}},
        // Below the design of the sources, the options and the buttons.
        {"fraBrowsers", "frmPreferences", "Browsers", {45, 3450, 6405, 2100}},
        {"lstBrowsers", "fraBrowsers", "", {90, 255, 6225, 1755}},
        {"chkDoBrowsers", "frmPreferences", "Search every browser profile", {90, 5625, 3060, 240}},
        {"chkShowIcons", "frmPreferences", "Show icons", {3240, 5625, 3120, 240}},
        {"chkOpenInSource",
         "frmPreferences",
         "Open in the browser and profile it came from",
         {90, 5880, 6270, 240}},
        {"chkEveryWord", "frmPreferences", "Match every word", {90, 6135, 3060, 240}},
        {"chkSearchAsYouType", "frmPreferences", "Search as you type", {3240, 6135, 3120, 240}},
        {"lblLeftOut", "frmPreferences", "Leave out these folders", {90, 6450, 6270, 240}},
        {"txtLeftOut", "frmPreferences", "", {90, 6705, 6270, 990}},
    };
    ASSERT_EQ(platform::twipsPerPixel(), 15.0F);
    frmPreferences& dialog = open();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Preferences");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), QSize(430, 519));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = control<QWidget>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), c.container);
        const QRect& t = c.twips;
        const QRect design(static_cast<int>(std::lround(t.x() / 15.0)),
                           static_cast<int>(std::lround(t.y() / 15.0)),
                           static_cast<int>(std::lround(t.width() / 15.0)),
                           static_cast<int>(std::lround(t.height() / 15.0)));
        const QRect shown = widget->geometry();
        if (qobject_cast<QCheckBox*>(widget) != nullptr ||
            qobject_cast<QRadioButton*>(widget) != nullptr) {
            // A box or circle grows to its whole height about the middle of its design place.
            EXPECT_EQ(shown.x(), design.x());
            EXPECT_EQ(shown.width(), design.width());
            EXPECT_GE(shown.height(), design.height());
            EXPECT_LE(std::abs(shown.center().y() - design.center().y()), 1);
        } else {
            EXPECT_EQ(shown, design);
        }
        QString caption;
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            caption = frame->title();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            caption = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            caption = button->text();
        }
        EXPECT_EQ(caption.toStdString(), c.caption);
    }
    // The Opera rows' boxes lie over the frame, not under it.
    EXPECT_EQ(dialog.childAt(control<QWidget>("chkAlternate", 4)->geometry().center()),
              control<QWidget>("chkAlternate", 4));
}

// The first column, in the picture's pixels, where the control's box is drawn: the first that
// differs from the background at the control's right end, which its short caption leaves free.
int drawnLeft(const QImage& picture, const QWidget& dialog, const QWidget& control) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect at(control.mapTo(&dialog, QPoint(0, 0)), control.size());
    const int top = static_cast<int>(std::ceil(at.top() * ratio));
    const int bottom = static_cast<int>(std::floor((at.bottom() + 1) * ratio)) - 1;
    const int right = static_cast<int>(std::floor((at.right() + 1) * ratio)) - 1;
    const QRgb background = picture.pixel(right, (top + bottom) / 2);
    for (int x = static_cast<int>(std::floor(at.left() * ratio)); x < right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (picture.pixel(x, y) != background) {
                return x;
            }
        }
    }
    return -1;
}

// The Opera rows' "Use" boxes lie on the dialog at 5715 twips, the others in the frame at 5715
// from its edge at 45: the Opera boxes stand 45 twips left of the others, placed and drawn, and
// no more; the test runs again at the scales CTest gives it.
TEST_F(PreferencesDialogTest, TheOperaUseBoxesStandTheFramesEdgeLeftOfTheOthersAtEveryScale) {
    frmPreferences& dialog = open();
    const QImage picture = dialog.grab().toImage();
    const int placed = control<QWidget>("chkAlternate", 0)->mapTo(&dialog, QPoint(0, 0)).x();
    const int drawn = drawnLeft(picture, dialog, *control<QWidget>("chkAlternate", 0));
    ASSERT_GE(drawn, 0);
    const int frameEdge = platform::twipsToPixels(45.0F);
    const qreal drawnFrameEdge = frameEdge * picture.devicePixelRatio();
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool opera = i >= 4;
        QWidget* box = control<QWidget>("chkAlternate", i);
        EXPECT_EQ(box->mapTo(&dialog, QPoint(0, 0)).x(), opera ? placed - frameEdge : placed);
        // Drawn, a place between two of the picture's pixels may go either way.
        EXPECT_LE(
            std::abs(drawnLeft(picture, dialog, *box) - (drawn - (opera ? drawnFrameEdge : 0))),
            opera ? 1.0 : 0.0);
    }
}

// The desktop's font is larger than the one the design was drawn for: no caption may be cut.
TEST_F(PreferencesDialogTest, EveryCaptionFitsItsControl) {
    frmPreferences dialog(programIcon());
    std::vector<QWidget*> captioned;
    for (QWidget* control : dialog.findChildren<QCheckBox*>()) {
        captioned.push_back(control);
    }
    for (QWidget* control : dialog.findChildren<QRadioButton*>()) {
        captioned.push_back(control);
    }
    for (QWidget* control : dialog.findChildren<QLabel*>()) {
        captioned.push_back(control);
    }
    // Six "Use", "Minimize to tray" and five newer options; the sources' labels, the left-out
    // folders' and the one that says no browser profile was found.
    ASSERT_EQ(captioned.size(), 12u + 9u + 8u);
    for (const QWidget* control : captioned) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_LE(control->sizeHint().width(), control->width());
    }
}

// Every frame is drawn whole inside the dialog, its caption clear of its controls, and every
// control inside a frame stands whole within the frame's lines, its box or circle uncut.
TEST_F(PreferencesDialogTest, EveryFrameHoldsItsControlsWhole) {
    frmPreferences& dialog = open();
    const QList<QGroupBox*> frames = dialog.findChildren<QGroupBox*>();
    ASSERT_EQ(frames.size(), 5);
    for (const QGroupBox* frame : frames) {
        SCOPED_TRACE(frame->objectName().toStdString());
        EXPECT_TRUE(dialog.rect().contains(frame->geometry()));
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.textAlignment = frame->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect lines = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxFrame, frame);
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        EXPECT_TRUE(frame->rect().contains(lines));
        EXPECT_TRUE(frame->rect().contains(caption));
        // The caption sits on the top line, as on Windows, not above it.
        EXPECT_GT(lines.top(), caption.top());
        EXPECT_LT(lines.top(), caption.bottom());
        // Inside the lines: one pixel in from each of them.
        const QRect inside = lines.adjusted(1, 1, -1, -1);
        for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(child->objectName().toStdString());
            EXPECT_TRUE(inside.contains(child->geometry()))
                << "lines " << lines.top() << ".." << lines.bottom() << ", " << lines.left() << ".."
                << lines.right() << "; control " << child->geometry().top() << ".."
                << child->geometry().bottom() << ", " << child->geometry().left() << "..";
            EXPECT_FALSE(caption.intersects(child->geometry()));
            // A box or circle is drawn whole; a text box may be lower than its roomy hint.
            if (qobject_cast<const QAbstractButton*>(child) != nullptr) {
                EXPECT_LE(child->sizeHint().height(), child->height());
            }
        }
    }
}

TEST_F(PreferencesDialogTest, OpeningFillsEveryControlFromTheSettings) {
    frmPreferences& dialog = open();
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdOK"))->hasFocus() ||
                dialog.focusWidget() == control<QPushButton>(QStringLiteral("cmdOK")));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(checked("optSearch", 3), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(checked("optSort", 3), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(checked("optLaunch", 3), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkMinimize"))->isChecked());
    EXPECT_EQ(checked("chkAlternate", 6),
              (std::vector<bool>{true, false, true, false, false, true}));
    // Paths show as Linux writes them.
    const char* texts[] = {"/home/me/Favorites/",     "/mnt/old/Favorites/",
                           "/home/me/bookmarks.html", "",
                           "/home/me/opera6.adr",     " /spaced/hotlist.adr "};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(control<QLineEdit>("txtAlternate", i)->text().toStdString(), texts[i]) << i;
    }
    EXPECT_FALSE(control<QLineEdit>("txtAlternate", 0)->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("txtAlternate", 1)->isEnabled());
}

TEST_F(PreferencesDialogTest, ValuesOutsideTheirGroupShowNothingAndOkKeepsOrClearsThem) {
    modMain.SearchMode = OPT_RESET;
    modMain.SortMode = OPT_BY_BOTH;  // stored by hand: no sort option stands for it
    modMain.LaunchMode = 99;
    modMain.TrayMode = 99;
    modMain.DoNetscape = 0;
    open();
    EXPECT_EQ(checked("optSearch", 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checked("optSort", 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(checked("optLaunch", 3), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkMinimize"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkAlternate", 2)->isChecked());
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(modMain.SearchMode, OPT_RESET);
    EXPECT_EQ(modMain.SortMode, OPT_BY_BOTH);
    EXPECT_EQ(modMain.LaunchMode, 99);
    EXPECT_EQ(modMain.TrayMode, OPT_TRAY);
    EXPECT_EQ(modMain.DoNetscape, OPT_NO);
}

TEST_F(PreferencesDialogTest, OkWritesEveryControlBack) {
    frmPreferences& dialog = open();
    QTest::mouseClick(control<QRadioButton>("optSearch", 2), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>("optSort", 2), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>("optLaunch", 1), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>(QStringLiteral("chkMinimize")), Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(control<QCheckBox>("chkAlternate", i), Qt::LeftButton);
    }
    control<QLineEdit>("txtAlternate", 2)->clear();
    control<QLineEdit>("txtAlternate", 3)->setText(QStringLiteral("  /x/y.html"));
    control<QLineEdit>("txtAlternate", 5)->setText(QStringLiteral("C:\\Opera\\hot.adr"));
    // The focus is on OK from the opening, so Enter presses it.
    control<QPushButton>(QStringLiteral("cmdOK"))->setFocus();
    QTest::keyClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(modMain.SearchMode, OPT_BY_BOTH);
    EXPECT_EQ(modMain.SortMode, OPT_AS_SEARCHED);
    EXPECT_EQ(modMain.LaunchMode, OPT_MINIMIZE);
    EXPECT_EQ(modMain.TrayMode, OPT_NOTHING);
    EXPECT_EQ((std::vector<int16_t>{modMain.DoMSIE, modMain.DoMSIEEx, modMain.DoNetscape,
                                    modMain.DoNetscapeEx, modMain.DoOpera, modMain.DoOperaEx}),
              (std::vector<int16_t>{OPT_NO, OPT_YES, OPT_NO, OPT_YES, OPT_YES, OPT_NO}));
    EXPECT_EQ(modMain.MSIEMain, u"/home/me/Favorites\\");
    EXPECT_EQ(modMain.NetscapeMain, u"");
    EXPECT_EQ(modMain.NetscapeAlt, u"  /x/y.html");
    EXPECT_EQ(modMain.OperaMain, u"/home/me/opera6.adr");
    EXPECT_EQ(modMain.OperaAlt, u"C:\\Opera\\hot.adr");
}

TEST_F(PreferencesDialogTest, OkEndsTheMsieAlternateFolderWithOneBackslash) {
    const struct {
        std::u16string typed;
        std::u16string stored;
    } cases[] = {
        {u"", u"\\"},
        {u"/mnt/old/Favorites", u"/mnt/old/Favorites\\"},
        {u"/mnt/old/Favorites/", u"/mnt/old/Favorites/\\"},
        {u"/mnt/old/Favorites\\", u"/mnt/old/Favorites\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.typed));
        // Shown otherwise than each typed text, so that every one counts as typed.
        modMain.MSIEAlt = u"\\elsewhere\\";
        open();
        control<QLineEdit>("txtAlternate", 1)->setText(QString::fromStdU16String(c.typed));
        QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_EQ(modMain.MSIEAlt, c.stored);
    }
}

// The boxes show paths with "/", but a location left as shown keeps the program's own form, so
// that the stored values and the list's order stay as they were; a typed one is taken as typed.
TEST_F(PreferencesDialogTest, ALocationLeftAsShownKeepsItsOwnFormAndATypedOneIsTakenAsTyped) {
    modMain.MSIEMain = u"\\home\\me\\Favorites\\";
    modMain.MSIEAlt = u"\\mnt\\old\\Favorites\\";
    modMain.NetscapeMain = u"\\home\\me\\.mozilla\\firefox\\p.default\\places.sqlite";
    modMain.NetscapeAlt = u"/home/me/mixed\\bookmarks.html";
    modMain.OperaMain = u"\\home\\me\\.config\\opera\\Bookmarks";
    open();
    const char* shown[] = {"/home/me/Favorites/",
                           "/mnt/old/Favorites/",
                           "/home/me/.mozilla/firefox/p.default/places.sqlite",
                           "/home/me/mixed/bookmarks.html",
                           "/home/me/.config/opera/Bookmarks",
                           " /spaced/hotlist.adr "};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(control<QLineEdit>("txtAlternate", i)->text().toStdString(), shown[i]) << i;
    }
    control<QLineEdit>("txtAlternate", 4)->setText(QStringLiteral("/home/me/other/Bookmarks"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(modMain.MSIEMain, u"\\home\\me\\Favorites\\");
    EXPECT_EQ(modMain.MSIEAlt, u"\\mnt\\old\\Favorites\\");
    EXPECT_EQ(modMain.NetscapeMain, u"\\home\\me\\.mozilla\\firefox\\p.default\\places.sqlite");
    EXPECT_EQ(modMain.NetscapeAlt, u"/home/me/mixed\\bookmarks.html");
    EXPECT_EQ(modMain.OperaMain, u"/home/me/other/Bookmarks");
    EXPECT_EQ(modMain.OperaAlt, u" /spaced/hotlist.adr ");
}

// Enter never throws edits away: on a text box, an option button or a check box it presses OK,
// on a button that has the focus it presses that button.
TEST_F(PreferencesDialogTest, EnterPressesOkUnlessAButtonHasTheFocus) {
    const struct {
        const char* what;
        std::function<QWidget*()> edit;
        QDialog::DialogCode result;
        int16_t sortMode;
        std::u16string operaMain;
    } cases[] = {
        {"an option button just chosen",
         [this] {
             auto* option = control<QRadioButton>("optSort", 1);
             QTest::mouseClick(option, Qt::LeftButton);
             return option;
         },
         QDialog::Accepted, OPT_BY_URL, u"/home/me/opera6.adr"},
        {"a text box just typed into",
         [this] {
             auto* text = control<QLineEdit>("txtAlternate", 4);
             QTest::mouseClick(text, Qt::LeftButton);
             text->selectAll();
             QTest::keyClicks(text, QStringLiteral("/typed/hotlist.adr"));
             return text;
         },
         QDialog::Accepted, OPT_BY_NAME, u"/typed/hotlist.adr"},
        {"a check box just ticked",
         [this] {
             QTest::mouseClick(control<QRadioButton>("optSort", 1), Qt::LeftButton);
             auto* box = control<QCheckBox>(QStringLiteral("chkMinimize"));
             QTest::mouseClick(box, Qt::LeftButton);
             return box;
         },
         QDialog::Accepted, OPT_BY_URL, u"/home/me/opera6.adr"},
        {"OK after a visit to Cancel",
         [this] {
             QTest::mouseClick(control<QRadioButton>("optSort", 1), Qt::LeftButton);
             control<QPushButton>(QStringLiteral("cmdCancel"))->setFocus(Qt::TabFocusReason);
             auto* ok = control<QPushButton>(QStringLiteral("cmdOK"));
             ok->setFocus(Qt::TabFocusReason);
             return ok;
         },
         QDialog::Accepted, OPT_BY_URL, u"/home/me/opera6.adr"},
        {"the Cancel button",
         [this] {
             QTest::mouseClick(control<QRadioButton>("optSort", 1), Qt::LeftButton);
             auto* cancel = control<QPushButton>(QStringLiteral("cmdCancel"));
             cancel->setFocus(Qt::TabFocusReason);
             return cancel;
         },
         QDialog::Rejected, OPT_BY_NAME, u"/home/me/opera6.adr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        frmPreferences& dialog = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* focused = c.edit();
        ASSERT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(modMain.SortMode, c.sortMode);
        EXPECT_EQ(modMain.OperaMain, c.operaMain);
    }
}

// Tab reaches an option group at its chosen button and leaves it at the next Tab, so Tab never
// changes a choice; the arrow keys do, and Tab then reaches the new choice.
TEST_F(PreferencesDialogTest, TabReachesAnOptionGroupAtItsChosenButton) {
    modMain.SortMode = OPT_AS_SEARCHED;
    modMain.LaunchMode = OPT_QUIT;
    frmPreferences& dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    control<QRadioButton>("optSearch", 1)->setFocus(Qt::TabFocusReason);
    const auto focusAfter = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return QApplication::focusWidget()->objectName().toStdString();
    };
    EXPECT_EQ(focusAfter(Qt::Key_Tab), "optSort_2");
    EXPECT_EQ(focusAfter(Qt::Key_Tab), "optLaunch_2");
    EXPECT_EQ(focusAfter(Qt::Key_Backtab, Qt::ShiftModifier), "optSort_2");
    EXPECT_EQ(checked("optSort", 3), (std::vector<bool>{false, false, true}));

    EXPECT_EQ(focusAfter(Qt::Key_Up), "optSort_1");
    EXPECT_EQ(checked("optSort", 3), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(focusAfter(Qt::Key_Tab), "optLaunch_2");
    EXPECT_EQ(focusAfter(Qt::Key_Backtab, Qt::ShiftModifier), "optSort_1");
    EXPECT_EQ(focusAfter(Qt::Key_Backtab, Qt::ShiftModifier), "optSearch_1");

    // A group with no choice is reached at its first button.
    modMain.SortMode = 2;
    open();
    control<QRadioButton>("optSearch", 1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusAfter(Qt::Key_Tab), "optSort_0");
    EXPECT_EQ(checked("optSort", 3), (std::vector<bool>{false, false, false}));
}

// A location longer than a text box holds by default comes back whole.
TEST_F(PreferencesDialogTest, OkWithoutEditsKeepsLocationsOfAnyLength) {
    const std::u16string longPath = u"/" + std::u16string(40'000, u'a');
    modMain.MSIEAlt = longPath + u"\\";
    modMain.NetscapeMain = longPath + u"/main.html";
    modMain.NetscapeAlt = longPath;
    modMain.OperaMain = longPath + u"/main.adr";
    modMain.OperaAlt = longPath + u"/alt.adr";
    const SettingsVariables before = modMain;
    open();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_TRUE(modMain.MSIEAlt == before.MSIEAlt);
    EXPECT_TRUE(modMain.NetscapeMain == before.NetscapeMain);
    EXPECT_TRUE(modMain.NetscapeAlt == before.NetscapeAlt);
    EXPECT_TRUE(modMain.OperaMain == before.OperaMain);
    EXPECT_TRUE(modMain.OperaAlt == before.OperaAlt);
}

TEST_F(PreferencesDialogTest, CancelEscapeAndTheCloseBoxChangeNothingEvenAfterEditing) {
    const SettingsVariables before = modMain;
    for (const char* way : {"Cancel", "Escape", "close box"}) {
        SCOPED_TRACE(way);
        frmPreferences& dialog = open();
        QTest::mouseClick(control<QRadioButton>("optSort", 1), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>("chkAlternate", 0), Qt::LeftButton);
        control<QLineEdit>("txtAlternate", 4)->setText(QStringLiteral("/elsewhere"));
        if (std::string_view(way) == "Cancel") {
            QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        } else if (std::string_view(way) == "Escape") {
            QTest::keyClick(control<QLineEdit>("txtAlternate", 4), Qt::Key_Escape);
        } else {
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(modMain.SortMode, before.SortMode);
        EXPECT_EQ(modMain.DoMSIE, before.DoMSIE);
        EXPECT_EQ(modMain.OperaMain, before.OperaMain);
        EXPECT_EQ(modMain.MSIEAlt, before.MSIEAlt);
    }
}

// Every store found has its row, its box ticked unless the user switched it off; a store
// that cannot be read says why, and its box is clear and cannot be ticked.
TEST_F(PreferencesDialogTest, TheBrowsersListShowsEveryStoreFoundWithItsBox) {
    modMain.BrowserSwitches = {{test::kFoundStores[1], false}, {test::kFoundStores[3], true}};
    open();
    auto* list = control<QTreeWidget>(QStringLiteral("lstBrowsers"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(control<QLabel>(QStringLiteral("lblNoBrowsers"))->isVisible());
    const struct {
        const char* browser;
        const char* profile;
        const char* store;
        Qt::CheckState box;
        bool enabled;
    } rows[] = {
        {"Firefox", "Work", "/home/u/.mozilla/firefox/w.work/places.sqlite", Qt::Checked, true},
        {"Firefox", "Personal", "/home/u/.mozilla/firefox/p.personal/places.sqlite", Qt::Unchecked,
         true},
        {"Chromium", "Person 1", "/home/u/.config/chromium/Default/Bookmarks", Qt::Checked, true},
        {"Chromium", "Person 1", "/home/u/.config/chromium/Default/AccountBookmarks", Qt::Checked,
         true},
        {"Chromium", "Zoë",
         "Not readable (encrypted by the browser): "
         "/home/u/.config/chromium/Profile 1/EncryptedAccountBookmarks",
         Qt::Unchecked, false},
    };
    ASSERT_EQ(list->topLevelItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem* item = list->topLevelItem(i);
        EXPECT_EQ(item->text(0).toStdString(), rows[i].browser);
        EXPECT_EQ(item->text(1).toStdString(), rows[i].profile);
        EXPECT_EQ(item->text(2).toStdString(), rows[i].store);
        EXPECT_EQ(item->checkState(0), rows[i].box);
        EXPECT_EQ(item->flags().testFlag(Qt::ItemIsEnabled), rows[i].enabled);
        EXPECT_EQ(item->flags().testFlag(Qt::ItemIsUserCheckable), rows[i].enabled);
    }
}

// Space on a row switches its store; OK gives a switch to the stores switched alone, on or
// off, and keeps the others' as they were; the encrypted store cannot be switched on.
TEST_F(PreferencesDialogTest, OkSwitchesOnlyTheStoresChangedAndCancelNone) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        SetUp();
        modMain.BrowserSwitches = {{test::kFoundStores[1], false},
                                   {test::kFoundStores[3], true},
                                   {u"\\gone\\profile\\places.sqlite", false}};
        const StoreSwitches before = modMain.BrowserSwitches;
        frmPreferences& dialog = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* list = control<QTreeWidget>(QStringLiteral("lstBrowsers"));
        list->setFocus(Qt::TabFocusReason);
        // A click on a row's box, and Space on the current row.
        const auto clickBox = [list](int row) {
            const QRect at = list->visualItemRect(list->topLevelItem(row));
            const int side = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(at.left() + 3 + side / 2, at.center().y()));
        };
        clickBox(0);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Space);
        clickBox(4);
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
        EXPECT_EQ(list->topLevelItem(4)->checkState(0), Qt::Unchecked);
        // Enter in the list presses OK, as elsewhere in the dialog.
        QTest::keyClick(list, ok ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(modMain.BrowserSwitches,
                  ok ? (StoreSwitches{{test::kFoundStores[0], false},
                                      {test::kFoundStores[1], true},
                                      {test::kFoundStores[3], true},
                                      {u"\\gone\\profile\\places.sqlite", false}})
                     : before);
    }
}

TEST_F(PreferencesDialogTest, WithNoProfileFoundTheFrameSaysSo) {
    for (const bool unset : {true, false}) {
        SCOPED_TRACE(unset ? "no source" : "a source that finds none");
        if (unset) {
            preferencesProfiles = nullptr;
        } else {
            preferencesProfiles = [] { return std::shared_ptr<const FoundProfiles>(); };
        }
        modMain.BrowserSwitches = {{test::kFoundStores[0], false}};
        open();
        auto* label = control<QLabel>(QStringLiteral("lblNoBrowsers"));
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text().toStdString(), "No browser profile was found.");
        EXPECT_FALSE(control<QWidget>(QStringLiteral("lstBrowsers"))->isVisible());
        QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_EQ(modMain.BrowserSwitches, (StoreSwitches{{test::kFoundStores[0], false}}));
    }
}

// Each newer option's box shows 13 ticked and anything else clear; OK leaves an option that
// was not changed, however it was stored, unchosen, and a change sets it and counts as chosen.
TEST_F(PreferencesDialogTest, TheNewerOptionsFillFromTheSettingsAndOkSetsOnlyThoseChanged) {
    const struct {
        const char* box;
        int16_t SettingsVariables::*option;
        bool SettingsVariables::*chosen;
    } boxes[] = {
        {"chkDoBrowsers", &SettingsVariables::DoBrowsers, &SettingsVariables::DoBrowsersChosen},
        {"chkShowIcons", &SettingsVariables::ShowIcons, &SettingsVariables::ShowIconsChosen},
        {"chkOpenInSource", &SettingsVariables::OpenInSource,
         &SettingsVariables::OpenInSourceChosen},
        {"chkEveryWord", &SettingsVariables::EveryWord, &SettingsVariables::EveryWordChosen},
        {"chkSearchAsYouType", &SettingsVariables::SearchAsYouType,
         &SettingsVariables::SearchAsYouTypeChosen},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        for (const int16_t stored : {OPT_YES, OPT_NO, int16_t{0}}) {
            SCOPED_TRACE(stored);
            for (const bool click : {false, true}) {
                SetUp();
                modMain.*b.option = stored;
                open();
                auto* box = control<QCheckBox>(QString::fromLatin1(b.box));
                EXPECT_EQ(box->isChecked(), stored == OPT_YES);
                if (click) {
                    // On the box itself: a click beyond the caption's end misses it.
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
                }
                QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
                const int16_t expected = !click ? stored : (stored == OPT_YES ? OPT_NO : OPT_YES);
                EXPECT_EQ(modMain.*b.option, expected);
                EXPECT_EQ(modMain.*b.chosen, click);
            }
        }
    }
}

// The left-out folders show one a line; OK without an edit leaves them unchosen, and an edit
// gives the lines as typed, the blank ones dropped. Enter in the box adds a line, and
// Ctrl+Enter presses OK.
TEST_F(PreferencesDialogTest, TheLeftOutFoldersRoundTripOneALine) {
    modMain.LeftOut = {u"Private", u"Work/Clients", u" spaced ", u"non\u00A0breaking"};
    frmPreferences& dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* text = control<QPlainTextEdit>(QStringLiteral("txtLeftOut"));
    EXPECT_EQ(text->toPlainText().toStdString(), "Private\nWork/Clients\n spaced \nnon breaking");
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(modMain.LeftOut, (std::vector<std::u16string>{u"Private", u"Work/Clients",
                                                            u" spaced ", u"non\u00A0breaking"}));
    EXPECT_FALSE(modMain.LeftOutChosen);

    open();
    text = control<QPlainTextEdit>(QStringLiteral("txtLeftOut"));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("  "));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("Dev/UI kit"));
    EXPECT_TRUE(m_dialog->isVisible());
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(modMain.LeftOut,
              (std::vector<std::u16string>{u"Private", u"Work/Clients", u" spaced ",
                                           u"non\u00A0breaking", u"Dev/UI kit"}));
    EXPECT_TRUE(modMain.LeftOutChosen);

    // Cleared, the list is chosen empty.
    open();
    control<QPlainTextEdit>(QStringLiteral("txtLeftOut"))->clear();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_TRUE(modMain.LeftOut.empty());
    EXPECT_TRUE(modMain.LeftOutChosen);
}

// Tab goes on from the buttons down through the newer controls, and from the left-out folders'
// box, where a Tab types nothing, back to the top: the first "Use" box.
TEST_F(PreferencesDialogTest, TabGoesDownThroughTheNewerControls) {
    frmPreferences& dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    control<QPushButton>(QStringLiteral("cmdCancel"))->setFocus(Qt::TabFocusReason);
    std::vector<std::string> reached;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(reached, (std::vector<std::string>{
                           "lstBrowsers", "chkDoBrowsers", "chkShowIcons", "chkOpenInSource",
                           "chkEveryWord", "chkSearchAsYouType", "txtLeftOut", "chkAlternate_0"}));
    EXPECT_TRUE(control<QPlainTextEdit>(QStringLiteral("txtLeftOut"))->toPlainText().isEmpty());
}

// A first run, the dialog opened and closed with OK and nothing touched, and the shut-down:
// the store holds the nineteen values and neither subkey.
TEST_F(PreferencesDialogTest, OkWithoutEditsAfterAFirstRunStoresTheNineteenValuesAlone) {
    test::StoreFile store{m_store};
    modMain = SettingsVariables{};
    test::FakeWindow window(10, 20, 30);
    subLoadSettings(modMain, discoveredForFirstRun, window);
    open();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    saveSettingsAtShutdown(modMain, window);
    EXPECT_EQ(store.rows().size(), 19u);
    for (const char* subkey : {"Software\\Wendrel\\Browsers", "Software\\Wendrel\\LeftOut"}) {
        SCOPED_TRACE(subkey);
        platform::HKEY key = 0;
        EXPECT_NE(platform::RegOpenKeyExA(platform::HKEY_CURRENT_USER, subkey, 0, 0x3F, &key), 0);
        platform::RegCloseKey(key);
    }
}

}  // namespace
}  // namespace wendrel
