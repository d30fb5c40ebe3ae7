// Entry points for behaviour-tree AI: the configured tick period and its accumulator.
// No tree is built yet; creature behaviour comes from the task system and combat.
#pragma once

#include <behaviortree_cpp_v3/bt.h>

namespace ai_system {

extern float aiUpdateTickInSeconds;
extern float aiUpdateTickTotal;

// Reads "global_tick_settings"/"ai_tick_rate_seconds"; throws when it is missing or not a number.
void init();
void updateHumanAI(float deltaTime);

}  // namespace ai_system

namespace init {

// Start-up hook, first step of the background initialisation.
void initAI();

}  // namespace init

// Demonstration condition node; registered with no tree.
BT::NodeStatus CheckBattery();
