/*
 * Checks the board's image helpers on small pictures with results worked out by hand: turning a
 * colour array, resizing a texture, making a black one and copying a mask into one. Arrays run row
 * by row from the bottom, so pixel (x, y) is element y * width + x. RotateTexture works on a board
 * whose Mask sprite gives the picture's size, so the Mask has to be set first; the other helpers
 * are called without a board.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "board/Puzzle_Field.h"
#include "platform/core/Log.h"

namespace snapfit {
namespace {

// ---- RotateTexture -------------------------------------------------------------

// Gives the board a Mask sprite over a w x h texture.
void SetMask(Puzzle_Field& field, int w, int h) {
  field.Mask =
      Sprite::Create(Texture::Create(w, h), Rect{0, 0, float(w), float(h)}, Vec2{0.5f, 0.5f});
}

const Color A{0.1f, 0, 0, 1}, B{0.2f, 0, 0, 1}, C{0.3f, 0, 0, 1}, D{0.4f, 0, 0, 1};

struct TurnCase {
  bool clockwise;
  int turns;
  std::vector<Color> expected;
};

TEST(PuzzleFieldTexturesTest, RotateTextureTurnsASquareArray) {
  Puzzle_Field field;
  SetMask(field, 2, 2);
  // Bottom row a, b; top row c, d.
  const TurnCase cases[] = {
      {false, 1, {C, A, D, B}},  // counter-clockwise
      {true, 1, {B, D, A, C}},   // clockwise
      {true, 2, {D, C, B, A}},   // half turn
      {false, 2, {D, C, B, A}}, {false, 4, {A, B, C, D}},
  };
  for (const TurnCase& c : cases) {
    std::vector<Color> pixels{A, B, C, D};
    // Feeding each result back in works only because the mask is square: a quarter turn of a 2 x 2
    // picture still has the mask's size.
    for (int i = 0; i < c.turns; ++i) pixels = field.RotateTexture(pixels, c.clockwise);
    EXPECT_EQ(pixels, c.expected) << (c.clockwise ? "clockwise x" : "counter-clockwise x")
                                  << c.turns;
  }
}

TEST(PuzzleFieldTexturesTest, RotateTextureOfAWideMaskGivesATallImage) {
  const int w = 3, h = 2;
  Puzzle_Field field;
  SetMask(field, w, h);
  std::vector<Color> source;
  // Eighths are exact in a float, so the checks below can compare with ==. For example, ccw[1]
  // must be source (0, 0), while cw[1] must be source (2, 1), which is 5 / 8.
  for (int i = 0; i < w * h; ++i) source.push_back({float(i) / 8, 0, 0, 1});
  const std::vector<Color> ccw = field.RotateTexture(source, false);
  const std::vector<Color> cw = field.RotateTexture(source, true);
  ASSERT_EQ(ccw.size(), source.size());
  // Read h wide and w high: source (x, y) lands at column h - 1 - y, row x
  // counter-clockwise; clockwise is the half-turned source, then the same.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int column = h - 1 - y, row = x;
      EXPECT_EQ(ccw[row * h + column], source[y * w + x]);
      EXPECT_EQ(cw[row * h + column], source[(h - 1 - y) * w + (w - 1 - x)]);
    }
  }
}

TEST(PuzzleFieldTexturesTest, RotateTextureRejectsAShortArray) {
  Puzzle_Field field;
  SetMask(field, 2, 2);
  Log::Clear();
  // Three colours cannot fill the mask's 2 x 2 pixels. The result must still be as long as the
  // input, all transparent black, with a log entry naming the method.
  const std::vector<Color> result = field.RotateTexture({A, B, C}, false);
  EXPECT_EQ(result, std::vector<Color>(3, Color{0, 0, 0, 0}));
  EXPECT_TRUE(Log::Contains("Puzzle_Field::RotateTexture"));
}

// ---- ResizeTexture -------------------------------------------------------------

// A w x h source, transparent black but for red markers.
std::shared_ptr<Texture> Markers(int w, int h, std::initializer_list<std::pair<int, int>> at) {
  auto t = Texture::Create(w, h);
  // Only red is set and alpha stays 0, so the resize's hard alpha threshold plays no part in what
  // a marker shows.
  for (auto [x, y] : at) t->SetPixels(x, y, 1, 1, {Color{1, 0, 0, 0}});
  t->Apply();
  return t;
}

struct WindowCase {
  // Counted row by row in the 33-wide result: 34 is column 1 of row 1, and 1088 = 32 * 33 + 32 is
  // the last pixel.
  int resultPixel;
  int markerX, markerY;
  int windowPixels;  // 0: the marker lies outside the window
};

// The expected windows fit one rule: with r the source size over the result size, result column i
// reads from floor(i * r - r / 2), at least 0, up to but not including i * r + r / 2. Here r = 128
// / 33 = 3.88, so column 1 spans 1.94 to 5.82 and reads 1 to 5, and column 32 spans 122.18 to
// 126.06 and reads 122 to 126.
TEST(PuzzleFieldTexturesTest, ResizeAveragesTheStatedWindows) {
  // 128 x 128 to 33 x 33: pixel 0 reads columns 0-1 of rows 0-1, pixel 1
  // columns 1-5 of rows 0-1, pixel 34 columns 1-5 of rows 1-5, the last one
  // columns 122-126 of rows 122-126.
  const WindowCase cases[] = {
      {0, 0, 0, 4},         {0, 1, 1, 4},        {0, 2, 0, 0},        {0, 0, 2, 0},
      {1, 1, 0, 10},        {1, 5, 1, 10},       {1, 0, 0, 0},        {1, 6, 0, 0},
      {1, 1, 2, 0},         {34, 1, 1, 25},      {34, 5, 5, 25},      {34, 0, 3, 0},
      {34, 6, 3, 0},        {34, 3, 0, 0},       {34, 3, 6, 0},       {1088, 122, 122, 25},
      {1088, 126, 126, 25}, {1088, 121, 124, 0}, {1088, 124, 121, 0}, {1088, 127, 126, 0},
      {1088, 126, 127, 0},
  };
  for (const WindowCase& c : cases) {
    auto source = Markers(128, 128, {{c.markerX, c.markerY}});
    auto result = Puzzle_Field::ResizeTexture(source, 33, 33);
    ASSERT_EQ(result->width(), 33);
    ASSERT_EQ(result->height(), 33);
    // One full-red pixel in a window of n averages to 1 / n: 25 pixels give 0.04, byte 10. A
    // marker just outside must leave exactly 0, which pins the window's edges.
    const uint8_t expected = c.windowPixels ? Texture::ToByte(1.0f / float(c.windowPixels)) : 0;
    EXPECT_EQ(result->GetPixels32()[size_t(c.resultPixel) * 4], expected)
        << "result pixel " << c.resultPixel << ", marker (" << c.markerX << ", " << c.markerY
        << ")";
  }
}

// The last window ends half a ratio before the source's edge, at 128 - 1.94 = 126.06, so white in
// column 127 and row 127 must leave no trace. This needs a ratio of at least 2; when stretching,
// the last column is read, as the next test shows.
TEST(PuzzleFieldTexturesTest, ResizeNeverReadsTheLastSourceColumnOrRow) {
  auto source = Texture::Create(128, 128);
  source->SetPixels(127, 0, 1, 128, std::vector<Color>(128, Color{1, 1, 1, 1}));
  source->SetPixels(0, 127, 128, 1, std::vector<Color>(128, Color{1, 1, 1, 1}));
  source->Apply();
  const std::vector<uint8_t> before = source->GetPixels32();
  auto result = Puzzle_Field::ResizeTexture(source, 33.0f, 33.0f);
  EXPECT_EQ(result->GetPixels32(), std::vector<uint8_t>(33 * 33 * 4, 0));
  EXPECT_GE(result->version(), 1u) << "the result is applied";
  EXPECT_EQ(source->GetPixels32(), before) << "the source is left as it was";
  EXPECT_FALSE(source->destroyed());
}

TEST(PuzzleFieldTexturesTest, StretchingRepeatsAndBlendsSourceColumns) {
  const uint8_t red[4] = {0, 100, 200, 250};
  auto source = Texture::Create(4, 1);
  std::vector<uint8_t> bytes;
  for (uint8_t r : red) bytes.insert(bytes.end(), {r, 0, 0, 255});
  source->SetPixels32(bytes);
  source->Apply();
  auto result = Puzzle_Field::ResizeTexture(source, 8, 1);
  ASSERT_EQ(result->width(), 8);
  // The ratio is 4 / 8 = 0.5, so column 2 spans 0.75 to 1.25 and blends source columns 0 and 1
  // into red 50, while column 1 spans 0.25 to 0.75 and repeats source column 0.
  const std::vector<std::vector<int>> windows = {{0}, {0}, {0, 1}, {1}, {1, 2}, {2}, {2, 3}, {3}};
  const std::vector<Color> out = result->GetPixels();
  for (int i = 0; i < 8; ++i) {
    float sum = 0;
    for (int column : windows[size_t(i)]) sum += Texture::ToFloat(red[column]);
    EXPECT_EQ(Texture::ToByte(out[size_t(i)].r), Texture::ToByte(sum / float(windows[i].size())))
        << "result column " << i;
    EXPECT_EQ(out[size_t(i)].a, 1.0f);
  }
}

struct ThresholdCase {
  uint8_t alpha1, alpha2;  // the two source pixels of the window
  float expectedAlpha;
};

// Alpha is averaged, then set to 1 from 0.5 upwards and to 0 below. Colour is not weighted by
// alpha: red 10 and 30 give 20 even where one source pixel or both are fully transparent.
TEST(PuzzleFieldTexturesTest, AlphaBecomesHardAtOneHalfWhileColourKeepsItsAverage) {
  // 4 x 1 to 2 x 1: result pixel 1 averages source columns 1 and 2.
  const ThresholdCase cases[] = {
      {0, 255, 1.0f},    // average exactly 0.5
      {0, 254, 0.0f},    // just below
      {128, 128, 1.0f},  // 0.502
      {127, 127, 0.0f},  // 0.498
      {0, 0, 0.0f},
  };
  for (const ThresholdCase& c : cases) {
    auto source = Texture::Create(4, 1);
    source->SetPixels32({0, 0, 0, 0, 10, 40, 0, c.alpha1, 30, 80, 0, c.alpha2, 0, 0, 0, 0});
    source->Apply();
    const Color out = Puzzle_Field::ResizeTexture(source, 2, 1)->GetPixels()[1];
    EXPECT_EQ(out.a, c.expectedAlpha) << int(c.alpha1) << " + " << int(c.alpha2);
    EXPECT_EQ(Texture::ToByte(out.r), 20);
    EXPECT_EQ(Texture::ToByte(out.g), 60);
  }
}

// ---- GetBlackTextrure2D --------------------------------------------------------

TEST(PuzzleFieldTexturesTest, BlackTextureIsClearOrOpaque) {
  for (bool clear : {true, false}) {
    auto t = Puzzle_Field::GetBlackTextrure2D(3, 2, clear);
    ASSERT_EQ(t->width(), 3);
    ASSERT_EQ(t->height(), 2);
    EXPECT_EQ(t->GetPixels(), std::vector<Color>(6, Color{0, 0, 0, clear ? 0.0f : 1.0f}));
    EXPECT_GE(t->version(), 1u);
    EXPECT_EQ(t->appliedData()[3], clear ? 0 : 255);
  }
}

// ---- AddMask -------------------------------------------------------------------

TEST(PuzzleFieldTexturesTest, AddMaskReplacesTheBlockWithoutBlending) {
  auto original = Texture::Create(4, 2);
  std::vector<uint8_t> start;
  for (int i = 0; i < 8; ++i) start.insert(start.end(), {uint8_t(10 + i), 200, 200, 255});
  original->SetPixels32(start);
  original->Apply();
  auto mask = Texture::Create(2, 2);
  // Bottom row: red, fully transparent; top row: half-transparent green, blue.
  const std::vector<uint8_t> maskBytes = {255, 0,   0, 255, 0, 0, 0,   0,
                                          0,   255, 0, 128, 0, 0, 255, 255};
  mask->SetPixels32(maskBytes);
  mask->Apply();
  const uint64_t version = original->version();

  // The mask covers columns 1 and 2, so columns 0 and 3 must stay. Its transparent pixel
  // overwrites as well, and alpha 128 arrives as 128. The given texture is changed in place and
  // returned.
  auto result = Puzzle_Field::AddMask(original, mask, 1, 0);
  EXPECT_EQ(result, original);
  EXPECT_GT(original->version(), version);
  const std::vector<uint8_t> got = original->GetPixels32();
  auto pixel = [&](const std::vector<uint8_t>& v, int x, int y) {
    return std::vector<uint8_t>(v.begin() + (y * 4 + x) * 4, v.begin() + (y * 4 + x) * 4 + 4);
  };
  auto maskPixel = [&](int x, int y) {
    return std::vector<uint8_t>(maskBytes.begin() + (y * 2 + x) * 4,
                                maskBytes.begin() + (y * 2 + x) * 4 + 4);
  };
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(pixel(got, 0, y), pixel(start, 0, y));
    EXPECT_EQ(pixel(got, 1, y), maskPixel(0, y));
    EXPECT_EQ(pixel(got, 2, y), maskPixel(1, y));
    EXPECT_EQ(pixel(got, 3, y), pixel(start, 3, y));
  }
  EXPECT_EQ(std::vector<uint8_t>(original->appliedData(), original->appliedData() + 32), got);
}

TEST(PuzzleFieldTexturesTest, AddMaskOutsideTheTextureIsLoggedAndChangesNothing) {
  auto original = Puzzle_Field::GetBlackTextrure2D(4, 2, false);
  auto mask = Puzzle_Field::GetBlackTextrure2D(2, 2, true);
  Log::Clear();
  // The mask would cover columns 3 and 4, but the texture ends at column 3. The call is refused
  // whole, not clipped: the mask is transparent and the texture opaque, so even one written pixel
  // would show as alpha 0.
  Puzzle_Field::AddMask(original, mask, 3, 0);
  EXPECT_TRUE(Log::Contains("does not lie inside"));
  EXPECT_EQ(original->GetPixels(), std::vector<Color>(8, Color{0, 0, 0, 1}));
}

}  // namespace
}  // namespace snapfit
