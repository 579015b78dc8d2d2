#pragma once
// DailyPuzzle: one puzzle a day, the same for every player without a
// network: the device's local date alone picks a bundled picture, one of the
// difficulties and the cut's seed (the classic cut, no turns, so nothing
// else the player chose changes the pieces). Plain arithmetic, no scene.
#include <cstdint>
#include <optional>
#include <string>

namespace snapfit {

class DailyPuzzle final {
 public:
  struct Date {
    int year = 0, month = 0, day = 0;
    // 20270103 for 3 January 2027; the form the preference store keeps.
    int Number() const { return year * 10000 + month * 100 + day; }
    bool operator==(const Date&) const = default;
  };
  struct Choice {
    int level = 0;       // among the bundled pictures
    int difficulty = 0;  // among the difficulties' grids
    uint32_t seed = 0;
    bool operator==(const Choice&) const = default;
  };

  // The device's local date now, or the one set for tests.
  static Date Today();
  // Tests fix the date (nullopt: the device's again).
  static void SetTodayForTests(std::optional<Date> date);
  // The calendar day before `d`; `d` itself for a date that is no day.
  static Date DayBefore(Date d);
  // The date of a stored number (20270103); nullopt for one that is no day.
  static std::optional<Date> FromNumber(int number);
  // "Sun 3 Jan".
  static std::string Format(Date d);
  // The puzzle of day `d` among `bundledLevels` pictures and `difficulties`
  // grids (both at least 1, else level and difficulty 0).
  static Choice Of(Date d, int bundledLevels, int difficulties);

  DailyPuzzle() = delete;
};

}  // namespace snapfit
