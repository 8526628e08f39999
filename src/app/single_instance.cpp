#include "app/single_instance.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <QVariantMap>

#include "app/application_bus.h"
#include "app/instance_socket.h"

namespace wendrel {

namespace {

QVariantMap activationPlatformData() {
    QVariantMap data;
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token != nullptr && *token) {
        data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    }
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr && *id) {
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(id));
    }
    return data;
}

// A copy that holds the name may be ending at this moment: once it is gone, the name is free
// again and this start takes it.
constexpr int kClaimAttempts = 3;

}  // namespace

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::claim() {
    m_bus = std::make_unique<ApplicationBus>();
    if (m_bus->isConnected()) {
        for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
            switch (m_bus->claim()) {
                case ApplicationBus::Claim::Owned:
                    m_ownsBus = true;
                    return Outcome::FirstCopy;
                case ApplicationBus::Claim::HeldByAnother:
                    if (ApplicationBus::activateRunningCopy(m_bus->connection(),
                                                            activationPlatformData())) {
                        return Outcome::HandedOver;
                    }
                    // Leaves the switch, not the loop: the holder did not respond, so the name is
                    // tried again. After a third such attempt the loop runs out and the outcome is
                    // NoAnswer.
                    break;
                case ApplicationBus::Claim::Unavailable:
                    m_bus.reset();
                    return claimRuntimeFolder();
            }
        }
        m_bus.reset();
        return Outcome::NoAnswer;
    }
    // Dropped before the fallback because whenActivated() prefers m_bus, and the action would
    // never reach the socket.
    m_bus.reset();
    return claimRuntimeFolder();
}

SingleInstance::Outcome SingleInstance::claimRuntimeFolder() {
    const std::optional<std::string> folder = InstanceSocket::privateRuntimeFolder();
    if (!folder) {
        return Outcome::Alone;
    }
    m_socket = std::make_unique<InstanceSocket>(*folder);
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        switch (m_socket->claim()) {
            case InstanceSocket::Claim::Owned:
                return Outcome::FirstCopy;
            case InstanceSocket::Claim::HeldByAnother:
                if (m_socket->activateRunningCopy()) {
                    return Outcome::HandedOver;
                }
                break;
            case InstanceSocket::Claim::Unavailable:
                m_problem = m_socket->problem();
                m_socket.reset();
                return Outcome::Alone;
        }
    }
    m_socket.reset();
    return Outcome::NoAnswer;
}

// With neither object set, as before claim() or after Alone or NoAnswer, the action is discarded.
void SingleInstance::whenActivated(std::function<void()> action) {
    if (m_bus) {
        m_bus->whenActivated(std::move(action));
    } else if (m_socket) {
        m_socket->whenActivated(std::move(action));
    }
}

ApplicationBus* SingleInstance::bus() const {
    // After HandedOver m_bus is still set although another copy holds the name, so the pointer
    // alone does not prove ownership.
    return m_ownsBus ? m_bus.get() : nullptr;
}

}  // namespace wendrel
