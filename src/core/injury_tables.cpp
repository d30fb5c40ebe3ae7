#include "core/injury_tables.h"

namespace game {
namespace {

using BP = BodyPart;
using WT = WoundType;
using BB = BreakableBodyPart;

// Every body part gets a row for every wound type; the rows not given stay empty.
template <typename Value>
std::map<BP, std::map<WT, Value>> withEveryWoundType(std::map<BP, std::map<WT, Value>> given) {
    for (int part = static_cast<int>(BP::HEAD); part <= static_cast<int>(BP::RIGHT_LEG); ++part) {
        auto& row = given[static_cast<BP>(part)];
        for (int wound = static_cast<int>(WT::CLOSED_WOUND_BRUISE_MUSCLE);
             wound <= static_cast<int>(WT::OPEN_WOUND_TEAR_TENDON); ++wound) {
            row[static_cast<WT>(wound)];
        }
    }
    return given;
}

}  // namespace

// Inner parts a wound may reach, tried in this order.
std::map<BodyPart, std::map<WoundType, std::vector<BreakableBodyPart>>> bodyPartToBreakableBodyPartMap =
    withEveryWoundType<std::vector<BB>>({
        {BP::HEAD,
         {
             {WT::CLOSED_WOUND_BRUISE_FAT, {BB::BRAIN}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::EYES, BB::INNER_EAR, BB::BRAIN}},
             {WT::OPEN_WOUND_PENETRATION, {BB::EYES, BB::INNER_EAR, BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_CUT, {BB::EYES, BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_TEAR_FAT, {BB::EYES, BB::INNER_EAR, BB::BRAIN, BB::BONE_SKULL}},
         }},
        {BP::NECK,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::TRACHEA}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::CERVICAL_VERTEBRAE}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_CAROTID, BB::TRACHEA, BB::CERVICAL_VERTEBRAE}},
             {WT::OPEN_WOUND_PENETRATION, {BB::ARTERY_CAROTID, BB::TRACHEA, BB::CERVICAL_VERTEBRAE, BB::GLAND_THYROID}},
             {WT::OPEN_WOUND_CUT, {BB::ARTERY_CAROTID, BB::TRACHEA}},
         }},
        {BP::TORSO,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::RIBS}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::LIVER, BB::SPLEEN}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::LUNGS, BB::HEART, BB::LIVER, BB::STOMACH, BB::INTESTINES}},
             {WT::OPEN_WOUND_PENETRATION,
              {BB::LUNGS, BB::HEART, BB::LIVER, BB::STOMACH, BB::INTESTINES, BB::KIDNEY, BB::SPLEEN, BB::PANCREAS}},
             {WT::OPEN_WOUND_CUT, {BB::LUNGS, BB::LIVER, BB::STOMACH, BB::INTESTINES}},
         }},
        {BP::LEFT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_ARM}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_ARM}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_ARM, BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_ARM, BB::ARTERY_BRACHIAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_ARM}},
         }},
        {BP::RIGHT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_ARM}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_ARM}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_ARM, BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_ARM, BB::ARTERY_BRACHIAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_ARM}},
         }},
        {BP::LEFT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_FEMUR, BB::BONE_LOWER_LEG}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_FEMUR}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_FEMORAL, BB::NERVE_FEMORAL}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_FEMUR, BB::KNEECAP, BB::BONE_LOWER_LEG, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_FEMUR, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_FEMUR}},
         }},
        {BP::RIGHT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_FEMUR, BB::BONE_LOWER_LEG}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_FEMUR}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_FEMORAL, BB::NERVE_FEMORAL}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_FEMUR, BB::KNEECAP, BB::BONE_LOWER_LEG, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_FEMUR, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_FEMUR}},
         }},
    });

// The chance that each candidate above is damaged. Entries for parts that are not
// candidates there are never consulted, and a candidate without an entry is never damaged.
const InjuryChances builtInInjuryChanceMap =
    withEveryWoundType<std::map<BB, float>>({
        {BP::HEAD,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::CLOSED_WOUND_BRUISE_FAT, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::EYES, 0.30f}, {BB::INNER_EAR, 0.20f}, {BB::BRAIN, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::EYES, 0.30f}, {BB::INNER_EAR, 0.25f}, {BB::BRAIN, 0.25f}, {BB::BONE_SKULL, 0.20f}}},
             {WT::OPEN_WOUND_CUT, {{BB::EYES, 0.20f}, {BB::BRAIN, 0.15f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_FAT,
              {{BB::EYES, 0.25f}, {BB::INNER_EAR, 0.20f}, {BB::BRAIN, 0.20f}, {BB::BONE_SKULL, 0.15f}}},
         }},
        {BP::NECK,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::TRACHEA, 0.10f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::CERVICAL_VERTEBRAE, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_CAROTID, 0.30f}, {BB::TRACHEA, 0.20f}, {BB::CERVICAL_VERTEBRAE, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::ARTERY_CAROTID, 0.30f}, {BB::TRACHEA, 0.25f}, {BB::CERVICAL_VERTEBRAE, 0.25f}, {BB::GLAND_THYROID, 0.20f}}},
             {WT::OPEN_WOUND_CUT, {{BB::ARTERY_CAROTID, 0.20f}, {BB::TRACHEA, 0.15f}}},
         }},
        {BP::TORSO,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::RIBS, 0.30f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::LIVER, 0.20f}, {BB::SPLEEN, 0.20f}}},
             {WT::OPEN_WOUND_PUNCTURE,
              {{BB::LUNGS, 0.40f}, {BB::HEART, 0.30f}, {BB::LIVER, 0.30f}, {BB::STOMACH, 0.20f}, {BB::INTESTINES, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::LUNGS, 0.50f},
               {BB::HEART, 0.40f},
               {BB::LIVER, 0.40f},
               {BB::STOMACH, 0.30f},
               {BB::INTESTINES, 0.30f},
               {BB::KIDNEY, 0.30f},
               {BB::SPLEEN, 0.30f},
               {BB::PANCREAS, 0.20f}}},
             {WT::OPEN_WOUND_CUT, {{BB::LUNGS, 0.20f}, {BB::LIVER, 0.20f}, {BB::STOMACH, 0.20f}, {BB::INTESTINES, 0.20f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::RIBS, 0.30f}}},
         }},
        {BP::LEFT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_ARM, 0.05f}}},
             {WT::OPEN_WOUND_GRAZE, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_BRACHIAL, 0.30f}, {BB::NERVE_RADIAL, 0.20f}, {BB::NERVE_ULNAR, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_ARM, 0.40f}, {BB::ARTERY_BRACHIAL, 0.40f}, {BB::NERVE_RADIAL, 0.30f}, {BB::NERVE_ULNAR, 0.30f}}},
             {WT::OPEN_WOUND_CUT, {{BB::BONE_ARM, 0.30f}, {BB::ARTERY_BRACHIAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_ARM, 0.15f}}},
         }},
        {BP::RIGHT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_ARM, 0.05f}}},
             {WT::OPEN_WOUND_GRAZE, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_BRACHIAL, 0.30f}, {BB::NERVE_RADIAL, 0.20f}, {BB::NERVE_ULNAR, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_ARM, 0.40f}, {BB::ARTERY_BRACHIAL, 0.40f}, {BB::NERVE_RADIAL, 0.30f}, {BB::NERVE_ULNAR, 0.30f}}},
             {WT::OPEN_WOUND_CUT, {{BB::BONE_ARM, 0.30f}, {BB::ARTERY_BRACHIAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_ARM, 0.15f}}},
         }},
        {BP::LEFT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_FEMUR, 0.20f}, {BB::BONE_LOWER_LEG, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_FEMUR, 0.15f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_FEMORAL, 0.40f}, {BB::NERVE_FEMORAL, 0.30f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_FEMUR, 0.50f}, {BB::KNEECAP, 0.40f}, {BB::BONE_LOWER_LEG, 0.40f}, {BB::ARTERY_FEMORAL, 0.50f}}},
             {WT::OPEN_WOUND_CUT, {{BB::ARTERY_FEMORAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_FEMUR, 0.25f}, {BB::BONE_LOWER_LEG, 0.25f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::KNEECAP, 0.30f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_LOWER_LEG, 0.20f}}},
         }},
        {BP::RIGHT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_FEMUR, 0.20f}, {BB::BONE_LOWER_LEG, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_FEMUR, 0.15f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_FEMORAL, 0.40f}, {BB::NERVE_FEMORAL, 0.30f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_FEMUR, 0.50f}, {BB::KNEECAP, 0.40f}, {BB::BONE_LOWER_LEG, 0.40f}, {BB::ARTERY_FEMORAL, 0.50f}}},
             {WT::OPEN_WOUND_CUT, {{BB::ARTERY_FEMORAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_FEMUR, 0.25f}, {BB::BONE_LOWER_LEG, 0.25f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::KNEECAP, 0.30f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_LOWER_LEG, 0.20f}}},
         }},
    });

InjuryChances woundTypeToBreakableBodyPartInjuryChanceMap = builtInInjuryChanceMap;

}  // namespace game
