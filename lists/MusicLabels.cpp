/*
 * Supplies the music names as a list whose index is the music number. The names sit in kRows as
 * views of string literals, and the first call to musicLabels() copies them into strings that
 * later calls share. Unlike the battle and overworld sprite labels, these carry no number in their
 * text, so the position in the list is the sole link between a label and its value. Keep that
 * position when passing a choice on, because the text alone can be ambiguous.
 */
#include "lists/LabelLists.h"

#include <iterator>
#include <string_view>

namespace
{

// Music numbers 0-191 (byte 55 of an enemy record). Several tracks share a name; each
// number keeps its own row.
constexpr std::string_view kRows[] = {
    "None",                    // 0
    "Gas station",             // 1
    "Naming screen",           // 2
    "Setup screen",            // 3
    "None",                    // 4
    "You win 1",               // 5
    "Level up",                // 6
    "You lose",                // 7
    "Battle swirl 1",          // 8
    "Battle swirl 2",          // 9
    "Ness' house",             // 10
    "Battle swirl 3",          // 11
    "You win!",                // 12
    "Teleport out",            // 13
    "Teleport fail",           // 14
    "Falling underground",     // 15
    "Dr. Andonuts' lab",       // 16
    "Monotoli building",       // 17
    "Sloppy house",            // 18
    "Neighbor's house",        // 19
    "Arcade",                  // 20
    "Pokey's house",           // 21
    "Hospital",                // 22
    "Ness' house",             // 23
    "Paula's theme",           // 24
    "Chaos Theater",           // 25
    "Hotel",                   // 26
    "Good morning",            // 27
    "Department Store",        // 28
    "Onett at night 1",        // 29
    "Your Sanctuary 1",        // 30
    "Your Sanctuary 2",        // 31
    "Giant Step",              // 32
    "Lilliput Steps",          // 33
    "Milky Well",              // 34
    "Rainy Circle",            // 35
    "Magnet Hill",             // 36
    "Pink Cloud",              // 37
    "Lumine Hall",             // 38
    "Fire Spring",             // 39
    "near a boss",             // 40
    "Alien Investigation",     // 41
    "Fire Springs hall",       // 42
    "Belch's Base",            // 43
    "Zombie Threed",           // 44
    "Spooky Cave",             // 45
    "Onett",                   // 46
    "Fourside",                // 47
    "Saturn Valley",           // 48
    "Monkey Caves",            // 49
    "Moonside",                // 50
    "Dusty Dunes Desert",      // 51
    "Peaceful Rest Valley",    // 52
    "Zombie Threed",           // 53
    "Winters",                 // 54
    "Cave near a boss",        // 55
    "Summers",                 // 56
    "Jackie's Cafe",           // 57
    "Sailing to Scaraba",      // 58
    "Dalaam",                  // 59
    "Mu Training",             // 60
    "Bazaar",                  // 61
    "Scaraba desert",          // 62
    "Pyramid",                 // 63
    "Deep Darkness",           // 64
    "Tenda Village",           // 65
    "Welcome home",            // 66
    "Magicant 2",              // 67
    "Lost Underworld",         // 68
    "First step back",         // 69
    "Second step back",        // 70
    "The Place",               // 71
    "Giygas Awakens",          // 72
    "Giygas phase 2",          // 73
    "Giygas is weakened",      // 74
    "Giygas death",            // 75
    "Runaway 5 concert 1",     // 76
    "Runaway 5 tour bus",      // 77
    "Runaway 5 concert 2",     // 78
    "Power",                   // 79
    "Venus' concert",          // 80
    "Yellow submarine",        // 81
    "Bicycle",                 // 82
    "Sky Runner",              // 83
    "Sky Runner falling",      // 84
    "Bulldozer",               // 85
    "Tessie",                  // 86
    "City bus",                // 87
    "Fuzzy Pickles",           // 88
    "Delivery",                // 89
    "Return to your body",     // 90
    "Robotomy part 2",         // 91
    "Coffee break",            // 92
    "Overworld end theme",     // 93
    "EarthBound Cast",         // 94
    "Credits",                 // 95
    "vs. Cranky Lady",         // 96
    "vs. Spinning Robo",       // 97
    "vs. S. Evil Mushroom",    // 98
    "vs. Master Belch",        // 99
    "vs. N. A. Retro Hippie",  // 100
    "vs. Runaway Dog",         // 101
    "vs. Cave Boy",            // 102
    "vs. Your Sanctuary Boss", // 103
    "vs. Kraken",              // 104
    "Giygas heavy metal",      // 105
    "Inside the Dungeon",      // 106
    "Megaton Walk",            // 107
    "Sea of Eden",             // 108
    "Stonehenge destructs",    // 109
    "Sky Runner crash",        // 110
    "Magic Cake",              // 111
    "Pokey's House 2",         // 112
    "Buzz Buzz swatted",       // 113
    "Onett at night 2",        // 114
    "Phone call",              // 115
    "Knock knock - right",     // 116
    "Pink Cloud",              // 117
    "Onett at night 3",        // 118
    "Apple of Enlightenment",  // 119
    "Hotel Darkmoon",          // 120
    "Onett Intro",             // 121
    "Sunrise Onett",           // 122
    "Someone joins",           // 123
    "Enter Starman Jr.",       // 124
    "Boarding school",         // 125
    "Phase Distorter",         // 126
    "Phase Distorter II",      // 127
    "Boy Meets Girl",          // 128
    "Happy Threed",            // 129
    "Runaway 5 are freed",     // 130
    "Flying Man",              // 131
    "Onett at night 2",        // 132
    "Hidden Song",             // 133
    "Your Sanctuary boss",     // 134
    "Teleport in",             // 135
    "Saturn Valley cave",      // 136
    "Elevator down",           // 137
    "Elevator up",             // 138
    "Elevator stopping",       // 139
    "Topolla Theater",         // 140
    "vs. Master Barf",         // 141
    "going to Magicant",       // 142
    "leaving Magicant",        // 143
    "defeated the Kraken",     // 144
    "Stonehenge destructs",    // 145
    "Tessie sighting",         // 146
    "Meteor fall",             // 147
    "vs. Starman Jr.",         // 148
    "Runaway 5 help out",      // 149
    "Knock knock - left",      // 150
    "Onett after meteor 1",    // 151
    "Onett after meteor 2",    // 152
    "Pokey's theme",           // 153
    "Onett at night 4",        // 154
    "Your Sanctuary boss",     // 155
    "Meteor strike",           // 156
    "Attract mode",            // 157
    "Are you sure?Yep",        // 158
    "Peaceful Rest Valley 2",  // 159
    "rec. Giant Step",         // 160
    "rec. Lilliput Steps",     // 161
    "rec. Milky well",         // 162
    "rec. Rainy Circle",       // 163
    "rec. Magnet Hill",        // 164
    "rec. Pink Cloud",         // 165
    "rec. Lumine Hall",        // 166
    "rec. Fire Spring",        // 167
    "Sound Stone",             // 168
    "Eight Melodies",          // 169
    "Dalaam Intro",            // 170
    "Winters intro",           // 171
    "Pokey escapes",           // 172
    "Good Morning 2",          // 173
    "Gas Station 2",           // 174
    "Title screen",            // 175
    "Battle swirl",            // 176
    "Pokey escapes",           // 177
    "Good morning 3",          // 178
    "Robotomy part 1",         // 179
    "Pokey escapes",           // 180
    "Return to your body",     // 181
    "Giygas static",           // 182
    "sudden victory",          // 183
    "You win vs. boss",        // 184
    "Giygas phase three",      // 185
    "Giygas phase one",        // 186
    "Give us strength",        // 187
    "Good morning 4",          // 188
    "Sound Stone",             // 189
    "Giygas death",            // 190
    "Giygas weakened",         // 191
};
// Guards the link between position and music number: leaving out one line near the top, say row 4,
// would move "You win 1" from 5 to 4 and shift the whole rest of the table with it. The check sees
// the number of rows and not their order, so an insertion paired with a removal elsewhere still
// passes. A byte can hold values up to 255, and 192 to 255 have no row here, so an index taken
// from stored data needs a range check before it is used on the list.
static_assert(std::size(kRows) == 192);

} // namespace

// Gives the label for a music number by plain indexing: entry 46 is "Onett" and entry 191 is
// "Giygas weakened". Going the other way by searching for the text does not work for repeated
// names. "None" stands at both 0 and 4, and "Pokey escapes" at 172, 177 and 180, so a search from
// the front would turn 177 into 172. For the same reason the list must not be sorted or stripped
// of duplicates.
const std::vector<std::string> &musicLabels()
{
    // The iterator-pair constructor builds each string directly from its string_view. That matters
    // because the conversion from string_view to std::string is explicit: a push_back of a bare
    // kRows element would not compile. The two ends are plain pointers, so the vector knows the
    // length in advance and allocates its storage once, which is why no reserve is needed here. As
    // a function-local static it is initialised on the first call, and the language makes
    // concurrent first calls wait until that is done.
    static const std::vector<std::string> labels(std::begin(kRows), std::end(kRows));
    // Returns a reference to the one shared list, so a call after the first costs no copying. The
    // reference, and pointers to the strings in it, stay valid until static objects are destroyed
    // at program exit, since the vector is const and cannot reallocate. A caller that stores the
    // result in a plain auto variable gets its own copy of all 192 strings; const auto & avoids
    // that. Code that runs in the destructor of another static object should not count on the list
    // still being there.
    return labels;
}
