// The decoders of the server messages. A message with fewer fields than its
// decoder reads, or with a number field that is no number or does not fit its
// width, is no message: the control drops it whole, without an event.
#include "ServerMessages.h"

#include "Fields.h"

namespace toc::server {

namespace {

// The fields of one payload, read by a layout. Every read returns a value,
// so a decoder reads all its fields in one expression; a field that is
// missing, or no number where a number is read, leaves the reader invalid,
// and Valid then gives no message.
class FieldReader {
public:
    FieldReader(std::string_view payload, std::size_t parts) : fields_(payload, parts) {}

    std::size_t Count() const { return fields_.size(); }
    std::string_view Text(std::size_t k)
    {
        if (k < fields_.size())
            return fields_[k];
        valid_ = false;
        return {};
    }
    // A field that a message may leave out.
    std::string_view TextOrEmpty(std::size_t k) const { return k < fields_.size() ? fields_[k] : std::string_view(); }
    bool Flag(std::size_t k) { return TrueUnlessF(Text(k)); }
    std::int16_t Integer(std::size_t k) { return Number(AsInteger(Text(k))); }
    std::int32_t Long(std::size_t k) { return Number(AsLong(Text(k))); }

    bool Ok() const { return valid_; }
    template <typename Message>
    std::optional<Message> Valid(Message message) const
    {
        if (!valid_)
            return std::nullopt;
        return message;
    }

private:
    template <typename T>
    T Number(std::optional<T> number)
    {
        if (!number)
            valid_ = false;
        return number.value_or(0);
    }

    Fields fields_;
    bool valid_ = true;
};

std::optional<ListRecord> ReadListRecord(std::string_view field)
{
    if (field.size() != 1)
        return std::nullopt;
    switch (field[0]) {
    case static_cast<char>(ListRecord::Buddy): return ListRecord::Buddy;
    case static_cast<char>(ListRecord::Group): return ListRecord::Group;
    case static_cast<char>(ListRecord::Permit): return ListRecord::Permit;
    case static_cast<char>(ListRecord::Deny): return ListRecord::Deny;
    default: return std::nullopt;
    }
}

// The record type of an INSERTED2 or DELETED2: the field at `at` alone, so
// the payload is cut once more than that.
std::optional<ListRecord> ReadListRecord(std::string_view payload, std::size_t at)
{
    const Fields fields(payload, at + 2);
    if (fields.size() <= at)
        return std::nullopt;
    return ReadListRecord(fields[at]);
}

// The texts of the codes whose text takes nothing from the message.
struct FixedErrorText {
    std::string_view Code;
    std::string_view Text;
};
constexpr FixedErrorText kFixedErrorTexts[] = {
    {"903", "A message has been dropped, you are exceeding the server speed limit"},
    {"911", "Error validating input"},
    {"980", "Invalid account or password"},
    {"983", "You are attempting to sign on again too soon"},
};

std::string Joined(std::string_view a, std::string_view b, std::string_view c = {})
{
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

} // namespace

std::optional<SignOn> SignOn::Decode(std::string_view payload)
{
    return SignOn{FieldReader(payload, kParts).TextOrEmpty(kVersion)};
}

std::optional<Nick> Nick::Decode(std::string_view payload)
{
    // A NICK without its field names no one: the stored formatted name is
    // kept rather than blanked.
    FieldReader r(payload, kParts);
    const std::string_view formattedName = r.Text(kFormattedName);
    if (!r.Ok())
        return std::nullopt;
    return Nick{formattedName};
}

std::optional<Config2> Config2::Decode(std::string_view payload)
{
    return Config2{FieldReader(payload, kParts).TextOrEmpty(kText)};
}

std::optional<Error> Error::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    // The code is compared as text: a code written with a leading zero is
    // no listed code, though it is the number reported.
    const std::string_view code = r.Text(kCode);
    const std::int16_t number = r.Integer(kCode);
    if (!r.Ok())
        return std::nullopt;
    const bool hasArgument = r.Count() > kArgument;
    const std::string_view argument = r.TextOrEmpty(kArgument);

    if (code == "901" && hasArgument)
        return Error{number, Joined(argument, " is not available")};
    if (code == "902" && hasArgument)
        return Error{number, Joined("Warning of ", argument, " is not currently available")};
    for (const FixedErrorText& fixed : kFixedErrorTexts) {
        if (code == fixed.Code)
            return Error{number, std::string(fixed.Text)};
    }
    if (code == "951") {
        FieldReader chat(payload, kChatParts);
        const std::string_view room = chat.Text(kRoom);
        const std::string_view reason = chat.Text(kReason);
        const std::string_view why = reason == "24" ? "': Chat Full"
                                   : reason == "48" ? "': Rated"
                                   : reason == "74" ? "': Ejected"
                                                    : "': Unknown error";
        return chat.Valid(Error{number, Joined("Could not join chat '", room, why)});
    }
    if (code == "989" && hasArgument) {
        if (argument == "7")
            return Error{number, "The screenname or password you entered is not valid"};
        if (argument == "17")
            return Error{number, "Sign on Blocked"};
        // Any other sub-code is reported as the code itself.
        const std::int16_t subCode = r.Integer(kArgument);
        return r.Valid(Error{subCode, Joined("Unknown error code 989, sub error: ", argument)});
    }
    // A listed code without the argument its text needs.
    if (code == "901" || code == "902" || code == "989")
        return std::nullopt;
    return Error{number, Joined("Error code: ", code)};
}

std::optional<UpdateBuddy2> UpdateBuddy2::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(UpdateBuddy2{r.Text(kBuddy), r.Flag(kOnline), r.Integer(kWarningLevel), r.Long(kOnlineTime),
                                r.Long(kIdleTime), r.Text(kUserClass)});
}

std::optional<BuddyCaps2> BuddyCaps2::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(BuddyCaps2{r.Text(kUser), r.Text(kCapabilities)});
}

std::optional<Bart2> Bart2::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(Bart2{r.Text(kUser), r.Text(kBart)});
}

std::optional<ChatJoin> ChatJoin::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(ChatJoin{r.Long(kChatID), r.Text(kRoomName)});
}

std::optional<ChatUpdateBuddy> ChatUpdateBuddy::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    ChatUpdateBuddy message{r.Long(kChatID), r.Text(kInside) == "T", {}};
    if (message.Inside) {
        for (std::size_t k = kFirstUser; k < r.Count(); ++k)
            message.Users.push_back(r.Text(k));
    } else {
        message.Users.push_back(r.Text(kFirstUser));
    }
    return r.Valid(std::move(message));
}

std::optional<ChatInEnc> ChatInEnc::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(ChatInEnc{r.Long(kChatID), r.Text(kSender), r.Text(kText)});
}

std::optional<ChatLeft> ChatLeft::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(ChatLeft{r.Long(kChatID)});
}

std::optional<ImInEnc2> ImInEnc2::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(ImInEnc2{r.Text(kSender), r.Flag(kAutoResponse), r.Text(kUserClass), r.Text(kText)});
}

std::optional<Inserted2> Inserted2::Decode(std::string_view payload)
{
    const auto record = ReadListRecord(payload, kRecord);
    if (!record)
        return std::nullopt;
    if (*record == ListRecord::Buddy) {
        FieldReader r(payload, kBuddyParts);
        return r.Valid(Inserted2{*record, r.Text(kBuddy), r.Text(kAlias), r.Text(kGroup)});
    }
    FieldReader r(payload, kNameParts);
    return r.Valid(Inserted2{*record, r.Text(kName), {}, {}});
}

std::optional<ChatInvite> ChatInvite::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(ChatInvite{r.Text(kRoomName), r.Long(kChatID), r.Text(kFromUser), r.Text(kMessage)});
}

std::optional<Updated2> Updated2::Decode(std::string_view)
{
    return Updated2{};
}

std::optional<Deleted2> Deleted2::Decode(std::string_view payload)
{
    const auto record = ReadListRecord(payload, kRecord);
    if (!record)
        return std::nullopt;
    switch (*record) {
    case ListRecord::Buddy: {
        FieldReader r(payload, kBuddyParts);
        return r.Valid(Deleted2{*record, r.Text(kBuddy), r.Text(kGroup)});
    }
    case ListRecord::Permit: {
        // Cut like a buddy's: what follows the name is not read.
        FieldReader r(payload, kBuddyParts);
        return r.Valid(Deleted2{*record, r.Text(kName), {}});
    }
    default: {
        FieldReader r(payload, kNameParts);
        return r.Valid(Deleted2{*record, r.Text(kName), {}});
    }
    }
}

std::optional<GotoUrl> GotoUrl::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(GotoUrl{r.Text(kUrl)});
}

std::optional<Eviled> Eviled::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(Eviled{r.Integer(kWarningLevel), r.Text(kFromUser)});
}

std::optional<AdminNickStatus> AdminNickStatus::Decode(std::string_view)
{
    return AdminNickStatus{};
}

std::optional<AdminPasswdStatus> AdminPasswdStatus::Decode(std::string_view)
{
    return AdminPasswdStatus{};
}

std::optional<RvousPropose> RvousPropose::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(RvousPropose{r.Text(kUser), r.Text(kUUID), r.Text(kCookie), r.Text(kRendezvousIP),
                                r.Text(kProposerIP), r.Text(kVerifiedIP), r.Long(kPort)});
}

std::optional<ClientEvent2> ClientEvent2::Decode(std::string_view payload)
{
    FieldReader r(payload, kParts);
    return r.Valid(ClientEvent2{r.Text(kUser), r.Integer(kTypingStatus)});
}

} // namespace toc::server
