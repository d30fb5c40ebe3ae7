// Every component record of the world, in one include.
#pragma once

#include "core/components/creature.h"
#include "core/components/environment.h"
#include "core/components/graphics.h"
#include "core/components/item.h"
#include "core/components/location.h"
#include "core/components/task.h"
