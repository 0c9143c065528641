#pragma once
// The per-user folder of the channels between the programs: the clock's
// endpoint "clock.sock" and the pop-up's block "tip-block". It lives where
// only its user can make it: "$XDG_RUNTIME_DIR/KivoClock", or without
// XDG_RUNTIME_DIR "$HOME/.cache/KivoClock", never in a world-writable place
// where another user could take the name first. Mode 0700, owned by the user.

#include <string>

namespace kivo::platform {

// Empty when neither XDG_RUNTIME_DIR nor a home folder is known.
std::string ChannelFolder();

// The clock's side: makes the folder (and the folder it goes in, when that
// is missing) with mode 0700, or closes an existing one of this user to
// others. False when it cannot, or when what is there is not a folder of
// this user (a link, a file, another user's folder).
bool PrepareChannelFolder(const std::string& folder = ChannelFolder());

// The companions' side: whether the folder is a folder of this user that no
// one else may write to. Nothing in any other folder is trusted.
bool ChannelFolderIsOurs(const std::string& folder = ChannelFolder());

// The folder part of a path inside a channel folder ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace kivo::platform
