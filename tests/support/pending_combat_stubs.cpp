// Link stand-ins for combat operations not yet merged into this branch.
#include "combat/pending_combat.h"

namespace game {

ActionEventResult executeAttackActionEventOnBodyPart(entt::entity, entt::entity, ActionEvent, BodyPart) { return {}; }
void recalibrateCombatantState(entt::entity) {}
void generateMessagesForActionEvent(entt::entity, entt::entity, ActionEventResult) {}
void generateMessagesForStateChange(entt::entity, std::map<CombatantState, bool>) {}
void updateVitals(entt::entity, float) {}

}  // namespace game

namespace combat {

float bloodLossTimer = 0;

}  // namespace combat
