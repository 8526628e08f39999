#include "platform/browser_arguments.h"

#include <algorithm>
#include <array>

#include "platform/native_path.h"

namespace wendrel::platform {

namespace {

constexpr std::array<std::u16string_view, 6> kBrowserSchemes = {u"http", u"https", u"ftp",
                                                                u"file", u"about", u"view-source"};

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool hasBrowserScheme(std::u16string_view address) {
    const size_t colon = address.find(u':');
    if (colon == std::u16string_view::npos) {
        return false;
    }
    std::u16string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), asciiLower);
    return std::find(kBrowserSchemes.begin(), kBrowserSchemes.end(), scheme) !=
           kBrowserSchemes.end();
}

void addProfileOptions(const BrowserLaunch& launch, std::vector<std::u16string>& arguments) {
    if (launch.family == BrowserFamily::Chromium) {
        if (!launch.profileFolderName.empty()) {
            arguments.push_back(u"--profile-directory=" + launch.profileFolderName);
        }
        return;
    }
    if (launch.listedInProfilesIni && !launch.profileName.empty()) {
        arguments.insert(arguments.end(), {u"-P", launch.profileName});
    } else if (!launch.profileFolder.empty()) {
        // The folder as this system writes it.
        arguments.insert(arguments.end(), {u"--profile", shownPath(launch.profileFolder)});
    }
}

}  // namespace

bool isBrowserAddress(std::u16string_view address) {
    return std::none_of(address.begin(), address.end(), isControl) && hasBrowserScheme(address);
}

std::optional<std::vector<std::u16string>> browserArguments(const BrowserLaunch& launch,
                                                            std::u16string_view address) {
    if (!isBrowserAddress(address)) {
        return std::nullopt;
    }
    std::vector<std::u16string> arguments;
    addProfileOptions(launch, arguments);
    // Firefox reads no "--" as the end of its options, and its address needs none: it begins
    // with a letter.
    if (launch.family == BrowserFamily::Chromium) {
        arguments.emplace_back(u"--");
    }
    arguments.emplace_back(address);
    return arguments;
}

}  // namespace wendrel::platform
