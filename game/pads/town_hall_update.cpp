/*
 * Hands LevelPad the Character members for bus level, price and upgrade.
 */
#include "game/pads/town_hall_update.h"

#include "game/progress/character.h"

TownHallUpdate::TownHallUpdate()
    : LevelPad({&Character::busLevel, &Character::BusUpgradePrice, &Character::BusLevelUpgrade}) {}
