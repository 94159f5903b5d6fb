#pragma once

#include <string>
#include <string_view>

namespace pontis::bridge {

// The page's name for a native member: every colon removed and the letter
// after it upper-cased ("cleanFolder:leaveCount:" is "cleanFolderLeaveCount").
std::string page_name_for(std::string_view native_name);

}
