// SPDX-License-Identifier: MIT
#include "giflib_reference.h"

#include <gif_lib.h>

#include <algorithm>

#include "screen_reference.h"

namespace gif_test {
namespace {

// A read cursor over bytes owned by the caller, which must outlive the giflib handle. The position
// never exceeds the size, so the subtraction in read_memory cannot wrap.
struct Memory {
  const std::vector<uint8_t>* bytes;
  std::size_t at = 0;
};

int read_memory(GifFileType* gif, GifByteType* out, int count) {
  auto* memory = static_cast<Memory*>(gif->UserData);
  // Near the end this returns fewer bytes than asked, and then 0, which giflib takes as a read
  // error.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), memory->bytes->size() - memory->at);
  std::copy_n(memory->bytes->begin() + static_cast<std::ptrdiff_t>(memory->at), n, out);
  memory->at += n;
  return static_cast<int>(n);
}

}  // namespace

// Failure is reported by decoded staying false; the geometry is still filled in if the descriptor
// could be read.
Reference giflib_first_image(const std::vector<uint8_t>& file) {
  Reference ref;
  Memory memory{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, read_memory, &error);
  if (!gif) return ref;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  bool ok = true;
  while (ok) {
    ok = DGifGetRecordType(gif, &type) == GIF_OK;
    if (!ok || type == IMAGE_DESC_RECORD_TYPE || type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      // The remaining sub-blocks must be read too, or the next record type would be taken from
      // inside the extension. A null block marks the end.
      ok = DGifGetExtension(gif, &code, &block) == GIF_OK;
      while (ok && block) ok = DGifGetExtensionNext(gif, &block) == GIF_OK;
    }
  }
  if (ok && type == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) == GIF_OK) {
    const GifImageDesc& d = gif->Image;
    ref.left = d.Left;
    ref.top = d.Top;
    ref.width = d.Width;
    ref.height = d.Height;
    ref.local_table = d.ColorMap != nullptr;
    // Sizes from 2^26 pixels up, such as 8,192 x 8,192, are not allocated and decoded stays false.
    if (d.Width > 0 && d.Height > 0 && static_cast<long>(d.Width) * d.Height < (1L << 26)) {
      ref.pixels.resize(static_cast<std::size_t>(d.Width) * static_cast<std::size_t>(d.Height));
      std::vector<int> rows(static_cast<std::size_t>(d.Height));
      for (int r = 0; r < d.Height; ++r) rows[static_cast<std::size_t>(r)] = r;
      if (d.Interlace) rows = interlaced_row_order(d.Height);
      ref.decoded = true;
      // giflib hands over lines in file order. For an interlaced height of 3 the second line goes
      // to row 2.
      for (int r : rows) {
        if (DGifGetLine(gif, ref.pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(d.Width),
                        d.Width) != GIF_OK) {
          ref.decoded = false;
          break;
        }
      }
    }
  }
  DGifCloseFile(gif, &error);
  return ref;
}

}  // namespace gif_test
