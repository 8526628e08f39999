#include "platform/desktop_entry.h"

#include <optional>

#include "platform/input_file.h"
#include "platform/user_folders.h"

namespace wendrel::platform {

namespace {

constexpr size_t kLargestEntry = 1 << 20;

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The escapes every string value of an entry may hold; any other backslash stays for the
// Exec key's own quoting to read.
std::string unescapedValue(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        const char* replacement = nullptr;
        if (value[i] == '\\') {
            replacement = next == 's'    ? " "
                          : next == 'n'  ? "\n"
                          : next == 't'  ? "\t"
                          : next == 'r'  ? "\r"
                          : next == '\\' ? "\\"
                                         : nullptr;
        }
        if (replacement != nullptr) {
            text += replacement;
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

// A quoted argument from just after its opening quote; false when it never closes.
bool readQuoted(std::string_view exec, size_t& at, std::string& argument) {
    while (at < exec.size()) {
        const char c = exec[at++];
        if (c == '"') {
            return true;
        }
        if (c == '\\' && at < exec.size() &&
            std::string_view("\"`$\\").find(exec[at]) != std::string_view::npos) {
            argument += exec[at++];
        } else {
            argument += c;
        }
    }
    return false;
}

// An unquoted argument, its field codes dropped; false for a quote inside it.
bool readUnquoted(std::string_view exec, size_t& at, std::string& argument) {
    while (at < exec.size() && exec[at] != ' ' && exec[at] != '\t') {
        const char c = exec[at++];
        if (c == '"') {
            return false;
        }
        if (c != '%' || at == exec.size()) {
            argument += c;
        } else if (exec[at] == '%') {
            argument += exec[at++];
        } else {
            // A field code stands for what the desktop would add; so does an unknown one.
            ++at;
        }
    }
    return true;
}

std::optional<std::vector<std::string>> execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    size_t at = 0;
    while (true) {
        while (at < exec.size() && (exec[at] == ' ' || exec[at] == '\t')) {
            ++at;
        }
        if (at == exec.size()) {
            break;
        }
        std::string argument;
        if (exec[at] == '"') {
            ++at;
            if (!readQuoted(exec, at, argument) ||
                (at < exec.size() && exec[at] != ' ' && exec[at] != '\t')) {
                return std::nullopt;
            }
            arguments.push_back(std::move(argument));
        } else if (!readUnquoted(exec, at, argument)) {
            return std::nullopt;
        } else if (!argument.empty()) {
            arguments.push_back(std::move(argument));
        }
    }
    if (arguments.empty()) {
        return std::nullopt;
    }
    return arguments;
}

}  // namespace

std::optional<std::vector<std::string>> execCommand(std::string_view entry) {
    bool inMainGroup = false;
    std::optional<std::string> exec;
    while (!entry.empty()) {
        const size_t end = entry.find('\n');
        const std::string_view line = trimmed(entry.substr(0, end));
        entry.remove_prefix(end == std::string_view::npos ? entry.size() : end + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Hidden" && value == "true") {
            return std::nullopt;
        }
        if (key == "Exec" && !exec) {
            exec = unescapedValue(value);
        }
    }
    return exec ? execArguments(*exec) : std::nullopt;
}

std::optional<std::vector<std::string>> desktopEntryCommand(std::u16string_view entryId) {
    if (entryId.empty() || entryId.find_first_of(u"/\\") != std::u16string_view::npos) {
        return std::nullopt;
    }
    for (const std::u16string& folder : applicationsFolders()) {
        InputFile file;
        if (!file.open(folder + u'\\' + std::u16string(entryId))) {
            continue;
        }
        const std::optional<uint64_t> size = file.currentSize();
        if (!size || *size > kLargestEntry) {
            return std::nullopt;
        }
        const std::optional<FileBytes> bytes = file.readAll();
        return bytes ? execCommand(bytes->view()) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace wendrel::platform
