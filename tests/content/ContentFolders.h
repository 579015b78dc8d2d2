#pragma once
// The content folders of the content tests: the bundled assets, and a
// browser build's content whose pictures wait on the server until first
// needed, with a stand-in for the browser's fetching source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"

namespace snapfit::test {

// The bundled assets (the source tree's, whatever $SNAPFIT_ASSETS says).
inline const std::string kBundled = std::string(SNAPFIT_SOURCE_DIR) + "/assets";

// Stands for the browser's source: knows the files given, fetches none by
// itself; the test copies a file into place to make it arrive.
class ListedSource final : public AssetFetch::Source {
 public:
  explicit ListedSource(std::vector<std::string> files) : files_(std::move(files)) {}
  bool Knows(const std::string& path) const override {
    return std::find(files_.begin(), files_.end(), path) != files_.end();
  }
  void Start(const std::string& path) override { started.push_back(path); }
  AssetFetch::Status Poll(const std::string& path) override {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return {AssetFetch::State::Local, 1, ""};
    if (failing) return {AssetFetch::State::Failed, 0, "the network is not there"};
    if (std::find(started.begin(), started.end(), path) != started.end())
      return {AssetFetch::State::Fetching, 0.5f, ""};
    return {};
  }
  bool Reachable(const std::string&) const override { return !failing; }

  std::vector<std::string> started;
  bool failing = false;

 private:
  std::vector<std::string> files_;
};

// Content whose one level picture (test-picture-300.png as levels/far.png,
// 300 x 300) and one background wait on the server: only their previews
// (a 256 x 192 picture) and sizes.json are here.
class FetchedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "web/thumbs/levels");
    std::filesystem::create_directories(dir / "web/thumbs/backgrounds");
    std::filesystem::create_directories(dir / "levels");
    std::filesystem::create_directories(dir / "backgrounds");
    std::filesystem::copy_file(kBundled + "/test/test-picture.png",
                               dir / "web/thumbs/levels/far.jpg");
    std::filesystem::copy_file(kBundled + "/test/test-picture.png",
                               dir / "web/thumbs/backgrounds/back.jpg");
    WritePlainFile(dir / "web/thumbs/sizes.json",
                   R"({"levels/far.png": [300, 300], "backgrounds/back.png": [300, 300]})");
    WritePlainFile(dir / "content.json", R"({
      "levels": [{"file": "levels/far.png", "title": "Far"}],
      "sizes": [{"name": "easy", "columns": 2, "rows": 2}],
      "backgrounds": [{"file": "backgrounds/back.png"}]})");
    auto s = std::make_unique<ListedSource>(
        std::vector<std::string>{dir / "levels/far.png", dir / "backgrounds/back.png"});
    source = s.get();
    AssetFetch::Install(std::move(s));
    Log::Clear();
  }
  void TearDown() override { AssetFetch::Install(nullptr); }
  void Arrive(const std::string& file) {
    std::filesystem::copy_file(kBundled + "/test/test-picture-300.png", dir / file);
  }
  static void RunSteps(std::vector<PreloadStep>& steps, size_t& at) {
    while (at < steps.size() && steps[at].run().done) ++at;
  }

  TestFolder dir;
  ListedSource* source = nullptr;
};

}  // namespace snapfit::test
