#pragma once

// Marks an object as a car, for the zones that react to cars (the road chunks' exits).

#include "engine/core/component.h"

class CarTag : public engine::Component {};
