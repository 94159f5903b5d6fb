/*
 * Registers the Linux implementations by handing each to platform::install under the interface it
 * serves. The host's function installs its bundle unconditionally, while the web process's
 * installs what needs no bundle first and stops there when the bundle is null.
 */
#include "platform/linux/install_services.h"

#include "platform/linux/directory_bundle.h"
#include "platform/linux/fontconfig_font_manager.h"
#include "platform/linux/gstreamer_sound_player.h"
#include "platform/linux/libnotify_center.h"
#include "platform/linux/thread_pool.h"
#include "platform/services.h"

namespace pontis::linux_platform {

void install_host_services(std::shared_ptr<DirectoryBundle> bundle)
{
    platform::install<platform::Bundle>(std::move(bundle));
    platform::install<platform::BackgroundQueue>(std::make_shared<ThreadPool>());
}

void install_web_process_services(std::shared_ptr<DirectoryBundle> bundle)
{
    platform::install<platform::BackgroundQueue>(std::make_shared<ThreadPool>());
    // Fonts need no display: they are answered here, next to the page.
    platform::install<platform::FontManager>(std::make_shared<FontconfigFontManager>());
    if (!bundle)
        return;
    // Read before the bundle is moved away below, which leaves this pointer null; the notification
    // centre still needs the name.
    auto name = bundle->name();
    platform::install<platform::Bundle>(std::move(bundle));
    platform::install<platform::UserNotificationCenter>(std::make_shared<LibnotifyCenter>(name));
    platform::install<platform::SoundPlayer>(std::make_shared<GstreamerSoundPlayer>());
}

}
