#include "lists/LabelLists.h"

const std::vector<std::string> &deathSoundLabels()
{
    // Byte 90 of an enemy record.
    static const std::vector<std::string> labels{"Normal", "Boss"};
    return labels;
}

const std::vector<std::string> &orderLabels()
{
    // Byte 69 of an enemy record: how the enemy picks among its four actions.
    static const std::vector<std::string> labels{"Random", "Random, Favor Third", "In Order",
                                                 "Staggered Order"};
    return labels;
}
