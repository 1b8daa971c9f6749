#include "encode/write_moving_strip.h"

#include <string>

#include "encode/screen_rows.h"

namespace encode {
namespace {

constexpr int moving_mark_colour = 0;

// Closes an open handle on every way out of the call.
class AppendHandle {
 public:
  AppendHandle(dos::DosFiles& dos, dos::Handle handle) : dos_(dos), handle_(handle) {}
  ~AppendHandle() {
    if (open_) (void)dos_.close(handle_);
  }
  AppendHandle(const AppendHandle&) = delete;
  AppendHandle& operator=(const AppendHandle&) = delete;

  dos::Handle handle() const { return handle_; }
  dos::DosResult close() {
    open_ = false;
    return dos_.close(handle_);
  }

 private:
  dos::DosFiles& dos_;
  dos::Handle handle_;
  bool open_ = true;
};

}  // namespace

WriteResult write_moving_strip(screen::ScreenSurface& surface, dos::DosFiles& dos, std::string_view output_path,
                               [[maybe_unused]] int channel_number) {
  const dos::DosResult opened = dos.open_append(output_path);
  if (!opened.ok()) return write_failure(std::string(output_path), opened.value);
  AppendHandle file(dos, opened.value);

  ScreenBlock block;
  encode_screen(surface, moving_mark_colour, block);

  const auto count = static_cast<uint16_t>(block.size());
  const dos::DosResult written = dos.write(file.handle(), block.data(), count);
  if (!written.ok()) return write_failure(std::string(output_path), written.value);
  if (written.value != count) return write_failure(std::string(output_path), dos::disk_full);
  if (const dos::DosResult closed = file.close(); !closed.ok()) {
    return write_failure(std::string(output_path), closed.value);
  }
  return {};
}

WriteResult write_moving_strip(screen::ScreenSurface& surface, dos::ReplacingFile& file) {
  ScreenBlock block;
  encode_screen(surface, moving_mark_colour, block);
  const dos::DosResult written = file.write(block.data(), static_cast<uint16_t>(block.size()));
  if (!written.ok()) return write_failure(file.target_path(), written.value);
  return {};
}

}  // namespace encode
