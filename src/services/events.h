// The event bus: the one synchronous dispatcher of the event records. A producer's
// trigger returns only after every listener of that event type has run.
#pragma once

#include <kelvaro_ecs/ecs.hpp>

#include "core/events.h"

namespace event {

extern entt::dispatcher dispatcher;

// Subscribes the diagnostic and default listeners; calling it again keeps one connection each.
void init();

}  // namespace event
