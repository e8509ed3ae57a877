#include "records/kinds/FieldLayout.h"

namespace FieldLayout
{

const std::vector<FieldPlace> &enemy()
{
    static const std::vector<FieldPlace> fields = {
        {"the", "'The' Flag", 0, 1},
        {"name", "Name:", 1, 25},
        {"type", "Type:", 27, 1},
        {"battle_sprite", "Battle Sprite:", 28, 1},
        {"outside_pic", "Outside Pic:", 30, 2},
        {"hp", "HP:", 33, 2},
        {"pp", "PP:", 35, 2},
        {"exp", "Exp:", 37, 4},
        {"money", "Money:", 41, 2},
        {"movement", "Movement:", 43, 1},
        {"start_text", "Start Text:", 45, 3},
        {"death_text", "Death Text:", 49, 3},
        {"palette", "Palette:", 53, 1},
        {"level", "Level:", 54, 1},
        {"music", "Music:", 55, 1},
        {"offense", "Offense:", 56, 2},
        {"defense", "Defense:", 58, 2},
        {"speed", "Speed:", 60, 1},
        {"guts", "Guts:", 61, 1},
        // The game reads this byte as the enemy's luck; its IQ is byte 85, which no tab shows.
        {"iq", "IQ:", 62, 1,
         "the game reads this byte as the enemy's luck; its IQ is byte 85, which no tab shows"},
        {"miss_rate", "Miss Rate:", 68, 1},
        {"order", "Order:", 69, 1},
        {"action_1", "Action 1:", 70, 2},
        {"action_2", "Action 2:", 72, 2},
        {"action_3", "Action 3:", 74, 2},
        {"action_4", "Action 4:", 76, 2},
        {"final_action", "Final Action:", 78, 2},
        {"argument_1", "Argument 1:", 80, 1},
        {"argument_2", "Argument 2:", 81, 1},
        {"argument_3", "Argument 3:", 82, 1},
        {"argument_4", "Argument 4:", 83, 1},
        {"item_freq", "Item Freq:", 87, 1},
        {"item", "Item:", 88, 1},
        {"status", "Status:", 89, 1},
        {"death_sound", "Death Sound:", 90, 1},
        {"max_call", "Max Call:", 92, 1},
    };
    return fields;
}

const std::vector<FieldPlace> &item()
{
    static const std::vector<FieldPlace> fields = {
        {"name", "Name:", 0, 25},
        {"type", "Type:", 25, 1},
        {"cost", "Cost:", 26, 2},
        {"flags", "Who can use? and Misc. Options", 28, 1},
        {"effect", "Effect:", 29, 2},
        {"strength", "Strength:", 31, 1},
        {"ep_increase", "E.P. Increase:", 32, 1},
        {"extra_power", "Extra Power:", 33, 1},
        {"special", "Special:", 34, 1},
        {"help_text_address", "Help Text Address $:", 35, 3},
    };
    return fields;
}

std::string shortCaption(const FieldPlace &field)
{
    std::string text = field.caption;
    while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '$'))
        text.pop_back();
    return text;
}

std::string where(const std::string &record, const FieldPlace &field)
{
    std::string text = record + " record byte";
    if (field.size == 1)
        text += " " + std::to_string(field.offset);
    else
        text += "s " + std::to_string(field.offset) + "-" + std::to_string(field.offset + field.size - 1);
    if (field.size > 1 && std::string(field.id) != "name")
        text += ", little-endian";
    if (field.note)
        text += "; " + std::string(field.note);
    return text;
}

const FieldPlace *fieldAt(const std::vector<FieldPlace> &fields, int offset)
{
    for (const FieldPlace &field : fields) {
        if (offset >= field.offset && offset < field.offset + field.size)
            return &field;
    }
    return nullptr;
}

} // namespace FieldLayout
