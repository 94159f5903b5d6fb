#include "ipc/message.h"

#include "foundation/json.h"
#include "foundation/log.h"

#include <array>

namespace pontis::ipc {

namespace {

struct Entry {
    MessageName name;
    std::string_view wire;
};

constexpr std::array entries = {
#define PONTIS_REQUEST(name, wire) Entry { MessageName::name, wire },
#define PONTIS_NOTICE(name, wire) Entry { MessageName::name, wire },
#include "ipc/messages.def"
#undef PONTIS_REQUEST
#undef PONTIS_NOTICE
};

}

std::string_view wire_name(MessageName name)
{
    for (auto const& entry : entries) {
        if (entry.name == name)
            return entry.wire;
    }
    return "?";
}

std::optional<MessageName> message_named(std::string_view wire)
{
    for (auto const& entry : entries) {
        if (entry.wire == wire)
            return entry.name;
    }
    return std::nullopt;
}

std::string encode(Message const& message)
{
    Dictionary envelope {
        { "k", static_cast<int>(message.kind) },
        { "n", std::string(wire_name(message.name)) },
        { "i", static_cast<double>(message.id) },
    };
    std::string error;
    auto payload = message.payload.is_empty() ? std::nullopt : write_json(message.payload, false, &error);
    if (!message.payload.is_empty() && !payload)
        log_format("A host message could not be written (%@): %@", std::string(wire_name(message.name)), error);
    std::string body = write_json(envelope, false).value_or("{}");
    // The payload goes in as written, so an unwritable one leaves a message without it.
    if (payload)
        body.insert(body.size() - 1, ",\"p\":" + *payload);
    std::string frame(4, '\0');
    auto size = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return frame + body;
}

std::optional<Message> decode(std::string_view body)
{
    auto envelope = parse_json(body);
    if (!envelope || !envelope->is_dictionary())
        return std::nullopt;
    auto kind = envelope->member("k").number();
    auto name = message_named(envelope->member("n").string_or());
    auto id = envelope->member("i").number();
    if (!kind || *kind < 0 || *kind > 2 || !name || !id)
        return std::nullopt;
    return Message { static_cast<Kind>(static_cast<int>(*kind)), *name, static_cast<std::uint64_t>(*id), envelope->member("p") };
}

}
