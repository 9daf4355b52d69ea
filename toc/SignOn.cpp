// Sign-on: the answer to the server's sign-on frame (the client's sign-on
// frame and the toc2_login line), then SIGN_ON, NICK and the CONFIG2
// configuration, whose "done:" line raises LoggedIn and is answered with
// toc_init_done.
#include "ZemTOCSockImpl.h"

#include "Encoding.h"
#include "Flap.h"
#include "ServerMessages.h"

namespace toc {

namespace {

// The payload of the client's sign-on frame before the screen name: FLAP
// version 1 (32 bits), then the type of TLV 1, the screen name, whose
// 16-bit length follows.
constexpr std::string_view kSignOnFrameStart("\0\0\0\1\0\1", 6);

// A configuration is a buddy list and a few settings; a server that sends
// more than this without ending it is not sending a configuration, and what
// it sent is not kept.
constexpr std::size_t kMaxPendingConfig = 1 << 20;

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

void ZemTOCSock::Impl::SendSignOn()
{
    std::string signOn(kSignOnFrameStart);
    signOn += WordToBytes(static_cast<std::int32_t>(m_ScreenName.size()));
    signOn += m_ScreenName;
    Send(flap::Channel::SignOn, signOn);

    std::string line = SignOnLine(m_AuthServer, m_Port, m_ScreenName, m_RoastedPassword);
    SendCommand(line);
}

void ZemTOCSock::Impl::Raise(const server::SignOn&) {}

void ZemTOCSock::Impl::Raise(const server::Nick& message)
{
    m_FormattedName = message.FormattedName;
    Events().ScreennameFormat(m_FormattedName);
}

void ZemTOCSock::Impl::Raise(const server::Config2& message)
{
    // A configuration may come in several CONFIG2 messages; it is complete
    // with the one that brings its "done:" line. The search starts a little
    // before the new part, so a "done:" line is found even when the server
    // broke it across two messages.
    if (m_PendingConfig.size() + message.Text.size() > kMaxPendingConfig)
        m_PendingConfig.clear();
    const std::size_t searchFrom = m_PendingConfig.size() > 5 ? m_PendingConfig.size() - 5 : 0;
    m_PendingConfig += message.Text;
    if (FindDoneLine(m_PendingConfig, searchFrom) == std::string::npos)
        return;
    std::string text;
    text.swap(m_PendingConfig);
    ReadConfiguration(text);
    Send(flap::Channel::Data, "toc_init_done");
}

void ZemTOCSock::Impl::ReadConfiguration(std::string_view text)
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
