// SPDX-License-Identifier: MIT
#pragma once
// A new version of a file that is put in place only when every byte is
// written and flushed. Until `commit` succeeds the old file stays as it was,
// and a ReplacingFile destroyed without a successful commit leaves nothing.
//
// The target is written the way a plain write would allow it:
// - a target the user may not write is refused (access denied) at `open`;
// - a symbolic link is followed: the file it resolves to is replaced; where
//   the kernel would not follow it (fs.protected_symlinks: a link of another
//   user in a sticky folder everyone may write to), access is denied;
// - usually the new file is a temporary file beside the target, unnamed
//   where the file system allows (O_TMPFILE), else under a hidden name that
//   is created exclusively and removed by an ending signal, and it is renamed
//   over the target with the target's owner, group and mode;
// - a target with several hard links, one whose owner or group the user could
//   not give the new file, or a writable target in a folder the user may not
//   write to, is rewritten in place: the bytes are kept until `commit`, which
//   reserves the space first so that a full disk still leaves the old bytes.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/break_signal.h"
#include "platform/dos_files.h"

namespace host {

// Tests set fs.protected_symlinks as ReplacingFile sees it; -1 reads the
// kernel's again.
void override_protected_symlinks(int value);

class ReplacingFile {
 public:
  // With `breaks`, a break that arrived before the target is touched stops
  // the commit and keeps the old file (see `broken`).
  ReplacingFile(platform::dos::DosFiles& dos, std::string dos_path, const host::BreakSignal* breaks = nullptr);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Checks that the target may be written and creates the new file (path not
  // found when the folder does not exist, access denied for a target the user
  // may not write, name too long). Once per object.
  platform::dos::DosResult open();
  // Writes all `count` bytes; a short write is a failure (disk full). After a
  // failed write every later write and the commit fail with the same code.
  platform::dos::DosResult write(const void* buffer, uint16_t count);
  // Flushes and closes the new file and puts it in place of the target (an
  // existing target is matched case-blind). On failure the target stays as
  // it was and nothing is left behind.
  platform::dos::DosResult commit();

  // The commit was stopped by a break before the target was touched.
  bool broken() const { return broken_; }
  // The target is rewritten in place rather than replaced (known after open).
  bool in_place() const { return mode_ == Mode::in_place; }
  const std::string& target_path() const { return target_path_; }

 private:
  enum class Mode : uint8_t { closed, unnamed, named, in_place };
  platform::dos::DosResult open_in_place(int target_fd);
  // The new file's (or the target's) descriptor into the DOS handle table, with a copy of our own.
  platform::dos::DosResult take_handle(int fd);
  platform::dos::DosResult commit_replacement();
  platform::dos::DosResult commit_in_place();
  platform::dos::DosResult link_unnamed();
  platform::dos::DosResult rename_named();
  // The hidden name over the target's, with the ending signals held.
  platform::dos::DosResult rename_over_target();
  void discard();

  platform::dos::DosFiles& dos_;
  const host::BreakSignal* breaks_;
  std::string target_path_;
  Mode mode_ = Mode::closed;
  bool used_ = false;     // open was called
  bool failed_ = false;   // a write failed: the commit must not replace the target
  uint16_t failure_ = 0;  // the extended error of that write
  bool broken_ = false;

  int folder_fd_ = -1;       // the folder of the file the target resolves to (O_PATH)
  std::string host_target_;  // the host path of the file the target resolves to, for error reports
  std::string name_;         // the target's name in that folder
  bool target_exists_ = false;
  struct stat_fields {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    off_t size = 0;
  } old_{};                           // of the existing target
  platform::dos::Handle handle_ = 0;  // the new file (or the target, in place) in the DOS handle table
  bool handle_open_ = false;
  int own_fd_ = -1;               // a second descriptor of the same open file, for link, owner and size
  std::string temporary_name_;    // the hidden name in the folder (named mode, or while linking)
  int remembered_slot_ = -1;      // the signal path's entry for temporary_name_
  std::vector<uint8_t> pending_;  // in place: the bytes, written at commit
};

}  // namespace host
