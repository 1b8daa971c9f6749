#pragma once
// A new version of a file, written beside it under a temporary name and put in
// its place only when every byte is written and flushed. Until `commit`
// succeeds the old file stays as it was; a ReplacingFile that is destroyed
// without a successful commit removes its temporary file.
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace dos {

class ReplacingFile {
 public:
  ReplacingFile(DosFiles& dos, std::string dos_path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file in the target's folder (path not found when
  // the folder does not exist). Once per object.
  DosResult open();
  // Writes all `count` bytes; a short write is a failure (disk full). After a
  // failed write every later write and the commit fail with the same code.
  DosResult write(const void* buffer, uint16_t count);
  // Flushes, closes and renames the temporary file over the target (an
  // existing target is matched case-blind). On failure the temporary file is
  // removed and the target stays as it was.
  DosResult commit();

  // The DOS path of the temporary file (valid after open), e.g. for appending writers.
  const std::string& temporary_path() const { return temporary_path_; }
  const std::string& target_path() const { return target_path_; }
  Handle handle() const { return handle_; }

 private:
  DosFiles& dos_;
  std::string target_path_;
  std::string temporary_path_;
  Handle handle_ = 0;
  bool open_ = false;  // the temporary file's handle is open
  bool committed_ = false;
  bool temporary_exists_ = false;  // ours to remove when the commit does not happen
  bool failed_ = false;   // a write failed: the commit must not replace the target
  uint16_t failure_ = 0;  // the extended error of that write
};

}  // namespace dos
