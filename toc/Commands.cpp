// The client commands: each composes one line and sends it on the data channel.
#include "ZemTOCSockImpl.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "Encoding.h"
#include "Flap.h"

namespace toc {

namespace {

// One TOC2 command line: the command word, then arguments separated by one
// blank. Every quoted argument is escaped here, exactly once, so no argument
// can leave its quotes whatever its treatment before. The line is built
// behind room for its FLAP header, so it is framed where it stands.
class CommandLine {
public:
    // `text` is the size of the arguments' text, if known: the line is then
    // built in one buffer, whatever its escaping adds.
    explicit CommandLine(std::string_view word, std::size_t text = 0)
    {
        line_.reserve(flap::kHeaderSize + word.size() + 2 * text + 64);
        line_.assign(flap::kHeaderSize, '\0');
        line_ += word;
    }

    CommandLine& Quoted(std::string_view text)
    {
        Separate();
        line_ += '"';
        AppendEscaped(line_, text);
        line_ += '"';
        return *this;
    }
    CommandLine& Bare(std::string_view text)
    {
        Separate();
        line_ += text;
        return *this;
    }
    std::string& Frame() { return line_; }

private:
    void Separate()
    {
        if (!first_)
            line_ += ' ';
        first_ = false;
    }

    std::string line_;
    bool first_ = true;
};

// What follows the password in toc2_login: the language, the client's
// name, and the sign-on code. Servers read neither the name nor the code,
// but both are part of the line this client has always sent.
constexpr std::string_view kSignOnRest =
    "English  \"ZemTocSock 0.1\" 160 US \"\" \"\" 3 0 30303 -kentucky -utf8 52918437";

CommandLine SendIMLine(std::string_view strUserName, std::string_view strMessage, bool AutoResponse)
{
    CommandLine line("toc_send_im ", strUserName.size() + strMessage.size());
    line.Quoted(NormalizeName(strUserName)).Quoted(strMessage);
    if (AutoResponse)
        line.Bare("auto");
    return line;
}

std::string TooLongMessage(std::string_view command, std::size_t payload)
{
    return std::string(command) + " line of " + std::to_string(payload) + " bytes with its NUL; servers take at most " +
           std::to_string(kMaxCommandPayload);
}

} // namespace

CommandTooLong::CommandTooLong(std::string_view command, std::size_t payload)
    : std::length_error(TooLongMessage(command, payload)), m_Payload(payload)
{
}

void ZemTOCSock::Impl::CheckCommandLength(const std::string& frame)
{
    const std::size_t payload = frame.size() - flap::kHeaderSize + 1;
    if (payload > kMaxCommandPayload) {
        const std::string_view line = std::string_view(frame).substr(flap::kHeaderSize);
        throw CommandTooLong(line.substr(0, line.find(' ')), payload);
    }
}

void ZemTOCSock::Impl::SendCommand(std::string& frame)
{
    // Checked before the connection is looked at: a line the server would
    // refuse is the caller's mistake whether or not it could go out now.
    CheckCommandLength(frame);
    SendFrame(flap::Channel::Data, frame);
}

std::string ZemTOCSock::Impl::SignOnLine(std::string_view authServer, std::int32_t port, std::string_view screenName,
                                         std::string_view roastedPassword)
{
    CommandLine line("toc2_login ", authServer.size() + screenName.size() + roastedPassword.size());
    line.Bare(authServer).Bare(std::to_string(port)).Bare(screenName).Bare(roastedPassword).Bare(kSignOnRest);
    return std::move(line.Frame());
}

void ZemTOCSock::JoinChat(const std::string& strRoomName, std::int16_t intExchange)
{
    m_Impl->SendCommand(
        CommandLine("toc_chat_join ").Quoted(std::to_string(intExchange)).Quoted(TrimBlanks(strRoomName)).Frame());
}

void ZemTOCSock::LeaveChat(const std::string& strChatName, std::int32_t lngChatID)
{
    const auto id = m_Impl->Chats.IDFor(strChatName, lngChatID);
    if (!id)
        return;
    m_Impl->SendCommand(CommandLine("toc_chat_leave ").Quoted(std::to_string(*id)).Frame());
}

void ZemTOCSock::SendChat(const std::string& strChatName, const std::string& strMessage, std::int32_t lngChatID)
{
    const auto id = m_Impl->Chats.IDFor(strChatName, lngChatID);
    if (!id)
        return;
    m_Impl->SendCommand(CommandLine("toc_chat_send ").Quoted(std::to_string(*id)).Quoted(strMessage).Frame());
}

void ZemTOCSock::GetProfile(const std::string& strUserName)
{
    m_Impl->SendCommand(CommandLine("toc_get_info ").Quoted(NormalizeName(strUserName)).Frame());
}

void ZemTOCSock::SendIM(const std::string& strUserName, const std::string& strMessage, bool AutoResponse)
{
    CommandLine line = SendIMLine(strUserName, strMessage, AutoResponse);
    m_Impl->SendCommand(line.Frame());
}

std::size_t ZemTOCSock::SendIMPayloadSize(std::string_view strUserName, std::string_view strMessage, bool AutoResponse)
{
    return SendIMLine(strUserName, strMessage, AutoResponse).Frame().size() - flap::kHeaderSize + 1;
}

void ZemTOCSock::ChangePassword(const std::string& strOldPassword, const std::string& strNewPassword)
{
    m_Impl->SendCommand(CommandLine("toc_change_passwd ").Quoted(strOldPassword).Quoted(strNewPassword).Frame());
}

void ZemTOCSock::FormatUserName(const std::string& strFormatted)
{
    m_Impl->SendCommand(CommandLine("toc_format_nickname ").Quoted(strFormatted).Frame());
}

void ZemTOCSock::SetAwayMessage(const std::string& strAwayMessage)
{
    m_Impl->SendCommand(CommandLine("toc_set_away ").Quoted(strAwayMessage).Frame());
}

void ZemTOCSock::SetProfile(const std::string& strProfile)
{
    m_Impl->SendCommand(CommandLine("toc_set_info ").Quoted(strProfile).Frame());
}

void ZemTOCSock::GetStatus(const std::string& strUserName)
{
    m_Impl->SendCommand(CommandLine("toc_get_status ").Quoted(NormalizeName(strUserName)).Frame());
}

void ZemTOCSock::SetIdleTime(std::int32_t lngMinutes)
{
    const std::int64_t seconds = static_cast<std::int64_t>(lngMinutes) * 60;
    if (seconds > std::numeric_limits<std::int32_t>::max() || seconds < std::numeric_limits<std::int32_t>::min())
        throw std::overflow_error("SetIdleTime: " + std::to_string(lngMinutes) +
                                  " minutes overflow a 32-bit count of seconds");
    m_Impl->SendCommand(CommandLine("toc_set_idle ").Quoted(std::to_string(seconds)).Frame());
}

void ZemTOCSock::AcceptChatInvite(std::int32_t lngChatID)
{
    m_Impl->SendCommand(CommandLine("toc_chat_accept ").Quoted(std::to_string(lngChatID)).Frame());
}

void ZemTOCSock::InviteUsers(const std::string& strChatName, const std::string& strInviteMessage,
                             const std::string& strUsers, std::int32_t lngChatID)
{
    const auto id = m_Impl->Chats.IDFor(strChatName, lngChatID);
    if (!id)
        return;
    m_Impl->SendCommand(CommandLine("toc_chat_invite ")
                            .Quoted(std::to_string(*id))
                            .Quoted(strInviteMessage)
                            .Quoted(NormalizeName(strUsers))
                            .Frame());
}

void ZemTOCSock::WarnUser(const std::string& strUserName, bool blnAnonymous)
{
    m_Impl->SendCommand(
        CommandLine("toc_evil ").Quoted(NormalizeName(strUserName)).Quoted(blnAnonymous ? "anon" : "norm").Frame());
}

void ZemTOCSock::AddBuddy(const std::string& strGroup, const std::string& strBuddy)
{
    // One small buddy-list text: a group line and a buddy line. The quoting
    // applies to the whole text, so the names are escaped within it.
    std::string config = "g:" + strGroup + "\nb:" + strBuddy + "\n";
    m_Impl->SendCommand(CommandLine("toc2_new_buddies ").Quoted(config).Frame());
}

void ZemTOCSock::RemoveBuddy(const std::string& strGroup, const std::string& strBuddy)
{
    m_Impl->SendCommand(CommandLine("toc2_remove_buddy ").Quoted(strBuddy).Quoted(strGroup).Frame());
}

void ZemTOCSock::AddGroup(const std::string& strGroup)
{
    m_Impl->SendCommand(CommandLine("toc2_new_group ").Quoted(strGroup).Frame());
}

void ZemTOCSock::RemoveGroup(const std::string& strGroup)
{
    m_Impl->SendCommand(CommandLine("toc2_del_group ").Quoted(strGroup).Frame());
}

void ZemTOCSock::BlockUser(const std::string& strUserName)
{
    m_Impl->SendCommand(CommandLine("toc2_add_deny ").Quoted(NormalizeName(strUserName)).Frame());
}

void ZemTOCSock::UnblockUser(const std::string& strUserName)
{
    m_Impl->SendCommand(CommandLine("toc2_remove_deny ").Quoted(NormalizeName(strUserName)).Frame());
}

void ZemTOCSock::AddPrivateUser(const std::string& strUserName)
{
    m_Impl->SendCommand(CommandLine("toc2_add_permit ").Quoted(NormalizeName(strUserName)).Frame());
}

void ZemTOCSock::RemovePrivateUser(const std::string& strUserName)
{
    m_Impl->SendCommand(CommandLine("toc2_remove_permit ").Quoted(NormalizeName(strUserName)).Frame());
}

void ZemTOCSock::SetPrivacy(std::int16_t intMode)
{
    // TOC2 servers know the mode command only by its TOC2 name.
    m_Impl->SendCommand(CommandLine("toc2_set_pdmode ").Bare(std::to_string(intMode)).Frame());
}

void ZemTOCSock::SetCapability(const std::string& strCapUUID)
{
    m_Impl->SendCommand(CommandLine("toc_set_caps ").Quoted(strCapUUID).Frame());
}

} // namespace toc
