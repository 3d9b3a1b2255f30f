/*
 * Finds rows of kPassengerColours by a linear search on one of three numberings and takes the tags
 * from the row found; a compile-time check ties the row order to PassengerType.
 */
#include "game/stations/passenger_type.h"

const PassengerColour* ColourOf(PassengerType type) {
  for (const PassengerColour& c : kPassengerColours)
    if (c.passenger == type) return &c;
  return nullptr;
}

const PassengerColour* ColourOf(CityEnumSelect city) {
  for (const PassengerColour& c : kPassengerColours)
    if (c.city == city) return &c;
  return nullptr;
}

const PassengerColour* ColourOfDistrict(int districtNumber) {
  for (const PassengerColour& c : kPassengerColours)
    if (c.districtNumber == districtNumber) return &c;
  return nullptr;
}

std::string PassengerTag(PassengerType type) {
  const PassengerColour* c = ColourOf(type);
  return c ? c->passengerTag : "";
}

std::string CityTag(CityEnumSelect city) {
  const PassengerColour* c = ColourOf(city);
  return c ? c->districtTag : "";
}

namespace {
// The table's row i is PassengerType i: the seats and the panel index it by that value.
constexpr bool RowsFollowPassengerType() {
  // Pink is 3 in row 3 and orange 4 in row 4; putting orange first, as CityEnumSelect does, would
  // stop the build.
  for (std::size_t i = 0; i < kPassengerColours.size(); ++i)
    if (static_cast<std::size_t>(kPassengerColours[i].passenger) != i) return false;
  return true;
}
static_assert(RowsFollowPassengerType());
}  // namespace
