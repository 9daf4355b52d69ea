// The server's messages after sign-on: each handler reads its fields and
// raises one event. A message with fewer fields than its handler reads, or
// with a number field that is no number, is dropped whole: no event.
#include "ZemTOCSock.h"

#include "Fields.h"

namespace toc {

namespace {

std::string Text(std::string_view view) { return std::string(view); }

// The text of an ERROR message, and the code reported with it; none when a
// field it needs is missing or not a number.
struct ServerError {
    std::int16_t Code;
    std::string Text;
};

std::optional<ServerError> DescribeError(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(2))
        return std::nullopt;
    const std::string_view code = fields[1];
    const auto number = AsInteger(code);
    if (!number)
        return std::nullopt;
    const bool hasArgument = fields.Has(3);
    const std::string_view argument = hasArgument ? fields[2] : std::string_view();

    if (code == "901" && hasArgument)
        return ServerError{*number, Text(argument) + " is not available"};
    if (code == "902" && hasArgument)
        return ServerError{*number, "Warning of " + Text(argument) + " is not currently available"};
    if (code == "903")
        return ServerError{*number, "A message has been dropped, you are exceeding the server speed limit"};
    if (code == "911")
        return ServerError{*number, "Error validating input"};
    if (code == "951") {
        const Fields chat(payload, 4);
        if (!chat.Has(4))
            return std::nullopt;
        const std::string_view reason = chat[3];
        const char* why = reason == "24" ? "': Chat Full"
                        : reason == "48" ? "': Rated"
                        : reason == "74" ? "': Ejected"
                                         : "': Unknown error";
        return ServerError{*number, "Could not join chat '" + Text(chat[2]) + why};
    }
    if (code == "980")
        return ServerError{*number, "Invalid account or password"};
    if (code == "983")
        return ServerError{*number, "You are attempting to sign on again too soon"};
    if (code == "989" && hasArgument) {
        if (argument == "7")
            return ServerError{*number, "The screenname or password you entered is not valid"};
        if (argument == "17")
            return ServerError{*number, "Sign on Blocked"};
        const auto subCode = AsInteger(argument);
        if (!subCode)
            return std::nullopt;
        return ServerError{*subCode, "Unknown error code 989, sub error: " + Text(argument)};
    }
    if (code == "901" || code == "902" || code == "989")
        return std::nullopt;
    return ServerError{*number, "Error code: " + Text(code)};
}

} // namespace

void ZemTOCSock::OnError(std::string_view payload)
{
    auto error = DescribeError(payload);
    if (!error)
        return;
    m_ServerErrorOnConnection = true;
    Events().Error(error->Code, error->Text);
}

void ZemTOCSock::OnImInEnc2(std::string_view payload)
{
    const Fields fields(payload, 10);
    if (!fields.Has(10))
        return;
    std::string strUserName = Text(fields[1]);
    std::string strMessage = Text(fields[9]);
    bool blnAutoResponse = TrueUnlessF(fields[2]);
    std::string strUserClass = Text(fields[5]);
    Events().InstantMessage(strUserName, strMessage, blnAutoResponse, strUserClass);
}

void ZemTOCSock::OnUpdateBuddy2(std::string_view payload)
{
    const Fields fields(payload, 8);
    if (!fields.Has(7))
        return;
    const auto warning = AsInteger(fields[3]);
    const auto onlineTime = AsLong(fields[4]);
    const auto idleTime = AsLong(fields[5]);
    if (!warning || !onlineTime || !idleTime)
        return;
    Events().BuddyUpdate(fields[1], TrueUnlessF(fields[2]), *warning, *onlineTime, *idleTime, fields[6]);
}

void ZemTOCSock::OnBuddyCaps2(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(3))
        return;
    Events().BuddyCapabilities(fields[1], fields[2]);
}

void ZemTOCSock::OnBart2(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(3))
        return;
    Events().BuddyBart(fields[1], fields[2]);
}

void ZemTOCSock::OnGotoUrl(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(3))
        return;
    std::string strURL = Text(fields[2]);
    Events().UserProfile(strURL);
}

void ZemTOCSock::OnEviled(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(3))
        return;
    const auto level = AsInteger(fields[1]);
    if (!level)
        return;
    std::string intWarningLevel = std::to_string(*level);
    std::string strFromUser = Text(fields[2]);
    Events().Warned(intWarningLevel, strFromUser);
}

void ZemTOCSock::OnClientEvent2(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(3))
        return;
    const auto status = AsInteger(fields[2]);
    if (!status)
        return;
    std::string strUserName = Text(fields[1]);
    std::int16_t intTypingStatus = *status;
    Events().TypingStatus(strUserName, intTypingStatus);
}

void ZemTOCSock::OnAdminNickStatus(std::string_view)
{
    Events().ScreennameFormat(m_FormattedName);
}

void ZemTOCSock::OnAdminPasswdStatus(std::string_view)
{
    Events().PasswordChanged();
}

void ZemTOCSock::OnRvousPropose(std::string_view payload)
{
    const Fields fields(payload, 0);
    if (!fields.Has(9))
        return;
    const auto port = AsLong(fields[8]);
    if (!port)
        return;
    std::string strUserName = Text(fields[1]);
    std::string strUUID = Text(fields[2]);
    std::string strCookie = Text(fields[3]);
    std::string strRendevousIP = Text(fields[5]);
    std::string strProposerIP = Text(fields[6]);
    std::string strVerifiedIP = Text(fields[7]);
    std::int32_t lngPort = *port;
    Events().RendevousRequest(strUserName, strUUID, strCookie, strRendevousIP, strProposerIP, strVerifiedIP, lngPort);
}

void ZemTOCSock::OnChatJoin(std::string_view payload)
{
    const Fields fields(payload, 3);
    if (!fields.Has(3))
        return;
    const auto id = AsLong(fields[1]);
    if (!id)
        return;
    RegisterChat(*id, fields[2]);
    LastChatID = *id;
    std::string strChatName = Text(fields[2]);
    std::int32_t lngChatID = *id;
    Events().JoinedChat(strChatName, lngChatID);
}

void ZemTOCSock::OnChatUpdateBuddy(std::string_view payload)
{
    const Fields fields(payload, 0);
    if (!fields.Has(3))
        return;
    const auto id = AsLong(fields[1]);
    if (!id)
        return;
    if (fields[2] == "T") {
        for (std::size_t k = 3; k < fields.size(); ++k)
            Events().ChatUserUpdate(fields[k], true, *id);
    } else if (fields.Has(4)) {
        Events().ChatUserUpdate(fields[3], false, *id);
    }
}

void ZemTOCSock::OnChatInEnc(std::string_view payload)
{
    const Fields fields(payload, 7);
    if (!fields.Has(7))
        return;
    const auto id = AsLong(fields[1]);
    if (!id)
        return;
    std::int32_t lngChatID = *id;
    std::string strUserName = Text(fields[2]);
    std::string strMessage = Text(fields[6]);
    Events().ChatMessage(lngChatID, strUserName, strMessage);
}

void ZemTOCSock::OnChatLeft(std::string_view payload)
{
    const Fields fields(payload, 2);
    if (!fields.Has(2))
        return;
    const auto id = AsLong(fields[1]);
    if (!id)
        return;
    RemoveChat(*id);
    std::int32_t lngChatID = *id;
    Events().LeftChat(lngChatID);
}

void ZemTOCSock::OnChatInvite(std::string_view payload)
{
    const Fields fields(payload, 5);
    if (!fields.Has(5))
        return;
    const auto id = AsLong(fields[2]);
    if (!id)
        return;
    std::string strChatName = Text(fields[1]);
    std::int32_t lngChatID = *id;
    std::string strFromUser = Text(fields[3]);
    std::string strInviteMessage = Text(fields[4]);
    Events().ChatInvite(strChatName, lngChatID, strFromUser, strInviteMessage);
}

void ZemTOCSock::OnInserted2(std::string_view payload)
{
    const Fields type(payload, 3);
    if (!type.Has(2))
        return;
    const std::string_view kind = type[1];
    if (kind == "b") {
        const Fields fields(payload, 5);
        if (!fields.Has(5))
            return;
        std::string strGroup = Text(fields[4]);
        std::string strBuddy = Text(fields[3]);
        std::string strAlias = Text(fields[2]);
        Events().BuddyAdded(strGroup, strBuddy, strAlias);
        return;
    }
    if (!type.Has(3))
        return;
    std::string name = Text(type[2]);
    if (kind == "g")
        Events().GroupAdded(name);
    else if (kind == "p")
        Events().PrivateBuddyAdded(name);
    else if (kind == "d")
        Events().BuddyBlocked(name);
}

void ZemTOCSock::OnUpdated2(std::string_view) {}

void ZemTOCSock::OnDeleted2(std::string_view payload)
{
    const Fields type(payload, 3);
    if (!type.Has(2))
        return;
    const std::string_view kind = type[1];
    if (kind == "b" || kind == "p") {
        const Fields fields(payload, 4);
        if (kind == "b") {
            if (!fields.Has(4))
                return;
            std::string strGroup = Text(fields[3]);
            std::string strBuddy = Text(fields[2]);
            Events().BuddyRemoved(strGroup, strBuddy);
        } else {
            if (!fields.Has(3))
                return;
            std::string strBuddy = Text(fields[2]);
            Events().PrivateBuddyRemoved(strBuddy);
        }
        return;
    }
    if (!type.Has(3))
        return;
    std::string name = Text(type[2]);
    if (kind == "g")
        Events().GroupRemoved(name);
    else if (kind == "d")
        Events().BuddyUnblocked(name);
}

} // namespace toc
