#include "game/stations/passenger_type.h"

std::string PassengerTag(PassengerType type) {
  switch (type) {
    case PassengerType::RedPassenger:
      return "RedPassenger";
    case PassengerType::BluePassenger:
      return "BluePassenger";
    case PassengerType::GreenPassenger:
      return "GreenPassenger";
    case PassengerType::PinkPassenger:
      return "PinkPassenger";
    case PassengerType::OrangePassenger:
      return "OrangePassenger";
  }
  return "";
}

std::string CityTag(CityEnumSelect city) {
  switch (city) {
    case CityEnumSelect::cityOne:
      return "RedCity";
    case CityEnumSelect::cityTwo:
      return "BlueCity";
    case CityEnumSelect::cityThree:
      return "GreenCity";
    case CityEnumSelect::cityFour:
      return "OrangeCity";
    case CityEnumSelect::cityFive:
      return "PinkCity";
  }
  return "";
}
