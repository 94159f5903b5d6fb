#pragma once

// One message on the host socket: a length-prefixed binary frame.

#include "foundation/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pontis::ipc {

enum class Kind : std::uint8_t { Request, Reply, Notice };

enum class MessageName : std::uint8_t {
#define PONTIS_REQUEST(name, wire) name,
#define PONTIS_NOTICE(name, wire) name,
#include "ipc/messages.def"
#undef PONTIS_REQUEST
#undef PONTIS_NOTICE
};

std::string_view wire_name(MessageName);
std::optional<MessageName> message_named(std::string_view wire);

struct Message {
    Kind kind { Kind::Notice };
    MessageName name { MessageName::Hello };
    std::uint64_t id { 0 }; // pairs a reply with its request
    Value payload;
};

// The frame: 4 bytes of length (little endian), then the kind, the name, the
// id (8 bytes) and the payload in the value codec's form.
std::string encode(Message const&);
// Decodes one frame's body; nothing for data that is not a message.
std::optional<Message> decode(std::string_view body);

constexpr std::size_t max_message_size = 64u << 20;

}
