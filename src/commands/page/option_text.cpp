#include "commands/page/option_text.h"

#include <charconv>
#include <cmath>

namespace pontis::commands {

namespace {

// Numbers as script text: whole numbers without a fraction, the shortest
// digits that read back the same, exponents for the very large and small.
std::string number_text(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    if (number == 0)
        return "0";
    double magnitude = std::fabs(number);
    bool fixed = magnitude >= 1e-6 && magnitude < 1e21;
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, number, fixed ? std::chars_format::fixed : std::chars_format::scientific).ptr;
    std::string text(buffer, end);
    if (fixed)
        return text;
    // "1.5e-07" is written "1.5e-7" by the engine.
    auto e = text.find('e');
    std::size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
    return text;
}

}

std::optional<std::string> option_text(Value const& value)
{
    if (value.is_string())
        return value.as_string();
    if (value.is_number())
        return number_text(value.as_number());
    if (value.is_bool())
        return std::string(value.as_bool() ? "true" : "false");
    return std::nullopt;
}

}
