// SPDX-License-Identifier: MIT
// The programs write the same bytes and say the same things along every
// vector path this machine has (chosen with QUARZINE_VECTOR_PATH), as they do
// with the variable unset or naming no path at all.
#include <filesystem>
#include <map>
#include <optional>

#include "encode/vector_path.h"
#include "examples/sample_pictures.h"
#include "qdat_fixture.h"

namespace {

const encode::Target menu = *encode::find_target("MENU.DAT");

// The pictures: noise, one colour, the test card, FIXED.DAT's two bands and
// its 640 x 16 strip, and game-like areas with numbers above 15 (one of them
// in whole blocks) and a colour of its own at the last pixel, which qdat
// refuses naming the first such pixels and pixbake warns about.
void write_pictures(const test_support::TempFolder& folder) {
  const screen::PaletteTable table = qdat_test::target_table(menu);
  ASSERT_EQ(examples::write_gif(folder / "BUSY.GIF", qdat_test::random_picture(320, 200, 31u), table), "");
  examples::Picture flat{320, 200, std::vector<uint8_t>(320 * 200, 6)};
  ASSERT_EQ(examples::write_gif(folder / "FLAT.GIF", flat, table), "");
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), table), "");
  ASSERT_EQ(examples::write_gif(folder / "BANDS.GIF", examples::two_band_strip(), table), "");
  examples::Picture strip{640, 16, std::vector<uint8_t>(640 * 16)};
  for (int r = 0; r < 16; ++r) {
    for (int x = 0; x < 640; ++x) strip.pixels[static_cast<std::size_t>(640 * r + x)] = examples::strip_pixel(x, r);
  }
  ASSERT_EQ(examples::write_gif(folder / "STRIP.GIF", strip, table), "");

  examples::Picture areas{320, 200, std::vector<uint8_t>(320 * 200)};
  uint32_t seed = 5;
  uint8_t colour = 0;
  for (std::size_t k = 0; k < areas.pixels.size(); ++k) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 37 == 0) colour = static_cast<uint8_t>((seed >> 8) % 15);
    areas.pixels[k] = colour;
  }
  areas.pixels[320 * 25 + 250] = 99;  // in FIXED.DAT's second band
  areas.pixels[320 * 150 + 77] = 200;
  for (std::size_t x = 32; x < 96; ++x) areas.pixels[320 * 160 + x] = 201;  // whole blocks of one number
  areas.pixels[320 * 180 + 3] = 17;
  areas.pixels[320 * 199 + 319] = 15;  // the only pixel of number 15
  screen::PaletteTable own = table;
  own[15] = 63 + 256 * 21 + 65536 * 21;
  ASSERT_EQ(examples::write_gif(folder / "AREAS.GIF", areas, own, 256), "");
}

struct Command {
  const char* program;                 // "qdat" or "pixbake"
  std::vector<std::string> arguments;  // pixbake: the picture and the target
};

// Each import into a folder of its own, into targets in MENU.DAT's palette.
const std::vector<Command> commands{
    {"qdat", {"import", "BUSY.GIF", "MENU.DAT", "-o", "busy"}},
    {"qdat", {"import", "FLAT.GIF", "GFX.DAT", "-o", "flat"}},
    {"qdat", {"import", "CARD.GIF", "PANEL.DAT", "-o", "card"}},
    {"qdat", {"import", "BANDS.GIF", "FIXED.DAT", "-o", "bands"}},
    {"qdat", {"import", "STRIP.GIF", "FIXED.DAT", "-o", "strip"}},
    {"qdat", {"import", "AREAS.GIF", "MENU.DAT", "-o", "areas"}},
    {"qdat", {"import", "AREAS.GIF", "GFX.DAT", "-o", "areas", "--mask", "--nearest"}},
    {"qdat", {"moving", "BUSY.GIF", "FLAT.GIF", "CARD.GIF", "-o", "moving"}},
    {"qdat",
     {"check", "BUSY.GIF", "FLAT.GIF", "CARD.GIF", "BANDS.GIF", "STRIP.GIF", "AREAS.GIF", "busy/MENU.DAT",
      "bands/FIXED.DAT", "strip/FIXED.DAT", "areas/GFX.DAT"}},
    {"qdat", {"check", "--for", "MENU.DAT", "BUSY.GIF", "FLAT.GIF", "CARD.GIF", "AREAS.GIF"}},
    {"qdat", {"check", "--for", "FIXED.DAT", "BANDS.GIF", "STRIP.GIF", "AREAS.GIF"}},
    {"pixbake", {"AREAS.GIF", "GFX.DAT"}},
    {"pixbake", {"BANDS.GIF", "FIXED.DAT"}},
};
const std::vector<std::string> output_folders{"busy", "flat", "card", "bands", "strip", "areas", "moving", "pixbake"};

struct Outcome {
  std::vector<test_support::ProgramRun> runs;  // one for each command
  std::map<std::string, std::string> files;    // every file in the folder afterwards, by name
};

// The commands in a fresh folder, QUARZINE_VECTOR_PATH set to `setting` (or unset).
Outcome run_all(const std::optional<std::string>& setting) {
  test_support::TempFolder folder;
  write_pictures(folder);
  for (const std::string& sub : output_folders) folder.write(sub + "/.keep", "");
  Outcome outcome;
  for (const Command& command : commands) {
    test_support::ProgramOptions options;
    options.working_directory = folder.path();
    if (setting) {
      options.environment = {{"QUARZINE_VECTOR_PATH", *setting}};
    } else {
      options.unset_environment = {"QUARZINE_VECTOR_PATH"};
    }
    const bool qdat = std::string_view(command.program) == "qdat";
    if (qdat) {
      options.arguments = command.arguments;
    } else {
      options.input = "pixbake/\n\n" + std::string(1, qdat_test::menu_key(command.arguments[1])) + "y" +
                      command.arguments[0] + "\n";
    }
    const std::string& binary = qdat ? qdat_test::qdat_binary : qdat_test::pixbake_binary;
    test_support::ProgramRun run = test_support::run_program(binary, options);
    if (!qdat) {
      // Before the picture, pixbake lists the folder: its name and free space differ from run to run.
      const std::size_t loaded = run.out.find("Gif-file to load: ");
      run.out = loaded == std::string::npos ? "no picture asked for:\n" + run.out : run.out.substr(loaded);
    }
    outcome.runs.push_back(std::move(run));
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
    outcome.files[name] = folder.read(name);
  }
  return outcome;
}

std::string description(const Command& command) {
  std::string text = command.program;
  for (const std::string& argument : command.arguments) text += " " + argument;
  return text;
}

TEST(QdatVectorPaths, EveryPathWritesTheSameBytesAndTextsAsTheDefault) {
  const Outcome standard = run_all(std::nullopt);
  // The default run did its work, so equal runs are not just equal failures.
  ASSERT_EQ(standard.runs.size(), commands.size());
  const std::vector<int> statuses{0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (std::size_t c = 0; c < commands.size(); ++c) {
    EXPECT_EQ(standard.runs[c].status, statuses[c]) << description(commands[c]) << "\n" << standard.runs[c].err;
  }
  const std::string& refusal = standard.runs[5].err;  // AREAS.GIF into MENU.DAT
  EXPECT_NE(refusal.find("67 pixels use colour numbers above 15, the first at pixel (250, 25) with number 99"),
            std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find("colour 15 is #FF5555, MENU.DAT's colour 15 is"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("at pixel (319, 199)"), std::string::npos) << refusal;
  for (const char* written : {"busy/MENU.DAT", "flat/GFX.DAT", "card/PANEL.DAT", "bands/FIXED.DAT", "strip/FIXED.DAT",
                              "areas/GFX.DAT", "moving/MOVING.DAT", "pixbake/GFX.DAT", "pixbake/FIXED.DAT"}) {
    EXPECT_TRUE(standard.files.contains(written)) << written;
  }
  EXPECT_FALSE(standard.files.contains("areas/MENU.DAT"));

  std::vector<std::string> settings;
  for (const encode::VectorPath path : encode::available_vector_paths()) {
    settings.emplace_back(encode::vector_path_name(path));
  }
  // Names that choose no path: the widest is taken, silently.
  settings.insert(settings.end(), {"", "mmx", "AVX2"});
  if (!encode::vector_path_available(encode::VectorPath::avx2)) settings.emplace_back("avx2");
  for (const std::string& setting : settings) {
    SCOPED_TRACE("QUARZINE_VECTOR_PATH=\"" + setting + "\"");
    const Outcome outcome = run_all(setting);
    for (std::size_t c = 0; c < commands.size(); ++c) {
      EXPECT_EQ(outcome.runs[c].status, standard.runs[c].status) << description(commands[c]);
      EXPECT_EQ(outcome.runs[c].out, standard.runs[c].out) << description(commands[c]);
      EXPECT_EQ(outcome.runs[c].err, standard.runs[c].err) << description(commands[c]);
    }
    ASSERT_EQ(outcome.files.size(), standard.files.size());
    for (const auto& [name, bytes] : standard.files) {
      const auto found = outcome.files.find(name);
      ASSERT_NE(found, outcome.files.end()) << name;
      EXPECT_TRUE(found->second == bytes) << name << " differs";
    }
  }
}

}  // namespace
