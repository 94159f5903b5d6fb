/*
 * Turns a page's options object into either an alert sheet or a platform notification, and later
 * finds delivered notifications again. Posting writes the page's identifier into the
 * notification's user info, where withdrawing looks for it, and keeps the centre's own number in
 * the returned record, which callers can compare with the set of numbers still shown. The poster
 * stores no list of what it posted; that is left to its callers.
 */
#include "commands/app/notification_poster.h"

#include "commands/page/page_args.h"
#include "foundation/log.h"
#include "platform/panels.h"
#include "platform/services.h"
#include "platform/user_notifications.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace pontis::commands {

namespace {

// The sound rule: absent or true-ish, the default sound; otherwise silent.
// Values of other kinds follow ToBoolean (text is true unless empty).
bool wants_sound(Value const& sound)
{
    // This test comes first because an absent value means sound here, while ToBoolean would make
    // it false.
    if (sound.is_nothing())
        return true;
    if (sound.is_bool())
        return sound.as_bool();
    // NaN needs its own test, since NaN != 0 is true: 0 and NaN are silent, -1 sounds.
    if (sound.is_number())
        return sound.as_number() != 0 && !std::isnan(sound.as_number());
    if (sound.is_string())
        return !sound.as_string().empty();
    return true;
}

Date now()
{
    using namespace std::chrono;
    // Whole milliseconds since the system clock's epoch; any smaller fraction is cut off.
    return Date { static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) };
}

std::string identifier_of(Value const& given)
{
    // An absent identifier is normal and gets a new one silently; a value that gives no text also
    // gets one, but with a log line.
    if (given.is_nothing())
        return NotificationPoster::new_identifier();
    if (auto text = script_text(given))
        return *text;
    auto generated = NotificationPoster::new_identifier();
    log_format("Notification id is neither text nor a number; using %@", generated);
    return generated;
}

}

Value NotificationPoster::Posted::record() const
{
    // The centre's number stays out of the page's form.
    return Dictionary { { "id", id }, { "title", title }, { "sentOn", sent_on } };
}

std::string NotificationPoster::new_identifier()
{
    // A random (version 4) UUID in upper case, from the system's entropy.
    std::random_device entropy;
    // Left uninitialised because the loop writes all 16 bytes, four from each of four random
    // words.
    std::array<unsigned char, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        auto word = entropy();
        // Lowest byte first: the word 0x11223344 gives the bytes 44, 33, 22, 11.
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // Keeps the low four bits and sets the version: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    // Keeps the low six bits and sets the variant, so this byte's first digit is 8, 9, A or B:
    // 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 hyphens and the closing null make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
        bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
        bytes[15]);
    return text;
}

void NotificationPoster::show_sheet(Value const& options) const
{
    auto* panels = platform::get<platform::Panels>();
    if (!panels) {
        log_line("Notification sheet: no alerts on this system");
        return;
    }
    // The window provider may be empty, and calling an empty std::function throws, so it is tested
    // before the call below.
    platform::AlertOptions alert;
    alert.message = script_text(options.member("title")).value_or("");
    alert.informative_text = script_text(options.member("content")).value_or("");
    // Its one default button closes it; there is nothing to answer.
    panels->begin_alert(alert, m_main_window ? m_main_window() : nullptr, [](int) {});
}

std::optional<NotificationPoster::Posted> NotificationPoster::post(Value const& options) const
{
    if (!options.is_dictionary()) {
        log_line("Notification: the options are not an object");
        return std::nullopt;
    }
    // 1, An alert sheet instead of a notification, and nothing else.
    Value type = options.member("type");
    // The comparison is exact: "Sheet" or any other type goes on to post a notification.
    if (type.is_string() && type.as_string() == "sheet") {
        show_sheet(options);
        // Answering nothing keeps callers from recording a sheet as a notification.
        return std::nullopt;
    }
    auto* centre = platform::get<platform::UserNotificationCenter>();
    if (!centre) {
        log_line("Notification: no notification centre on this system");
        return std::nullopt;
    }
    // The identifier, given or new.
    Posted posted;
    posted.id = identifier_of(options.member("id"));
    posted.title = script_text(options.member("title")).value_or("");
    // 4, The platform notification with its user info and sound.
    platform::UserNotification notification;
    notification.title = posted.title;
    notification.informative_text = script_text(options.member("content")).value_or("");
    notification.subtitle = script_text(options.member("subtitle")).value_or("");
    // withdraw matches on this entry, so its key must stay the same in both places.
    notification.user_info["id"] = posted.id;
    if (wants_sound(options.member("sound")))
        notification.sound_name = platform::UserNotification::default_sound_name;
    // Deliver; the caller keeps the record.
    posted.sent_on = now();
    // The notification is moved away here, so nothing may read it afterwards; the record took its
    // own title and identifier earlier.
    posted.delivery = centre->deliver_notification(std::move(notification));
    return posted;
}

std::size_t NotificationPoster::withdraw(std::string const& id) const
{
    auto* centre = platform::get<platform::UserNotificationCenter>();
    if (!centre)
        return 0;
    std::size_t withdrawn = 0;
    for (auto const& delivered : centre->delivered_notifications()) {
        // A notification without this entry can be matched by "*" alone.
        auto own = delivered.user_info.find("id");
        bool matches = id == "*" || (own != delivered.user_info.end() && own->second == id);
        if (!matches)
            continue;
        // Removal goes by the centre's number, so notifications sharing an identifier each go:
        // with "a", "a" and "b" delivered, withdrawing "a" answers 2.
        centre->remove_delivered_notification(delivered.identifier);
        ++withdrawn;
    }
    return withdrawn;
}

std::set<std::uint64_t> NotificationPoster::still_delivered()
{
    // Without a centre the set stays empty, which a caller reads as nothing being shown.
    std::set<std::uint64_t> shown;
    if (auto* centre = platform::get<platform::UserNotificationCenter>()) {
        for (auto const& delivered : centre->delivered_notifications())
            shown.insert(delivered.identifier);
    }
    return shown;
}

}
