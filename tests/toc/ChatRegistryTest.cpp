// The chat registry: three positions kept by the server's CHAT_JOIN and
// CHAT_LEFT, read back through GetChatName and the chat commands, and
// forgotten by Login and LogOff.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ControlFixture.h"

using namespace testing_support;
using toc::ZemTOCSockTestPeer;

namespace {

constexpr const char* kNoName = "[No Chat Name Found for ID]";

struct RegistryFixture : ControlFixture {
    RegistryFixture() { SignOn(); }

    void Server(const std::string& line) { Sock->Arrive(ServerLine(line)); }

    // The three positions, lowest first, as `id "name"`.
    std::string Positions() const
    {
        std::string out;
        for (const auto& room : ZemTOCSockTestPeer::Chats(*Control))
            out += (out.empty() ? "" : " | ") + std::to_string(room.ChatID) + " " + RecordingEvents::Q(room.RoomName);
        return out;
    }
};

// One server line, the positions after it, LastChatID and the event raised.
struct Step {
    std::string Line;
    std::string Positions;
    std::int32_t LastChatID;
    std::string Event;
};

void Play(const std::vector<Step>& script)
{
    RegistryFixture f;
    for (const auto& s : script) {
        f.Server(s.Line);
        EXPECT_EQ(f.Positions(), s.Positions) << s.Line;
        EXPECT_EQ(f.Control->LastChatID, s.LastChatID) << s.Line;
        EXPECT_EQ(f.Events.Lines, std::vector<std::string>{s.Event}) << s.Line;
        f.Events.Lines.clear();
    }
    EXPECT_TRUE(f.Sock->Sent.empty());
}

TEST(ChatRegistry, JoinTakesTheLowestFreePositionAndLeaveFreesIt)
{
    Play({
        {"CHAT_JOIN:1:Room A", R"(1 "Room A" | 0 "" | 0 "")", 1, R"(JoinedChat("Room A", 1))"},
        {"CHAT_JOIN:2:Room B", R"(1 "Room A" | 2 "Room B" | 0 "")", 2, R"(JoinedChat("Room B", 2))"},
        {"CHAT_JOIN:3:Room:C", R"(1 "Room A" | 2 "Room B" | 3 "Room:C")", 3, R"(JoinedChat("Room:C", 3))"},
        {"CHAT_LEFT:2", R"(1 "Room A" | 0 "" | 3 "Room:C")", 3, "LeftChat(2)"},
        {"CHAT_JOIN:4:Room D", R"(1 "Room A" | 4 "Room D" | 3 "Room:C")", 4, R"(JoinedChat("Room D", 4))"},
        // A fourth room is not stored but still joined.
        {"CHAT_JOIN:5:Room E", R"(1 "Room A" | 4 "Room D" | 3 "Room:C")", 5, R"(JoinedChat("Room E", 5))"},
        // Leaving a room that is not registered changes nothing but is reported.
        {"CHAT_LEFT:9", R"(1 "Room A" | 4 "Room D" | 3 "Room:C")", 5, "LeftChat(9)"},
        {"CHAT_LEFT:1", R"(0 "" | 4 "Room D" | 3 "Room:C")", 5, "LeftChat(1)"},
    });
}

TEST(ChatRegistry, SameIdTwiceTakesTwoPositionsAndLeavesTheLowerFirst)
{
    Play({
        {"CHAT_JOIN:7:Lobby", R"(7 "Lobby" | 0 "" | 0 "")", 7, R"(JoinedChat("Lobby", 7))"},
        {"CHAT_JOIN:7:Lobby", R"(7 "Lobby" | 7 "Lobby" | 0 "")", 7, R"(JoinedChat("Lobby", 7))"},
        {"CHAT_LEFT:7", R"(0 "" | 7 "Lobby" | 0 "")", 7, "LeftChat(7)"},
        {"CHAT_JOIN:8:Room Two", R"(8 "Room Two" | 7 "Lobby" | 0 "")", 8, R"(JoinedChat("Room Two", 8))"},
        {"CHAT_LEFT:7", R"(8 "Room Two" | 0 "" | 0 "")", 8, "LeftChat(7)"},
    });
}

TEST(ChatRegistry, MalformedChatMessagesLeaveTheRegistryAlone)
{
    RegistryFixture f;
    f.Server("CHAT_JOIN:1:Room A");
    for (const char* line : {"CHAT_JOIN:x:Room B", "CHAT_JOIN:2", "CHAT_LEFT:1:2", "CHAT_LEFT:", "CHAT_LEFT"})
        f.Server(line);
    EXPECT_EQ(f.Positions(), R"(1 "Room A" | 0 "" | 0 "")");
    EXPECT_EQ(f.Control->LastChatID, 1);
}

TEST(ChatRegistry, GetChatNameAnswersFromTheFirstMatchingPosition)
{
    RegistryFixture f;
    EXPECT_EQ(f.Control->GetChatName(0), ""); // every position is free
    EXPECT_EQ(f.Control->GetChatName(1), kNoName);

    for (const char* line : {"CHAT_JOIN:11:Lobby", "CHAT_JOIN:12:Room Two", "CHAT_JOIN:11:Lobby Again", "CHAT_LEFT:12"})
        f.Server(line);
    const std::pair<std::int32_t, std::string> lookups[] = {
        {11, "Lobby"}, {12, kNoName}, {0, ""}, {-11, kNoName}, {1, kNoName},
    };
    for (const auto& [id, name] : lookups)
        EXPECT_EQ(f.Control->GetChatName(id), name) << id;

    // With every position taken no free position answers for 0.
    f.Server("CHAT_JOIN:14:Room:Four");
    EXPECT_EQ(f.Control->GetChatName(14), "Room:Four");
    EXPECT_EQ(f.Control->GetChatName(0), kNoName);
    f.Server("CHAT_JOIN:15:Room Five");
    EXPECT_EQ(f.Control->GetChatName(15), kNoName);
    EXPECT_EQ(f.Control->LastChatID, 15);
}

TEST(ChatRegistry, RoomZeroOfServersThatCountFromZeroIsFoundByName)
{
    RegistryFixture f;
    f.Server("CHAT_JOIN:0:Room One");
    EXPECT_EQ(f.Events.Lines, std::vector<std::string>{R"(JoinedChat("Room One", 0))"});
    EXPECT_EQ(f.Control->LastChatID, 0);
    EXPECT_EQ(f.Control->GetChatName(0), "Room One");

    f.Control->SendChat("Room One", "hi all", 0);
    f.Control->LeaveChat("Room One", 0);
    EXPECT_EQ(f.SentLines(), (std::vector<std::string>{R"(toc_chat_send "0" "hi all")", R"(toc_chat_leave "0")"}));

    f.Server("CHAT_LEFT:0");
    EXPECT_EQ(f.Positions(), R"(0 "" | 0 "" | 0 "")");
}

TEST(ChatRegistry, RoomZeroKeepsItsPositionWhenMoreRoomsAreJoined)
{
    Play({
        {"CHAT_JOIN:0:Room One", R"(0 "Room One" | 0 "" | 0 "")", 0, R"(JoinedChat("Room One", 0))"},
        {"CHAT_JOIN:1:Room Two", R"(0 "Room One" | 1 "Room Two" | 0 "")", 1, R"(JoinedChat("Room Two", 1))"},
        {"CHAT_LEFT:1", R"(0 "Room One" | 0 "" | 0 "")", 1, R"(LeftChat(1))"},
        {"CHAT_JOIN:2:Room Three", R"(0 "Room One" | 2 "Room Three" | 0 "")", 2, R"(JoinedChat("Room Three", 2))"},
        {"CHAT_LEFT:0", R"(0 "" | 2 "Room Three" | 0 "")", 2, R"(LeftChat(0))"},
    });

    RegistryFixture f;
    f.Server("CHAT_JOIN:7:Lobby");
    f.Server("CHAT_JOIN:0:Room One");
    f.Server("CHAT_LEFT:7");
    // Position 0 is free now, position 1 holds room 0: the room answers.
    EXPECT_EQ(f.Control->GetChatName(0), "Room One");
    f.Control->LeaveChat("Room One", 0);
    EXPECT_EQ(f.SentLines(), std::vector<std::string>{R"(toc_chat_leave "0")"});
}

TEST(ChatRegistry, LogOffAndLoginForgetEveryRoom)
{
    RegistryFixture f;
    f.Server("CHAT_JOIN:1:Room A");
    f.Server("CHAT_JOIN:2:Room B");

    // A broken connection keeps the rooms until the next Login or LogOff.
    f.Sock->Fail("Connection reset by peer");
    EXPECT_EQ(f.Positions(), R"(1 "Room A" | 2 "Room B" | 0 "")");
    EXPECT_EQ(f.Control->LastChatID, 2);

    // Login forgets the rooms but not the last id.
    f.Control->Login("Test Alice", "password", "toc.example.net", 5190);
    EXPECT_EQ(f.Positions(), R"(0 "" | 0 "" | 0 "")");
    EXPECT_EQ(f.Control->LastChatID, 2);
    EXPECT_EQ(f.Control->GetChatName(1), kNoName);

    f.SignOn();
    f.Server("CHAT_JOIN:3:Room C");
    f.Control->LogOff();
    EXPECT_EQ(f.Positions(), R"(0 "" | 0 "" | 0 "")");
    EXPECT_EQ(f.Control->LastChatID, 0);
}

// The registry as a type of its own, without a control.
TEST(ChatRegistryType, FindsByIdAndByNameFromTheLowestPosition)
{
    toc::ChatRegistry registry;
    EXPECT_EQ(registry.FindID(""), 0); // a free position: id 0, no name
    EXPECT_EQ(registry.FindName(0), "");
    EXPECT_FALSE(registry.FindName(7).has_value());
    EXPECT_FALSE(registry.FindID("Lobby").has_value());

    registry.Register(7, "Lobby");
    registry.Register(0, "Room One");
    registry.Remove(7);
    // Position 0 is free and reads as id 0; the room with id 0 answers.
    EXPECT_EQ(registry.FindName(0), "Room One");
    EXPECT_EQ(registry.FindID(""), 0);

    registry.Register(7, "Lobby");
    registry.Register(7, "Lobby Again");
    registry.Register(9, "Not Kept");
    EXPECT_EQ(registry.FindName(7), "Lobby");
    EXPECT_FALSE(registry.FindName(9).has_value());
    EXPECT_EQ(registry.FindID("Lobby Again"), 7);
    EXPECT_FALSE(registry.FindID("").has_value()); // no position is free

    // A chat command's id: its own unless 0, else its room's.
    EXPECT_EQ(registry.IDFor("Lobby", 12), 12);
    EXPECT_EQ(registry.IDFor("Room One", 0), 0);
    EXPECT_EQ(registry.IDFor("Lobby", 0), 7);
    EXPECT_FALSE(registry.IDFor("Nowhere", 0).has_value());

    registry.Remove(7);
    EXPECT_EQ(registry.FindName(7), "Lobby Again");
    registry.FreeAll();
    for (const auto& room : registry) {
        EXPECT_EQ(room.ChatID, 0);
        EXPECT_EQ(room.RoomName, "");
        EXPECT_FALSE(room.InUse);
    }
}

} // namespace
