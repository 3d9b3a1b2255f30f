#pragma once

// The five passenger colours: the two enumerations that number them, and the one table of what
// the game knows about each colour. The enumerations disagree on pink and orange
// (PassengerType pink 3, orange 4; CityEnumSelect cityFour orange, cityFive pink); every row of
// the table holds both numbers, so code never converts one into the other by arithmetic.

#include <array>
#include <cstdint>
#include <string>

#include "engine/graphics/color.h"

// A passenger's colour; indexes StationStatus::passengerPrefabs and SeatStatus::WhichPassenger.
enum class PassengerType : std::int32_t {
  RedPassenger = 0,
  BluePassenger = 1,
  GreenPassenger = 2,
  PinkPassenger = 3,
  OrangePassenger = 4,
};

// A station's district, coloured red, blue, green, orange, pink. Also the order in which the
// passenger selection walks the colours (orange before pink, unlike PassengerType).
enum class CityEnumSelect : std::int32_t {
  cityOne = 0,
  cityTwo = 1,
  cityThree = 2,
  cityFour = 3,
  cityFive = 4,
};

// Everything about one colour.
struct PassengerColour {
  PassengerType passenger;
  CityEnumSelect city;       // the district of this colour
  int districtNumber;        // 1..5, as the progress holder's city1..city5 and the openers count
  const char* passengerTag;  // the tag of a passenger of this colour
  const char* districtTag;   // the tag of the district's zones and stations
  std::int32_t multiplier;   // a delivery pays the ticket price times this
  engine::Color display;     // passengers, the passenger panel's rows, the district's ground
  const char* label;         // the colour's name in reports ("red")
};

// In PassengerType order (red, blue, green, pink, orange): the order of the seat counts, the
// passenger panel's rows and the simulation's summary.
inline constexpr std::array<PassengerColour, 5> kPassengerColours = {{
    {PassengerType::RedPassenger,
     CityEnumSelect::cityOne,
     1,
     "RedPassenger",
     "RedCity",
     1,
     {0.90f, 0.15f, 0.15f, 1},
     "red"},
    {PassengerType::BluePassenger,
     CityEnumSelect::cityTwo,
     2,
     "BluePassenger",
     "BlueCity",
     1,
     {0.15f, 0.35f, 0.95f, 1},
     "blue"},
    {PassengerType::GreenPassenger,
     CityEnumSelect::cityThree,
     3,
     "GreenPassenger",
     "GreenCity",
     2,
     {0.20f, 0.80f, 0.25f, 1},
     "green"},
    {PassengerType::PinkPassenger,
     CityEnumSelect::cityFive,
     5,
     "PinkPassenger",
     "PinkCity",
     2,
     {1.00f, 0.45f, 0.75f, 1},
     "pink"},
    {PassengerType::OrangePassenger,
     CityEnumSelect::cityFour,
     4,
     "OrangePassenger",
     "OrangeCity",
     4,
     {1.00f, 0.55f, 0.10f, 1},
     "orange"},
}};

// The row of a passenger colour; null for a value outside the enumeration.
const PassengerColour* ColourOf(PassengerType type);
// The row of a district's colour; null for a value outside the enumeration.
const PassengerColour* ColourOf(CityEnumSelect city);
// The row of district 1..5; null for another number.
const PassengerColour* ColourOfDistrict(int districtNumber);

// The object tag of a passenger of this colour ("RedPassenger"...); empty for other values.
std::string PassengerTag(PassengerType type);
// The tag of a district's zones and stations ("RedCity" for cityOne ... "PinkCity" for cityFive).
std::string CityTag(CityEnumSelect city);
