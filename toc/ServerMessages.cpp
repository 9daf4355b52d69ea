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
    // The payload is cut into at most `parts` fields, so the last field a layout names keeps any
    // colons that follow it.
    FieldReader(std::string_view payload, std::size_t parts) : fields_(payload, parts) {}

    std::size_t Count() const { return fields_.size(); }
    std::string_view Text(std::size_t k)
    {
        if (k < fields_.size())
            return fields_[k];
        // A read past the last field returns an empty view, so the decoder's single expression
        // still completes; Valid then drops the message.
        valid_ = false;
        return {};
    }
    // A field that a message may leave out.
    std::string_view TextOrEmpty(std::size_t k) const { return k < fields_.size() ? fields_[k] : std::string_view(); }
    // An empty field is true; only a missing field invalidates the reader.
    bool Flag(std::size_t k) { return TrueUnlessF(Text(k)); }
    // A text that is no number, or is out of range, reads as 0 and invalidates the reader: "40000"
    // fails here but passes as a Long.
    std::int16_t Integer(std::size_t k) { return Number(AsInteger(Text(k))); }
    std::int32_t Long(std::size_t k) { return Number(AsLong(Text(k))); }

    bool Ok() const { return valid_; }
    // The message is built before this runs, so every read inside its constructor arguments has
    // already been counted.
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

// Only a field of exactly one character equal to one of the four record values is a record; an
// empty or longer field is none.
std::optional<ListRecord> ReadListRecord(std::string_view field)
{
    if (field.size() != 1)
        return std::nullopt;
    switch (field[0]) {
    case static_cast<char>(ListRecord::Buddy):
        return ListRecord::Buddy;
    case static_cast<char>(ListRecord::Group):
        return ListRecord::Group;
    case static_cast<char>(ListRecord::Permit):
        return ListRecord::Permit;
    case static_cast<char>(ListRecord::Deny):
        return ListRecord::Deny;
    default:
        return std::nullopt;
    }
}

// The record type of an INSERTED2 or DELETED2: the field at `at` alone, so
// the payload is cut once more than that.
std::optional<ListRecord> ReadListRecord(std::string_view payload, std::size_t at)
{
    // Cutting into at + 2 parts stops field `at` at the next colon and leaves the rest as one
    // piece: for at = 1, "A:b:c:d" gives "A", "b" and "c:d".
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
// Checked after 901 and 902 and before 951 and 989, by exact text comparison.
constexpr FixedErrorText kFixedErrorTexts[] = {
    {"903", "A message has been dropped, you are exceeding the server speed limit"},
    {"911", "Error validating input"},
    {"980", "Invalid account or password"},
    {"983", "You are attempting to sign on again too soon"},
};

// One allocation for up to three pieces; c defaults to empty for two-piece texts.
std::string Joined(std::string_view a, std::string_view b, std::string_view c = {})
{
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

} // namespace

template <>
std::optional<SignOn> Decode<SignOn>(std::string_view payload)
{
    // Never fails: a payload without the version field gives an empty version.
    return SignOn{FieldReader(payload, SignOn::kParts).TextOrEmpty(SignOn::kVersion)};
}

template <>
std::optional<Nick> Decode<Nick>(std::string_view payload)
{
    // A NICK without its field names no one: the stored formatted name is
    // kept rather than blanked.
    FieldReader r(payload, Nick::kParts);
    const std::string_view formattedName = r.Text(Nick::kFormattedName);
    // Only a missing field drops the message; a present but empty field gives an empty name.
    if (!r.Ok())
        return std::nullopt;
    return Nick{formattedName};
}

template <>
std::optional<Config2> Decode<Config2>(std::string_view payload)
{
    // Never fails; a missing text field gives empty text.
    return Config2{FieldReader(payload, Config2::kParts).TextOrEmpty(Config2::kText)};
}

template <>
std::optional<Error> Decode<Error>(std::string_view payload)
{
    FieldReader r(payload, Error::kParts);
    // The code is compared as text: a code written with a leading zero is
    // no listed code, though it is the number reported.
    const std::string_view code = r.Text(Error::kCode);
    // Text and number come from the same field, so a code such as "9x" fails the number read and
    // drops the message.
    const std::int16_t number = r.Integer(Error::kCode);
    if (!r.Ok())
        return std::nullopt;
    // An argument that is present but empty still counts, so a 901 with an empty argument reads "
    // is not available".
    const bool hasArgument = r.Count() > Error::kArgument;
    const std::string_view argument = r.TextOrEmpty(Error::kArgument);

    if (code == "901" && hasArgument)
        return Error{number, Joined(argument, " is not available")};
    if (code == "902" && hasArgument)
        return Error{number, Joined("Warning of ", argument, " is not currently available")};
    for (const FixedErrorText& fixed : kFixedErrorTexts) {
        if (code == fixed.Code)
            return Error{number, std::string(fixed.Text)};
    }
    if (code == "951") {
        // The 951 layout is cut again with its own part count; a missing room or reason drops the
        // message although the code parsed.
        FieldReader chat(payload, Error::kChatParts);
        const std::string_view room = chat.Text(Error::kRoom);
        const std::string_view reason = chat.Text(Error::kReason);
        // The reason is compared as text; for room "lobby" and reason "48" the text is "Could not
        // join chat 'lobby': Rated".
        const std::string_view why = reason == "24"   ? "': Chat Full"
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
        const std::int16_t subCode = r.Integer(Error::kArgument);
        // For "5" the event gets code 5, not 989, with the text "Unknown error code 989, sub
        // error: 5"; a sub-code that is no Integer drops the message.
        return r.Valid(Error{subCode, Joined("Unknown error code 989, sub error: ", argument)});
    }
    // A listed code without the argument its text needs.
    if (code == "901" || code == "902" || code == "989")
        return std::nullopt;
    // An unlisted code such as "123" gives number 123 and text "Error code: 123".
    return Error{number, Joined("Error code: ", code)};
}

template <>
std::optional<UpdateBuddy2> Decode<UpdateBuddy2>(std::string_view payload)
{
    FieldReader r(payload, UpdateBuddy2::kParts);
    // Every field is read even after one fails; Valid then discards the result. The user class is
    // read with Text, so its absence drops the message.
    return r.Valid(UpdateBuddy2{r.Text(UpdateBuddy2::kBuddy), r.Flag(UpdateBuddy2::kOnline),
                                r.Integer(UpdateBuddy2::kWarningLevel), r.Long(UpdateBuddy2::kOnlineTime),
                                r.Long(UpdateBuddy2::kIdleTime), r.Text(UpdateBuddy2::kUserClass)});
}

template <>
std::optional<BuddyCaps2> Decode<BuddyCaps2>(std::string_view payload)
{
    FieldReader r(payload, BuddyCaps2::kParts);
    return r.Valid(BuddyCaps2{r.Text(BuddyCaps2::kUser), r.Text(BuddyCaps2::kCapabilities)});
}

template <>
std::optional<Bart2> Decode<Bart2>(std::string_view payload)
{
    FieldReader r(payload, Bart2::kParts);
    return r.Valid(Bart2{r.Text(Bart2::kUser), r.Text(Bart2::kBart)});
}

template <>
std::optional<ChatJoin> Decode<ChatJoin>(std::string_view payload)
{
    FieldReader r(payload, ChatJoin::kParts);
    // A chat ID that is no 32-bit number drops the join, so no room is registered.
    return r.Valid(ChatJoin{r.Long(ChatJoin::kChatID), r.Text(ChatJoin::kRoomName)});
}

template <>
std::optional<ChatUpdateBuddy> Decode<ChatUpdateBuddy>(std::string_view payload)
{
    FieldReader r(payload, ChatUpdateBuddy::kParts);
    // Inside is true only for exactly "T", stricter than Flag; a missing field compares as empty,
    // hence false, and invalidates the reader.
    ChatUpdateBuddy message{r.Long(ChatUpdateBuddy::kChatID), r.Text(ChatUpdateBuddy::kInside) == "T", {}};
    if (message.Inside) {
        // The loop stops at the last field, so an entering update with nothing past kFirstUser is
        // valid with no users; a leaving one must have that one field.
        for (std::size_t k = ChatUpdateBuddy::kFirstUser; k < r.Count(); ++k)
            message.Users.push_back(r.Text(k));
    } else {
        message.Users.push_back(r.Text(ChatUpdateBuddy::kFirstUser));
    }
    return r.Valid(std::move(message));
}

template <>
std::optional<ChatInEnc> Decode<ChatInEnc>(std::string_view payload)
{
    FieldReader r(payload, ChatInEnc::kParts);
    // A chat ID that is no Long drops the message, so no ChatMessage event is raised.
    return r.Valid(ChatInEnc{r.Long(ChatInEnc::kChatID), r.Text(ChatInEnc::kSender), r.Text(ChatInEnc::kText)});
}

template <>
std::optional<ChatLeft> Decode<ChatLeft>(std::string_view payload)
{
    FieldReader r(payload, ChatLeft::kParts);
    return r.Valid(ChatLeft{r.Long(ChatLeft::kChatID)});
}

template <>
std::optional<ImInEnc2> Decode<ImInEnc2>(std::string_view payload)
{
    FieldReader r(payload, ImInEnc2::kParts);
    // The auto-response flag is false only for exactly "F"; sender, class and text must all be
    // present.
    return r.Valid(ImInEnc2{r.Text(ImInEnc2::kSender), r.Flag(ImInEnc2::kAutoResponse), r.Text(ImInEnc2::kUserClass),
                            r.Text(ImInEnc2::kText)});
}

template <>
std::optional<Inserted2> Decode<Inserted2>(std::string_view payload)
{
    // The record type is read from its own cut first, because it decides the part count used for
    // the rest.
    const auto record = ReadListRecord(payload, Inserted2::kRecord);
    if (!record)
        return std::nullopt;
    // A buddy carries buddy name, alias and group; the other kinds carry only a name, with alias
    // and group left empty.
    if (*record == ListRecord::Buddy) {
        FieldReader r(payload, Inserted2::kBuddyParts);
        return r.Valid(
            Inserted2{*record, r.Text(Inserted2::kBuddy), r.Text(Inserted2::kAlias), r.Text(Inserted2::kGroup)});
    }
    FieldReader r(payload, Inserted2::kNameParts);
    return r.Valid(Inserted2{*record, r.Text(Inserted2::kName), {}, {}});
}

template <>
std::optional<ChatInvite> Decode<ChatInvite>(std::string_view payload)
{
    FieldReader r(payload, ChatInvite::kParts);
    return r.Valid(ChatInvite{r.Text(ChatInvite::kRoomName), r.Long(ChatInvite::kChatID), r.Text(ChatInvite::kFromUser),
                              r.Text(ChatInvite::kMessage)});
}

template <>
std::optional<Updated2> Decode<Updated2>(std::string_view)
{
    // Any payload decodes, since the message carries nothing the control reads.
    return Updated2{};
}

template <>
std::optional<Deleted2> Decode<Deleted2>(std::string_view payload)
{
    // As for Inserted2, an unknown or missing record type drops the message before any other field
    // is read.
    const auto record = ReadListRecord(payload, Deleted2::kRecord);
    if (!record)
        return std::nullopt;
    switch (*record) {
    case ListRecord::Buddy: {
        FieldReader r(payload, Deleted2::kBuddyParts);
        return r.Valid(Deleted2{*record, r.Text(Deleted2::kBuddy), r.Text(Deleted2::kGroup)});
    }
    case ListRecord::Permit: {
        // Cut like a buddy's: what follows the name is not read.
        FieldReader r(payload, Deleted2::kBuddyParts);
        return r.Valid(Deleted2{*record, r.Text(Deleted2::kName), {}});
    }
    default: {
        // Group and deny records are cut with the name layout.
        FieldReader r(payload, Deleted2::kNameParts);
        return r.Valid(Deleted2{*record, r.Text(Deleted2::kName), {}});
    }
    }
}

template <>
std::optional<GotoUrl> Decode<GotoUrl>(std::string_view payload)
{
    FieldReader r(payload, GotoUrl::kParts);
    // The URL field must exist; an empty one still passes.
    return r.Valid(GotoUrl{r.Text(GotoUrl::kUrl)});
}

template <>
std::optional<Eviled> Decode<Eviled>(std::string_view payload)
{
    FieldReader r(payload, Eviled::kParts);
    // A warning level outside 16-bit range drops the message.
    return r.Valid(Eviled{r.Integer(Eviled::kWarningLevel), r.Text(Eviled::kFromUser)});
}

template <>
std::optional<AdminNickStatus> Decode<AdminNickStatus>(std::string_view)
{
    return AdminNickStatus{};
}

template <>
std::optional<AdminPasswdStatus> Decode<AdminPasswdStatus>(std::string_view)
{
    return AdminPasswdStatus{};
}

template <>
std::optional<RvousPropose> Decode<RvousPropose>(std::string_view payload)
{
    FieldReader r(payload, RvousPropose::kParts);
    // The port is the one number field; one that is no Long drops the whole proposal.
    return r.Valid(RvousPropose{r.Text(RvousPropose::kUser), r.Text(RvousPropose::kUUID), r.Text(RvousPropose::kCookie),
                                r.Text(RvousPropose::kRendezvousIP), r.Text(RvousPropose::kProposerIP),
                                r.Text(RvousPropose::kVerifiedIP), r.Long(RvousPropose::kPort)});
}

template <>
std::optional<ClientEvent2> Decode<ClientEvent2>(std::string_view payload)
{
    FieldReader r(payload, ClientEvent2::kParts);
    // A typing status outside 16-bit range drops the message.
    return r.Valid(ClientEvent2{r.Text(ClientEvent2::kUser), r.Integer(ClientEvent2::kTypingStatus)});
}

} // namespace toc::server
