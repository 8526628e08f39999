// The icons of the result list's rows: fetched for the rows the list draws, drawn sharp at the
// screen's scale, stood in for by the browser's or a page's icon, and none at all when off.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include "support/temp_folder.h"
#include "ui/result_list_model.h"
#include "ui/shown_rows.h"

namespace wendrel {
namespace {

// A PNG of the side, filled with the colour, as a data address.
std::string pngDataUri(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
}

class ResultListIcons : public ::testing::Test {
  protected:
    // A Netscape file of count links, each with a green icon, and the Results of them all.
    void makeLinks(int count) {
        std::string file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
        const std::string icon = pngDataUri(64, Qt::green);
        for (int i = 0; i < count; ++i) {
            const std::string address = "https://site" + std::to_string(i) + ".example/";
            file += "<DT><A HREF=\"" + address + "\" ICON=\"" + icon + "\">Site " +
                    std::to_string(i) + "</A>\n";
            results.push_back({test::u16("Site " + std::to_string(i)), test::u16(address)});
        }
        folder.write("bookmarks.html", file + "</DL>\n");
    }

    ResultIconChoice iconsOn(qreal scale = 1) const {
        return {.show = true,
                .files = {.netscapeFiles = {folder.programPath("bookmarks.html")}},
                .scale = scale};
    }

    test::TempFolder folder;
    BookmarkList results;
};

// The colour at the middle of the row's icon, drawn at 16 pixels.
QColor iconColour(const ResultListModel& model, int row) {
    const QIcon icon = model.data(model.index(row), Qt::DecorationRole).value<QIcon>();
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST_F(ResultListIcons, FetchesTheIconsOfTheRowsTheOpenListShowsAndNoOthers) {
    makeLinks(2000);
    QComboBox list;
    auto* model = new ResultListModel(&list);
    list.setModel(model);
    fetchIconsOfShownRows(list, *model);
    list.setMaxVisibleItems(20);
    model->replaceEntries(ResultEntryList(results, true), iconsOn());
    EXPECT_EQ(model->iconRowsAsked(), 0u);  // nothing before the list draws
    list.show();
    list.showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(model->hasIcon(0) && model->hasIcon(19), 10000);
    EXPECT_EQ(iconColour(*model, 19), QColor(Qt::green));
    EXPECT_LE(model->iconRowsAsked(), 40u);
    EXPECT_FALSE(model->hasIcon(1999));

    // Scrolled to the end, the last rows' icons come too.
    list.view()->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(model->hasIcon(1999), 10000);
    EXPECT_LE(model->iconRowsAsked(), 80u);
}

TEST_F(ResultListIcons, ARowWithoutAnIconOfItsOwnGetsOneThatStandsInForIt) {
    results = {{u"No icon", u"https://none.example/"},
               {u"Firefox bookmark", u"https://ff.example/", u"",
                internSource({u"Firefox", u"p", folder.programPath("gone\\places.sqlite")})}};
    ResultListModel model;
    model.replaceEntries(ResultEntryList(results, true), iconsOn());
    model.fetchIcons(0, 1);
    QTRY_VERIFY_WITH_TIMEOUT(model.hasIcon(0) && model.hasIcon(1), 10000);
    for (const int row : {0, 1}) {
        EXPECT_FALSE(model.data(model.index(row), Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_NE(iconColour(model, row).alpha(), 0) << row;  // not the blank
    }
}

TEST_F(ResultListIcons, WithIconsOffNoRowHasOneAndNothingIsFetched) {
    makeLinks(50);
    QComboBox list;
    auto* model = new ResultListModel(&list);
    list.setModel(model);
    fetchIconsOfShownRows(list, *model);
    model->replaceEntries(ResultEntryList(results, true), {.show = false, .files = {}});
    list.show();
    list.showPopup();
    QTest::qWait(0);
    for (int row = 0; row < 50; ++row) {
        EXPECT_FALSE(model->data(model->index(row), Qt::DecorationRole).isValid());
    }
    EXPECT_EQ(model->iconRowsAsked(), 0u);
}

// A newer list's rows never take the icons fetched for the one before.
TEST_F(ResultListIcons, ANewerListDropsTheIconsOfTheOlderOne) {
    makeLinks(5);
    ResultListModel model;
    model.replaceEntries(ResultEntryList(results, true), iconsOn());
    model.fetchIcons(0, 0);
    BookmarkList other = {{u"Other", u"https://other.example/"}};
    model.replaceEntries(ResultEntryList(other, true), iconsOn());
    model.fetchIcons(0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(model.hasIcon(0), 10000);
    EXPECT_NE(iconColour(model, 0), QColor(Qt::green));
}

TEST_F(ResultListIcons, IconsAreDrawnAtTheScreensPixelsAtEveryScale) {
    makeLinks(1);
    QComboBox list;
    const qreal scale = list.devicePixelRatioF();
    ResultListModel model;
    model.replaceEntries(ResultEntryList(results, true), iconsOn(scale));
    model.fetchIcons(0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(model.hasIcon(0), 10000);
    const QIcon icon = model.data(model.index(0), Qt::DecorationRole).value<QIcon>();
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
    EXPECT_EQ(pixmap.devicePixelRatio(), scale);
    EXPECT_EQ(pixmap.width(), qRound(16 * scale));
    EXPECT_EQ(pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2),
              QColor(Qt::green));
}

}  // namespace
}  // namespace wendrel
