// Pictures from outside: the orientation tag read from hostile bytes, the
// eight orientations, the scaling, and the limits that refuse a file before
// anything is allocated for it.
#include "platform/storage/PictureImport.h"

#include <gtest/gtest.h>

#include <string>

#include "PictureFixtures.h"

namespace snapfit {
namespace {

using test::RedBlueJpeg;
using test::RedBluePng;
using test::WithOrientation;

const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(PictureImportTest, OrientationTagInBothByteOrdersAndDamagedTagsReadAsUpright) {
  const std::string jpeg = RedBlueJpeg(32, 16);
  EXPECT_EQ(JpegOrientation(U8(jpeg), jpeg.size()), 1) << "no tag";
  for (int o = 1; o <= 8; ++o)
    for (bool big : {true, false}) {
      const std::string tagged = WithOrientation(jpeg, o, big);
      EXPECT_EQ(JpegOrientation(U8(tagged), tagged.size()), o) << o << (big ? " MM" : " II");
    }
  const std::string six = WithOrientation(jpeg, 6);
  // Cut inside the segment, a value out of range, a length past the end, a PNG.
  for (size_t cut : {size_t(3), size_t(8), size_t(20), size_t(30)})
    EXPECT_EQ(JpegOrientation(U8(six), cut), 1) << "cut at " << cut;
  EXPECT_EQ(JpegOrientation(U8(WithOrientation(jpeg, 9)), six.size()), 1);
  std::string longLength = six;
  longLength[4] = char(0xFF);
  EXPECT_EQ(JpegOrientation(U8(longLength), longLength.size()), 1);
  std::string hugeOffset = six;
  hugeOffset[2 + 2 + 2 + 6 + 4] = char(0x7F);  // the directory's offset, far past the end
  EXPECT_EQ(JpegOrientation(U8(hugeOffset), hugeOffset.size()), 1);
  const std::string png = RedBluePng(8, 8);
  EXPECT_EQ(JpegOrientation(U8(png), png.size()), 1);
  EXPECT_EQ(JpegOrientation(nullptr, 0), 1);
}

// The 3 x 2 picture a b c / d e f (top row first) as each orientation shows it.
TEST(PictureImportTest, EachOrientationShowsThePictureUpright) {
  struct Case {
    int orientation;
    int w, h;
    const char* rows;  // shown, top row first
  };
  const Case cases[] = {{1, 3, 2, "abcdef"}, {2, 3, 2, "cbafed"}, {3, 3, 2, "fedcba"},
                        {4, 3, 2, "defabc"}, {5, 2, 3, "adbecf"}, {6, 2, 3, "daebfc"},
                        {7, 2, 3, "fcebda"}, {8, 2, 3, "cfbead"}};
  Bitmap stored;
  stored.width = 3;
  stored.height = 2;
  const char* top = "abcdef";
  for (int y = 0; y < 2; ++y)  // rows from the bottom: d e f first
    for (int x = 0; x < 3; ++x)
      stored.rgba.insert(stored.rgba.end(), {uint8_t(top[(1 - y) * 3 + x]), 0, 0, 255});
  for (const Case& c : cases) {
    const Bitmap shown = Oriented(stored, c.orientation);
    ASSERT_EQ(shown.width, c.w) << c.orientation;
    ASSERT_EQ(shown.height, c.h) << c.orientation;
    std::string rows;
    for (int y = c.h - 1; y >= 0; --y)
      for (int x = 0; x < c.w; ++x) rows += char(shown.rgba[(size_t(y) * size_t(c.w) + size_t(x)) * 4]);
    EXPECT_EQ(rows, c.rows) << "orientation " << c.orientation;
  }
}

TEST(PictureImportTest, APortraitPhotoIsStoredUprightAndALargeOneScaled) {
  // Taken with the phone turned: stored 200 x 140 (red left), shown turned
  // clockwise: 140 x 200 with red on top.
  const std::string photo = WithOrientation(RedBlueJpeg(200, 140), 6);
  PreparedPicture p;
  std::string why;
  ASSERT_TRUE(PreparePicture(U8(photo), photo.size(), p, &why)) << why;
  EXPECT_EQ(p.image.width, 140);
  EXPECT_EQ(p.image.height, 200);
  EXPECT_EQ(p.extension, "jpg");
  auto at = [&](int x, int yFromTop) {
    return &p.image.rgba[(size_t(p.image.height - 1 - yFromTop) * size_t(p.image.width) + size_t(x)) * 4];
  };
  EXPECT_GT(at(70, 20)[0], 150);
  EXPECT_LT(at(70, 20)[2], 100);
  EXPECT_GT(at(70, 180)[2], 150);
  EXPECT_LT(at(70, 180)[0], 100);
  Bitmap back;
  ASSERT_TRUE(DecodePictureChecked(p.file.data(), p.file.size(), back, &why)) << why;
  EXPECT_EQ(back.width, 140);

  const std::string wide = RedBluePng(3000, 1000, 200);
  ASSERT_TRUE(PreparePicture(U8(wide), wide.size(), p, &why)) << why;
  EXPECT_EQ(p.image.width, 2048);
  EXPECT_EQ(p.image.height, 683);
  EXPECT_EQ(p.extension, "png") << "transparency is kept";
}

// Beside the stored copy (2048 pixels on the long side at most), a picture
// larger than that keeps a copy of up to 4096 pixels, encoded the same way.
TEST(PictureImportTest, ALargerPictureAlsoKeepsACopyOfUpTo4096Pixels) {
  struct Case {
    const char* name;
    std::string bytes;
    int storedW, storedH, largeW, largeH;  // largeW 0: no larger copy
    const char* extension;
  };
  const Case cases[] = {
      {"Exactly2048", RedBlueJpeg(2048, 1024), 2048, 1024, 0, 0, "jpg"},
      {"Small", RedBlueJpeg(300, 200), 300, 200, 0, 0, "jpg"},
      {"Between", RedBlueJpeg(2400, 1600), 2048, 1365, 2400, 1600, "jpg"},
      {"BeyondIsScaledTo4096", RedBlueJpeg(5000, 1250), 2048, 512, 4096, 1024, "jpg"},
      {"PortraitWithAlpha", RedBluePng(1100, 2200, 128), 1024, 2048, 1100, 2200, "png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreparedPicture p;
    std::string why;
    ASSERT_TRUE(PreparePicture(U8(c.bytes), c.bytes.size(), p, &why)) << why;
    EXPECT_EQ(p.image.width, c.storedW);
    EXPECT_EQ(p.image.height, c.storedH);
    EXPECT_EQ(p.extension, c.extension);
    EXPECT_EQ(p.largeWidth, c.largeW);
    EXPECT_EQ(p.largeHeight, c.largeH);
    EXPECT_EQ(p.largeFile.empty(), c.largeW == 0);
    if (c.largeW == 0) continue;
    Bitmap back;
    ASSERT_TRUE(DecodePictureChecked(p.largeFile.data(), p.largeFile.size(), back, &why)) << why;
    EXPECT_EQ(back.width, c.largeW);
    EXPECT_EQ(back.height, c.largeH);
    // The same picture: red on the left half.
    const uint8_t* px = &back.rgba[(size_t(back.height / 2) * size_t(back.width) + size_t(back.width / 4)) * 4];
    EXPECT_GT(px[0], 150);
    EXPECT_LT(px[2], 100);
  }
}

TEST(PictureImportTest, FilesThatAreNoPictureOrBreakALimitAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  // A small PNG whose header claims 10000 x 10000 pixels (400 MB decoded):
  // refused from its header, before anything is decoded.
  std::string huge = RedBluePng(8, 8);
  huge[16] = 0, huge[17] = 0, huge[18] = char(0x27), huge[19] = char(0x10);
  huge[20] = 0, huge[21] = 0, huge[22] = char(0x27), huge[23] = char(0x10);
  const std::string jpeg = RedBlueJpeg(300, 200);
  // The decoder would write past its tables for a Huffman table of more than
  // 256 symbols, and reuse freed buffers after a second frame header.
  std::string bigTable = jpeg;
  const size_t dht = bigTable.find("\xFF\xC4");
  for (size_t i = 0; i < 16; ++i) bigTable[dht + 5 + i] = char(0x20);  // 16 x 32 = 512 symbols
  std::string twoFrames = jpeg;
  const size_t sof = twoFrames.find("\xFF\xC0");
  const size_t sofLength = size_t(uint8_t(twoFrames[sof + 2])) << 8 | uint8_t(twoFrames[sof + 3]);
  twoFrames.insert(sof, twoFrames.substr(sof, 2 + sofLength));
  // A PNG with a chunk that says it holds 2 GB (or 4 GB) before its pixels:
  // the decoder gives up without a text of its own.
  auto withChunk = [](const char* type, uint32_t length) {
    std::string png = RedBluePng(8, 8);
    const size_t at = png.find("IDAT") - 4;
    std::string chunk = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    chunk += type;
    chunk += "abcdefgh";
    png.insert(at, chunk);
    return png;
  };
  const Case cases[] = {
      {"png chunk of 2 GB", withChunk("tEXt", 0x80000000u),
       "is damaged (a part of it claims more bytes than the file holds)"},
      {"png chunk of 4 GB", withChunk("zTXt", 0xFFFFFFF0u),
       "is damaged (a part of it claims more bytes than the file holds)"},
      {"png data of 2 GB", withChunk("IDAT", 0x7FFFFFFFu), "is damaged (outofdata)"},
      {"huffman table of 512 symbols", bigTable, "is damaged (it has a damaged Huffman table)"},
      {"two frame headers", twoFrames, "is damaged (it has more than one frame header)"},
      {"empty", "", "is empty"},
      {"text", "hello, this is not a picture", "is not a JPEG or PNG picture"},
      {"gif", "GIF89a\x01\x00\x01\x00", "is not a JPEG or PNG picture"},
      {"truncated jpeg", jpeg.substr(0, jpeg.size() / 3), "is damaged"},
      {"jpeg header only", jpeg.substr(0, 4), "is damaged"},
      {"huge png", huge, "is too large"},
      {"small", RedBluePng(100, 300), "is too small"},
  };
  for (const Case& c : cases) {
    PreparedPicture p;
    std::string why;
    EXPECT_FALSE(PreparePicture(U8(c.bytes), c.bytes.size(), p, &why)) << c.name;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
    // Every "damaged" says why within its brackets.
    EXPECT_EQ(why.find("()"), std::string::npos) << c.name << ": " << why;
    EXPECT_TRUE(p.file.empty() && p.image.rgba.empty()) << c.name;
  }
}

}  // namespace
}  // namespace snapfit
