// SaveHealth: the failures the stores report, in a player's words; the
// saved game's failure before the settings'; a store that works again
// clears only its own failure; the version changes with the state only.
#include "platform/storage/SaveHealth.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "TestFolder.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

using Store = SaveHealth::Store;

// The text AtomicFile gives for a write refused with `err`.
std::string WriteErrorFor(int err) {
  test::TestFolder dir;
  // The lambda ignores the path and gives the same errno for every write it is asked about, so the
  // text returned here is AtomicFile's own wording rather than a copy kept in the test.
  detail::SetWriteRefusal([err](const std::string&) { return err; });
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir / "GAME.xml", "x", &error));
  // The refusal is set through a free function and has no scope of its own, so it must be taken
  // off by hand. The EXPECT above, unlike an ASSERT, lets the run reach this line even when it
  // fails.
  detail::SetWriteRefusal(nullptr);
  EXPECT_FALSE(FileExists(dir / "GAME.xml")) << "a refused write writes nothing";
  return error;
}

TEST(SaveHealthTest, EachCauseIsNamedInAPlayersWords) {
  struct Case {
    const char* name;
    // Held as a std::string because WriteErrorFor returns a temporary; a pointer into it would
    // dangle once the table is built.
    std::string error;
    const char* reason;
  };
  // The first six rows each run a real refused write; the last three give the text by hand. EIO
  // and the empty text end at the same general reason, the one for causes not told apart.
  const Case cases[] = {
      {"disk full", WriteErrorFor(ENOSPC), "the storage is full"},
      {"quota", WriteErrorFor(EDQUOT), "the storage is full"},
      {"read-only", WriteErrorFor(EROFS), "the storage is read-only"},
      {"no permission", WriteErrorFor(EACCES), "the storage refused to be written"},
      {"not permitted", WriteErrorFor(EPERM), "the storage refused to be written"},
      {"input/output error", WriteErrorFor(EIO), "the storage cannot be written"},
      {"browser quota", "the browser's storage is full (QuotaExceededError)",
       "the storage is full"},
      {"browser refusal", "the browser refused to store the data folder",
       "the storage refused to be written"},
      {"empty", "", "the storage cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveHealth::ReasonOf(c.error), c.reason) << c.error;
  }
}

TEST(SaveHealthTest, TheGamesFailureComesFirstAndEachStoreClearsOnlyItsOwn) {
  SaveHealth health;
  EXPECT_FALSE(health.failing());
  EXPECT_EQ(health.Notice(), "");
  // The version's number is never assumed; it is only compared with an earlier one.
  const uint64_t v0 = health.version();
  health.Worked(Store::Game);
  EXPECT_EQ(health.version(), v0) << "working stays working: no change";

  health.Failed(Store::Prefs, "cannot write p: Read-only file system");
  EXPECT_TRUE(health.failing());
  EXPECT_EQ(health.Notice(), "Settings are not being saved: the storage is read-only");
  const uint64_t v1 = health.version();
  EXPECT_NE(v1, v0);
  health.Failed(Store::Prefs, "cannot write p: Read-only file system");
  EXPECT_EQ(health.version(), v1) << "the same failure again changes nothing";

  // Prefs failed first and is still failing, yet the notice changes: rank decides, not the order
  // of the reports.
  health.Failed(Store::Browser, "the browser's storage is full (QuotaExceededError)");
  EXPECT_EQ(health.Notice(), "The game is not being saved: the storage is full");
  // Game and Browser share one sentence, so only the reason, read-only or full, tells which of the
  // two is shown.
  health.Failed(Store::Game, "cannot write g: Read-only file system");
  EXPECT_EQ(health.Notice(), "The game is not being saved: the storage is read-only")
      << "the saved game's own failure first";

  // The stores recover in order of rank, so each step uncovers the next kept failure: Browser's
  // full storage, then the Prefs failure reported at the start, then nothing.
  health.Worked(Store::Game);
  EXPECT_EQ(health.Notice(), "The game is not being saved: the storage is full");
  health.Worked(Store::Browser);
  EXPECT_EQ(health.Notice(), "Settings are not being saved: the storage is read-only");
  health.Worked(Store::Prefs);
  EXPECT_FALSE(health.failing());
  EXPECT_EQ(health.Notice(), "");
}

}  // namespace
}  // namespace snapfit
