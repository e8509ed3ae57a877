#pragma once

#include <string>

// Typed text a record cannot store. field is the field's id, the same name the tables use
// as their column ("hp", "cost", "slot_3"); message starts with the field's caption as the
// window shows it and says what the field accepts.
struct Refusal {
    std::string field;
    std::string message;
};
