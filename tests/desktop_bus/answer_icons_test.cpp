// The icons the desktop's searches are sent, read back over a private bus as the desktop reads
// them: GNOME's serialized bytes icon and KRunner's icon data, decoded to their pixels.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QImage>
#include <QTest>

#include "desktop_bus/desktop_search_service.h"
#include "support/private_session_bus.h"
#include "support/temp_folder.h"

namespace wendrel {
namespace {

const QString kProvider = QStringLiteral("/io/github/wendrel/wendrel/SearchProvider");
const QString kRunner = QStringLiteral("/runner");
const QString kServiceConnection = QStringLiteral("answer-icons-service");
const QString kDesktopConnection = QStringLiteral("answer-icons-desktop");

// A PNG of the side, one colour on the left half and another on the right, in a data address.
std::string twoColourIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < side; ++y) {
        for (int x = side / 2; x < side; ++x) {
            image.setPixelColor(x, y, QColor(0, 0, 255, 128));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
}

// Each result's icon as the desktop decodes it; a null image where a result has none.
using DecodedIcons = std::vector<QImage>;

class AnswerIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.write("bookmarks.html",
                     "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                     "<DT><A HREF=\"https://a.example/\" ICON=\"" +
                         twoColourIcon(32) +
                         "\">site with icon</A>\n"
                         "<DT><A HREF=\"https://b.example/\">site without</A>\n</DL>\n");
        settings.DoNetscape = OPT_YES;
        settings.NetscapeMain = folder.programPath("bookmarks.html");
        ASSERT_FALSE(bus.address().isEmpty());
        service = std::make_unique<DesktopSearchService>(DesktopActions{
            .searchSettings = [this] { return settings; },
            .showIcons = [this] { return showIcons; },
        });
        QDBusConnection connection =
            QDBusConnection::connectToBus(bus.address(), kServiceConnection);
        ASSERT_TRUE(service->registerOn(connection));
        serviceName = connection.baseService();
    }

    void TearDown() override {
        service.reset();
        QDBusConnection::disconnectFromBus(kServiceConnection);
        QDBusConnection::disconnectFromBus(kDesktopConnection);
    }

    // Calls the method as the desktop does, the service answering on this thread meanwhile.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending =
            QDBusConnection::connectToBus(bus.address(), kDesktopConnection).asyncCall(message);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
        return pending.reply();
    }

    DecodedIcons gnomeIcons(const QString& terms) {
        const QString interface = QStringLiteral("org.gnome.Shell.SearchProvider2");
        const QDBusMessage ids =
            call(kProvider, interface, QStringLiteral("GetInitialResultSet"), {QStringList{terms}});
        const QDBusMessage reply = call(kProvider, interface, QStringLiteral("GetResultMetas"),
                                        {ids.arguments().value(0).toStringList()});
        DecodedIcons icons;
        const QDBusArgument metas = reply.arguments().value(0).value<QDBusArgument>();
        metas.beginArray();
        while (!metas.atEnd()) {
            QVariantMap meta;
            metas >> meta;
            EXPECT_EQ(meta.value(QStringLiteral("gicon")).toString(), QStringLiteral("wendrel"));
            QImage image;
            if (meta.contains(QStringLiteral("icon"))) {
                const QDBusArgument icon =
                    meta.value(QStringLiteral("icon")).value<QDBusArgument>();
                EXPECT_EQ(icon.currentSignature(), QStringLiteral("(sv)"));
                QString kind;
                QDBusVariant bytes;
                icon.beginStructure();
                icon >> kind >> bytes;
                icon.endStructure();
                EXPECT_EQ(kind, QStringLiteral("bytes"));
                EXPECT_EQ(bytes.variant().metaType(), QMetaType::fromType<QByteArray>());
                image = QImage::fromData(bytes.variant().toByteArray(), "PNG");
                EXPECT_FALSE(image.isNull());
            }
            icons.push_back(image);
        }
        metas.endArray();
        return icons;
    }

    DecodedIcons runnerIcons(const QString& query) {
        const QDBusMessage reply =
            call(kRunner, QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"), {query});
        DecodedIcons icons;
        const QDBusArgument matches = reply.arguments().value(0).value<QDBusArgument>();
        matches.beginArray();
        while (!matches.atEnd()) {
            QString id, text, iconName;
            int type = 0;
            double relevance = 0;
            QVariantMap properties;
            matches.beginStructure();
            matches >> id >> text >> iconName >> type >> relevance >> properties;
            matches.endStructure();
            QImage image;
            if (properties.contains(QStringLiteral("icon-data"))) {
                const QDBusArgument data =
                    properties.value(QStringLiteral("icon-data")).value<QDBusArgument>();
                EXPECT_EQ(data.currentSignature(), QStringLiteral("(iiibiiay)"));
                int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
                bool alpha = false;
                QByteArray bytes;
                data.beginStructure();
                data >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
                data.endStructure();
                EXPECT_TRUE(alpha);
                EXPECT_EQ(bits, 8);
                EXPECT_EQ(channels, 4);
                EXPECT_EQ(stride, width * 4);
                EXPECT_EQ(bytes.size(), stride * height);
                image = QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height,
                               stride, QImage::Format_RGBA8888)
                            .copy();
            }
            icons.push_back(image);
        }
        matches.endArray();
        return icons;
    }

    test::TempFolder folder;
    test::PrivateSessionBus bus;
    SearchSettings settings;
    bool showIcons = true;
    std::unique_ptr<DesktopSearchService> service;
    QString serviceName;
};

// The icon's pixels came through: red on the left, half-transparent blue on the right.
void expectTheTwoColours(const QImage& image) {
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(4, 16), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(28, 16), QColor(0, 0, 255, 128));
}

TEST_F(AnswerIcons, EachResultsIconReachesBothDesktopsAsItsPixels) {
    const DecodedIcons gnome = gnomeIcons(QStringLiteral("site"));
    ASSERT_EQ(gnome.size(), 2u);
    expectTheTwoColours(gnome[0]);
    EXPECT_TRUE(gnome[1].isNull()) << "a result without an icon of its own sends none";

    const DecodedIcons runner = runnerIcons(QStringLiteral("site"));
    ASSERT_EQ(runner.size(), 2u);
    expectTheTwoColours(runner[0]);
    EXPECT_TRUE(runner[1].isNull());
}

TEST_F(AnswerIcons, WithIconsOffNeitherDesktopIsSentOne) {
    showIcons = false;
    for (const QImage& icon : gnomeIcons(QStringLiteral("site"))) {
        EXPECT_TRUE(icon.isNull());
    }
    const DecodedIcons runner = runnerIcons(QStringLiteral("site"));
    EXPECT_EQ(runner.size(), 2u);
    for (const QImage& icon : runner) {
        EXPECT_TRUE(icon.isNull());
    }
}

}  // namespace
}  // namespace wendrel
