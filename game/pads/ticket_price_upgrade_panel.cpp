/*
 * Binds LevelPad to the ticket level, its price and its upgrade step.
 */
#include "game/pads/ticket_price_upgrade_panel.h"

#include "game/progress/character.h"

TicketPriceUpgradePanel::TicketPriceUpgradePanel()
    : LevelPad({&Character::ticketPriceUpgrade, &Character::TicketUpgradePrice, &Character::TicketUpgrade}) {}
