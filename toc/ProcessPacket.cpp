// The frame handler: what every received frame goes through, the sign-on
// exchange, and the table that routes each channel-2 message to its handler.
#include "ZemTOCSock.h"

#include "Encoding.h"
#include "Fields.h"

namespace toc {

namespace {

constexpr std::size_t kFlapHeaderSize = 6;

// A configuration is a buddy list and a few settings; a server that sends
// more than this without ending it is not sending a configuration, and what
// it sent is not kept.
constexpr std::size_t kMaxPendingConfig = 1 << 20;

// Sent as the client identification and the sign-on code of toc2_login.
// Servers read neither, but both are part of the line this client has always sent.
constexpr std::string_view kClientName = "ZemTocSock 0.1";
constexpr std::string_view kSignOnCode = "52918437";

} // namespace

// Compared in this order; the first equal command name wins.
const ZemTOCSock::MessageRoute ZemTOCSock::kMessageRoutes[] = {
    {"SIGN_ON", &ZemTOCSock::OnSignOn},
    {"NICK", &ZemTOCSock::OnNick},
    {"CONFIG2", &ZemTOCSock::OnConfig2},
    {"ERROR", &ZemTOCSock::OnError},
    {"UPDATE_BUDDY2", &ZemTOCSock::OnUpdateBuddy2},
    {"BUDDY_CAPS2", &ZemTOCSock::OnBuddyCaps2},
    {"BART2", &ZemTOCSock::OnBart2},
    {"CHAT_JOIN", &ZemTOCSock::OnChatJoin},
    {"CHAT_UPDATE_BUDDY", &ZemTOCSock::OnChatUpdateBuddy},
    {"CHAT_IN_ENC", &ZemTOCSock::OnChatInEnc},
    {"CHAT_LEFT", &ZemTOCSock::OnChatLeft},
    {"IM_IN_ENC2", &ZemTOCSock::OnImInEnc2},
    {"INSERTED2", &ZemTOCSock::OnInserted2},
    {"CHAT_INVITE", &ZemTOCSock::OnChatInvite},
    {"UPDATED2", &ZemTOCSock::OnUpdated2},
    {"DELETED2", &ZemTOCSock::OnDeleted2},
    {"GOTO_URL", &ZemTOCSock::OnGotoUrl},
    {"EVILED", &ZemTOCSock::OnEviled},
    {"ADMIN_NICK_STATUS", &ZemTOCSock::OnAdminNickStatus},
    {"ADMIN_PASSWD_STATUS", &ZemTOCSock::OnAdminPasswdStatus},
    {"RVOUS_PROPOSE", &ZemTOCSock::OnRvousPropose},
    {"CLIENT_EVENT2", &ZemTOCSock::OnClientEvent2},
};

void ZemTOCSock::ProcessPacket(std::string_view strPacket)
{
    Events().IncomingPacket(strPacket);
    if (strPacket.size() < kFlapHeaderSize)
        return;
    const std::string_view payload = strPacket.substr(kFlapHeaderSize);
    const unsigned char channel = static_cast<unsigned char>(strPacket[1]);
    switch (channel) {
    case 1:
        SendSignOn();
        break;
    case 2: {
        const std::string_view command = payload.substr(0, payload.find(':'));
        for (const MessageRoute& route : kMessageRoutes) {
            if (route.Command == command) {
                (this->*route.Handler)(payload);
                break;
            }
        }
        break;
    }
    case 3:
    case 4:
        break;
    case 5:
        SendPacket(5, {});
        break;
    default: {
        std::int16_t intErrorCode = 0;
        std::string strError = "Unknown Channel Detected: ";
        strError += static_cast<char>(channel);
        Events().Error(intErrorCode, strError);
        break;
    }
    }
}

void ZemTOCSock::SendSignOn()
{
    // FLAP version 1, then TLV 1: the screen name.
    std::string signOn("\0\0\0\1\0\1", 6);
    signOn += WordToBytes(static_cast<std::int32_t>(m_ScreenName.size()));
    signOn += m_ScreenName;
    SendPacket(1, std::move(signOn));

    std::string line = "toc2_login ";
    line += m_AuthServer;
    line += ' ';
    line += std::to_string(m_Port);
    line += ' ';
    line += m_ScreenName;
    line += ' ';
    line += m_RoastedPassword;
    line += " English  \"";
    line += kClientName;
    line += "\" 160 US \"\" \"\" 3 0 30303 -kentucky -utf8 ";
    line += kSignOnCode;
    SendPacket(2, std::move(line));
}

void ZemTOCSock::OnSignOn(std::string_view) {}

void ZemTOCSock::OnNick(std::string_view payload)
{
    const Fields fields(payload, 2);
    m_FormattedName = fields.Has(2) ? std::string(fields[1]) : std::string();
    Events().ScreennameFormat(m_FormattedName);
}

namespace {

// Where the "done:" line of a configuration starts in text, if it has one:
// "done:" at the start of a line and followed by a line feed.
std::size_t FindDoneLine(std::string_view text, std::size_t from)
{
    constexpr std::string_view kDone = "done:\n";
    for (std::size_t at = text.find(kDone, from); at != std::string_view::npos; at = text.find(kDone, at + 1)) {
        if (at == 0 || text[at - 1] == '\n')
            return at;
    }
    return std::string_view::npos;
}

} // namespace

void ZemTOCSock::OnConfig2(std::string_view payload)
{
    constexpr std::string_view kCommand = "CONFIG2:";
    const std::string_view body = payload.size() > kCommand.size() ? payload.substr(kCommand.size()) : "";
    // A configuration may come in several CONFIG2 messages; it is complete
    // with the one that brings its "done:" line. The search starts a little
    // before the new part, so a "done:" line is found even when the server
    // broke it across two messages.
    if (m_PendingConfig.size() + body.size() > kMaxPendingConfig)
        m_PendingConfig.clear();
    const std::size_t searchFrom = m_PendingConfig.size() > 5 ? m_PendingConfig.size() - 5 : 0;
    m_PendingConfig += body;
    if (FindDoneLine(m_PendingConfig, searchFrom) == std::string::npos)
        return;
    std::string text;
    text.swap(m_PendingConfig);
    ReadConfiguration(text);
    SendPacket(2, "toc_init_done");
}

void ZemTOCSock::ReadConfiguration(std::string_view text)
{
    StringList buddyList;
    StringList blockList;
    StringList privateList;
    StringList miscData;
    std::string preferences;
    std::int16_t privacyMode = 0;

    while (!text.empty()) {
        // A last line without its line feed is still a line.
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        if (line.starts_with("g:")) {
            buddyList.push_back("[group]" + std::string(line.substr(2)));
        } else if (line.starts_with("b:")) {
            // A buddy's note comes after five colons; it is kept behind one.
            std::string entry;
            std::string_view rest = line.substr(2);
            for (std::size_t at; (at = rest.find(":::::")) != std::string_view::npos;) {
                entry.append(rest.substr(0, at)) += ':';
                rest.remove_prefix(at + 5);
            }
            entry += rest;
            buddyList.push_back(std::move(entry));
        } else if (line.starts_with("d:")) {
            blockList.emplace_back(line.substr(2));
        } else if (line.starts_with("pref:")) {
            preferences = line.substr(5);
        } else if (line.starts_with("p:")) {
            privateList.emplace_back(line.substr(2));
        } else if (line.starts_with("m:")) {
            const char mode = line.size() > 2 ? line[2] : ' ';
            privacyMode = (mode >= '0' && mode <= '9') ? static_cast<std::int16_t>(mode - '0') : 0;
        } else if (line.starts_with("done:")) {
            m_LoggedInOnConnection = true;
            Events().LoggedIn(m_ScreenName, buddyList, blockList, privateList, miscData, preferences, privacyMode);
            return;
        } else {
            miscData.emplace_back(line);
        }
    }
}

} // namespace toc
