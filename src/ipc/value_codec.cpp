/*
 * Turns a Value into tagged bytes and back. append_value picks a tag by the value's kind and calls
 * itself for the items of arrays and dictionaries; read_value puts a Reader over the bytes, whose
 * value() switches on the tag and recurses the same way. The Reader moves the caller's own offset,
 * so values written one after another can be read by repeated calls. Lengths are checked before
 * bytes are taken, and a failure at any depth makes the whole read answer nothing.
 */
#include "ipc/value_codec.h"

#include <cstring>

namespace pontis::ipc {

namespace {

// The position in this list is the byte written, so both ends of the socket must agree on it. A
// new tag goes at the end; inserting one earlier would renumber those after it.
enum Tag : unsigned char { TagEmpty, TagNull, TagFalse, TagTrue, TagNumber, TagString, TagArray, TagDictionary, TagDate };

// Deeper values than this are refused rather than risking the stack.
constexpr int max_depth = 128;

// Shifting puts the lowest byte first whatever the machine's own order: 258 becomes 02 01 00 00.
void append_u32(std::string& out, std::uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

void append_double(std::string& out, double d)
{
    char bytes[8];
    std::memcpy(bytes, &d, 8);
    out.append(bytes, 8);
}

// The prefix counts bytes, not characters, and no terminator follows, so a text may hold zero
// bytes.
void append_text(std::string& out, std::string const& text)
{
    append_u32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

struct Reader {
    std::string_view data;
    std::size_t& offset;

    // The first test keeps the unsigned subtraction from wrapping when the offset lies past the
    // end. Comparing the remainder, instead of adding n to the offset, leaves no sum that could
    // overflow.
    bool has(std::size_t n) const { return offset <= data.size() && data.size() - offset >= n; }
    std::optional<std::uint32_t> u32()
    {
        if (!has(4))
            return std::nullopt;
        std::uint32_t n = 0;
        // Goes through unsigned char because plain char may be signed: 0xFF would otherwise widen
        // to a negative number and set the higher bits too.
        for (int i = 0; i < 4; ++i)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
        offset += 4;
        return n;
    }
    std::optional<double> number()
    {
        if (!has(8))
            return std::nullopt;
        double d;
        // Copied rather than read through a pointer, since the offset need not be aligned for a
        // double.
        std::memcpy(&d, data.data() + offset, 8);
        offset += 8;
        return d;
    }
    std::optional<std::string> text()
    {
        auto size = u32();
        if (!size || !has(*size))
            return std::nullopt;
        std::string out(data.substr(offset, *size));
        offset += *size;
        return out;
    }
    std::optional<Value> value(int depth)
    {
        // The outermost value has depth 0, so a number inside 128 nested arrays is still read and
        // one inside 129 is refused.
        if (depth > max_depth || !has(1))
            return std::nullopt;
        auto tag = static_cast<unsigned char>(data[offset++]);
        switch (tag) {
        case TagEmpty:
            return Value {};
        case TagNull:
            return Value(Null {});
        case TagFalse:
            return Value(false);
        case TagTrue:
            return Value(true);
        case TagNumber:
        case TagDate: {
            auto d = number();
            if (!d)
                return std::nullopt;
            // Dates and numbers share the same eight bytes; only the tag tells them apart.
            return tag == TagDate ? Value(Date { *d }) : Value(*d);
        }
        case TagString: {
            auto t = text();
            return t ? std::optional<Value>(Value(std::move(*t))) : std::nullopt;
        }
        case TagArray: {
            auto count = u32();
            // Every item takes at least one byte: a count beyond the data is a lie.
            if (!count || !has(*count))
                return std::nullopt;
            Array items;
            items.reserve(*count);
            for (std::uint32_t i = 0; i < *count; ++i) {
                auto item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                items.push_back(std::move(*item));
            }
            return Value(std::move(items));
        }
        case TagDictionary: {
            auto count = u32();
            // An entry takes at least five bytes, four for the key's length and one for the
            // value's tag, so this is a loose bound that turns away absurd counts before the loop.
            if (!count || !has(*count))
                return std::nullopt;
            Dictionary dictionary;
            for (std::uint32_t i = 0; i < *count; ++i) {
                auto key = text();
                // A failed key skips the value, so the one check below covers both.
                auto item = key ? value(depth + 1) : std::nullopt;
                if (!item)
                    return std::nullopt;
                dictionary.set(std::move(*key), std::move(*item));
            }
            return Value(std::move(dictionary));
        }
        // The length behind an unknown tag cannot be known, so it cannot be skipped and the read
        // ends.
        default:
            return std::nullopt;
        }
    }
};

}

// An array holding just true becomes 06 01 00 00 00 03: the array tag, a count of one, then the
// item's own tag.
void append_value(std::string& out, Value const& value)
{
    if (value.is_null()) {
        out.push_back(static_cast<char>(TagNull));
    } else if (value.is_bool()) {
        out.push_back(static_cast<char>(value.as_bool() ? TagTrue : TagFalse));
    } else if (value.is_number()) {
        out.push_back(static_cast<char>(TagNumber));
        append_double(out, value.as_number());
    } else if (value.is_date()) {
        out.push_back(static_cast<char>(TagDate));
        append_double(out, value.as_date().milliseconds);
    } else if (value.is_string()) {
        out.push_back(static_cast<char>(TagString));
        append_text(out, value.as_string());
    } else if (value.is_array()) {
        out.push_back(static_cast<char>(TagArray));
        append_u32(out, static_cast<std::uint32_t>(value.as_array().size()));
        for (auto const& item : value.as_array())
            append_value(out, item);
    } else if (value.is_dictionary()) {
        out.push_back(static_cast<char>(TagDictionary));
        append_u32(out, static_cast<std::uint32_t>(value.as_dictionary().size()));
        for (auto const& [key, item] : value.as_dictionary()) {
            append_text(out, key);
            append_value(out, item);
        }
    } else {
        // Empty, and native objects, which belong to one process.
        out.push_back(static_cast<char>(TagEmpty));
    }
}

std::optional<Value> read_value(std::string_view data, std::size_t& offset)
{
    Reader reader { data, offset };
    return reader.value(0);
}

}
