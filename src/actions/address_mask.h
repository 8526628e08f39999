#pragma once

#include <string>
#include <string_view>

namespace wendrel {

// The address as the debug log may show it: the secret of its user information becomes "***",
// the password ("scheme://user:***@host"), or the user name when there is no password (a token,
// "scheme://***@host"). The address is read as a browser reads it: blanks and control
// characters in front and tabs or line breaks inside do not hide it, and a web address
// (http, https, ftp, ws, wss, file) may spell its slashes as backslashes or leave them out.
// Every other address comes back unchanged.
std::u16string addressForLog(std::u16string_view address);

}  // namespace wendrel
