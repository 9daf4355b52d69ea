#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toc {

// One position of the chat registry. A free position has ChatID 0 and an
// empty name; InUse tells a free position from a room whose id is 0, which
// servers that number rooms from 0 give the first room joined.
struct ChatRoom {
    std::int32_t ChatID = 0;
    std::string RoomName;
    bool InUse = false;
};

// The rooms the control is in, so that an id can be turned back into its
// room's name and a chat command can name its room instead of its id. Three
// positions, filled by the server's CHAT_JOIN and freed by its CHAT_LEFT and
// by Login and LogOff. Every search runs from position 0 up and stops at the
// first match; nothing keeps ids unique.
class ChatRegistry {
public:
    static constexpr std::size_t kPositions = 3;
    using Positions = std::array<ChatRoom, kPositions>;

    // Every position free.
    void FreeAll();
    // The room takes the first free position; with none free it is not kept.
    void Register(std::int32_t chatID, std::string_view roomName);
    // Frees the first position that holds the id, if any.
    void Remove(std::int32_t chatID);
    // The id of the first position whose name equals roomName exactly; free
    // positions take part (an empty name finds a free position's 0).
    std::optional<std::int32_t> FindID(std::string_view roomName) const;
    // The id a chat command names: chatID unless it is 0, else the id of the
    // room called roomName; none when no position has that name.
    std::optional<std::int32_t> IDFor(std::string_view roomName, std::int32_t chatID) const;
    // The name of the room with this id: a room in use answers before a free
    // position reads as id 0. None when no position has the id.
    std::optional<std::string_view> FindName(std::int32_t chatID) const;

    const Positions& Rooms() const { return rooms_; }
    Positions::const_iterator begin() const { return rooms_.begin(); }
    Positions::const_iterator end() const { return rooms_.end(); }

private:
    Positions rooms_{};
};

} // namespace toc
