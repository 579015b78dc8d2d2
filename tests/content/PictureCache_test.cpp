// PictureCache::KeepOnlyOnTheGpu: once a game is cut, the decoded pictures
// keep no CPU copy the GPU holds too, those the game does not draw none at
// all, and any reader gets the same pixels again from the file.
#include "content/PictureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using test::TestFolder;

std::vector<uint8_t> Pattern(int w, int h, int seed) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.insert(px.end(), {uint8_t(x * 9 + seed), uint8_t(y * 5), uint8_t(seed * 31), 255});
  return px;
}

TEST(PictureCacheTest, OnceAGameIsCutThePicturesLiveOnTheGpuAndComeBackWhenRead) {
  TestFolder dir;
  struct Picture {
    const char* name;
    bool drawnByTheGame, heldByTheGpu;
  };
  const std::vector<Picture> cases{
      {"drawn, on the GPU already", true, true},
      {"drawn, not uploaded yet", true, false},
      {"not drawn, on the GPU (a menu tile)", false, true},
      {"not drawn, never uploaded", false, false},
  };
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::vector<uint8_t>> pixels;
  std::vector<const Texture*> drawn;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string path = dir.path() + "/picture" + std::to_string(i) + ".png";
    pixels.push_back(Pattern(6, 4, int(i)));
    ASSERT_TRUE(WritePngFile(path, 6, 4, pixels.back().data()));
    textures.push_back(PictureCache::Picture(path));
    ASSERT_TRUE(textures.back());
    ASSERT_EQ(textures.back()->GetPixels32(), pixels.back());
    if (cases[i].heldByTheGpu) textures.back()->Uploaded();
    if (cases[i].drawnByTheGame) drawn.push_back(textures.back().get());
  }
  PictureCache::KeepOnlyOnTheGpu(drawn);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const bool kept = cases[i].drawnByTheGame && !cases[i].heldByTheGpu;
    EXPECT_EQ(textures[i]->pixelsReleased(), !kept);
    if (kept) {
      textures[i]->Uploaded();  // its first draw
      EXPECT_TRUE(textures[i]->pixelsReleased()) << "freed once the GPU holds it";
    }
    const uint64_t version = textures[i]->version();
    EXPECT_EQ(textures[i]->GetPixels32(), pixels[i]) << "decoded again";
    EXPECT_FALSE(textures[i]->pixelsReleased());
    EXPECT_EQ(textures[i]->version(), version) << "the same image: nothing to upload again";
  }
  // After a later cut (it read the picture) it goes again where the GPU holds it.
  textures[0]->ReleaseIfUploaded();
  EXPECT_TRUE(textures[0]->pixelsReleased());
}

}  // namespace
}  // namespace snapfit
