// SPDX-License-Identifier: MIT
#include "terminal/picture_frames.h"

#include <spng.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace terminal {
namespace {

void append_number(std::string& out, int value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void append_cursor(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
}

// ---- colours of symbols ----

// 0..999 in decimal at `p`; gives the end.
char* put_decimal(char* p, uint32_t value) {
  if (value >= 100) *p++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *p++ = static_cast<char>('0' + value / 10 % 10);
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

// The 16 colours as xterm shows them by default, for picking the nearest.
constexpr std::array<Rgb, 16> ansi_colours{{
    {0, 0, 0},
    {205, 0, 0},
    {0, 205, 0},
    {205, 205, 0},
    {0, 0, 238},
    {205, 0, 205},
    {0, 205, 205},
    {229, 229, 229},
    {127, 127, 127},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {92, 92, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

int distance(const Rgb& a, const Rgb& b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

int nearest_ansi(const Rgb& colour, int count) {
  int best = 0;
  for (int k = 1; k < count; ++k) {
    if (distance(colour, ansi_colours[static_cast<std::size_t>(k)]) <
        distance(colour, ansi_colours[static_cast<std::size_t>(best)]))
      best = k;
  }
  return best;
}

// Colours 16..255 of a 256-colour terminal: the 6 x 6 x 6 cube, then 24 greys.
int nearest_240(const Rgb& colour) {
  constexpr int cube_levels[6] = {0, 95, 135, 175, 215, 255};
  const auto cube_step = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  const int r = cube_step(colour.red), g = cube_step(colour.green), b = cube_step(colour.blue);
  const Rgb cube{static_cast<uint8_t>(cube_levels[r]), static_cast<uint8_t>(cube_levels[g]),
                 static_cast<uint8_t>(cube_levels[b])};
  const int average = (colour.red + colour.green + colour.blue) / 3;
  const int grey_step = average > 238 ? 23 : average < 8 ? 0 : (average - 3) / 10;
  const auto grey_level = static_cast<uint8_t>(8 + 10 * grey_step);
  const Rgb grey{grey_level, grey_level, grey_level};
  return distance(colour, grey) < distance(colour, cube) ? 232 + grey_step : 16 + 36 * r + 6 * g + b;
}

// How a colour is asked of the terminal in `mode`: a number to compare for
// changes, and the SGR parameters for a foreground or a background.
struct TermColour {
  uint32_t key;

  static TermColour of(const Rgb& c, ColourMode mode) {
    switch (mode) {
      case ColourMode::truecolour:
        return {(1u << 24) | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue};
      case ColourMode::indexed_240:
        return {static_cast<uint32_t>(nearest_240(c))};
      case ColourMode::indexed_16:
        return {static_cast<uint32_t>(nearest_ansi(c, 16))};
      case ColourMode::indexed_8:
      case ColourMode::foreground_background:
        break;
    }
    return {static_cast<uint32_t>(nearest_ansi(c, 8))};
  }

  // Writes the parameters at `p` (at most 16 characters); gives the end.
  char* put(char* p, bool background, ColourMode mode) const {
    if (mode == ColourMode::truecolour) {
      *p++ = background ? '4' : '3';
      *p++ = '8';
      *p++ = ';';
      *p++ = '2';
      *p++ = ';';
      p = put_decimal(p, (key >> 16) & 0xFF);
      *p++ = ';';
      p = put_decimal(p, (key >> 8) & 0xFF);
      *p++ = ';';
      return put_decimal(p, key & 0xFF);
    }
    if (mode == ColourMode::indexed_240) {
      *p++ = background ? '4' : '3';
      *p++ = '8';
      *p++ = ';';
      *p++ = '5';
      *p++ = ';';
      return put_decimal(p, key);
    }
    // 30..37 and 90..97 for foregrounds, 40..47 and 100..107 for backgrounds.
    return put_decimal(p, (key < 8 ? 30 : 90 - 8) + (background ? 10 : 0) + key);
  }
  friend bool operator==(const TermColour&, const TermColour&) = default;
};

// Pixels [from, to) of a row or column of the picture: what one cell covers.
struct Box {
  int from = 0, to = 1;
};

// A colour's three levels in one word, 21 bits apart, so that one addition
// sums all three: a box of up to 8,000 pixels cannot carry into the next.
using PackedLevels = uint64_t;
constexpr PackedLevels pack_levels(const Rgb& c) {
  return PackedLevels{c.red} | (PackedLevels{c.green} << 21) | (PackedLevels{c.blue} << 42);
}

// Averages of the boxes `columns` within the rows of `rows`. The rows are
// summed per picture column first, then the columns of each box.
void average_boxes(const IndexedPicture& picture, const std::array<PackedLevels, 256>& levels,
                   const std::vector<Box>& columns, Box rows, std::vector<Rgb>& out) {
  std::array<PackedLevels, picture_width> column_sums{};
  for (int y = rows.from; y < rows.to; ++y) {
    const uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture_width;
    for (std::size_t x = 0; x < picture_width; ++x) column_sums[x] += levels[row[x]];
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    PackedLevels sum = 0;
    for (int x = columns[c].from; x < columns[c].to; ++x) sum += column_sums[static_cast<std::size_t>(x)];
    const auto count = static_cast<uint32_t>((columns[c].to - columns[c].from) * (rows.to - rows.from));
    const auto average = [&](int shift) {
      return static_cast<uint8_t>((((sum >> shift) & 0x1FFFFF) + count / 2) / count);
    };
    out[c] = {average(0), average(21), average(42)};
  }
}

// `cells` boxes over `length` pixels, each of them at least one pixel: where
// there are more cells than pixels, neighbours share a pixel.
std::vector<Box> boxes_over(int cells, int length) {
  std::vector<Box> boxes(static_cast<std::size_t>(cells));
  for (int c = 0; c < cells; ++c) {
    const int from = std::min(static_cast<int>(int64_t{c} * length / cells), length - 1);
    const int to = std::max(from + 1, static_cast<int>(int64_t{c + 1} * length / cells));
    boxes[static_cast<std::size_t>(c)] = {from, to};
  }
  return boxes;
}

// ---- kitty ----

constexpr std::string_view base64_digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void append_base64(std::string& out, const uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    const char quad[4] = {base64_digits[v >> 18], base64_digits[(v >> 12) & 63], base64_digits[(v >> 6) & 63],
                          base64_digits[v & 63]};
    out.append(quad, 4);
  }
  if (i < count) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (i + 1 < count ? uint32_t{bytes[i + 1]} << 8 : 0u);
    out += base64_digits[v >> 18];
    out += base64_digits[(v >> 12) & 63];
    out += i + 1 < count ? base64_digits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// Source column of each image column (and row of each image row): the
// picture itself at 320 x 200, an even pick of its pixels when smaller.
std::vector<int> picks(int image_length, int picture_length) {
  std::vector<int> from(static_cast<std::size_t>(image_length));
  for (int i = 0; i < image_length; ++i) from[static_cast<std::size_t>(i)] = i * picture_length / image_length;
  return from;
}

}  // namespace

bool one_colour(std::span<const uint8_t> pixels) {
  return pixels.size() < 2 || std::memcmp(pixels.data(), pixels.data() + 1, pixels.size() - 1) == 0;
}

void append_symbol_frame(std::string& out, const IndexedPicture& picture, const PictureFit& fit, ColourMode colours) {
  std::array<PackedLevels, 256> levels;
  for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = pack_levels(picture.palette[k]);
  const std::vector<Box> columns = boxes_over(fit.columns, picture_width);
  const std::vector<Box> half_rows = boxes_over(2 * fit.rows, picture_height);
  std::vector<Rgb> top(static_cast<std::size_t>(fit.columns)), bottom(top.size());
  const bool coloured = colours != ColourMode::foreground_background;
  // What the terminal has now; unknown at the start of the frame.
  bool fg_known = false, bg_known = false;
  TermColour fg{0}, bg{0};
  // Room for a cursor move and, per cell, two colours and the symbol.
  out.reserve(out.size() + static_cast<std::size_t>(fit.rows) * (16 + static_cast<std::size_t>(fit.columns) * 40));
  out += "\x1b[0m";
  const bool flat = one_colour(picture.pixels);
  if (flat) {
    std::fill(top.begin(), top.end(), picture.palette[picture.pixels[0]]);
    std::fill(bottom.begin(), bottom.end(), top[0]);
  }
  // The terminal colours of the last cell's averages: flat art repeats them.
  Rgb last_top{}, last_bottom{};
  TermColour last_fg = TermColour::of(last_top, colours), last_bg = last_fg;
  for (int r = 0; r < fit.rows; ++r) {
    const auto s = static_cast<std::size_t>(2 * r);
    if (!flat) {
      average_boxes(picture, levels, columns, half_rows[s], top);
      average_boxes(picture, levels, columns, half_rows[s + 1], bottom);
    }
    append_cursor(out, fit.top + r, fit.left);
    for (std::size_t c = 0; c < top.size(); ++c) {
      if (!coloured) {
        // Shades by brightness: blank, light, medium, dark shade, full block.
        constexpr std::string_view shades[5] = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
        const int light = (top[c].red + top[c].green + top[c].blue + bottom[c].red + bottom[c].green + bottom[c].blue);
        out += shades[static_cast<std::size_t>(std::min(light * 5 / (6 * 256), 4))];
        continue;
      }
      if (!(top[c] == last_top)) {
        last_top = top[c];
        last_fg = TermColour::of(last_top, colours);
      }
      if (!(bottom[c] == last_bottom)) {
        last_bottom = bottom[c];
        last_bg = TermColour::of(last_bottom, colours);
      }
      const TermColour want_fg = last_fg;
      const TermColour want_bg = last_bg;
      // A cell of one colour is a blank on it: a byte instead of three, and
      // whatever the foreground is, it can stay.
      const bool blank = want_fg == want_bg;
      const bool new_fg = !blank && !(fg_known && want_fg == fg), new_bg = !(bg_known && want_bg == bg);
      if (new_fg || new_bg) {
        char sgr[48];
        char* p = sgr;
        *p++ = '\x1b';
        *p++ = '[';
        if (new_fg) p = want_fg.put(p, false, colours);
        if (new_fg && new_bg) *p++ = ';';
        if (new_bg) p = want_bg.put(p, true, colours);
        *p++ = 'm';
        out.append(sgr, static_cast<std::size_t>(p - sgr));
        if (new_fg) {
          fg = want_fg;
          fg_known = true;
        }
        bg = want_bg;
        bg_known = true;
      }
      if (blank) {
        out += ' ';
      } else {
        out += "\u2580";  // upper half block
      }
    }
  }
}

ImageSize image_size_within(int width_px, int height_px) {
  return {std::clamp(width_px, 1, picture_width), std::clamp(height_px, 1, picture_height)};
}

// The picture's own pixels at `size`: the picture itself at 320 x 200, else
// an even pick of them copied into `picked`.
std::span<const uint8_t> pixels_at(const IndexedPicture& picture, ImageSize size, std::vector<uint8_t>& picked) {
  if (size.width == picture_width && size.height == picture_height) return picture.pixels;
  const std::vector<int> from_x = picks(size.width, picture_width);
  picked.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  uint8_t* to = picked.data();
  for (int y : picks(size.height, picture_height)) {
    const uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture_width;
    for (int x : from_x) *to++ = row[x];
  }
  return picked;
}

void append_sixel_frame(std::string& out, const IndexedPicture& picture, ImageSize size) {
  std::vector<uint8_t> picked;
  const std::span<const uint8_t> pixels = pixels_at(picture, size, picked);
  const auto width = static_cast<std::size_t>(size.width);

  // Square pixels (raster attributes 1;1), a colour register per colour number used.
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, size.width);
  out += ';';
  append_number(out, size.height);
  std::array<bool, 256> used{};
  for (const uint8_t c : pixels) used[c] = true;
  for (int c = 0; c < 256; ++c) {
    if (!used[static_cast<std::size_t>(c)]) continue;
    const Rgb& colour = picture.palette[static_cast<std::size_t>(c)];
    out += '#';
    append_number(out, c);
    out += ";2;";
    append_number(out, (colour.red * 100 + 127) / 255);
    out += ';';
    append_number(out, (colour.green * 100 + 127) / 255);
    out += ';';
    append_number(out, (colour.blue * 100 + 127) / 255);
  }

  // Each band of six rows: per colour in it, one line of sixels (bit k is
  // row k of the band), runs of four or more repeated, empty tails left out.
  std::array<int16_t, 256> slot_of;
  std::vector<uint8_t> band_colours;
  std::vector<uint8_t> bits;  // a line of `width` sixels per colour of the band
  char run_text[8];
  const bool flat = one_colour(pixels);
  for (int band_top = 0; band_top < size.height; band_top += 6) {
    const int band_rows = std::min(6, size.height - band_top);
    if (flat) {
      // One colour: one run per band.
      out += '#';
      append_number(out, pixels[0]);
      run_text[0] = '!';
      char* p = put_decimal(run_text + 1, static_cast<uint32_t>(size.width));
      *p++ = static_cast<char>(63 + (1 << band_rows) - 1);
      out.append(run_text, static_cast<std::size_t>(p - run_text));
      out += '-';
      continue;
    }
    slot_of.fill(-1);
    band_colours.clear();
    for (int k = 0; k < band_rows; ++k) {
      const uint8_t* row = pixels.data() + static_cast<std::size_t>(band_top + k) * width;
      const auto bit = static_cast<uint8_t>(1u << k);
      for (std::size_t x = 0; x < width; ++x) {
        const uint8_t c = row[x];
        if (slot_of[c] < 0) {
          slot_of[c] = static_cast<int16_t>(band_colours.size());
          band_colours.push_back(c);
          if (bits.size() < band_colours.size() * width) bits.resize(band_colours.size() * width);
          std::fill_n(bits.begin() + static_cast<std::ptrdiff_t>((band_colours.size() - 1) * width), width, 0);
        }
        bits[static_cast<std::size_t>(slot_of[c]) * width + x] |= bit;
      }
    }
    for (std::size_t slot = 0; slot < band_colours.size(); ++slot) {
      if (slot > 0) out += '$';  // back to the band's start for the next colour
      out += '#';
      append_number(out, band_colours[slot]);
      const uint8_t* line = bits.data() + slot * width;
      std::size_t end = width;
      while (end > 0 && line[end - 1] == 0) --end;
      for (std::size_t x = 0; x < end;) {
        std::size_t run = 1;
        while (x + run < end && line[x + run] == line[x]) ++run;
        const char sixel = static_cast<char>(63 + line[x]);
        if (run >= 4) {
          run_text[0] = '!';
          char* p = put_decimal(run_text + 1, static_cast<uint32_t>(run));
          *p++ = sixel;
          out.append(run_text, static_cast<std::size_t>(p - run_text));
        } else {
          out.append(run, sixel);
        }
        x += run;
      }
    }
    out += '-';  // next band
  }
  out += "\x1b\\";
}

bool append_kitty_frame(std::string& out, const IndexedPicture& picture, ImageSize size, int columns, int rows) {
  std::vector<uint8_t> picked;
  const std::span<const uint8_t> indexes = pixels_at(picture, size, picked);

  // A palette PNG: a byte per pixel into deflate, and flat pictures shrink
  // to a few kilobytes, so the terminal gets little to read. The quickest
  // compression, without filters (measured: run-length only or a smaller
  // match table cost more instructions on the game's pictures, not fewer).
  spng_ctx* png = spng_ctx_new(SPNG_CTX_ENCODER);
  if (png == nullptr) return false;
  spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
  spng_ihdr header{};
  header.width = static_cast<uint32_t>(size.width);
  header.height = static_cast<uint32_t>(size.height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_INDEXED;
  spng_plte palette{};
  palette.n_entries = 256;
  for (std::size_t k = 0; k < 256; ++k) {
    palette.entries[k] = {picture.palette[k].red, picture.palette[k].green, picture.palette[k].blue, 255};
  }
  std::size_t length = 0;
  int error = spng_set_ihdr(png, &header);
  if (error == 0) error = spng_set_plte(png, &palette);
  if (error == 0) error = spng_encode_image(png, indexes.data(), indexes.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  uint8_t* encoded = error == 0 ? static_cast<uint8_t*>(spng_get_png_buffer(png, &length, &error)) : nullptr;
  spng_ctx_free(png);
  if (encoded == nullptr) return false;

  // Scaled by the terminal onto the cells, the cursor left where it is, no
  // replies; the data in chunks of 4096 base64 characters.
  constexpr std::size_t chunk_bytes = 3072;
  for (std::size_t at = 0; at < length; at += chunk_bytes) {
    const bool last = at + chunk_bytes >= length;
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=100,c=";
      append_number(out, columns);
      out += ",r=";
      append_number(out, rows);
      out += ",C=1,q=2,";
    }
    out += last ? "m=0;" : "m=1;";
    append_base64(out, encoded + at, std::min(chunk_bytes, length - at));
    out += "\x1b\\";
  }
  std::free(encoded);
  return true;
}

}  // namespace terminal
