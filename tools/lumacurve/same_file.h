// Whether two of a command's paths name one file, so that an output is never written over what
// the command reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace lumacurve {

// True when both name the same file: the same path once symbolic links, "." and ".." are
// resolved (for files that do not exist yet as far as they do), or two names of one existing
// file (hard links). "-", standard input or output, is no file.
bool NamesSameFile(const std::string& first, const std::string& second);

// An existing file as the file system knows it, whatever its name: its device and inode.
using FileIdentity = std::pair<uint64_t, uint64_t>;
// The identity of the file path names (through symbolic links); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace lumacurve
