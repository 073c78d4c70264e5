#pragma once
// Where the XDG base-directory rules put per-user files. Each function returns a path without a trailing '/'.

#include <string>

namespace os {

// The user's folder for application data: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share
// (the home folder from the password database when $HOME is unset). Created when missing; "" when there is no
// home folder or the folder cannot be created.
std::string ApplicationDataFolder();

// The user's folder for runtime files such as locks: $XDG_RUNTIME_DIR when it is an absolute path naming a folder,
// else "" (the caller then falls back to TempFolder()).
std::string RuntimeFolder();

// The folder for temporary files: $TMPDIR when it is an absolute path naming a folder, else "/tmp".
std::string TempFolder();

// The user's home folder: $HOME when it is an absolute path, else the password database's entry; "" when neither.
std::string HomeFolder();

} // namespace os
