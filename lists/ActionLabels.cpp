/*
 * Supplies the texts for action numbers 0-318, with the row in the list as the action number. One
 * constant table holds the texts, and two functions turn it into lists of strings: actionLabels
 * copies it as it stands, and effectLabels copies that list and changes its last row. Each list is
 * built on the first call and then shared, so callers get a reference to the same strings each
 * time. A correction to a row in the table therefore reaches both lists.
 */
#include "lists/LabelLists.h"

#include <iterator>
#include <string_view>

namespace
{

// Action numbers 0-318 as the enemy and item windows name them. Row 298 keeps the
// trailing space the game's own list has; row 318 differs between the two windows and is
// given here in the enemy window's form.
constexpr std::string_view kRows[] = {
    "No effect",                   // 0
    "No effect",                   // 1
    "No effect",                   // 2
    "Try",                         // 3
    "Attack",                      // 4
    "Attack",                      // 5
    "Spy",                         // 6
    "Pray",                        // 7
    "Guard",                       // 8
    "*Unknown",                    // 9
    "PSI Special 1",               // 10
    "PSI Special 2",               // 11
    "PSI Special 3",               // 12
    "PSI Special 4",               // 13
    "PSI Fire 1",                  // 14
    "PSI Fire 2",                  // 15
    "PSI Fire 3",                  // 16
    "PSI Fire 4",                  // 17
    "PSI Freeze 1",                // 18
    "PSI Freeze 2",                // 19
    "PSI Freeze 3",                // 20
    "PSI Freeze 4",                // 21
    "PSI Thunder 1",               // 22
    "PSI Thunder 2",               // 23
    "PSI Thunder 3",               // 24
    "PSI Thunder 4",               // 25
    "PSI Flash 1",                 // 26
    "PSI Flash 2",                 // 27
    "PSI Flash 3",                 // 28
    "PSI Flash 4",                 // 29
    "PSI Starstorm 1",             // 30
    "PSI Starstorm 2",             // 31
    "PSI Lifeup 1",                // 32
    "PSI Lifeup 2",                // 33
    "PSI Lifeup 3",                // 34
    "PSI Lifeup 4",                // 35
    "PSI Healing 1",               // 36
    "PSI Healing 2",               // 37
    "PSI Healing 3",               // 38
    "PSI Healing 4",               // 39
    "Shield 1",                    // 40
    "Shield 2",                    // 41
    "Shield 3",                    // 42
    "Shield 4",                    // 43
    "PSI Shield 1",                // 44
    "PSI Shield 2",                // 45
    "PSI Shield 3",                // 46
    "PSI Shield 4",                // 47
    "PSI Offense up 1",            // 48
    "PSI Offense up 2",            // 49
    "PSI Defense down 1",          // 50
    "PSI Defense down 2",          // 51
    "PSI Hypnosis 1",              // 52
    "PSI Hypnosis 2",              // 53
    "PSI Magnet 1",                // 54
    "PSI Magnet 2",                // 55
    "PSI Paralysis 1",             // 56
    "PSI Paralysis 2",             // 57
    "PSI Brainshock 1",            // 58
    "PSI Brainshock 2",            // 59
    "PSI Teleport 1",              // 60
    "PSI Teleport 2",              // 61
    "Call for help",               // 62
    "Sow seeds",                   // 63
    "Explode",                     // 64
    "Burst into flames",           // 65
    "Steal an item",               // 66
    "Freeze time",                 // 67
    "Glare with eerie eyes",       // 68
    "Generate an electric field",  // 69
    "Stumble and fire a beam",     // 70
    "Burp and blow breath",        // 71
    "Sting with a poison stinger", // 72
    "Give the kiss of death",      // 73
    "Exhale arctic-cold breath",   // 74
    "Scatter spores",              // 75
    "Possess with a mini-ghost",   // 76
    "Sprinkle powder",             // 77
    "Scatter mold spores",         // 78
    "Employ a binding attack",     // 79
    "Spit a sticky mucus",         // 80
    "Spew Fly Honey",              // 81
    "Shoot spider silk",           // 82
    "Say something scary",         // 83
    "Do something mysterious",     // 84
    "Disrupt senses",              // 85
    "Size up the situation",       // 86
    "Exhale stinky breath",        // 87
    "Summon a storm",              // 88
    "Spill hot espresso",          // 89
    "Play a haunting melody",      // 90
    "Extinguising blast",          // 91
    "Use Crashing Bang Boom",      // 92
    "Shoot a spray of fire",       // 93
    "Breath fire",                 // 94
    "Make something spin around",  // 95
    "Lose temper",                 // 96
    "Say something nasty",         // 97
    "Use a vacuum attack",         // 98
    "Replenish fuel supply",       // 99
    "Bite using poison fangs",     // 100
    "Fire a missile get dizzy",    // 101
    "Start a continous attack",    // 102
    "Be on guard",                 // 103
    "Spew a flaming fireball",     // 104
    "Rush in and intertwine",      // 105
    "Attack with crushing chop",   // 106
    "Use a submission hold",       // 107
    "Rev and accelerate",          // 108
    "Brandish a knife",            // 109
    "Tear into",                   // 110
    "Use a biting attack",         // 111
    "Claw with sharp nails",       // 112
    "Swing tail very hard",        // 113
    "Growl and lunge forward",     // 114
    "Wield a shopping bag",        // 115
    "Swing a club",                // 116
    "Generate a tornado",          // 117
    "Generate a blast of water",   // 118
    "Flash a menacing smile",      // 119
    "Laugh hysterically",          // 120
    "Edge closer",                 // 121
    "Mutter \\1\\",                // 122
    "Murmur \\2\\",                // 123
    "Whisper\\3\\",                // 124
    "Fall down",                   // 125
    "Be absentminded",             // 126
    "Generate steam",              // 127
    "Be wobbly",                   // 128
    "Be reeling",                  // 129
    "Have a big grin",             // 130
    "Take deep breaths",           // 131
    "Send a greeting",             // 132
    "Make a piercing howl",        // 133
    "Say \\tick-tock\\",           // 134
    "*Unknown",                    // 135
    "Restores HP",                 // 136
    "Restores HP",                 // 137
    "Restores HP",                 // 138
    "Restores HP",                 // 139
    "Hand-Aid",                    // 140
    "Eat",                         // 141
    "Recover PP",                  // 142
    "Recover PP",                  // 143
    "Restore HP",                  // 144
    "Defense up 1",                // 145
    "Restore HP",                  // 146
    "Restore HP",                  // 147
    "*Unknown",                    // 148
    "Wet Towel",                   // 149
    "Refreshing herb",             // 150
    "Secret herb",                 // 151
    "Cup of Lifenoodles",          // 152
    "used the",                    // 153
    "IQ up 1",                     // 154
    "Guts up 1",                   // 155
    "Speed up 1",                  // 156
    "Vitality up 1",               // 157
    "Luck up 1",                   // 158
    "Counter-PSI unit",            // 159
    "Shield Killer",               // 160
    "HP-Sucker",                   // 161
    "Mummy Wrap",                  // 162
    "Bottle Rocket",               // 163
    "Big Bottle Rocket",           // 164
    "Multi Bottle Rocket",         // 165
    "Handbag strap",               // 166
    "Bomb",                        // 167
    "Super Bomb",                  // 168
    "Slime Generator",             // 169
    "Yogurt Dispenser",            // 170
    "Snake bag",                   // 171
    "Pair of Dirty socks",         // 172
    "Stag Beetle",                 // 173
    "Toothbrush",                  // 174
    "Pharaoh's Curse",             // 175
    "Hungry HP-Sucker",            // 176
    "Bag of Dragonite",            // 177
    "Insecticide Spray",           // 178
    "Xterminator Spray",           // 179
    "Rust promoter",               // 180
    "Rust Promoter DX",            // 181
    "Sudden guts pill",            // 182
    "Defense spray",               // 183
    "Defense Shower",              // 184
    "Teleport Box",                // 185
    "Ruler",                       // 186
    "Protractor",                  // 187
    "Pak of Bubble Gum",           // 188
    "Fly Honey",                   // 189
    "Piggy nose",                  // 190
    "For sale sign",               // 191
    "Shyness book",                // 192
    "Picture postcard",            // 193
    "Secret message",              // 194
    "Chick",                       // 195
    "Chicken",                     // 196
    "ATM card",                    // 197
    "Zombie paper",                // 198
    "Hawk eye",                    // 199
    "Bicycle",                     // 200
    "Emit glorious light",         // 201
    "Use electrical shock",        // 202
    "Scatter pollen around",       // 203
    "Reach out with its hand",     // 204
    "Play flute and poison",       // 205
    "Spew exhaust fumes",          // 206
    "Laugh maniacally",            // 207
    "Breath in through flute",     // 208
    "Leap and spread wings",       // 209
    "Become friendly",             // 210
    "Make a loud rumble",          // 211
    "Give a great big hug",        // 212
    "Hacking cough",               // 213
    "Use a misery attack",         // 214
    "Utilize paint attack",        // 215
    "Come out swinging",           // 216
    "Scratch with claws",          // 217
    "Peck at eyes",                // 218
    "Ram and trample",             // 219
    "Throw a punch",               // 220
    "Spit pumpkin seeds",          // 221
    "Fire a beam",                 // 222
    "Jab with a spear",            // 223
    "Stomp with a huge foot",      // 224
    "Swing a hula hoop",           // 225
    "Charge forward",              // 226
    "Shred fiercely",              // 227
    "Bite hard",                   // 228
    "Grumble about youth",         // 229
    "Start lecturing",             // 230
    "Scowl sharply",               // 231
    "Vent a terrible odor",        // 232
    "Shout in a loud voice",       // 233
    "Shriek a war cry",            // 234
    "Knit a brow",                 // 235
    "Lose a gear and bolts",       // 236
    "Scatter some spores",         // 237
    "Use a biting attack",         // 238
    "Weapon",                      // 239
    "Armor",                       // 240
    "Shoot cold-inducing beam",    // 241
    "Coil around and attack",      // 242
    "Smoke pour out from body",    // 243
    "Poo's special event",         // 244
    "Enemy Extender",              // 245
    "*Weapon",                     // 246
    "Neutralizer",                 // 247
    "*Unknown",                    // 248
    "Food for one member",         // 249
    "Food for all members",        // 250
    "Misses home",                 // 251
    "Body is numb",                // 252
    "Fall asleep",                 // 253
    "Cannot move around",          // 254
    "Able to move",                // 255
    "Doesn't work very well",      // 256
    "Wolf down \\Fly Honey\\",     // 257
    "Sound stone",                 // 258
    "Exit mouse",                  // 259
    "Pokey-related text",          // 260
    "Pokey played dead",           // 261
    "Pokey pretended to cry",      // 262
    "Pokey apologized profusely",  // 263
    "Bark",                        // 264
    "Chant a magic spell",         // 265
    "*Unknown",                    // 266
    "Scratch head",                // 267
    "Snake",                       // 268
    "Viper",                       // 269
    "Hieroglyph copy",             // 270
    "Town Map",                    // 271
    "Video Relaxant",              // 272
    "Discharge a stinky gas",      // 273
    "Cannot grasp true form...",   // 274
    "Pokey speech 1",              // 275
    "*Unknown",                    // 276
    "*Unknown",                    // 277
    "Pokey speech 2",              // 278
    "Try to get away",             // 279
    "Mirror command",              // 280
    "Suporma",                     // 281
    "Insignificant Item",          // 282
    "Monkey's love",               // 283
    "Tendakraut",                  // 284
    "King Banana",                 // 285
    "Receiver phone",              // 286
    "Letter from mom",             // 287
    "Letter from Tony",            // 288
    "Letter from kids",            // 289
    "Give off rainbow of colors",  // 290
    "1st prayer",                  // 291
    "2nd prayer",                  // 292
    "3rd prayer",                  // 293
    "4th prayer",                  // 294
    "5th prayer",                  // 295
    "6th prayer",                  // 296
    "7th prayer",                  // 297
    "8th prayer ",                 // 298
    "9th prayer",                  // 299
    "Giygas damage attack",        // 300
    "Giygas feel strange attack",  // 301
    "Giygas unknown attack)",      // 302
    "Giygas solidify attack)",     // 303
    "Giygas crying attack",        // 304
    "Giygas unknown attack",       // 305
    "3 Giygas attacks",            // 306
    "3 Giygas death attacks",      // 307
    "Random Giygas quote",         // 308
    "2 random Giygas quotes",      // 309
    "Bazooka",                     // 310
    "Heavy Bazooka",               // 311
    "<name>",                      // 312
    "Eat a bologne sandwich",      // 313
    "Lose a gear and bolts",       // 314
    "Reapply a bandage",           // 315
    "Clean the area",              // 316
    "Want to get a battery",       // 317
    "You can't use the",           // 318
};
// The array takes its length from the rows, so this is what ties the table to the numbers 0-318. A
// row left out or added by mistake would shift the ones after it to wrong action numbers. A lost
// comma is caught as well: without the one after "Spy", the compiler would join two literals into
// "SpyPray", "Guard" would move from row 8 to row 7, and the count would be 318. Two rows that
// change places are not caught, and the numbers beside the rows are only comments. The check also
// guarantees that row 318, which effectLabels changes, exists.
static_assert(std::size(kRows) == 319);

// The item window's effect list writes row 318 with a trailing space.
constexpr std::size_t kEffectSpacedRow = 318;

} // namespace

// Find a label by its row and not the other way round, because texts repeat: "No effect" stands in
// rows 0 to 2, "Attack" in rows 4 and 5, and "*Unknown" in several places. A search by text would
// stop at the first match and lose the real number. Callers must keep an index within 0-318
// themselves, as operator[] on a vector does not check it. A doubled backslash in the table is one
// character in the string, so row 122 reads Mutter \1\.
const std::vector<std::string> &actionLabels()
{
    // Built when the function is first called, and C++ makes that initialisation happen once even
    // if several threads arrive together. The table itself is a compile-time constant, so the
    // function also works when it is called while other static objects are being set up. The
    // iterator pair lets the vector construct each std::string from its string_view, a conversion
    // that is explicit and would not happen by plain assignment of one type to the other in an
    // initialiser.
    static const std::vector<std::string> labels(std::begin(kRows), std::end(kRows));
    return labels;
}

// The same rows under the same numbers as actionLabels, with only the text of row 318 different.
// The two functions return separate vectors, so a list filled from one must not be compared by
// address with the other, and a comparison by text fails at row 318.
const std::vector<std::string> &effectLabels()
{
    // The lambda is called on the spot by the () after its body. That lets the rows be changed
    // while they are put together and still leaves labels const afterwards. It runs on the first
    // call only.
    static const std::vector<std::string> labels = [] {
        // A copy is needed here: actionLabels returns a const reference to the list it shares with
        // its other callers, and the added space must not show up there. Calling the function,
        // instead of relying on a global list, also makes sure that the first list is built before
        // this one.
        std::vector<std::string> rows = actionLabels();
        // "You can't use the" has 17 characters and becomes 18 with the space. The index needs no
        // test, since the table is checked at compile time to have 319 rows. If rows are ever
        // added to the table, this still changes row 318 and not the new last one.
        rows[kEffectSpacedRow] += ' ';
        return rows;
    }();
    return labels;
}
