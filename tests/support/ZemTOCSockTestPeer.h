#pragma once

#include <array>
#include <string>

#include "toc/ZemTOCSock.h"

namespace toc {

// Read access to the control's private state, for tests only.
class ZemTOCSockTestPeer {
public:
    static const std::string& ScreenName(const ZemTOCSock& c) { return c.m_ScreenName; }
    static const std::string& RoastedPassword(const ZemTOCSock& c) { return c.m_RoastedPassword; }
    static const std::string& AuthServer(const ZemTOCSock& c) { return c.m_AuthServer; }
    static const std::string& TOCServer(const ZemTOCSock& c) { return c.m_TOCServer; }
    static std::int32_t Port(const ZemTOCSock& c) { return c.m_Port; }
    static const std::string& FormattedName(const ZemTOCSock& c) { return c.m_FormattedName; }
    static const std::array<ChatRoom, 3>& Chats(const ZemTOCSock& c) { return c.Chats; }
    static const std::string& ReceiveBuffer(const ZemTOCSock& c) { return c.m_ReceiveBuffer; }
    static const std::string& PendingConfig(const ZemTOCSock& c) { return c.m_PendingConfig; }
    // The receive side's working buffers, kept from one arrival to the next.
    static const std::string& Incoming(const ZemTOCSock& c) { return c.m_Incoming; }
    static const std::string& Arrival(const ZemTOCSock& c) { return c.m_Arrival; }
    static std::int32_t Sequence(const ZemTOCSock& c) { return c.m_Sequence; }
    static void SetSequence(ZemTOCSock& c, std::int32_t sequence) { c.m_Sequence = sequence; }
    static void ProcessPacket(ZemTOCSock& c, std::string_view frame) { c.ProcessPacket(frame); }
};

} // namespace toc
