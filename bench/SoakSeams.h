#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SoakTime.h"
#include "platform/Dialogs.h"
#include "platform/NotifyArea.h"
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/TcpSocket.h>

// What the window meets in the soak: dialogs that answer at once, a
// notification area that can be double-clicked, and its own Qt socket with
// the frames it sends watched.
namespace soak {

// Message boxes answer at once, and are counted: the lost connection's box
// apart from any other. The away message is always the same.
class SoakDialogs final : public platform::Dialogs {
public:
    long LostBoxes = 0;
    long OtherBoxes = 0;

    platform::MessageAnswer MessageBox(const std::string& text, platform::MessageIcon, platform::MessageButtons,
                                       const std::string&) override;
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override;
};

// A notification area that shows one icon and remembers nothing else.
class SoakNotifyArea final : public platform::NotifyArea {
public:
    std::optional<platform::NotifyIcon> Shown;

    bool Add(const platform::NotifyIcon& icon) override;
    bool Delete(std::uint32_t id) override;
    // Double-clicks the icon shown, if any.
    void DoubleClick();
};

// The window's Qt socket, watched on its way out: the sequence numbers of
// the control's frames, and when each reply leaves.
class WatchedSocket final : public platform::TcpSocket {
public:
    explicit WatchedSocket(std::unique_ptr<platform::QtTcpSocket> socket);

    platform::QtTcpSocket& Inner() { return *socket_; }

    long Frames = 0;
    long SequenceBreaks = 0;
    long Wraps = 0;
    long Replies = 0;
    double ShortestReplyGap = 1e9;

    void SetListener(platform::SocketListener* listener) override;
    void Close() override;
    void Connect(const std::string& host, std::int32_t port) override;
    void GetData(std::string& data) override;
    void AppendData(std::string& data) override;
    int State() const override;
    void SendData(const std::string& data) override;

private:
    std::unique_ptr<platform::QtTcpSocket> socket_;
    int last_ = -1;
    Clock::time_point lastReply_;
};

} // namespace soak
