// SPDX-License-Identifier: MIT
#pragma once
// A test that runs `cmake --install` of the build folder rewrites the build
// folder's install_manifest.txt, which may record a real `make install` that
// `make uninstall` needs. This keeps the manifest as it was (or absent) when
// the test ends. Such tests take the ctest RESOURCE_LOCK
// quarzine_install_manifest, so that none reads another's manifest.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace test_support {

class KeptInstallManifest {
 public:
  explicit KeptInstallManifest(const std::filesystem::path& build_folder)
      : path_(build_folder / "install_manifest.txt") {
    std::ifstream in(path_, std::ios::binary);
    if (in) bytes_ = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~KeptInstallManifest() {
    if (bytes_) {
      std::ofstream(path_, std::ios::binary | std::ios::trunc) << *bytes_;
    } else {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  KeptInstallManifest(const KeptInstallManifest&) = delete;
  KeptInstallManifest& operator=(const KeptInstallManifest&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<std::string> bytes_;  // none: there was no manifest
};

}  // namespace test_support
