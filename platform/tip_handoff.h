#pragma once
// Handing the pop-up the whole texts of the reminders it shows (see
// core/tip_handoff.h), beside the 512-byte block, which holds only a
// shortened text.
//
// The clock writes them into a new file "tip-text-XXXXXX" of the per-user
// channel folder (channel_folder.h; mode 0600, a unique name) and passes the
// file's name, no path, in the pop-up's environment; the pop-up reads it
// (refusing anything but a regular file of this user that no one else may
// read, in a folder of this user's own) and removes it. Without a channel
// folder, or when the file cannot be written, the bytes go in the pop-up's
// environment themselves, in pieces under the kernel's limit for one string.

#include <string>
#include <string_view>
#include <vector>

namespace kivo::platform {

constexpr char kTipGroupsFileVariable[] = "KIVO_TIP_GROUPS_FILE";
constexpr char kTipGroupsVariable[] = "KIVO_TIP_GROUPS";

// The kernel takes no longer string (name, "=" and value with its zero) for
// a new program; the pieces stay below it.
constexpr size_t kEnvironmentPieceBytes = 128 * 1024 - 64;
// Beyond this the bytes do not go in the environment at all (a new program's
// arguments and environment together get a quarter of the stack limit, 2 MiB
// by default): the pop-up then shows the block's shortened text.
constexpr size_t kEnvironmentMaxBytes = 1024 * 1024;

// The clock's side: the environment changes (spawn.h's "NAME=value" and bare
// "NAME") that hand the bytes over, with the file written where it is used,
// and every other hand-over variable cleared. *file receives the file's path
// (empty when none was written), to remove it when the pop-up cannot start.
// Empty bytes, or bytes that fit neither way, hand nothing over.
std::vector<std::string> HandOverTipGroups(std::string_view bytes, std::string* file,
                                           const std::string& folder);

// Removes hand-over files of the folder older than maxAgeSeconds: left by
// pop-ups that never started or never read them.
void SweepTipGroupFiles(const std::string& folder, long maxAgeSeconds);

// The pop-up's side, once: the bytes handed over (the file is removed); false
// when nothing usable was handed over.
bool TakeTipGroups(std::string& bytes, const std::string& folder);

}  // namespace kivo::platform
