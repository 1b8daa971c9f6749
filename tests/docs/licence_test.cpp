// SPDX-License-Identifier: MIT
// The licence stays one: packaging/copyright, installed with the package,
// carries LICENSE's holder and text in the form Debian reads, and
// docs/THIRD-PARTY.md names every library the installed programs load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string source_dir = QUARZINE_SOURCE_DIR;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One paragraph of a machine-readable copyright file: each field's value
// with its continuation lines unfolded (" ." is an empty line).
using Paragraph = std::map<std::string, std::string>;

std::vector<Paragraph> copyright_paragraphs(const std::string& text) {
  std::vector<Paragraph> paragraphs(1);
  std::string field;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
      field.clear();
    } else if (line[0] == ' ') {
      paragraphs.back()[field] += "\n" + (line == " ." ? std::string() : line.substr(1));
    } else {
      const std::size_t colon = line.find(':');
      EXPECT_NE(colon, std::string::npos) << line;
      field = line.substr(0, colon);
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      EXPECT_EQ(paragraphs.back().count(field), 0u) << field << " twice";
      paragraphs.back()[field] = value == std::string::npos ? "" : line.substr(value);
    }
  }
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

TEST(Licence, PackagingCopyrightCarriesTheLicenceFileInDebiansForm) {
  const std::string licence = read_file(source_dir + "/LICENSE");
  ASSERT_TRUE(licence.starts_with("MIT License\n\n")) << licence.substr(0, 100);
  // LICENSE: the title, the copyright line, then the permission text.
  const std::size_t notice_end = licence.find("\n\n", 13);
  const std::string notice = licence.substr(13, notice_end - 13);
  const std::string permission = licence.substr(notice_end + 2);
  ASSERT_TRUE(notice.starts_with("Copyright (c) ")) << notice;

  const std::vector<Paragraph> paragraphs = copyright_paragraphs(read_file(source_dir + "/packaging/copyright"));
  ASSERT_GE(paragraphs.size(), 3u);
  EXPECT_EQ(paragraphs[0].at("Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");

  // Every licence a Files paragraph names has its text in exactly one
  // paragraph of its own, and each such paragraph is named, as lintian wants.
  std::set<std::string> named, written;
  const Paragraph* all_files = nullptr;
  const Paragraph* expat = nullptr;
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    const Paragraph& paragraph = paragraphs[i];
    ASSERT_EQ(paragraph.count("License"), 1u);
    const std::string& license = paragraph.at("License");
    if (paragraph.count("Files") != 0) {
      EXPECT_EQ(license.find('\n'), std::string::npos) << "a Files paragraph names its licence only";
      EXPECT_EQ(paragraph.count("Copyright"), 1u) << paragraph.at("Files");
      named.insert(license);
      if (paragraph.at("Files") == "*") all_files = &paragraph;
    } else {
      const std::string name = license.substr(0, license.find('\n'));
      EXPECT_TRUE(written.insert(name).second) << name << " twice";
      if (name == "Expat") expat = &paragraph;
    }
  }
  EXPECT_EQ(named, written);
  ASSERT_NE(all_files, nullptr);
  EXPECT_EQ(all_files->at("License"), "Expat");
  EXPECT_EQ("Copyright (c) " + all_files->at("Copyright"), notice);

  // Debian calls MIT "Expat"; the text is LICENSE's, line for line.
  ASSERT_NE(expat, nullptr);
  EXPECT_EQ(expat->at("License"), "Expat\n" + permission.substr(0, permission.size() - 1));
}

test_support::ProgramRun shell(const std::string& command, const std::vector<std::string>& arguments) {
  test_support::ProgramOptions options;
  options.arguments = {"-c", command, "sh"};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return test_support::run_program("/bin/sh", options);
}

// The shared libraries a program loads, as ldd finds them.
std::set<std::string> libraries_loaded_by(const std::string& program) {
  const test_support::ProgramRun run =
      shell("ldd \"$1\" | awk '$2 == \"=>\" && $3 ~ /^\\// { print $3 } $1 ~ /^\\// { print $1 }'", {program});
  EXPECT_EQ(run.status, 0) << run.err;
  std::set<std::string> paths;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) paths.insert(line);
  return paths;
}

// Library path -> the Debian package that holds it, asked once for them all.
// The package database may hold a path with or without /usr in front.
std::map<std::string, std::string> packages_holding(const std::set<std::string>& paths) {
  std::vector<std::string> candidates;
  for (const std::string& path : paths) {
    candidates.push_back(path);
    candidates.push_back(path.starts_with("/usr/") ? path.substr(4) : "/usr" + path);
  }
  // Paths no package holds make dpkg-query fail; its answer for the rest counts.
  const test_support::ProgramRun run = shell("dpkg-query -S \"$@\" 2>/dev/null; true", candidates);
  std::map<std::string, std::string> packages;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // "libc6:amd64: /lib/x86_64-linux-gnu/libc.so.6"
    const std::size_t split = line.find(": /");
    if (split == std::string::npos) continue;
    std::string path = line.substr(split + 2);
    if (!paths.contains(path)) path = path.starts_with("/usr/") ? path.substr(4) : "/usr" + path;
    packages[path] = line.substr(0, line.find_first_of(":,"));
  }
  return packages;
}

TEST(Licence, ThirdPartyDocumentNamesEveryLibraryTheProgramsLoad) {
  if (shell("command -v ldd && dpkg-query -S /bin/sh", {}).status != 0) {
    GTEST_SKIP() << "ldd or a Debian package database is not there";
  }
  const std::string document = read_file(source_dir + "/docs/THIRD-PARTY.md");
  std::map<std::string, std::set<std::string>> loaded;  // program -> library paths
  std::set<std::string> all;
  for (const char* program : {"pixbake", "tarvo", "qdat"}) {
    loaded[program] = libraries_loaded_by(std::string(QUARZINE_BIN_DIR) + "/" + program);
    EXPECT_GE(loaded[program].size(), 4u) << program;
    all.insert(loaded[program].begin(), loaded[program].end());
  }
  const std::map<std::string, std::string> packages = packages_holding(all);
  for (const auto& [program, paths] : loaded) {
    for (const std::string& path : paths) {
      // A library built by hand has no package to look for.
      const auto package = packages.find(path);
      if (package == packages.end()) continue;
      // The sanitizer build's runtimes are no part of what is shipped.
      if (package->second.starts_with("libasan") || package->second.starts_with("libubsan")) continue;
      EXPECT_NE(document.find("`" + package->second + "`"), std::string::npos)
          << "docs/THIRD-PARTY.md does not name " << package->second << " (" << path << "), which " << program
          << " loads";
    }
  }
}

// Every source file says its licence in one SPDX line near its top.
TEST(Licence, EverySourceFileCarriesItsSpdxLine) {
  namespace fs = std::filesystem;
  const std::set<std::string> endings = {".h", ".cpp", ".c", ".cmake", ".bash", ".fish"};
  std::vector<std::string> missing;
  int looked_at = 0;
  for (auto it = fs::recursive_directory_iterator(source_dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // Build trees and hidden folders hold no sources of ours.
    if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    if (!endings.contains(it->path().extension().string()) && name != "CMakeLists.txt") continue;
    ++looked_at;
    std::ifstream in(it->path());
    std::string head;
    for (std::string line; head.size() < 400 && std::getline(in, line);) head += line + "\n";
    if (head.find("SPDX-License-Identifier: MIT") == std::string::npos) {
      missing.push_back(fs::relative(it->path(), source_dir).string());
    }
  }
  EXPECT_GT(looked_at, 100);
  EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
