// How fetched values are printed into Cell::text (numbers, dates, times);
// shared by the client wrapper and its printing rules.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace fb::values {

// An exact numeric with its scale (negative: digits after the point).
std::string scaled(std::int64_t v, int scale);
// The shortest text that reads back as the same value.
std::string shortest(float v);
std::string shortest(double v);
std::string date_text(const std::tm& t);                 // YYYY-MM-DD
std::string time_text(const std::tm& t, unsigned frac);  // HH:MM:SS.ffff

}  // namespace fb::values
