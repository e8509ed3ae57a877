#pragma once

#include <string>
#include <vector>

// The store editor's two fixed name lists; neither is read from the ROM.

// 256 item names, indexed by item number 0-255.
const std::vector<std::string> &storeItemNames();
// 65 store names, indexed by store number 0-64.
const std::vector<std::string> &storeNames();
