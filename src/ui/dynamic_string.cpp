#include "ui/dynamic_string.h"

#include <cstdint>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "content/json_numbers.h"

namespace {

// Hex digits read as a 32-bit pattern, so a packed colour with alpha above 0x7F round-trips.
int readHex(const std::string& digits) {
    try {
        // Going through 32 bits keeps the pattern where unsigned long is wider than int:
        // "FFFFFFFF" becomes -1.
        return static_cast<int>(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
    } catch (const std::exception&) {
        // stoul throws when the text does not start with a hex number, or when the number is too
        // large for unsigned long; both read as 0.
        return 0;
    }
}

}  // namespace

void to_json(nlohmann::json& j, const TextEffectData& data) {
    j = nlohmann::json{{"textPos", data.textPos},
                       {"effectRange", data.effectRange},
                       {"effectDuration", data.effectDuration},
                       {"effectCurrentDuration", data.effectCurrentDuration},
                       {"colorValue", data.colorValue},
                       {"effectType", static_cast<unsigned>(data.effectType)}};
}

void from_json(const nlohmann::json& j, TextEffectData& data) {
    data.textPos = init::wholeNumber<int>(j.at("textPos"));
    data.effectRange = init::wholeNumber<int>(j.at("effectRange"));
    data.effectDuration = init::wholeNumber<int>(j.at("effectDuration"));
    data.effectCurrentDuration = init::wholeNumber<int>(j.at("effectCurrentDuration"));
    data.colorValue = init::wholeNumber<int>(j.at("colorValue"));
    data.effectType = static_cast<TextEffectType>(init::wholeNumber<unsigned>(j.at("effectType")));
}

DynamicString::DynamicString(std::string input) : DynamicString(turnIntoDynamicString(std::move(input))) {}

DynamicString turnIntoDynamicString(std::string input) {
    // The words end at the first "]", so they cannot contain one, and "." matches no line break,
    // so a tag split over two lines stays in the text.
    static const std::regex colourPattern{R"(\(text-colour:(.*?)\)\[(.*?)\])"};
    static const std::regex shakePattern{R"(\(shake-text:(.*?)\)\[(.*?)\])"};
    SPDLOG_DEBUG("Creating dynamic string for text: {}", input);
    DynamicString result;
    result.text = std::move(input);
    result.effectDataVector.push_back(extractTextEffectData(result.text, colourPattern, TEXT_EFFECT_COLOR));
    result.effectDataVector.push_back(extractTextEffectData(result.text, shakePattern, TEXT_EFFECT_SHAKE));
    return result;
}

TextEffectData extractTextEffectData(std::string& text, const std::regex& regex, TextEffectType effectType) {
    TextEffectData data = EMPTY_TEXT_EFFECT;
    if (std::regex_search(text, regex)) {
        // Set before the call, because the removal step chooses by this type how to read the tag's
        // value.
        data.effectType = effectType;
        removeTagsWithRegexAndStoreEffectData(text, regex, data);
    }
    return data;
}

void removeTagsWithRegexAndStoreEffectData(std::string& lineToModify, const std::regex& regexToUse,
                                           TextEffectData& effectData) {
    SPDLOG_DEBUG("Processing line with regex tag: {}", lineToModify);
    std::smatch match;
    if (!std::regex_search(lineToModify, match, regexToUse)) return;
    // Copied out of the match, which refers into lineToModify; the words are still needed after
    // that string is replaced.
    const std::string value = match[1].str();
    const std::string words = match[2].str();
    switch (effectData.effectType) {
        case TEXT_EFFECT_COLOR:
            SPDLOG_DEBUG("Got color hex {}. Converting to integer value.", value);
            effectData.colorValue = readHex(value);
            break;
        case TEXT_EFFECT_SHAKE:
            SPDLOG_DEBUG("Got shake duration of {} seconds. Converting to integer value.", value);
            effectData.effectDuration = readHex(value);
            effectData.effectCurrentDuration = 0;
            break;
        default:
            SPDLOG_DEBUG("Got no proper text effect type. Initialize text effect data properly before use.");
            break;
    }
    // Every occurrence becomes the first one's words; std::regex_replace would treat '$' in them as a reference.
    std::string rebuilt;
    // `from` is the end of the last match. "hit (text-colour:FF00FF00)[hard] now" is rebuilt from
    // "hit ", "hard" and " now", which gives textPos 4 and effectRange 4.
    auto from = lineToModify.cbegin();
    for (std::sregex_iterator it{lineToModify.cbegin(), lineToModify.cend(), regexToUse}, end; it != end; ++it) {
        rebuilt.append(from, (*it)[0].first);
        rebuilt += words;
        from = (*it)[0].second;
    }
    rebuilt.append(from, lineToModify.cend());
    lineToModify = std::move(rebuilt);
    effectData.textPos = static_cast<int>(lineToModify.find(words));
    effectData.effectRange = static_cast<int>(words.size());
    SPDLOG_DEBUG("Got index of text [{}] in line as: {}", words, effectData.textPos);
    SPDLOG_DEBUG("Result text effect data: {}", nlohmann::json(effectData).dump());
}

std::string surroundWithColorTag(const std::string& text, Color color) {
    // Widened before the shift, since 255 << 24 does not fit an int. Red 255, green 128, blue 0 at
    // alpha 255 gives FFFF8000; the format pads to eight digits, so a zero alpha keeps its place.
    const std::uint32_t packed = (static_cast<std::uint32_t>(color.a) << 24) | (static_cast<std::uint32_t>(color.r) << 16) |
                                 (static_cast<std::uint32_t>(color.g) << 8) | color.b;
    return fmt::format("(text-colour:{:08X})[{}]", packed, text);
}
