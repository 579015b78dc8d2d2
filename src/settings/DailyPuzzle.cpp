/*
 * Turns a calendar date into a repeatable puzzle choice, and does the date arithmetic around it.
 * Today supplies the date, from the device clock unless a test date is held in TestDate, and Of
 * hashes its number into level, difficulty and seed. DayBefore, FromNumber and Format check their
 * date with IsDay first.
 */
#include "settings/DailyPuzzle.h"

#include <ctime>

namespace snapfit {
namespace {

std::optional<DailyPuzzle::Date>& TestDate() {
  static std::optional<DailyPuzzle::Date> date;
  return date;
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}
bool IsDay(const DailyPuzzle::Date& d) {
  // The month range is tested before DaysIn, which indexes its table with month - 1.
  return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysIn(d.year, d.month);
}

// Days since 1 March of year 0 (a count that turns with the calendar), for the weekday.
long DayCount(const DailyPuzzle::Date& d) {
  // January and February count as months 10 and 11 of the previous year, so a leap day falls at
  // the year's end.
  const int y = d.month <= 2 ? d.year - 1 : d.year;
  const int m = d.month <= 2 ? d.month + 9 : d.month - 3;
  return 365L * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + d.day - 1;
}

uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

DailyPuzzle::Date DailyPuzzle::Today() {
  if (TestDate()) return *TestDate();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void DailyPuzzle::SetTodayForTests(std::optional<Date> date) { TestDate() = date; }

DailyPuzzle::Date DailyPuzzle::DayBefore(Date d) {
  if (!IsDay(d)) return d;
  if (d.day > 1) return {d.year, d.month, d.day - 1};
  if (d.month > 1) return {d.year, d.month - 1, DaysIn(d.year, d.month - 1)};
  return {d.year - 1, 12, 31};
}

std::optional<DailyPuzzle::Date> DailyPuzzle::FromNumber(int number) {
  // 20270103 splits into 2027, 1 and 3.
  const Date d{number / 10000, number / 100 % 100, number % 100};
  if (number <= 0 || !IsDay(d)) return std::nullopt;
  return d;
}

std::string DailyPuzzle::Format(Date d) {
  static constexpr const char* kWeekdays[] = {"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!IsDay(d)) return {};
  // Day 0 of DayCount, 1 March of year 0, was a Wednesday.
  return std::string(kWeekdays[DayCount(d) % 7]) + " " + std::to_string(d.day) + " " +
         kMonths[d.month - 1];
}

DailyPuzzle::Choice DailyPuzzle::Of(Date d, int bundledLevels, int difficulties) {
  // Changing the hash or the shifts below changes every day's puzzle; a different bundledLevels
  // changes only the level.
  const uint64_t h = SplitMix(uint64_t(uint32_t(d.Number())));
  Choice c;
  c.level = bundledLevels >= 1 ? int(h % uint64_t(bundledLevels)) : 0;
  c.difficulty = difficulties >= 1 ? int((h >> 20) % uint64_t(difficulties)) : 0;
  c.seed = uint32_t(h >> 32);
  return c;
}

}  // namespace snapfit
