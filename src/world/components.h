// Every component record of the world, in one include.
#pragma once

#include "world/components/creature.h"
#include "world/components/environment.h"
#include "world/components/graphics.h"
#include "world/components/item.h"
#include "world/components/location.h"
#include "world/components/task.h"
