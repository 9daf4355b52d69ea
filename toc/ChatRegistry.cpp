// Room ids start at 0 on some servers, so a position is free by its InUse
// flag; a free position still reads as id 0 with an empty name, as it always
// has for GetChatName and the chat commands.
#include "ChatRegistry.h"

namespace toc {

void ChatRegistry::FreeAll()
{
    for (ChatRoom& room : rooms_)
        room = ChatRoom{};
}

void ChatRegistry::Register(std::int32_t chatID, std::string_view roomName)
{
    for (ChatRoom& room : rooms_) {
        if (!room.InUse) {
            room.ChatID = chatID;
            room.RoomName = roomName;
            room.InUse = true;
            return;
        }
    }
}

void ChatRegistry::Remove(std::int32_t chatID)
{
    for (ChatRoom& room : rooms_) {
        if (room.InUse && room.ChatID == chatID) {
            room = ChatRoom{};
            return;
        }
    }
}

std::optional<std::int32_t> ChatRegistry::FindID(std::string_view roomName) const
{
    for (const ChatRoom& room : rooms_) {
        if (room.RoomName == roomName)
            return room.ChatID;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ChatRegistry::IDFor(std::string_view roomName, std::int32_t chatID) const
{
    if (chatID != 0)
        return chatID;
    return FindID(roomName);
}

std::optional<std::string_view> ChatRegistry::FindName(std::int32_t chatID) const
{
    for (const ChatRoom& room : rooms_) {
        if (room.InUse && room.ChatID == chatID)
            return room.RoomName;
    }
    for (const ChatRoom& room : rooms_) {
        if (room.ChatID == chatID)
            return room.RoomName;
    }
    return std::nullopt;
}

} // namespace toc
