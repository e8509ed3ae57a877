#include "lists/LabelLists.h"

#include <iterator>
#include <string_view>

namespace
{

// The names of overworld sprite values 0-463 (none longer than 24 characters); the label
// adds the value at the end. Names repeat where the game has several sprites for one thing.
// "(?\?\?)" is "(???)": the escapes keep "??)" from reading as a trigraph.
constexpr std::string_view kRows[] = {
    "Nothing",                    // 0
    "Ness",                       // 1
    "Paula",                      // 2
    "Jeff",                       // 3
    "Poo",                        // 4
    "Robot Ness",                 // 5
    "Ness in pajamas",            // 6
    "Ness on bicycle",            // 7
    "Ness angel",                 // 8
    "Paula angel",                // 9
    "Jeff angel",                 // 10
    "Poo angel",                  // 11
    "Diamondized person",         // 12
    "Charred person",             // 13
    "Ness doing peace sign",      // 14
    "Jeff in bed",                // 15
    "Ness lying down",            // 16
    "Ness climbing",              // 17
    "Paula climbing",             // 18
    "Jeff climbing",              // 19
    "Poo climbing",               // 20
    "Ness climbing down",         // 21
    "Paula climbing down",        // 22
    "Jeff climbing down",         // 23
    "Poo climbing down",          // 24
    "Robot",                      // 25
    "Robot on the ground",        // 26
    "Li'l Ness",                  // 27
    "Li'l Paula",                 // 28
    "Li'l Jeff",                  // 29
    "Li'l Poo",                   // 30
    "Li'l Escargo Express Guy",   // 31
    "Li'l Mach Pizza Guy",        // 32
    "Li'l gift box",              // 33
    "Li'l angel",                 // 34
    "Li'l teddy bear",            // 35
    "Li'l diamondized guy",       // 36
    "Li'l charred guy",           // 37
    "Li'l something (?\?\?)",     // 38
    "Flying Man",                 // 39
    "King",                       // 40
    "Dungeon Man",                // 41
    "King climbing up",           // 42
    "King climbing down",         // 43
    "Pokey",                      // 44
    "Picky",                      // 45
    "Bubble Monkey",              // 46
    "Bubble Monkey climbin up",   // 47
    "Pokey in his suit",          // 48
    "B. Monkey and lil bubble",   // 49
    "B. Monkey, floating",        // 50
    "Teddy bear",                 // 51
    "Old guy with cane",          // 52
    "Old lady with cane",         // 53
    "Old fat guy with hat",       // 54
    "Guy in blue clothes",        // 55
    "Sorta bald guy in suit",     // 56
    "Brunette shopping lady",     // 57
    "Blonde shopping lady",       // 58
    "Fat guy in red suit",        // 59
    "Drinking guy",               // 60
    "Blonde guy in a suit",       // 61
    "Dark-haired guy in suit",    // 62
    "Sneaky guy with a hat",      // 63
    "Nerdy red-haired guy",       // 64
    "Blonde lady w blue dress",   // 65
    "Blonde lady w/ red dress",   // 66
    "Elevator lady",              // 67
    "Blonde happy lady",          // 68
    "Unassuming local guy",       // 69
    "Young blonde guy in blue",   // 70
    "Surfer",                     // 71
    "Beach lady",                 // 72
    "Hotel attendant",            // 73
    "Cop in sunglasses",          // 74
    "Captain Strong",             // 75
    "Travelling entertainer",     // 76
    "Trumpet person",             // 77
    "Jamaican guy",               // 78
    "Vombo",                      // 79
    "Guy in swimming suit",       // 80
    "Girl in bikini",             // 81
    "Bus driver head",            // 82
    "Tessie watcher",             // 83
    "Jackie",                     // 84
    "Punk guy",                   // 85
    "Weird guy in swim trunks",   // 86
    "Zombie lady",                // 87
    "Dalaamese servant",          // 88
    "Chinese girl",               // 89
    "Ship captain",               // 90
    "Ship crewman",               // 91
    "Lady in veil",               // 92
    "Happy turban guy",           // 93
    "Big nose Arab guy",          // 94
    "Mustache Arab turban guy",   // 95
    "Arab Vombo",                 // 96
    "Tenda",                      // 97
    "Star Master guy",            // 98
    "Weird horned guy",           // 99
    "Flower",                     // 100
    "Insane Cultist",             // 101
    "Tribal warrior",             // 102
    "Palm tan guy",               // 103
    "Sun bathing girl",           // 104
    "Chinese monk guy",           // 105
    "Invisible",                  // 106
    "Rabbit",                     // 107
    "Big smile lady 1",           // 108
    "Bodyguard",                  // 109
    "Mexican guy",                // 110
    "Bus driver",                 // 111
    "Blonde guy in blue suit",    // 112
    "Some brunette kid",          // 113
    "\"I love vendu\" shirt guy", // 114
    "Scuzzy guy",                 // 115
    "Red clothes person",         // 116
    "Orange haired nerd kid",     // 117
    "Tough guy w/ sunglasses",    // 118
    "Shy guy",                    // 119
    "Pigtail blonde girl",        // 120
    "Pigtail dark haired girl",   // 121
    "Yellow clothes blonde",      // 122
    "Little kid in blue",         // 123
    "Kid in baseball helmet",     // 124
    "Kid in derby hat",           // 125
    "Kid in detective hat",       // 126
    "Blonde ponytail girl",       // 127
    "Happy girl in red",          // 128
    "Chick",                      // 129
    "Dog",                        // 130
    "Cat",                        // 131
    "Bird on perch",              // 132
    "Monkey",                     // 133
    "Blue cow",                   // 134
    "Escargo Express guy",        // 135
    "Hint guy (?\?\?)",           // 136
    "Baker",                      // 137
    "Girl in striped apron",      // 138
    "Doctor",                     // 139
    "Nurse",                      // 140
    "Thick glasses lady",         // 141
    "Waitress",                   // 142
    "Camera guy",                 // 143
    "Hidden arms dealer",         // 144
    "Mom",                        // 145
    "Tracy",                      // 146
    "Aloysius Minch",             // 147
    "Lardna Minch",               // 148
    "Gorgeous",                   // 149
    "Lucky",                      // 150
    "Mach Pizza guy",             // 151
    "Lier X. Agerate",            // 152
    "Frank",                      // 153
    "Mayor Pirkle",               // 154
    "Paula's father",             // 155
    "Paula's mother",             // 156
    "Everdred",                   // 157
    "Poochyfud",                  // 158
    "Mr. Carpainter",             // 159
    "Female monkey",              // 160
    "Brick Road",                 // 161
    "Dr. Andonuts",               // 162
    "Dalaam girl",                // 163
    "Monotoli",                   // 164
    "Venus",                      // 165
    "Poo's master",               // 166
    "Telephone head guy",         // 167
    "Preet proot guy",            // 168
    "Star Master flying away",    // 169
    "Tenda chief",                // 170
    "Mr. Saturn",                 // 171
    "Miner",                      // 172
    "Miner's brother",            // 173
    "Fourside museum guy",        // 174
    "Orange Kid",                 // 175
    "Apple Kid",                  // 176
    "Talah Rama",                 // 177
    "Venus' mother",              // 178
    "Brick Road head",            // 179
    "Everdred lying down",        // 180
    "Magic cake lady",            // 181
    "Tony",                       // 182
    "Tony in bed",                // 183
    "Georgeous dancing",          // 184
    "Runaway Five drummer",       // 185
    "Runaway Five bass player",   // 186
    "Runaway Five sax player",    // 187
    "Helpful mole",               // 188
    "Healer",                     // 189
    "Music notes",                // 190
    "Pu pu (?\?\?)",              // 191
    "Zzz",                        // 192
    "weird white bubble thing",   // 193
    "Light bulb",                 // 194
    "Mystical Record",            // 195
    "Weird question mark",        // 196
    "Meteor",                     // 197
    "Bench",                      // 198
    "Police barrier",             // 199
    "Weird tail thing",           // 200
    "Streetlight",                // 201
    "Bus stop sign",              // 202
    "Oval cloud",                 // 203
    "Street sign",                // 204
    "City bus",                   // 205
    "Real taxi",                  // 206
    "Delivery truck",             // 207
    "White delivery truck",       // 208
    "Sky runner",                 // 209
    "Phase Distorter",            // 210
    "Bicycle",                    // 211
    "Ship",                       // 212
    "Sign",                       // 213
    "Trash can",                  // 214
    "Telephone",                  // 215
    "Pay phone",                  // 216
    "Weird think marks",          // 217
    "Surprise mark",              // 218
    "Sweat",                      // 219
    "Twinkling stars",            // 220
    "Pharaoh casket",             // 221
    "Rainy circle rain drops",    // 222
    "Apple/cherry thing",         // 223
    "Bananas",                    // 224
    "Tin can",                    // 225
    "Little mushroom",            // 226
    "Mailbox",                    // 227
    "DON'T ENTER sign",           // 228
    "Magic Tart stand",           // 229
    "Shadow",                     // 230
    "Crossroad signs",            // 231
    "Exclamation mark",           // 232
    "Dalaam present",             // 233
    "Jukebox",                    // 234
    "Slot machine",               // 235
    "Pile of bones",              // 236
    "White sesame seed",          // 237
    "Sesame seed",                // 238
    "Cross gravestone",           // 239
    "Broken phase distorter",     // 240
    "Weird rocks",                // 241
    "Some spash or smoke",        // 242
    "Runaway five bus",           // 243
    "Yellow submarine",           // 244
    "Submarine periscope",        // 245
    "Broken Mani Mani statue",    // 246
    "Some weird grate",           // 247
    "Fly Honey",                  // 248
    "Jail door",                  // 249
    "Steam",                      // 250
    "Water ripple",               // 251
    "Tessie",                     // 252
    "Drum rim",                   // 253
    "Big dirt scooper",           // 254
    "Guy in cool red car",        // 255
    "Upward flame",               // 256
    "White geyser",               // 257
    "Pulsating ball",             // 258
    "ATM Machine",                // 259
    "Talking rock",               // 260
    "Little ship",                // 261
    "Coffin",                     // 262
    "Ball and chain",             // 263
    "Mini-ghost",                 // 264
    "Iron pencil statue",         // 265
    "Potted palm tree",           // 266
    "Pyramid door",               // 267
    "Li'l talking rock",          // 268
    "Contact lens",               // 269
    "TV",                         // 270
    "Boogie tent eye",            // 271
    "Boogie tent mouth",          // 272
    "Microphone",                 // 273
    "Mr. Batty",                  // 274
    "Clumsy Robot",               // 275
    "Electro Swoosh",             // 276
    "French Kiss of Death",       // 277
    "Fobby",                      // 278
    "Robo-pump",                  // 279
    "Armored Frog",               // 280
    "Grey mouse",                 // 281
    "Spiteful Crow",              // 282
    "Thirsty Coil Snake",         // 283
    "Skate Punk",                 // 284
    "Stinky Ghost",               // 285
    "Handsome Tom",               // 286
    "Mad Duck",                   // 287
    "Manly Fish",                 // 288
    "Mad Taxi",                   // 289
    "Demonic Petunia",            // 290
    "Ramblin' Evil Mushroom",     // 291
    "Ranboob",                    // 292
    "Evil Mani-Mani",             // 293
    "Gruff Goat",                 // 294
    "Kraken",                     // 295
    "Crested Booka",              // 296
    "Territorial Oak",            // 297
    "Wetnosaur",                  // 298
    "Master Barf",                // 299
    "Abstract Art",               // 300
    "Zap Eel",                    // 301
    "Smilin' Sphere",             // 302
    "Starman",                    // 303
    "Li'l UFO",                   // 304
    "Zombie Possessor",           // 305
    "Whirling Robo",              // 306
    "Shattered Man",              // 307
    "Urban Zombie",               // 308
    "Crazed Sign",                // 309
    "Sentry Robot",               // 310
    "Bad Buffalo",                // 311
    "Chomposaur",                 // 312
    "Gigantic Ant",               // 313
    "Arachnid!",                  // 314
    "Slimy Little Pile",          // 315
    "Black Antoid",               // 316
    "Mobile Sprout",              // 317
    "No Good Fly",                // 318
    "Skelpion",                   // 319
    "Lethal Asp Hieroglyph",      // 320
    "Mole Playing Rough",         // 321
    "Petrified Royal Guard",      // 322
    "Noose Man",                  // 323
    "Thunder Mite",               // 324
    "Guardian Hieroglyph",        // 325
    "Dali's Clock",               // 326
    "Ego Orb",                    // 327
    "Master Belch",               // 328
    "Cave Boy",                   // 329
    "Runaway Dog",                // 330
    "Mighty Bear",                // 331
    "Plain Crocodile",            // 332
    "Carbon Dog",                 // 333
    "Dead Zombie",                // 334
    "Ness jumping",               // 335
    "Paula jumping",              // 336
    "Jeff jumping",               // 337
    "Poo jumping",                // 338
    "Ness jumping angel",         // 339
    "Paula jumping angel",        // 340
    "Jeff jumping angel",         // 341
    "Poo jumping angel",          // 342
    "Diamondized guy",            // 343
    "Person shadow",              // 344
    "Teddy Bear (front only)",    // 345
    "Runaway Five pianist",       // 346
    "Buzz Buzz",                  // 347
    "Little thing in water",      // 348
    "Big thing in water",         // 349
    "Knocking door",              // 350
    "Heart",                      // 351
    "Walkie Talkie",              // 352
    "Hawk Eye",                   // 353
    "Ness' Mom sitting down",     // 354
    "Venus dancing",              // 355
    "Rope",                       // 356
    "Tony stooping over",         // 357
    "Have no idea!!!",            // 358
    "King sleeping",              // 359
    "Heavy rock",                 // 360
    "Nice hippie",                // 361
    "Poo meditating",             // 362
    "Cat sleeping",               // 363
    "Zombie Dog",                 // 364
    "Poo's ancestor",             // 365
    "Super crazy flag...",        // 366
    "Leaf",                       // 367
    "Big water ripple top",       // 368
    "Big water ripple bottom",    // 369
    "Tornado thing",              // 370
    "Big rectangle",              // 371
    "Plate",                      // 372
    "Big window shade",           // 373
    "Window with curtains",       // 374
    "Side window w/ curtains",    // 375
    "Invisible",                  // 376
    "Police car",                 // 377
    "Ness head - sleeping",       // 378
    "Teddy Bear (front)",         // 379
    "Teddy Bear (front)",         // 380
    "Invisible",                  // 381
    "Picky sleeping",             // 382
    "Ness sleeping w/ cap",       // 383
    "Zzz",                        // 384
    "Pay phone",                  // 385
    "Cop",                        // 386
    "Crooked Cop",                // 387
    "Unassuming Local Guy",       // 388
    "New Age Retro Hippie",       // 389
    "Tough Guy",                  // 390
    "Annoying Old Party Man",     // 391
    "Cranky Lady",                // 392
    "Paula lying down",           // 393
    "Jeff laying down",           // 394
    "Poo lying down",             // 395
    "Electra",                    // 396
    "Everdred jumping",           // 397
    "Li'l Tenda",                 // 398
    "Baby King",                  // 399
    "Bird",                       // 400
    "Frankystein",                // 401
    "Red geyser",                 // 402
    "Apple Kid sign",             // 403
    "Orange Kid sign",            // 404
    "Hot Spring sign",            // 405
    "Crib",                       // 406
    "Eraser statue",              // 407
    "Money box",                  // 408
    "Magnet hill magnets",        // 409
    "Helicopter bottom",          // 410
    "Helicopter crashed",         // 411
    "Telephone toucan",           // 412
    "Magic Butterfly",            // 413
    "Tools",                      // 414
    "Mole Playing Rough",         // 415
    "Rowdy Mouse",                // 416
    "Criminal Caterpillar",       // 417
    "Clanky Robot",               // 418
    "Guardian Digger",            // 419
    "Helicopter top",             // 420
    "Sky Runner radio signal",    // 421
    "Li'l gate",                  // 422
    "Dalaam palace roof thing",   // 423
    "Helicopter back thing",      // 424
    "Pokey head",                 // 425
    "Blue geyser",                // 426
    "Li'l telephone toucan",      // 427
    "Snorkel",                    // 428
    "Instant Energy Machine",     // 429
    "Rising wall/door",           // 430
    "Wall piece",                 // 431
    "Magic Butterfly",            // 432
    "Burglin Park sign",          // 433
    "Lucky dancing",              // 434
    "Black/white Ness?",          // 435
    "Exit Mouse mom",             // 436
    "Ness in pajamas",            // 437
    "Dead zombie",                // 438
    "Invisible",                  // 439
    "Invisible",                  // 440
    "Invisible",                  // 441
    "Hotel sign",                 // 442
    "Camel",                      // 443
    "Trick or Trick Kid",         // 444
    "Everdred angel",             // 445
    "Hint man (with sign)",       // 446
    "Mr. Saturn ATM",             // 447
    "Runaway 5 drummer's head",   // 448
    "Camera",                     // 449
    "Orange nerd kid",            // 450
    "Exit mouse",                 // 451
    "Mexican guy happy",          // 452
    "Ness sitting & sleeping",    // 453
    "Paula sitting & sleeping",   // 454
    "Dept. Store Spook",          // 455
    "Invisible (wtw enemy)",      // 456
    "Broken Ness robot",          // 457
    "Heavily Armored Pokey",      // 458
    "Delivery truck",             // 459
    "White delivery truck",       // 460
    "Master Criminal Worm",       // 461
    "Big water ripple top",       // 462
    "Big water ripple bottom",    // 463
};
static_assert(std::size(kRows) == 464);

constexpr std::size_t kNameWidth = 25;

// At least one blank must separate the name from the number.
constexpr bool namesFit()
{
    for (std::string_view name : kRows)
        if (name.size() >= kNameWidth)
            return false;
    return true;
}
static_assert(namesFit());

// The name padded to 25 characters, then the value in three digits with leading zeros:
// 28 characters, so the numbers stand in one column of the drop-down.
std::string overworldLabel(std::size_t row, std::string_view name)
{
    std::string number = std::to_string(row);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    std::string label(name);
    label.resize(kNameWidth, ' ');
    return label + number;
}

} // namespace

const std::vector<std::string> &overworldSpriteLabels()
{
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> rows;
        rows.reserve(std::size(kRows));
        for (std::size_t row = 0; row < std::size(kRows); ++row)
            rows.push_back(overworldLabel(row, kRows[row]));
        return rows;
    }();
    return labels;
}
