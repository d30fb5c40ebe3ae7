// Liquids, visual effects, heat and plants.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Data records for tiles and plants: the two empty structs are pure markers whose presence on an
// entity is all they tell, while the other two hold material and growth values that start at
// neutral defaults.
struct BloodComponent {};  // a liquid lying on a tile
struct VFXComponent {};

struct HeatSimulationComponent {
    std::string materialIdentifier;
    int mass = 0;
    int specificHeat = 0;
    int burnsAtCelcius = 0;
    int burnDamageMaximum = 0;
    float currentBurnDamage = 0;
    float flashpoint = 0;
    float burnRate = 0;
    bool isBurning = false;
    bool canBurn = true;
    float currentTemperature = 0;
};

struct PlantComponent {
    // Held by value, so copying the component copies the whole JSON tree.
    nlohmann::json jsonData;
    bool isFruitProducer = false;
    std::vector<std::string> fruitProducingSeasons;
    std::string fruitID;
    int minAgeToBearFruit = 0;
    int fruitYieldMin = 0;
    int fruitYieldMax = 0;
    bool isDeciduous = false;
    std::vector<std::string> deciduousLeafLossSeasons;
    std::string leafID;
    bool isFloweringPlant = false;
    std::string flowerNameSingular;
    std::string flowerNamePlural;
    int minHeight = 0;
    int maxHeight = 0;
    int currentHeight = 0;
    // Keys are kept in ascending order.
    std::map<int, std::string> ageToNameMap;
    int maxAgeInYears = 0;
    int currentAgeDays = 0;
};
