#pragma once

// The passenger colours and the districts, as the stations, seats and scene data number them.

#include <cstdint>
#include <string>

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

// The object tag of a passenger of this colour ("RedPassenger"...); empty for other values.
std::string PassengerTag(PassengerType type);
// The tag of a district's zones and stations ("RedCity" for cityOne ... "PinkCity" for cityFive).
std::string CityTag(CityEnumSelect city);
