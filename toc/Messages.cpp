// What each server message after sign-on does, once toc/ServerMessages.cpp
// has decoded it: the event it raises, and for the chat messages the
// registry kept in step. An event that takes its arguments by reference gets
// the control's own copies, which the host may change.
#include "ZemTOCSockImpl.h"

#include <zemtocsock/RemoveHtml.h>
#include "ServerMessages.h"

namespace toc {

namespace {

// Makes an owned string from a view into the received payload.
std::string Text(std::string_view view)
{
    return std::string(view);
}

} // namespace

void ZemTOCSock::Impl::Raise(const server::Error& message)
{
    // The flag is set before the host's Error handler runs.
    m_ServerErrorOnConnection = true;
    std::int16_t intErrorCode = message.Code;
    std::string strError = message.Text;
    Events().Error(intErrorCode, strError);
}

void ZemTOCSock::Impl::Raise(const server::ImInEnc2& message)
{
    std::string strUserName = Text(message.Sender);
    std::string strMessage = Text(message.Text);
    bool blnAutoResponse = message.AutoResponse;
    std::string strUserClass = Text(message.UserClass);
    // The event takes the text before the flag and class, not in the order the decoder reads the
    // fields.
    Events().InstantMessage(strUserName, strMessage, blnAutoResponse, strUserClass);
}

void ZemTOCSock::Impl::Raise(const server::UpdateBuddy2& message)
{
    // The decoded fields are passed straight to the event, without the local variables the other
    // handlers build.
    Events().BuddyUpdate(message.Buddy, message.Online, message.WarningLevel, message.OnlineTime, message.IdleTime,
                         message.UserClass);
}

void ZemTOCSock::Impl::Raise(const server::BuddyCaps2& message)
{
    Events().BuddyCapabilities(message.User, message.Capabilities);
}

void ZemTOCSock::Impl::Raise(const server::Bart2& message)
{
    Events().BuddyBart(message.User, message.Bart);
}

void ZemTOCSock::Impl::Raise(const server::GotoUrl& message)
{
    std::string strURL = Text(message.Url);
    Events().UserProfile(strURL);
}

void ZemTOCSock::Impl::Raise(const server::Eviled& message)
{
    // The level goes to the host as text, written back in decimal.
    std::string intWarningLevel = std::to_string(message.WarningLevel);
    std::string strFromUser = Text(message.FromUser);
    Events().Warned(intWarningLevel, strFromUser);
}

void ZemTOCSock::Impl::Raise(const server::ClientEvent2& message)
{
    std::string strUserName = Text(message.User);
    std::int16_t intTypingStatus = message.TypingStatus;
    Events().TypingStatus(strUserName, intTypingStatus);
}

void ZemTOCSock::Impl::Raise(const server::AdminNickStatus&)
{
    // The message itself carries nothing; the event reports m_FormattedName as it stands when this
    // message is raised.
    Events().ScreennameFormat(m_FormattedName);
}

void ZemTOCSock::Impl::Raise(const server::AdminPasswdStatus&)
{
    Events().PasswordChanged();
}

void ZemTOCSock::Impl::Raise(const server::RvousPropose& message)
{
    std::string strUserName = Text(message.User);
    std::string strUUID = Text(message.UUID);
    std::string strCookie = Text(message.Cookie);
    std::string strRendevousIP = Text(message.RendezvousIP);
    std::string strProposerIP = Text(message.ProposerIP);
    std::string strVerifiedIP = Text(message.VerifiedIP);
    std::int32_t lngPort = message.Port;
    // The port is the only argument passed as a number; the user, identifiers and addresses go as
    // text.
    Events().RendevousRequest(strUserName, strUUID, strCookie, strRendevousIP, strProposerIP, strVerifiedIP, lngPort);
}

void ZemTOCSock::Impl::Raise(const server::ChatJoin& message)
{
    // The room is registered and LastChatID set before JoinedChat, so a handler that calls
    // GetChatName with this ID already finds the name.
    Chats.Register(message.ChatID, message.RoomName);
    m_Owner.LastChatID = message.ChatID;
    std::string strChatName = Text(message.RoomName);
    std::int32_t lngChatID = message.ChatID;
    Events().JoinedChat(strChatName, lngChatID);
}

void ZemTOCSock::Impl::Raise(const server::ChatUpdateBuddy& message)
{
    // One event per listed user, all with the message's Inside flag and chat ID; an entering
    // update with no users raises none.
    for (const std::string_view user : message.Users)
        Events().ChatUserUpdate(user, message.Inside, message.ChatID);
}

void ZemTOCSock::Impl::Raise(const server::ChatInEnc& message)
{
    std::int32_t lngChatID = message.ChatID;
    std::string strUserName = Text(message.Sender);
    std::string strMessage = Text(message.Text);
    Events().ChatMessage(lngChatID, strUserName, strMessage);
}

void ZemTOCSock::Impl::Raise(const server::ChatLeft& message)
{
    // The room leaves the registry before LeftChat, so GetChatName inside the handler already
    // gives the not-found text.
    Chats.Remove(message.ChatID);
    std::int32_t lngChatID = message.ChatID;
    Events().LeftChat(lngChatID);
}

void ZemTOCSock::Impl::Raise(const server::ChatInvite& message)
{
    std::string strChatName = Text(message.RoomName);
    std::int32_t lngChatID = message.ChatID;
    std::string strFromUser = Text(message.FromUser);
    std::string strInviteMessage = Text(message.Message);
    Events().ChatInvite(strChatName, lngChatID, strFromUser, strInviteMessage);
}

void ZemTOCSock::Impl::Raise(const server::Inserted2& message)
{
    std::string name = Text(message.Name);
    // Only a buddy record carries a group and alias; the other three kinds raise an event with the
    // name alone.
    switch (message.Record) {
    case server::ListRecord::Buddy: {
        std::string strGroup = Text(message.Group);
        std::string strAlias = Text(message.Alias);
        Events().BuddyAdded(strGroup, name, strAlias);
        break;
    }
    case server::ListRecord::Group:
        Events().GroupAdded(name);
        break;
    case server::ListRecord::Permit:
        Events().PrivateBuddyAdded(name);
        break;
    case server::ListRecord::Deny:
        Events().BuddyBlocked(name);
        break;
    }
}

// An Updated2 message is decoded and routed but raises no event.
void ZemTOCSock::Impl::Raise(const server::Updated2&) {}

void ZemTOCSock::Impl::Raise(const server::Deleted2& message)
{
    std::string name = Text(message.Name);
    // A removed buddy reports its group as well; permit and deny records map to the private-buddy
    // and unblock events.
    switch (message.Record) {
    case server::ListRecord::Buddy: {
        std::string strGroup = Text(message.Group);
        Events().BuddyRemoved(strGroup, name);
        break;
    }
    case server::ListRecord::Group:
        Events().GroupRemoved(name);
        break;
    case server::ListRecord::Permit:
        Events().PrivateBuddyRemoved(name);
        break;
    case server::ListRecord::Deny:
        Events().BuddyUnblocked(name);
        break;
    }
}

std::string ZemTOCSock::GetChatName(std::int32_t lngChatID) const
{
    const auto name = m_Impl->Chats.FindName(lngChatID);
    // An ID never registered, or removed when its chat was left, gives this fixed text rather than
    // an empty name.
    return name ? std::string(*name) : std::string("[No Chat Name Found for ID]");
}

std::string ZemTOCSock::RemoveHtml(std::string_view strMessage) const
{
    // Forwards to the free function and reads no state of the control.
    return toc::RemoveHtml(strMessage);
}

} // namespace toc
