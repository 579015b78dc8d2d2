/*
 * Checks the picture codec in both directions: bitmaps are encoded to PNG, in memory or on disk,
 * and decoded again, and a JPEG made with stb is decoded. The point to keep in mind is the row
 * order: a Bitmap holds its rows from the bottom, while PNG and JPEG files hold the top row first,
 * so both encoder and decoder must turn the rows. A round trip alone would not notice if neither
 * did, so two tests use stb directly as the independent side. The remaining tests cover failures,
 * which must return an empty result and a message.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "TestFolder.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using test::TestFolder;
using test::WritePlainFile;

// 3 x 2 pixels, rows from the bottom, every byte different, alpha varied.
Bitmap TestPicture() {
  Bitmap image;
  image.width = 3;
  image.height = 2;
  image.rgba = {// Bottom row.
                255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                // Top row.
                10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  return image;
}

// The view only borrows the bytes, so the vector must outlive it and must not change meanwhile.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ImageCodecTest, PngStoresTheTopRowFirst) {
  const Bitmap picture = TestPicture();
  std::vector<uint8_t> png = EncodePng(picture.width, picture.height, picture.rgba.data());
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(AsText(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

  // stb itself, without any flip, hands rows back in file order: top first.
  int w = 0, h = 0, n = 0;
  // The final 4 asks stb for four channels whatever the file holds; n receives the file's own
  // count.
  stbi_uc* raw = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  // One row is 3 pixels x 4 bytes = 12 bytes. The file's first row must equal bytes 12 to 23 of
  // the bitmap, since its bytes 0 to 11 are the bottom row.
  const std::vector<uint8_t> fileTopRow(raw, raw + 12);
  stbi_image_free(raw);
  EXPECT_EQ(fileTopRow, std::vector<uint8_t>(picture.rgba.begin() + 12, picture.rgba.end()));
}

TEST(ImageCodecTest, PngRoundTripKeepsPixelsAndOrientation) {
  const Bitmap picture = TestPicture();
  std::vector<uint8_t> png = EncodePng(picture.width, picture.height, picture.rgba.data());
  Bitmap decoded;
  std::string error;
  ASSERT_TRUE(DecodeImageMemory(png.data(), png.size(), decoded, &error)) << error;
  EXPECT_EQ(decoded.width, picture.width);
  EXPECT_EQ(decoded.height, picture.height);
  EXPECT_EQ(decoded.rgba, picture.rgba);

  // A global flip asked for elsewhere must not turn this decoder's rows.
  stbi_set_flip_vertically_on_load(1);
  ASSERT_TRUE(DecodeImageMemory(png.data(), png.size(), decoded, &error)) << error;
  stbi_set_flip_vertically_on_load(0);
  EXPECT_EQ(decoded.rgba, picture.rgba);
}

TEST(ImageCodecTest, PngFileWrittenAndDecodedFromDisk) {
  TestFolder dir;
  const Bitmap picture = TestPicture();
  std::string error;
  ASSERT_TRUE(
      WritePngFile(dir / "Level1.png", picture.width, picture.height, picture.rgba.data(), &error))
      << error;
  Bitmap decoded;
  ASSERT_TRUE(DecodeImageFile(dir / "Level1.png", decoded, &error)) << error;
  EXPECT_EQ(decoded.rgba, picture.rgba);

  // The folder "missing" does not exist and the writer does not create it, so the system's own
  // reason must reach the message.
  EXPECT_FALSE(WritePngFile(dir / "missing/Level1.png", picture.width, picture.height,
                            picture.rgba.data(), &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(ImageCodecTest, JpegRowsComeFromTheBottom) {
  // 16 x 16, top half red and bottom half blue, given to stb top row first.
  constexpr int kSize = 16;
  std::vector<uint8_t> topFirst;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Here y counts from the top, so rows 0 to 7 are red and rows 8 to 15 are blue.
      const bool top = y < kSize / 2;
      topFirst.insert(topFirst.end(), {uint8_t(top ? 255 : 0), 0, uint8_t(top ? 0 : 255)});
    }
  }
  std::vector<uint8_t> jpeg;
  // stb may hand over the file in several pieces, so each call must append to the vector and not
  // replace what it holds.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  ASSERT_NE(stbi_write_jpg_to_func(append, &jpeg, kSize, kSize, 3, topFirst.data(), 95), 0);

  Bitmap decoded;
  std::string error;
  ASSERT_TRUE(DecodeImageMemory(jpeg.data(), jpeg.size(), decoded, &error)) << error;
  ASSERT_EQ(decoded.width, kSize);
  ASSERT_EQ(decoded.height, kSize);
  ASSERT_EQ(decoded.rgba.size(), size_t(kSize * kSize * 4));
  // Here row counts from the bottom, as in the bitmap: pixel(4, 1) starts at byte (1 * 16 + 4) * 4
  // = 80, and pixel(4, 14) at byte 912.
  auto pixel = [&](int x, int row) { return &decoded.rgba[size_t(row * kSize + x) * 4]; };
  const uint8_t* bottom = pixel(4, 1);
  const uint8_t* top = pixel(4, kSize - 2);
  // JPEG loses some precision, so the colours are compared with limits. Rows 1 and 14 also lie
  // well away from the colour edge between rows 7 and 8.
  EXPECT_LT(bottom[0], 40);
  EXPECT_GT(bottom[2], 215);
  EXPECT_GT(top[0], 215);
  EXPECT_LT(top[2], 40);
  EXPECT_EQ(bottom[3], 255);  // JPEG has no alpha: it comes back opaque.
}

TEST(ImageCodecTest, DecodingBadInputFailsWithAMessage) {
  TestFolder dir;
  const Bitmap picture = TestPicture();
  const std::vector<uint8_t> png = EncodePng(picture.width, picture.height, picture.rgba.data());
  WritePlainFile(dir / "garbage.png", "this is not a picture");
  WritePlainFile(dir / "truncated.png", std::string(AsText(png).substr(0, png.size() / 2)));

  struct Case {
    const char* name;
    std::string path;
    std::string expected;  // Part of the message.
  };
  const Case cases[] = {
      {"missing file", dir / "missing.png", "No such file or directory"},
      {"garbage", dir / "garbage.png", "cannot decode the image " + (dir / "garbage.png")},
      {"truncated PNG", dir / "truncated.png",
       "cannot decode the image " + (dir / "truncated.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap out;
    // A width that is not zero beforehand shows that a failed decode resets the bitmap and does
    // not merely leave it alone.
    out.width = 9;
    std::string error;
    EXPECT_FALSE(DecodeImageFile(c.path, out, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_EQ(out.width, 0);
    EXPECT_TRUE(out.rgba.empty());
  }
  Bitmap out;
  std::string error;
  EXPECT_FALSE(DecodeImageMemory(nullptr, 0, out, &error));
  EXPECT_NE(error.find("no data"), std::string::npos) << error;
}

TEST(ImageCodecTest, EncodingRejectsImpossibleSizes) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  struct Case {
    int width;
    int height;
    const uint8_t* rgba;
  };
  // The last size would need 2^20 * 2^20 * 4 = 2^42 bytes, more than 32 bits can count, while the
  // buffer behind it holds only 4. It must be refused before any pixel is read.
  for (const Case& c : {Case{0, 1, pixel}, Case{1, 0, pixel}, Case{-2, 3, pixel},
                        Case{1, 1, nullptr}, Case{1 << 20, 1 << 20, pixel}}) {
    std::string error;
    EXPECT_TRUE(EncodePng(c.width, c.height, c.rgba, &error).empty())
        << c.width << " x " << c.height;
    EXPECT_NE(error.find("cannot encode a PNG"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace snapfit
