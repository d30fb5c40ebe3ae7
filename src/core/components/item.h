// Descriptions, item records and the markers that tasks put on items.
#pragma once

#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components/task.h"

// Plain records attached to entities. Links to other entities are entt handles, with entt::null or
// an empty list as the unset state.
enum class ItemType : int { ITEM_NONE = 0, ITEM_WOOD = 1, ITEM_TABLE = 2 };

struct InfoComponent {
    std::string id;    // content id
    std::string name;  // display name in messages and the GUI
    std::string desc;
    ItemType itemType = ItemType::ITEM_NONE;

    // Compares all four fields, so two infos that differ only in their description are unequal.
    bool operator==(const InfoComponent&) const = default;
};

struct TaskDesignationDisplayComponent {
    TaskID taskID = TaskID::NONE;
};

// Has no fields: its presence on an entity is the whole message.
struct MarkedForHaulingComponent {};
struct MarkedForUseComponent {};
struct MarkedAsInsideInventoryComponent {
    entt::entity inventoryEntity = entt::null;
};

struct ContainerComponent {
    std::vector<entt::entity> items;
};

struct ItemComponent {
    ItemType itemType = ItemType::ITEM_NONE;
};

struct VelocityComponent {
    float x = 0;
    float y = 0;
};

struct ProjectileComponent {
    float damage = 0;
    float timeAliveSeconds = 0;
    float maxTimeAliveSeconds = 0;
    bool isDestroyedOnImpact = true;
    bool isAlive = true;
};
