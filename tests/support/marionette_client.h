#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace wendrel::test {

// A client of Marionette, Firefox's remote protocol, on a port of this machine: each message is
// its length in digits, a colon and a JSON text; a command is [0, id, name, parameters], its
// answer [1, id, error, result]. Every wait is bounded.
class MarionetteClient {
  public:
    // Connected to 127.0.0.1 at the port, its greeting read within the wait.
    explicit MarionetteClient(int port, std::chrono::milliseconds wait = std::chrono::seconds(30));
    MarionetteClient(const MarionetteClient&) = delete;
    MarionetteClient& operator=(const MarionetteClient&) = delete;
    ~MarionetteClient();

    bool connected() const { return m_socket >= 0; }

    // Sends the command with its JSON parameters; whether it was sent whole.
    bool send(const std::string& name, const std::string& parameters);

    // The next message, or nothing when none came whole within the wait or the peer spoke out
    // of the protocol (then the connection is closed).
    std::optional<std::string> receive(std::chrono::milliseconds wait);

    // Sends the command and gives its answer, passing over the late answers of earlier ones;
    // nothing when it did not come within the wait.
    std::optional<std::string> command(const std::string& name, const std::string& parameters,
                                       std::chrono::milliseconds wait = std::chrono::seconds(30));

    // Opens a session in the browser's chrome, where scripts run with the browser's own rights,
    // an asynchronous script given the wait in milliseconds; whether every step was answered
    // without an error.
    bool openChromeSession(std::chrono::milliseconds scriptWait);

  private:
    std::optional<std::string> answerTo(int id, std::chrono::milliseconds wait);
    void disconnect();

    int m_socket = -1;
    int m_id = 0;
    std::string m_buffer;
};

// The text as a JSON string, quotes included.
std::string jsonText(const std::string& text);

// Whether the answer is one without an error whose value is the JSON string given.
bool answeredWith(const std::string& answer, const std::string& value);

// The port a Firefox started with --marionette and "marionette.port" 0 in its profile's user.js
// names in the profile once it listens; 0 until then.
int marionetteActivePort(const std::filesystem::path& profile);

}  // namespace wendrel::test
