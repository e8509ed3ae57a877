#pragma once

#include "records/kinds/RecordKind.h"

#include <vector>

// The game's tables that no record window of their own edits, each described once: where
// it lies, how the game numbers its records and what fields they hold. Each is shown in a
// grid (Tools > Game Tables); RecordKinds::all() lists them after the four.
namespace GameKinds
{

extern const RecordKind &psiAbilities;
extern const RecordKind &battleActions;
extern const RecordKind &npcConfig;
extern const RecordKind &teleports;
extern const RecordKind &exp;
extern const RecordKind &initialStats;
extern const RecordKind &condiments;
extern const RecordKind &battleEntries;
extern const RecordKind &battleGroups;
extern const RecordKind &enemyPlacementGroups;
extern const RecordKind &mapEnemyPlacement;
extern const RecordKind &doorPointers;
extern const RecordKind &doorConfig;
extern const RecordKind &consolationItems;
extern const RecordKind &homesickness;
extern const RecordKind &itemUsableFlags;

// The sixteen, in the order the Game Tables menu gives them.
const std::vector<const RecordKind *> &all();

} // namespace GameKinds
