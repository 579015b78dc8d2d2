/*
 * Checks how a texture turns float colours into bytes, reads and writes blocks of pixels,
 * publishes written pixels and gives their memory up. Writes go to one image, data(), and reach a
 * second, appliedData(), only through Apply(), which raises the version. The release tests build
 * on that: the CPU pixels may go only once the applied image is uploaded and no write is waiting.
 * Misuse is expected to be logged rather than to throw, so these tests clear the shared log, make
 * the bad call and then search for its message.
 */
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/core/Log.h"

namespace snapfit {
namespace {

struct ByteCase {
  float value;
  uint8_t byte;
};

TEST(TextureTest, FloatToByteRoundsAndClamps) {
  // The value is scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, 0.002 gives
  // 0.51 and so 1, 0.998 gives 254.49 and so 254. Values outside 0 to 1 are clamped, and NaN
  // becomes 0.
  const ByteCase cases[] = {
      {0.0f, 0},
      {1.0f, 255},
      {-0.5f, 0},
      {2.0f, 255},
      {0.5f, 128},
      {0.2f, 51},
      {100.0f / 255, 100},
      {0.001f, 0},
      {0.002f, 1},
      {0.998f, 254},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const ByteCase& c : cases) {
    EXPECT_EQ(Texture::ToByte(c.value), c.byte) << "value " << c.value;
  }
  // Every byte must survive the way to float and back. The counter is an int because a uint8_t
  // would wrap before reaching 256.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(Texture::ToByte(Texture::ToFloat(uint8_t(b))), b);
  }
}

TEST(TextureTest, FloatAndBytePathsGiveTheSameTexture) {
  // The fixed seed repeats the same colours on each run, and the range goes past 0 and 1 so that
  // both paths meet values to clamp.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
  const int w = 5, h = 3;
  std::vector<Color> colors(w * h);
  std::vector<uint8_t> bytes;
  for (Color& c : colors) {
    c = {unit(rng), unit(rng), unit(rng), unit(rng)};
    for (float v : {c.r, c.g, c.b, c.a}) bytes.push_back(Texture::ToByte(v));
  }
  auto viaFloat = Texture::Create(w, h);
  viaFloat->SetPixels(colors);
  auto viaBytes = Texture::Create(w, h);
  viaBytes->SetPixels32(bytes);

  EXPECT_EQ(viaFloat->GetPixels32(), bytes);
  // Exact float equality can hold although one texture was given unclamped floats, because both
  // reads come from the same stored bytes.
  EXPECT_EQ(viaFloat->GetPixels(), viaBytes->GetPixels());
  // A float read written back changes nothing.
  auto again = Texture::Create(w, h);
  again->SetPixels(viaBytes->GetPixels());
  EXPECT_EQ(again->GetPixels32(), bytes);
}

// Pixel (x, y) of a 3 x 2 texture holds bytes (x, y, 10 * y + x, 255).
std::shared_ptr<Texture> Numbered() {
  std::vector<uint8_t> px;
  // Rows run from the bottom and x runs fastest, the order FromRgba takes. Blue alone names the
  // pixel: 12 is (2, 1).
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      px.insert(px.end(), {uint8_t(x), uint8_t(y), uint8_t(10 * y + x), 255});
  }
  return Texture::FromRgba(3, 2, px);
}

TEST(TextureTest, BlocksAreRowsFromTheBottom) {
  auto t = Numbered();
  // The arguments are x, y, width and height: this block is pixels (1, 1) and (2, 1), the next one
  // is column 0 from the bottom up.
  EXPECT_EQ(t->GetPixels32(1, 1, 2, 1), (std::vector<uint8_t>{1, 1, 11, 255, 2, 1, 12, 255}));
  EXPECT_EQ(t->GetPixels32(0, 0, 1, 2), (std::vector<uint8_t>{0, 0, 0, 255, 0, 1, 10, 255}));
  const std::vector<Color> block = t->GetPixels(2, 0, 1, 2);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(Texture::ToByte(block[0].b), 2);
  EXPECT_EQ(Texture::ToByte(block[1].b), 12);

  // Write a 2 x 2 block at (1, 0): element i goes to (1 + i % 2, i / 2).
  t->SetPixels(1, 0, 2, 2, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
  const uint8_t* d = t->data();
  // A row is 3 pixels of 4 bytes, so (2, 1) starts at byte (1 * 3 + 2) * 4 = 20.
  auto at = [&](int x, int y) { return d + (y * 3 + x) * 4; };
  EXPECT_EQ(at(1, 0)[0], 255);
  EXPECT_EQ(at(2, 0)[1], 255);
  EXPECT_EQ(at(1, 1)[2], 255);
  // The sum reaches 765 only if all three channels are 255.
  EXPECT_EQ(at(2, 1)[0] + at(2, 1)[1] + at(2, 1)[2], 3 * 255);
  EXPECT_EQ(at(0, 0)[2], 0);  // column 0 untouched
  EXPECT_EQ(at(0, 1)[2], 10);
}

struct BadBlock {
  int x, y, w, h;
  size_t pixelsGiven;
};

TEST(TextureTest, BlocksOutsideOrShortAreLoggedAndIgnored) {
  // The first three blocks pass the right edge (2 + 2 > 3), the left edge and the top (1 + 2 > 2),
  // with the right number of pixels. The last lies inside but brings 3 pixels where 4 are needed.
  const BadBlock cases[] = {{2, 0, 2, 1, 2}, {-1, 0, 1, 1, 1}, {0, 1, 1, 2, 2}, {0, 0, 2, 2, 3}};
  for (const BadBlock& c : cases) {
    auto t = Numbered();
    // Taken before both writes, so a block written even in part would show as a difference.
    const std::vector<uint8_t> before = t->GetPixels32();
    Log::Clear();
    t->SetPixels(c.x, c.y, c.w, c.h, std::vector<Color>(c.pixelsGiven, Color{1, 1, 1, 1}));
    t->SetPixels32(c.x, c.y, c.w, c.h, std::vector<uint8_t>(c.pixelsGiven * 4, 7));
    EXPECT_EQ(t->GetPixels32(), before) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    EXPECT_TRUE(Log::Contains("Texture::SetPixels"));
  }
  auto t = Numbered();
  Log::Clear();
  EXPECT_EQ(t->GetPixels(2, 1, 2, 2).size(), 4u);  // outside: zeros of the asked size
  EXPECT_TRUE(Log::Contains("does not lie inside"));
}

TEST(TextureTest, ApplyPublishesTheWrittenPixels) {
  // A created texture starts at version 0, while one from FromRgba already has an applied image
  // and version 1.
  auto t = Texture::Create(2, 1);
  EXPECT_EQ(t->version(), 0u);
  t->SetPixels32({9, 9, 9, 9, 8, 8, 8, 8});
  EXPECT_EQ(t->data()[0], 9);
  EXPECT_EQ(t->appliedData()[0], 0) << "unapplied writes stay off screen";
  t->Apply();
  EXPECT_EQ(t->version(), 1u);
  // Byte 4 is the red of the second pixel.
  EXPECT_EQ(t->appliedData()[4], 8);
  t->SetPixels(1, 0, 1, 1, {{0, 0, 0, 0}});
  EXPECT_EQ(t->appliedData()[4], 8) << "a write after Apply leaves the applied image";
  EXPECT_EQ(t->data()[4], 0);
  t->Apply();
  EXPECT_EQ(t->version(), 2u);
  EXPECT_EQ(t->appliedData()[4], 0);
}

TEST(TextureTest, DestroyFreesPixelsAndLogsLaterUse) {
  auto a = Texture::Create(4, 4);
  auto b = Texture::Create(4, 4);
  EXPECT_NE(a->id(), b->id());
  a->Destroy();
  EXPECT_TRUE(a->destroyed());
  EXPECT_EQ(a->data(), nullptr);
  EXPECT_EQ(a->appliedData(), nullptr);
  Log::Clear();
  // The size outlives the pixels: a read still gives 4 * 4 = 16 colours, so callers can index the
  // result.
  EXPECT_EQ(a->GetPixels().size(), 16u);
  a->SetPixels32(std::vector<uint8_t>(64, 1));
  EXPECT_TRUE(Log::Contains("was destroyed"));
  EXPECT_FALSE(b->destroyed());
}

// Uploaded() frees the CPU pixels only of a texture that asked, only for
// the image it applied last, and keeps its size, version and id.
TEST(TextureTest, UploadedFreesThePixelsOnlyWhenAsked) {
  // The count covers all live textures in the process, so the test compares with its starting
  // value instead of 0.
  const int before = Texture::releasedAlive();
  auto kept = Texture::FromRgba(2, 2, std::vector<uint8_t>(16, 7));
  kept->Uploaded();
  EXPECT_FALSE(kept->pixelsReleased());
  EXPECT_EQ(kept->GetPixels32(), std::vector<uint8_t>(16, 7));

  auto written = Texture::FromRgba(2, 2, std::vector<uint8_t>(16, 7));
  written->ReleasePixelsOnceUploaded();
  written->SetPixels32(std::vector<uint8_t>(16, 9));  // written, not applied yet
  written->Uploaded();
  EXPECT_FALSE(written->pixelsReleased()) << "the writes not applied would be lost";

  {
    // The scope ends this texture's life, so that the count can be seen to fall back afterwards.
    auto t = Texture::FromRgba(2, 2, std::vector<uint8_t>(16, 7));
    t->ReleasePixelsOnceUploaded();
    EXPECT_FALSE(t->pixelsReleased()) << "nothing happens before the upload";
    t->Uploaded();
    EXPECT_TRUE(t->pixelsReleased());
    EXPECT_FALSE(t->destroyed());
    EXPECT_EQ(t->data(), nullptr);
    EXPECT_EQ(t->appliedData(), nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->version(), 1u);
    EXPECT_EQ(Texture::releasedAlive(), before + 1);
    Log::Clear();
    // Without a source the pixels cannot come back: a read gives zeros of the full size, 2 * 2 * 4
    // = 16 bytes.
    EXPECT_EQ(t->GetPixels32(), std::vector<uint8_t>(16, 0));
    t->SetPixels32(std::vector<uint8_t>(16, 1));
    t->Apply();
    EXPECT_EQ(t->version(), 1u) << "nothing to apply";
    EXPECT_TRUE(Log::Contains("gave its pixels up"));
  }
  EXPECT_EQ(Texture::releasedAlive(), before);

  // With a source the pixels come back on a read, the same image (version kept).
  auto picture = Texture::FromRgba(2, 2, std::vector<uint8_t>(16, 7));
  // Counts the calls of the source: the read below must fetch the pixels once, and data() must
  // then find them in place.
  int reloads = 0;
  picture->Uploaded();  // a renderer holds it before it asks: freed at once
  picture->ReleasePixelsOnceUploaded([&] {
    ++reloads;
    return std::vector<uint8_t>(16, 7);
  });
  EXPECT_TRUE(picture->pixelsReleased());
  EXPECT_EQ(picture->GetPixels32(), std::vector<uint8_t>(16, 7));
  EXPECT_NE(picture->data(), nullptr);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(picture->version(), 1u);
  // The reload kept version 1, the one uploaded, so the pixels can go again without a new upload.
  picture->ReleaseIfUploaded();
  EXPECT_TRUE(picture->pixelsReleased()) << "the renderer still holds that version";
}

TEST(TextureTest, BadSizesAreLogged) {
  Log::Clear();
  // Only the negative side becomes 0; the height stays 2.
  auto t = Texture::Create(-3, 2);
  EXPECT_EQ(t->width(), 0);
  EXPECT_EQ(t->height(), 2);
  EXPECT_TRUE(Log::Contains("negative size"));
  Log::Clear();
  // 3 bytes instead of the 16 needed: the texture keeps its size, is filled with zeros and still
  // counts as applied once.
  auto f = Texture::FromRgba(2, 2, std::vector<uint8_t>(3, 255));
  EXPECT_TRUE(Log::Contains("Texture::FromRgba"));
  EXPECT_EQ(f->GetPixels32(), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(f->version(), 1u);
}

}  // namespace
}  // namespace snapfit
