/*
 * Provides date arithmetic on the proleptic Gregorian calendar for the day generator: month
 * lengths with leap years, stepping one day forward or back, day counts, weekdays, text output and
 * parsing. A trading-day calendar sits on top of it. IsTradingDay drops weekends and six fixed
 * month-day holidays, and TradingDays and TradingDaysBefore walk one day at a time with Next or
 * Previous, keeping only the days it accepts.
 */
#include "Calendar.h"

#include <algorithm>
#include <cstdio>

namespace kestrel::daygen {

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must be 1 to 12, since it indexes kDays. For example, 2000 and 2012 give 29 days in
  // February, but 1900 gives 28.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int DayNumber(const Date& d) {
  // January and February count as months of the previous year, so the leap day ends the shifted
  // year. Tracing 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and
  // 4*146097+135080-719468 gives 0.
  const int y = d.year - (d.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

int DaysBetween(const Date& from, const Date& to) {
  return DayNumber(to) - DayNumber(from);
}

Date Date::Next() const {
  Date d = *this;
  // For example, 2013-12-31 rolls over to 2014-01-01.
  if (++d.day > DaysInMonth(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

Date Date::Previous() const {
  Date d = *this;
  if (--d.day < 1) {
    if (--d.month < 1) {
      d.month = 12;
      --d.year;
    }
    // This is read after month and year have stepped back, so 2012-03-01 becomes 2012-02-29.
    d.day = DaysInMonth(d.year, d.month);
  }
  return d;
}

int Date::Weekday() const {
  // Sakamoto's method.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = year - (month < 3 ? 1 : 0);
  // Tracing 2013-05-06: 2013+503-20+5+0+6 = 2507, and 2507 % 7 = 1, which is Monday.
  return (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
}

std::string Date::Text(char separator) const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d", year, separator, month, separator, day);
  return buf;
}

bool Date::Parse(const std::string& text, Date* date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The length must be exactly 10, and three fields must be read, so "2013-5-6" is refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return false;
  if (y < 1990 || y > 2100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  *date = {y, m, d};
  return true;
}

bool IsTradingDay(const Date& d) {
  const int wd = d.Weekday();
  if (wd == 0 || wd == 6) return false;
  // New Year, Peace Memorial Day, Children's and Tomb-Sweeping Days, Labour Day,
  // National Day.
  static const int kHolidays[][2] = {{1, 1}, {2, 28}, {4, 4}, {4, 5}, {5, 1}, {10, 10}};
  for (const auto& h : kHolidays)
    if (d.month == h[0] && d.day == h[1]) return false;
  return true;
}

std::vector<Date> TradingDays(const Date& from, const Date& to) {
  std::vector<Date> days;
  // The loop stops only once d passes `to`, so `to` is included; it returns empty when `from` is
  // later than `to`.
  for (Date d = from; !(to < d); d = d.Next())
    if (IsTradingDay(d)) days.push_back(d);
  return days;
}

std::vector<Date> TradingDaysBefore(const Date& date, int count) {
  std::vector<Date> days;
  // The walk starts the day before `date`, so `date` itself is never included; a count of 0
  // returns empty.
  for (Date d = date.Previous(); static_cast<int>(days.size()) < count; d = d.Previous())
    if (IsTradingDay(d)) days.push_back(d);
  std::reverse(days.begin(), days.end());
  return days;
}

}  // namespace kestrel::daygen
