#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "toc/ZemTOCSockImpl.h"

namespace toc {

// Read access to the control's private state, for tests only: its insides,
// as the library's internal header declares them.
class ZemTOCSockTestPeer {
public:
    static const std::string& ScreenName(const ZemTOCSock& c) { return c.m_Impl->m_ScreenName; }
    static const std::string& RoastedPassword(const ZemTOCSock& c) { return c.m_Impl->m_RoastedPassword; }
    static const std::string& AuthServer(const ZemTOCSock& c) { return c.m_Impl->m_AuthServer; }
    static const std::string& TOCServer(const ZemTOCSock& c) { return c.m_Impl->m_TOCServer; }
    static std::int32_t Port(const ZemTOCSock& c) { return c.m_Impl->m_Port; }
    static const std::string& FormattedName(const ZemTOCSock& c) { return c.m_Impl->m_FormattedName; }
    static const std::array<ChatRoom, 3>& Chats(const ZemTOCSock& c) { return c.m_Impl->Chats.Rooms(); }
    // Between arrivals: the start of a frame that has not fully arrived.
    static const std::string& ReceiveBuffer(const ZemTOCSock& c) { return c.m_Impl->m_ReceiveBuffer; }
    static const std::string& PendingConfig(const ZemTOCSock& c) { return c.m_Impl->m_PendingConfig; }
    // The receive side's other working buffers. There are none any more: the
    // socket appends each arrival to ReceiveBuffer, the one buffer, and
    // frames are cut from it in place. Both stay empty, so a sum of the
    // buffers' capacities still counts all the receive side keeps.
    static const std::string& Incoming(const ZemTOCSock&) { return NoBuffer(); }
    static const std::string& Arrival(const ZemTOCSock&) { return NoBuffer(); }
    static std::int32_t Sequence(const ZemTOCSock& c) { return c.m_Impl->m_Sequence; }
    static void SetSequence(ZemTOCSock& c, std::int32_t sequence) { c.m_Impl->m_Sequence = sequence; }
    static void ProcessPacket(ZemTOCSock& c, std::string_view frame) { c.m_Impl->ProcessPacket(frame); }
    // The receive core fed bytes directly, as no socket would: the bytes the
    // whole frames at their front took.
    static std::size_t Receive(ZemTOCSock& c, std::string_view bytes) { return c.m_Impl->Receive(bytes); }

private:
    static const std::string& NoBuffer()
    {
        static const std::string none;
        return none;
    }
};

} // namespace toc
