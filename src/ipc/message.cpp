/*
 * Turns messages into frames and back, and maps message names to their wire texts. The table is
 * expanded from the same list as the MessageName enum, so a name's number is also its index there.
 * encode writes a length that leaves out its own four bytes; decode takes a body from which that
 * length is already stripped.
 */
#include "ipc/message.h"

#include "ipc/value_codec.h"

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
    // Length, then kind, name, id and the payload.
    std::string frame(4, '\0');
    frame.reserve(64);
    frame.push_back(static_cast<char>(message.kind));
    frame.push_back(static_cast<char>(message.name));
    for (int i = 0; i < 8; ++i)
        frame.push_back(static_cast<char>((message.id >> (8 * i)) & 0xFF));
    append_value(frame, message.payload);
    auto size = static_cast<std::uint32_t>(frame.size() - 4);
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return frame;
}

std::optional<Message> decode(std::string_view body)
{
    // The fixed part is ten bytes: one for the kind, one for the name, eight for the id.
    if (body.size() < 10)
        return std::nullopt;
    auto kind = static_cast<unsigned char>(body[0]);
    auto name = static_cast<unsigned char>(body[1]);
    // Checked before the casts below: kinds run from 0 to 2, so a 3 is turned away.
    if (kind > static_cast<unsigned char>(Kind::Notice) || name >= entries.size())
        return std::nullopt;
    std::uint64_t id = 0;
    // Widened through unsigned char, as a negative char would set the upper bits. Bytes 2C 01 and
    // six zeros give 300.
    for (int i = 0; i < 8; ++i)
        id |= static_cast<std::uint64_t>(static_cast<unsigned char>(body[2 + i])) << (8 * i);
    std::size_t offset = 10;
    auto payload = read_value(body, offset);
    // The payload must fill the frame exactly.
    if (!payload || offset != body.size())
        return std::nullopt;
    return Message { static_cast<Kind>(kind), static_cast<MessageName>(name), id, std::move(*payload) };
}

}
