#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QTextDocument>

#include "platform/address_opener.h"
#include "platform/registry.h"
#include "platform/tray_icon.h"
#include "settings/settings_variables.h"
#include "support/temp_folder.h"
#include "support/temporary_store.h"

namespace wendrel::test {

// Records every address instead of handing it to the desktop.
class RecordingOpener : public platform::AddressOpener {
  public:
    std::vector<std::u16string> opened;
    void open(std::u16string_view address) override { opened.emplace_back(address); }
};

// What a tray icon went through; the offscreen platform has no notification area, so the
// path where the icon is shown is watched through this stand-in.
struct TrayRecord {
    bool available = true;
    bool added = false;
    int adds = 0;
    int removes = 0;
    QIcon icon;
    std::function<void()> doubleClick;
};

class RecordingTray : public platform::TrayIcon {
  public:
    explicit RecordingTray(TrayRecord& record) : m_record(record) {}
    bool add() override {
        ++m_record.adds;
        m_record.added = m_record.available;
        return m_record.added;
    }
    void remove() override {
        ++m_record.removes;
        m_record.added = false;
    }
    bool isAdded() const override { return m_record.added; }

  private:
    TrayRecord& m_record;
};

inline platform::TrayIconFactory recordingTrayFactory(TrayRecord& record) {
    return [&record](const QIcon& icon, std::function<void()> doubleClick) {
        record.icon = icon;
        record.doubleClick = std::move(doubleClick);
        return std::make_unique<RecordingTray>(record);
    };
}

inline constexpr const char* kSettingsKey = "Software\\Wendrel";

// True while the settings key exists in the store.
inline bool settingsKeyExists() {
    platform::HKEY key = 0;
    const bool exists =
        platform::RegOpenKeyExA(platform::HKEY_CURRENT_USER, kSettingsKey, 0,
                                platform::KEY_QUERY_VALUE, &key) == platform::ERROR_SUCCESS;
    if (exists) {
        platform::RegCloseKey(key);
    }
    return exists;
}

// The raw bytes of one stored settings value; empty optional when it cannot be read.
inline std::optional<std::string> storedBytes(const char* name) {
    platform::HKEY key = 0;
    if (platform::RegOpenKeyExA(platform::HKEY_CURRENT_USER, kSettingsKey, 0,
                                platform::KEY_QUERY_VALUE, &key) != platform::ERROR_SUCCESS) {
        return std::nullopt;
    }
    platform::DWORD type = 0;
    platform::BYTE buffer[4096] = {};
    platform::DWORD length = sizeof buffer;
    const platform::LONG status =
        platform::RegQueryValueExA(key, name, nullptr, &type, buffer, &length);
    platform::RegCloseKey(key);
    if (status != platform::ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(buffer), length);
}

// A stored REG_DWORD settings value as a signed number.
inline std::optional<int32_t> storedNumber(const char* name) {
    const std::optional<std::string> bytes = storedBytes(name);
    if (!bytes || bytes->size() != 4) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>((*bytes)[static_cast<size_t>(i)]);
    }
    return static_cast<int32_t>(value);
}

// A stored REG_SZ settings value up to its terminating NUL.
inline std::optional<std::string> storedText(const char* name) {
    std::optional<std::string> bytes = storedBytes(name);
    if (bytes) {
        bytes->resize(bytes->find('\0') == std::string::npos ? bytes->size() : bytes->find('\0'));
    }
    return bytes;
}

// The text of the tooltip on screen now, read from Qt's own tooltip label: a tooltip taken for
// markup counts as the text it renders to; empty when none is shown.
inline std::string visibleToolTip() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* tip = qobject_cast<QLabel*>(window);
        if (tip == nullptr || tip->objectName() != QStringLiteral("qtooltip_label") ||
            !tip->isVisible()) {
            continue;
        }
        QString text = tip->text();
        if (tip->textFormat() == Qt::RichText ||
            (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument rendered;
            rendered.setHtml(text);
            text = rendered.toPlainText();
        }
        return text.toStdString();
    }
    return {};
}

// The text a widget's tooltip shows once the pointer rests on it.
inline std::string shownToolTip(QWidget& widget) {
    const QPoint centre = widget.rect().center();
    QHelpEvent rest(QEvent::ToolTip, centre, widget.mapToGlobal(centre));
    QApplication::sendEvent(&widget, &rest);
    return visibleToolTip();
}

}  // namespace wendrel::test
