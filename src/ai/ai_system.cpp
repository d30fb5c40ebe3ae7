/*
 * Takes the AI tick period from the loaded configuration and counts frame time against it;
 * reaching the period only restarts the count.
 */
#include "ai/ai_system.h"

#include <iostream>

#include <spdlog/spdlog.h>

#include "content/content.h"

namespace ai_system {

float aiUpdateTickInSeconds = 0.5f;
float aiUpdateTickTotal = 0.0f;

void init() {
    SPDLOG_DEBUG("ai_system::init() called");
    const auto& settings = configJSON.contains("global_tick_settings") ? configJSON["global_tick_settings"] : json();
    // Both levels fall back to a null value, so a missing section, a section that is not an object
    // and a missing key all end in the one error below.
    const json rate = settings.is_object() && settings.contains("ai_tick_rate_seconds")
                          ? settings["ai_tick_rate_seconds"]
                          : json();
    if (!rate.is_number()) {
        throw std::runtime_error("config.json: \"global_tick_settings\"/\"ai_tick_rate_seconds\" must be a number");
    }
    aiUpdateTickInSeconds = rate.get<float>();
}

void updateHumanAI(float deltaTime) {
    aiUpdateTickTotal += deltaTime;
    if (aiUpdateTickTotal >= aiUpdateTickInSeconds) aiUpdateTickTotal = 0;  // a tree tick for humans belongs here
}

}  // namespace ai_system

namespace init {

void initAI() {}

}  // namespace init

BT::NodeStatus CheckBattery() {
    std::cout << "[ Battery: OK ]" << std::endl;
    return BT::NodeStatus::SUCCESS;
}
