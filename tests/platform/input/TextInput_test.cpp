// The platform's text input: what the game's asking starts and stops in the
// backend's driver, and which typed events reach the asking field.
#include "platform/input/TextInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snapfit {
namespace {

using K = TextInputEvent::Kind;

// A driver that writes down what it was told.
class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text input is static and outlives a test, so a field still asking from earlier is ended
    // first. Otherwise the new driver would take that request over and log a start the test never
    // made.
    TextInput::Stop();
    // The lambdas hold this fixture's address, so TearDown has to replace the driver before the
    // fixture goes away.
    TextInput::SetDriver({[this](const TextInput::Request& r) {
                            calls.push_back("start " + r.text + " " + std::to_string(r.maxChars));
                          },
                          [this] { calls.push_back("stop"); },
                          [this](const Rect& at) {
                            // Only the corner is logged, cut to whole numbers: a place at 15, 25
                            // with size 300 by 40 reads "place 15 25".
                            calls.push_back("place " + std::to_string(int(at.x)) + " " +
                                            std::to_string(int(at.y)));
                          },
                          false});
  }
  void TearDown() override {
    TextInput::Stop();
    TextInput::SetDriver({});
  }
  std::vector<std::string> calls;
};

TEST_F(TextInputTest, TheDriverStartsStopsAndFollowsTheField) {
  // The count runs on across tests in one process, so the check is relative to its value here.
  const int starts = TextInput::startCount();
  EXPECT_FALSE(TextInput::active());
  TextInput::Start({"dog", 12, {10, 20, 300, 40}});
  EXPECT_TRUE(TextInput::active());
  EXPECT_EQ(TextInput::request().text, "dog");
  EXPECT_EQ(TextInput::startCount(), starts + 1);
  TextInput::Place({10, 20, 300, 40});  // unchanged: the driver hears nothing
  TextInput::Place({15, 25, 300, 40});
  TextInput::Stop();
  TextInput::Stop();  // a second stop: nothing more
  TextInput::Place({0, 0, 1, 1});  // not asking: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"start dog 12", "place 15 25", "stop"}));
}

TEST_F(TextInputTest, TypingReachesTheFieldOnlyWhileItAsks) {
  TextInput::Push({K::Insert, "lost"});
  TextInput::Start({"", 40, {}});
  EXPECT_TRUE(TextInput::Take().empty()) << "typed before the asking: dropped";
  TextInput::Push({K::Insert, "a"});
  TextInput::Push({K::Backspace});
  TextInput::Push({K::Accept});
  const std::vector<TextInputEvent> got = TextInput::Take();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].text, "a");
  EXPECT_EQ(got[1].kind, K::Backspace);
  EXPECT_EQ(got[2].kind, K::Accept);
  EXPECT_TRUE(TextInput::Take().empty()) << "each event is taken once";
  TextInput::Push({K::Insert, "b"});
  TextInput::Stop();
  TextInput::Start({"", 40, {}});
  EXPECT_TRUE(TextInput::Take().empty()) << "a stop drops what was still queued";
}

TEST_F(TextInputTest, ADriverInstalledWhileAskingTakesTheRequestOver) {
  TextInput::Start({"cat", 5, {}});
  std::vector<std::string> second;
  // The third callback, the one for placing, is left empty, and the flag after it is what
  // platformShowsText reports.
  TextInput::SetDriver({[&](const TextInput::Request& r) { second.push_back("start " + r.text); },
                        [&] { second.push_back("stop"); }, {}, true});
  EXPECT_TRUE(TextInput::platformShowsText());
  // This also ends the asking before the local list goes out of scope. TearDown's own Stop then
  // tells the driver nothing and does not touch the dead list.
  TextInput::Stop();
  EXPECT_EQ(calls.back(), "stop") << "the first driver was told to stop";
  EXPECT_EQ(second, (std::vector<std::string>{"start cat", "stop"}));
}

}  // namespace
}  // namespace snapfit
