// A richer markup, available to callers: "(text-colour:AARRGGBB)[words]" and
// "(shake-text:D)[words]", parsed into a stripped text and one effect record per kind.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <raylib.h>

enum TextEffectType : unsigned { TEXT_EFFECT_COLOR = 0, TEXT_EFFECT_SHAKE = 1, TEXT_EFFECT_NONE = 2 };

struct TextEffectData {
    int textPos = 0;
    int effectRange = 0;
    int effectDuration = -1;
    int effectCurrentDuration = -1;
    int colorValue = 0;  // packed: alpha 24-31, red 16-23, green 8-15, blue 0-7
    TextEffectType effectType = TEXT_EFFECT_NONE;
};

inline const TextEffectData EMPTY_TEXT_EFFECT{0, 0, -1, -1, 0, TEXT_EFFECT_NONE};

void to_json(nlohmann::json& j, const TextEffectData& data);
void from_json(const nlohmann::json& j, TextEffectData& data);

struct DynamicString {
    DynamicString() = default;
    explicit DynamicString(std::string text);
    std::vector<TextEffectData> effectDataVector;  // colour effect first, shake second
    std::string text;
};

DynamicString turnIntoDynamicString(std::string text);
TextEffectData extractTextEffectData(std::string& text, const std::regex& regex, TextEffectType effectType);
void removeTagsWithRegexAndStoreEffectData(std::string& lineToModify, const std::regex& regexToUse,
                                           TextEffectData& effectData);
std::string surroundWithColorTag(const std::string& text, Color color);
