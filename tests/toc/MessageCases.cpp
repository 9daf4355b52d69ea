// The server message payloads of the decoder and control tests, with what
// each must make of them.
#include "MessageCases.h"

#include <string>

namespace testing_support {

// Payloads for SIGN_ON and CONFIG2. A missing field decodes to an empty string and is not dropped:
// "SIGN_ON" gives SignOn{""}, and both "CONFIG2" and "CONFIG2:" give Config2{""}. Every case
// leaves Events unset, so only the decoder runner reads this group. The printed form shows line
// feeds in the configuration as \x0A.
std::vector<MessageCase> SignOnAndConfigurationCases()
{
    // Each brace holds, in MessageCase's field order, the payload, the printed decoded message or
    // nullopt, and the raised events or nullopt.
    return {
        {"SIGN_ON:TOC2.0", R"(SignOn{"TOC2.0"})", std::nullopt},
        {"SIGN_ON", R"(SignOn{""})", std::nullopt},
        {"CONFIG2:g:Buddies\nb:testbob\ndone:\n", R"(Config2{"g:Buddies\x0Ab:testbob\x0Adone:\x0A"})", std::nullopt},
        {"CONFIG2:", R"(Config2{""})", std::nullopt},
        {"CONFIG2", R"(Config2{""})", std::nullopt},
    };
}

// ERROR payloads. The code is the second part, and the text depends on it. 901 and 902 take
// everything after the code as the name, colons included. 903 and 911 ignore any trailing field.
// 951 splits off the room, and the reason is the rest, with 24, 48 and 74 each mapped to its own
// text. 989 knows sub-codes 7 and 17; any other sub-code replaces the code, so "ERROR:989:5"
// raises Error(5, ...). Unlisted codes give "Error code: " followed by the code exactly as
// written.
std::vector<MessageCase> ErrorCases()
{
    // Cases with "none" and an empty Raises must both decode to no message and raise nothing. The
    // table also asks for "ERROR: -7 " to be read as -7 while its text keeps the blanks, but
    // "ERROR:90 1:x" is dropped. Likewise "989:07" becomes code 7 while the text keeps "07".
    return {
        {"ERROR:901:Test Bob", R"(Error{901, "Test Bob is not available"})",
         Raises{R"(Error(901, "Test Bob is not available"))"}},
        {"ERROR:901:a:b", std::nullopt, Raises{R"(Error(901, "a:b is not available"))"}},
        {"ERROR:901:", std::nullopt, Raises{R"(Error(901, " is not available"))"}},
        {"ERROR:902:Test Bob", std::nullopt, Raises{R"(Error(902, "Warning of Test Bob is not currently available"))"}},
        {"ERROR:903", R"(Error{903, "A message has been dropped, you are exceeding the server speed limit"})",
         Raises{R"(Error(903, "A message has been dropped, you are exceeding the server speed limit"))"}},
        {"ERROR:903:testbob", std::nullopt,
         Raises{R"(Error(903, "A message has been dropped, you are exceeding the server speed limit"))"}},
        {"ERROR:911", std::nullopt, Raises{R"(Error(911, "Error validating input"))"}},
        {"ERROR:951:Lobby:24", R"(Error{951, "Could not join chat 'Lobby': Chat Full"})",
         Raises{R"(Error(951, "Could not join chat 'Lobby': Chat Full"))"}},
        {"ERROR:951:Lobby:48", R"(Error{951, "Could not join chat 'Lobby': Rated"})",
         Raises{R"(Error(951, "Could not join chat 'Lobby': Rated"))"}},
        {"ERROR:951:Lobby:74", R"(Error{951, "Could not join chat 'Lobby': Ejected"})",
         Raises{R"(Error(951, "Could not join chat 'Lobby': Ejected"))"}},
        {"ERROR:951:Lobby:99", std::nullopt, Raises{R"(Error(951, "Could not join chat 'Lobby': Unknown error"))"}},
        {"ERROR:951:Lobby:", std::nullopt, Raises{R"(Error(951, "Could not join chat 'Lobby': Unknown error"))"}},
        // The reason keeps the rest of the message, so "24:x" is no known reason.
        {"ERROR:951:Lobby:24:x", R"(Error{951, "Could not join chat 'Lobby': Unknown error"})",
         Raises{R"(Error(951, "Could not join chat 'Lobby': Unknown error"))"}},
        {"ERROR:951:Room One:74", std::nullopt, Raises{R"(Error(951, "Could not join chat 'Room One': Ejected"))"}},
        {"ERROR:980", R"(Error{980, "Invalid account or password"})",
         Raises{R"(Error(980, "Invalid account or password"))"}},
        {"ERROR:983", R"(Error{983, "You are attempting to sign on again too soon"})",
         Raises{R"(Error(983, "You are attempting to sign on again too soon"))"}},
        {"ERROR:989:7", R"(Error{989, "The screenname or password you entered is not valid"})",
         Raises{R"(Error(989, "The screenname or password you entered is not valid"))"}},
        {"ERROR:989:17", R"(Error{989, "Sign on Blocked"})", Raises{R"(Error(989, "Sign on Blocked"))"}},
        // Any other sub-code becomes the code itself.
        {"ERROR:989:5", R"(Error{5, "Unknown error code 989, sub error: 5"})",
         Raises{R"(Error(5, "Unknown error code 989, sub error: 5"))"}},
        {"ERROR:989:07", std::nullopt, Raises{R"(Error(7, "Unknown error code 989, sub error: 07"))"}},
        {"ERROR:913:internal server error", std::nullopt, Raises{R"(Error(913, "Error code: 913"))"}},
        {"ERROR:999", std::nullopt, Raises{R"(Error(999, "Error code: 999"))"}},
        {"ERROR:0", std::nullopt, Raises{R"(Error(0, "Error code: 0"))"}},
        // The code is compared as text: a code written with a leading zero is no listed code.
        {"ERROR:0980", R"(Error{980, "Error code: 0980"})", Raises{R"(Error(980, "Error code: 0980"))"}},
        // Dropped: no code, a code that is no Integer, a listed code without the field it needs.
        {"ERROR", "none", Raises{}},
        {"ERROR:", "none", Raises{}},
        {"ERROR:abc", "none", Raises{}},
        {"ERROR:90 1:x", "none", Raises{}},
        {"ERROR:40000", "none", Raises{}},
        {"ERROR:901", "none", Raises{}},
        {"ERROR:902", "none", Raises{}},
        {"ERROR:951:Lobby", "none", Raises{}},
        {"ERROR:989", "none", Raises{}},
        {"ERROR:989:x", "none", Raises{}},
        {"ERROR:989:70000", "none", Raises{}},
        {"ERROR:902:a:b", R"(Error{902, "Warning of a:b is not currently available"})", std::nullopt},
        {"ERROR:911:x", R"(Error{911, "Error validating input"})", std::nullopt},
        {"ERROR: -7 ", R"(Error{-7, "Error code:  -7 "})", std::nullopt},
    };
}

// IM_IN_ENC2 payloads. The parts are the word, the sender, the away flag, three more, the status,
// three more, and then the message. The message is everything after the ninth colon, so colons,
// line feeds and UTF-8 in it pass through unchanged. The decoded form orders its fields as sender,
// flag, status, text. The event orders them as sender, text, flag, status.
std::vector<MessageCase> InstantMessageCases()
{
    // With nine parts and no ninth colon the message is dropped. A trailing ninth colon gives an
    // empty text instead.
    return {
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en:Hello <B>Bob</B>: a:b", std::nullopt,
         Raises{R"(InstantMessage("Test Alice", "Hello <B>Bob</B>: a:b", false, " U "))"}},
        {"IM_IN_ENC2:Test Bob:T:F:T: UU:F:L:en:I am away", std::nullopt,
         Raises{R"(InstantMessage("Test Bob", "I am away", true, " UU"))"}},
        // Only exactly "F" is false.
        {"IM_IN_ENC2:Test Bob::F:T: O :F:L:en:hi", std::nullopt,
         Raises{R"(InstantMessage("Test Bob", "hi", true, " O "))"}},
        {"IM_IN_ENC2:Test Bob:f:F:T: O :F:L:en:hi", R"(ImInEnc2{"Test Bob", true, " O ", "hi"})",
         Raises{R"(InstantMessage("Test Bob", "hi", true, " O "))"}},
        {"IM_IN_ENC2:Test Bob:FF:F:T: O :F:L:en:hi", std::nullopt,
         Raises{R"(InstantMessage("Test Bob", "hi", true, " O "))"}},
        {"IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:", std::nullopt,
         Raises{R"(InstantMessage("Test Bob", "", false, " U "))"}},
        // Line feeds and UTF-8 pass through raw.
        {"IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:line one\nline \xC3\xA9:::", std::nullopt,
         Raises{R"(InstantMessage("Test Bob", "line one\x0Aline \xC3\xA9:::", false, " U "))"}},
        // Dropped: too few fields.
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en", "none", Raises{}},
        {"IM_IN_ENC2:Test Alice", std::nullopt, Raises{}},
        {"IM_IN_ENC2", "none", Raises{}},
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en:Hello: a:b", R"(ImInEnc2{"Test Alice", false, " U ", "Hello: a:b"})",
         std::nullopt},
        {"IM_IN_ENC2:Test Bob::F:T: O :F:L:en:", R"(ImInEnc2{"Test Bob", true, " O ", ""})", std::nullopt},
    };
}

// UPDATE_BUDDY2 payloads: name, online flag, three numbers, then the status as the seventh part;
// anything after the seventh part is ignored. Only "F" reads as offline, so "X" is online. The
// first number is accepted up to 32767 and 32768 is dropped. The second spans -2147483648 to
// 2147483647, and 2147483648 is dropped. "+7" reads as 7, while an empty number or one with an
// inner blank drops the message.
std::vector<MessageCase> BuddyStatusCases()
{
    // BUDDY_CAPS2 and BART2 keep everything after the name as one field, colons included, and it
    // may be empty. With no colon after the name there is no such field, and the message is
    // dropped.
    return {
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:0: U :", R"(UpdateBuddy2{"TestBob", true, 0, 1797089663, 0, " U "})",
         Raises{R"(BuddyUpdate("TestBob", true, 0, 1797089663, 0, " U "))"}},
        {"UPDATE_BUDDY2:testbob:F:0:0:0:   :", std::nullopt,
         Raises{R"(BuddyUpdate("testbob", false, 0, 0, 0, "   "))"}},
        {"UPDATE_BUDDY2:Test Bob:T:25:1797089663:10: UU", std::nullopt,
         Raises{R"(BuddyUpdate("Test Bob", true, 25, 1797089663, 10, " UU"))"}},
        // The eighth part and what follows it are not read.
        {"UPDATE_BUDDY2:Test Bob:X:-3:2147483647:+7: O :x:y", std::nullopt,
         Raises{R"(BuddyUpdate("Test Bob", true, -3, 2147483647, 7, " O "))"}},
        {"UPDATE_BUDDY2:Test Bob:T:32767:-2147483648:0:", std::nullopt,
         Raises{R"(BuddyUpdate("Test Bob", true, 32767, -2147483648, 0, ""))"}},
        // Dropped: too few fields, numbers that are none or do not fit.
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:0", "none", Raises{}},
        {"UPDATE_BUDDY2:TestBob", std::nullopt, Raises{}},
        {"UPDATE_BUDDY2:TestBob:T:x:1797089663:0: U :", "none", Raises{}},
        {"UPDATE_BUDDY2:TestBob:T:32768:1797089663:0: U :", "none", Raises{}},
        {"UPDATE_BUDDY2:TestBob:T:0:2147483648:0: U :", "none", Raises{}},
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:: U :", "none", Raises{}},
        {"UPDATE_BUDDY2:TestBob:T:0:17970 89663:0: U :", std::nullopt, Raises{}},
        {"UPDATE_BUDDY2:Test Bob:F:-3:2147483647:+7: O :x:y",
         R"(UpdateBuddy2{"Test Bob", false, -3, 2147483647, 7, " O "})", std::nullopt},
        {"BUDDY_CAPS2:TestBob:748f2420-6287-11d1-8222-444553540000", std::nullopt,
         Raises{R"(BuddyCapabilities("TestBob", "748f2420-6287-11d1-8222-444553540000"))"}},
        {"BUDDY_CAPS2:Test Bob:a,b:c", R"(BuddyCaps2{"Test Bob", "a,b:c"})",
         Raises{R"(BuddyCapabilities("Test Bob", "a,b:c"))"}},
        {"BUDDY_CAPS2:TestBob:", R"(BuddyCaps2{"TestBob", ""})", Raises{R"(BuddyCapabilities("TestBob", ""))"}},
        {"BUDDY_CAPS2:TestBob", "none", Raises{}},
        {"BART2:Test Bob:0 2 xyz:1 5 abc", R"(Bart2{"Test Bob", "0 2 xyz:1 5 abc"})",
         Raises{R"(BuddyBart("Test Bob", "0 2 xyz:1 5 abc"))"}},
        {"BART2:TestBob:", std::nullopt, Raises{R"(BuddyBart("TestBob", ""))"}},
        {"BART2:TestBob", "none", Raises{}},
    };
}

// GOTO_URL skips its second part and keeps the rest as the address, so a port colon survives. A
// payload without a third part is dropped. EVILED parses its level as an integer and raises it
// written back in decimal, so "05" becomes "5". An empty or non-numeric level drops the message,
// and the name is the rest of the payload. CLIENT_EVENT2 reads the status as the rest of the
// payload, which is why "1:2" fails to parse.
std::vector<MessageCase> ProfileWarningTypingAndAdministrationCases()
{
    // NICK raises nothing itself but sets the name that later ADMIN_NICK_STATUS events report.
    // "Test Alice" here is the name the fixture's sign-on left behind. ADMIN_PASSWD_STATUS raises
    // PasswordChanged whatever its field holds. RVOUS_PROPOSE reads name, two identifiers, one
    // skipped part, three addresses and a port, ignoring later parts. A missing, non-numeric or
    // 2147483648 port drops it.
    return {
        {"GOTO_URL:profile:info?cookie=ab12&from=testalice&user=testbob", std::nullopt,
         Raises{R"(UserProfile("info?cookie=ab12&from=testalice&user=testbob"))"}},
        {"GOTO_URL::http://example.net:8080/a:b", R"(GotoUrl{"http://example.net:8080/a:b"})",
         Raises{R"(UserProfile("http://example.net:8080/a:b"))"}},
        {"GOTO_URL:profile", "none", Raises{}},
        {"EVILED:10:Test Bob", std::nullopt, Raises{R"(Warned("10", "Test Bob"))"}},
        {"EVILED:05:", R"(Eviled{5, ""})",
         Raises{R"(Warned("5", ""))"}}, // anonymous; the level written back in decimal
        {"EVILED:0:a:b", R"(Eviled{0, "a:b"})", Raises{R"(Warned("0", "a:b"))"}},
        {"EVILED:10", "none", Raises{}},
        {"EVILED:ten:Test Bob", "none", Raises{}},
        {"EVILED::Test Bob", "none", Raises{}},
        {"CLIENT_EVENT2:Test Bob:0", std::nullopt, Raises{R"(TypingStatus("Test Bob", 0))"}},
        {"CLIENT_EVENT2:Test Bob:2", R"(ClientEvent2{"Test Bob", 2})", Raises{R"(TypingStatus("Test Bob", 2))"}},
        {"CLIENT_EVENT2:Test Bob", "none", Raises{}},
        {"CLIENT_EVENT2:Test Bob:x", std::nullopt, Raises{}},
        {"CLIENT_EVENT2:Test Bob:1:2", "none", Raises{}}, // the status is the rest of the message
        // A NICK without its field leaves the formatted name as it was.
        {"NICK", "none", Raises{}},
        {"NICK:Test  Alice: the first", R"(Nick{"Test  Alice: the first"})", std::nullopt},
        {"NICK:", R"(Nick{""})", std::nullopt},
        // Status fields are never examined.
        {"ADMIN_NICK_STATUS:0", std::nullopt, Raises{R"(ScreennameFormat("Test Alice"))"}},
        {"ADMIN_NICK_STATUS:1:refused", "AdminNickStatus{}", Raises{R"(ScreennameFormat("Test Alice"))"}},
        {"ADMIN_NICK_STATUS", "AdminNickStatus{}", Raises{R"(ScreennameFormat("Test Alice"))"}},
        {"ADMIN_PASSWD_STATUS:0", std::nullopt, Raises{"PasswordChanged()"}},
        {"ADMIN_PASSWD_STATUS:1", std::nullopt, Raises{"PasswordChanged()"}},
        {"ADMIN_PASSWD_STATUS", "AdminPasswdStatus{}", Raises{"PasswordChanged()"}},
        {"RVOUS_PROPOSE:Test Bob:09461343-4C7F-11D1-8222-444553540000:AbCdEfGh:1:10.0.0.2:192.0.2.7:198.51.100.9:5190",
         std::nullopt,
         Raises{R"(RendevousRequest("Test Bob", "09461343-4C7F-11D1-8222-444553540000", "AbCdEfGh", "10.0.0.2", )"
                R"("192.0.2.7", "198.51.100.9", 5190))"}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:4443:10001:tlv",
         R"(RvousPropose{"Test Bob", "uuid", "cookie", "a", "b", "c", 4443})",
         Raises{R"(RendevousRequest("Test Bob", "uuid", "cookie", "a", "b", "c", 4443))"}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c", "none", Raises{}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:port", "none", Raises{}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:2147483648", "none", std::nullopt},
    };
}

// CHAT_JOIN takes an id and then the room as the rest, so colons stay in the name. An empty,
// non-numeric or 2147483648 id drops the message. In CHAT_UPDATE_BUDDY only exactly "T" means
// joined, so "t" reads as left; this is the reverse of IM_IN_ENC2, where only "F" is false. A
// joined update raises one event per name and may list none. A left update keeps only the first
// name and is dropped without one.
std::vector<MessageCase> ChatCases()
{
    // CHAT_IN_ENC reads an id, a sender, three skipped parts and then the message as the rest.
    // CHAT_LEFT takes everything after the first colon as the id, so "0:1" and an empty id are
    // dropped. CHAT_INVITE reads room, id and sender, and keeps the rest as the message.
    return {
        {"CHAT_JOIN:0:Room One", std::nullopt, Raises{R"(JoinedChat("Room One", 0))"}},
        {"CHAT_JOIN:1234:Room:With:Colons", R"(ChatJoin{1234, "Room:With:Colons"})",
         Raises{R"(JoinedChat("Room:With:Colons", 1234))"}},
        {"CHAT_JOIN:0", "none", Raises{}},
        {"CHAT_JOIN:x:Room One", "none", Raises{}},
        {"CHAT_JOIN::Room One", "none", Raises{}},
        {"CHAT_JOIN:2147483648:Room One", "none", Raises{}},
        {"CHAT_UPDATE_BUDDY:0:T:TestAlice", std::nullopt, Raises{R"(ChatUserUpdate("TestAlice", true, 0))"}},
        {"CHAT_UPDATE_BUDDY:0:T:TestAlice:Test Bob:carol",
         R"(ChatUpdateBuddy{0, true, ["TestAlice", "Test Bob", "carol"]})",
         Raises{R"(ChatUserUpdate("TestAlice", true, 0))", R"(ChatUserUpdate("Test Bob", true, 0))",
                R"(ChatUserUpdate("carol", true, 0))"}},
        {"CHAT_UPDATE_BUDDY:0:T", "ChatUpdateBuddy{0, true, []}", Raises{}},
        // A user gone: one event, for the first name only.
        {"CHAT_UPDATE_BUDDY:5:F:Test Bob:carol:dave", std::nullopt, Raises{R"(ChatUserUpdate("Test Bob", false, 5))"}},
        {"CHAT_UPDATE_BUDDY:5:t:carol", R"(ChatUpdateBuddy{5, false, ["carol"]})",
         Raises{R"(ChatUserUpdate("carol", false, 5))"}},
        {"CHAT_UPDATE_BUDDY:5:F", "none", Raises{}},
        {"CHAT_UPDATE_BUDDY:5", "none", Raises{}},
        {"CHAT_UPDATE_BUDDY:five:T:carol", "none", Raises{}},
        // Users who left: the first name only.
        {"CHAT_UPDATE_BUDDY:5:F:Test Bob:carol", R"(ChatUpdateBuddy{5, false, ["Test Bob"]})", std::nullopt},
        {"CHAT_IN_ENC:0:Test Bob:F:A:en:hello: <b>all</b>", R"(ChatInEnc{0, "Test Bob", "hello: <b>all</b>"})",
         Raises{R"(ChatMessage(0, "Test Bob", "hello: <b>all</b>"))"}},
        {"CHAT_IN_ENC:7:TestAlice:T:A:en:", std::nullopt, Raises{R"(ChatMessage(7, "TestAlice", ""))"}},
        {"CHAT_IN_ENC:0:Test Bob:F:A:en", "none", Raises{}},
        {"CHAT_IN_ENC:x:Test Bob:F:A:en:hello", "none", Raises{}},
        {"CHAT_LEFT:0", std::nullopt, Raises{"LeftChat(0)"}},
        {"CHAT_LEFT:1234", "ChatLeft{1234}", Raises{"LeftChat(1234)"}},
        {"CHAT_LEFT", "none", Raises{}},
        {"CHAT_LEFT:", "none", Raises{}},
        {"CHAT_LEFT:0:1", "none", Raises{}}, // the id is everything after the first colon
        {"CHAT_LEFT:x", std::nullopt, Raises{}},
        {"CHAT_INVITE:Room One:0:TestAlice:join us", std::nullopt,
         Raises{R"(ChatInvite("Room One", 0, "TestAlice", "join us"))"}},
        {"CHAT_INVITE:Room One:12:Test Bob:join: us now", R"(ChatInvite{"Room One", 12, "Test Bob", "join: us now"})",
         Raises{R"(ChatInvite("Room One", 12, "Test Bob", "join: us now"))"}},
        {"CHAT_INVITE:Room One:0:TestAlice", "none", Raises{}},
        {"CHAT_INVITE:Room One:x:TestAlice:join us", "none", Raises{}},
    };
}

// INSERTED2 requires a record type of exactly one lowercase letter among b, g, p and d; "B", "bb",
// "x" and an empty type are dropped. For b the parts are display name, screen name and then the
// group as the rest. The event therefore reorders them to group, screen name, display name. For g,
// p and d the name is the whole rest of the payload.
std::vector<MessageCase> BuddyListChangeCases()
{
    // DELETED2 b takes the screen name and then the group as the rest, and is dropped without a
    // group. For p only the third part is the name, so trailing parts are ignored. For d the name
    // is the rest, so "a:b" is kept whole. UPDATED2 decodes to an empty Updated2{} whatever
    // follows it and raises nothing.
    return {
        {"INSERTED2:b:Bob Smith:testbob:Buddies", std::nullopt,
         Raises{R"(BuddyAdded("Buddies", "testbob", "Bob Smith"))"}},
        {"INSERTED2:b::testbob:Work: Team", std::nullopt, Raises{R"(BuddyAdded("Work: Team", "testbob", ""))"}},
        {"INSERTED2:g:Friends", std::nullopt, Raises{R"(GroupAdded("Friends"))"}},
        {"INSERTED2:g:Old:New", R"(Inserted2{g, "Old:New", "", ""})", Raises{R"(GroupAdded("Old:New"))"}},
        {"INSERTED2:p:testbob", R"(Inserted2{p, "testbob", "", ""})", Raises{R"(PrivateBuddyAdded("testbob"))"}},
        {"INSERTED2:d:Spam Bot", R"(Inserted2{d, "Spam Bot", "", ""})", Raises{R"(BuddyBlocked("Spam Bot"))"}},
        {"INSERTED2:x:foo", "none", Raises{}},
        {"INSERTED2:B:a:b:c", std::nullopt, Raises{}},
        {"INSERTED2:bb:a:b:c", "none", Raises{}},
        {"INSERTED2::a", "none", Raises{}},
        {"INSERTED2:b:Bob Smith:testbob", "none", Raises{}},
        {"INSERTED2:g", "none", Raises{}},
        {"INSERTED2", "none", Raises{}},
        {"INSERTED2:b:Bob Smith:testbob:Work: Team", R"(Inserted2{b, "testbob", "Bob Smith", "Work: Team"})",
         std::nullopt},
        {"DELETED2:b:testbob:Buddies", std::nullopt, Raises{R"(BuddyRemoved("Buddies", "testbob"))"}},
        {"DELETED2:b:testbob:Work: Team", R"(Deleted2{b, "testbob", "Work: Team"})",
         Raises{R"(BuddyRemoved("Work: Team", "testbob"))"}},
        {"DELETED2:g:Friends", R"(Deleted2{g, "Friends", ""})", Raises{R"(GroupRemoved("Friends"))"}},
        {"DELETED2:p:testbob", std::nullopt, Raises{R"(PrivateBuddyRemoved("testbob"))"}},
        {"DELETED2:p:testbob:not read", R"(Deleted2{p, "testbob", ""})", Raises{R"(PrivateBuddyRemoved("testbob"))"}},
        {"DELETED2:d:a:b", R"(Deleted2{d, "a:b", ""})", Raises{R"(BuddyUnblocked("a:b"))"}},
        {"DELETED2:x:foo", "none", Raises{}},
        {"DELETED2:b:testbob", "none", Raises{}},
        {"DELETED2:p", "none", Raises{}},
        {"DELETED2", "none", Raises{}},
        {"UPDATED2:b:Bob Smith:testbob:Buddies", "Updated2{}", Raises{}},
        {"UPDATED2", "Updated2{}", Raises{}},
    };
}

// The command word before the first colon must match exactly and with its case. Because of this, a
// lowercase form, a longer word, a leading blank, IM_IN_ENC, an empty payload and raw bytes all
// raise nothing. Decoded is unset throughout, so only the control runner checks this group.
std::vector<MessageCase> UnknownCommandCases()
{
    // Each entry expects an empty event list, so the control must stay quiet for it.
    return {
        {"", std::nullopt, Raises{}},
        {":", std::nullopt, Raises{}},
        {"NEW_BUDDY_REPLY2:TestBob:added", std::nullopt, Raises{}},
        {"im_in_enc2:Test Bob:F:F:T: U :F:L:en:hi", std::nullopt, Raises{}}, // names are case-sensitive
        {"ERRORS:901:x", std::nullopt, Raises{}},
        {" ERROR:901:x", std::nullopt, Raises{}},
        {"IM_IN_ENC:Test Bob:F:hi", std::nullopt, Raises{}},
        {std::string("\xFF\0\x01", 3), std::nullopt, Raises{}},
    };
}

// All eight groups are concatenated in a fixed order, so a case's index in the result is stable
// for as long as the groups are unchanged.
std::vector<MessageCase> AllMessageCases()
{
    // The result starts empty and grows group by group, with no size reserved beforehand.
    std::vector<MessageCase> all;
    // The braced list of functions that share one signature deduces an initializer_list of
    // function pointers. Each group is therefore called exactly once per call here, building a
    // fresh vector each time.
    for (auto group :
         {SignOnAndConfigurationCases, ErrorCases, InstantMessageCases, BuddyStatusCases,
          ProfileWarningTypingAndAdministrationCases, ChatCases, BuddyListChangeCases, UnknownCommandCases}) {
        // group() returns a temporary vector that the range-for keeps alive for the whole loop.
        // Moving each case out of it is therefore allowed, and the moved-from shells are discarded
        // with it.
        for (auto& c : group())
            all.push_back(std::move(c));
    }
    // The cases come back in group order, and within each group in table order.
    return all;
}

} // namespace testing_support
