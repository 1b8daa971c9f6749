// SPDX-License-Identifier: MIT
#include "encode/reference/append_moving_strip.h"

#include <string>

#include "encode/screen_rows.h"
#include "encode/write_moving_strip.h"

namespace encode::reference {
namespace {

// Closes an open handle on every way out of the call.
class AppendHandle {
 public:
  AppendHandle(platform::dos::DosFiles& dos, platform::dos::Handle handle) : dos_(dos), handle_(handle) {}
  ~AppendHandle() {
    // A destructor has no way to report a failed close, so the result is dropped.
    if (open_) (void)dos_.close(handle_);
  }
  AppendHandle(const AppendHandle&) = delete;
  AppendHandle& operator=(const AppendHandle&) = delete;

  platform::dos::Handle handle() const { return handle_; }
  platform::dos::DosResult close() {
    // Cleared before the call, so the destructor does not close the handle a second time even when
    // this close fails.
    open_ = false;
    return dos_.close(handle_);
  }

 private:
  platform::dos::DosFiles& dos_;
  platform::dos::Handle handle_;
  bool open_ = true;
};

}  // namespace

WriteResult write_moving_strip(screen::ScreenSurface& surface, platform::dos::DosFiles& dos,
                               std::string_view output_path, [[maybe_unused]] int channel_number) {
  const platform::dos::DosResult opened = dos.open_append(output_path);
  if (!opened.ok()) return write_failure(std::string(output_path), opened.value);
  // Made only after the open succeeded: until then opened.value is an error code, not a handle.
  AppendHandle file(dos, opened.value);

  ScreenBlock block;
  // Reading also marks the surface, so a failure from here on leaves the picture gone from it,
  // while a failed open leaves it untouched.
  encode_screen(surface, moving_mark_colour, block);

  // 32,000 bytes fit the 16-bit count.
  const auto count = static_cast<uint16_t>(block.size());
  const platform::dos::DosResult written = dos.write(file.handle(), block.data(), count);
  if (!written.ok()) return write_failure(std::string(output_path), written.value);
  // A short write still counts as ok, so only the count reveals it; the bytes that did fit stay in
  // the file.
  if (written.value != count) return write_failure(std::string(output_path), platform::dos::disk_full);
  // Closed by hand so that a failing close reaches the caller.
  if (const platform::dos::DosResult closed = file.close(); !closed.ok()) {
    return write_failure(std::string(output_path), closed.value);
  }
  return {};
}

}  // namespace encode::reference
