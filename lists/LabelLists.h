#pragma once

#include <string>
#include <vector>

// The fixed label lists: row j of a list stands for the stored value j. Labels repeat
// where the game's values do; every row is its own entry. Each list is built once, on
// first use, and never changes.

// 319 action labels for the enemy window's action lists: row 298 is "8th prayer " (with
// its trailing space), row 318 "You can't use the".
const std::vector<std::string> &actionLabels();
// The same 319 labels for the item window's effect list, where row 318 reads
// "You can't use the " with a trailing space.
const std::vector<std::string> &effectLabels();
// 111 battle sprite labels, "N   - Name": the row number left-aligned and padded with
// spaces to four characters, then "- " and the name ("110 - Evil Eye").
const std::vector<std::string> &battleSpriteLabels();
// 464 overworld sprite labels, 28 characters each: the name padded with spaces to 25
// characters, then the row number in three digits with leading zeros ("Nothing", 18
// spaces, "000").
const std::vector<std::string> &overworldSpriteLabels();
// 192 music labels.
const std::vector<std::string> &musicLabels();
// "Normal", "Boss".
const std::vector<std::string> &deathSoundLabels();
// "Random", "Random, Favor Third", "In Order", "Staggered Order".
const std::vector<std::string> &orderLabels();
