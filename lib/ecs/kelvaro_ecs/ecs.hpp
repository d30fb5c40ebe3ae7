// The game's own entity-component registry and event dispatcher, in namespace entt with
// the API shape the game's code is written against, and only the subset it uses: entity
// handles with versions, entt::null, the registry (create, destroy, valid, emplace,
// emplace_or_replace, get, try_get, get_or_emplace, patch, replace, remove, erase, any_of,
// all_of, clear, views with each and iteration), the construct/update/destroy signals
// with their sinks, and the synchronous dispatcher.
#pragma once

#include "delegate.hpp"
#include "dispatcher.hpp"
#include "entity.hpp"
#include "registry.hpp"
#include "storage.hpp"
