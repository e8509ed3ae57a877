#pragma once

#include <string>
#include <vector>

// The store editor's two fixed name lists; neither is read from the ROM.

// 256 item names, indexed by item number 0-255. Entries 0-253 begin with one blank;
// 254 and 255 read "null". Names repeat (" Lucky sandwich" is 226 to 231).
const std::vector<std::string> &storeItemNames();
// 65 store names, indexed by store number 0-64.
const std::vector<std::string> &storeNames();
