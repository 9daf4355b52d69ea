// The three chat positions: filled by the server's CHAT_JOIN, freed by its
// CHAT_LEFT and by Login and LogOff. Searches run from position 0 up.
// Room ids start at 0 on some servers, so a position is free by its InUse
// flag; a free position still reads as id 0 with an empty name.
#include "ZemTOCSock.h"

#include "RemoveHtml.h"

namespace toc {

void ZemTOCSock::FreeAllChats()
{
    for (ChatRoom& room : Chats)
        room = ChatRoom{};
}

void ZemTOCSock::RegisterChat(std::int32_t chatID, std::string_view roomName)
{
    for (ChatRoom& room : Chats) {
        if (!room.InUse) {
            room.ChatID = chatID;
            room.RoomName = roomName;
            room.InUse = true;
            return;
        }
    }
}

void ZemTOCSock::RemoveChat(std::int32_t chatID)
{
    for (ChatRoom& room : Chats) {
        if (room.InUse && room.ChatID == chatID) {
            room = ChatRoom{};
            return;
        }
    }
}

std::optional<std::int32_t> ZemTOCSock::FindChatID(std::string_view roomName) const
{
    for (const ChatRoom& room : Chats) {
        if (room.RoomName == roomName)
            return room.ChatID;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ZemTOCSock::ChatIDFor(std::string_view strChatName, std::int32_t lngChatID) const
{
    if (lngChatID != 0)
        return lngChatID;
    return FindChatID(strChatName);
}

std::string ZemTOCSock::GetChatName(std::int32_t lngChatID) const
{
    // A room holding the id answers before a free position reads as id 0.
    for (const ChatRoom& room : Chats) {
        if (room.InUse && room.ChatID == lngChatID)
            return room.RoomName;
    }
    for (const ChatRoom& room : Chats) {
        if (room.ChatID == lngChatID)
            return room.RoomName;
    }
    return "[No Chat Name Found for ID]";
}

std::string ZemTOCSock::RemoveHtml(std::string_view strMessage) const
{
    return toc::RemoveHtml(strMessage);
}

} // namespace toc
