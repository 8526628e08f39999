#include "support/marionette_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace wendrel::test {

namespace {

// The length before the colon at the start of the buffer: nothing while it is not all there,
// -1 when the buffer does not start as a message does.
std::optional<long> framedLength(const std::string& buffer, size_t& colon) {
    constexpr size_t kMostDigits = 9;
    colon = buffer.find(':');
    const size_t digits = colon == std::string::npos ? buffer.size() : colon;
    for (size_t i = 0; i < digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(buffer[i]))) {
            return -1;
        }
    }
    if (digits > kMostDigits || colon == 0) {
        return -1;
    }
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return std::stol(buffer.substr(0, colon));
}

// The id of an answer, [1, id, ...]; -1 for any other message.
int answerId(const std::string& message) {
    if (!message.starts_with("[1,")) {
        return -1;
    }
    int id = 0;
    for (size_t i = 3; i < message.size() && std::isdigit(static_cast<unsigned char>(message[i]));
         ++i) {
        id = id * 10 + (message[i] - '0');
    }
    return id;
}

}  // namespace

MarionetteClient::MarionetteClient(int port, std::chrono::milliseconds wait) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_socket < 0 || port <= 0 || port > 65535 ||
        ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !receive(wait)) {  // its greeting
        disconnect();
    }
}

MarionetteClient::~MarionetteClient() {
    disconnect();
}

void MarionetteClient::disconnect() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
    m_socket = -1;
}

bool MarionetteClient::send(const std::string& name, const std::string& parameters) {
    if (m_socket < 0) {
        return false;
    }
    const std::string message =
        "[0," + std::to_string(++m_id) + "," + jsonText(name) + "," + parameters + "]";
    const std::string framed = std::to_string(message.size()) + ":" + message;
    return ::send(m_socket, framed.data(), framed.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(framed.size());
}

std::optional<std::string> MarionetteClient::receive(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (m_socket >= 0) {
        size_t colon = 0;
        const std::optional<long> length = framedLength(m_buffer, colon);
        if (length && *length < 0) {
            disconnect();
            return std::nullopt;
        }
        if (length && m_buffer.size() >= colon + 1 + static_cast<size_t>(*length)) {
            std::string message = m_buffer.substr(colon + 1, static_cast<size_t>(*length));
            m_buffer.erase(0, colon + 1 + static_cast<size_t>(*length));
            return message;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{m_socket, POLLIN, 0};
        if (left.count() < 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            disconnect();
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<size_t>(got));
    }
    return std::nullopt;
}

std::optional<std::string> MarionetteClient::answerTo(int id, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<std::string> message = receive(std::max(left, std::chrono::milliseconds(0)));
        if (!message || answerId(*message) == id) {
            return message;
        }
    }
}

std::optional<std::string> MarionetteClient::command(const std::string& name,
                                                     const std::string& parameters,
                                                     std::chrono::milliseconds wait) {
    if (!send(name, parameters)) {
        return std::nullopt;
    }
    return answerTo(m_id, wait);
}

bool MarionetteClient::openChromeSession(std::chrono::milliseconds scriptWait) {
    const auto unfailed = [](const std::optional<std::string>& answer) {
        return answer && answer->find(",null,") != std::string::npos;
    };
    return unfailed(command("WebDriver:NewSession", "{\"capabilities\":{}}")) &&
           unfailed(command("Marionette:SetContext", "{\"value\":\"chrome\"}")) &&
           unfailed(command("WebDriver:SetTimeouts",
                            "{\"script\":" + std::to_string(scriptWait.count()) + "}"));
}

std::string jsonText(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (byte < 0x20) {
            quoted += std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0xf];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

bool answeredWith(const std::string& answer, const std::string& value) {
    return answer.starts_with("[1,") &&
           answer.ends_with(",null,{\"value\":" + jsonText(value) + "}]");
}

int marionetteActivePort(const std::filesystem::path& profile) {
    int port = 0;
    std::ifstream(profile / "MarionetteActivePort") >> port;
    return port;
}

}  // namespace wendrel::test
