#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The lists a field chooses its value from; FieldLists gives their rows.
enum class FieldList {
    None,
    EnemyType,     // "Normal", "Insect", "Metal"
    Item,          // row 0 "Nothing", row k item k as the image names it
    ItemFrequency, // "1/128" ... "128/128"
    Action,        // the 319 battle action labels
    Effect,        // the same labels as the item window's effect list has them
    Argument,      // the list depends on the action the field follows (an odd field's rule)
    Order,         // "Random", ...
    OverworldSprite,
    BattleSprite,
    DeathSound,
    Music,
    StoreGoods, // item numbers 0-255, named as the goods lists name them
    // The game's tables other than the four the record windows edit refer to records by the
    // game's own numbers; these name the record referred to.
    GameEnemy,    // the game's enemy v, the program's enemy v - 1
    PsiNameSlot,  // the game's PSI name v, the program's PSI name slot v - 1
    BattleAction, // a battle action: its number and the first line of its description text
    BoxContents,  // an item below 0x100, else money: the value less 0x100
};

// One field of a record kind, written down once: every record kind keeps a table of these,
// and reading and writing the record, the edit regions' record sizes, the tooltips, the
// table columns, the change list and each window's binding of controls to fields all come
// from it. Values wider than a byte lie little-endian.
struct RecordField {
    enum class Kind {
        Number,  // a whole number, shown and typed in decimal
        Name,    // game text padded with zeros
        Address, // a 24-bit text address, shown as six hexadecimal digits, highest byte first
        Row,     // a row of a list; the row is the stored value
        Check,   // a check box over the bits of mask
    };

    const char *id;      // the table column and the field a refusal names: "hp"
    const char *caption; // as the window shows it: "HP:"
    int offset;          // from the start of the record
    int width;           // bytes
    Kind kind = Kind::Number;
    int group = 0; // the tab or frame of the window that shows it
    // Set where what the game does with the field is not what its caption says.
    const char *note = nullptr;
    std::uint8_t mask = 0xFF;         // Check: the bits of the (one-byte) field the box stands for
    bool inverted = false;            // Check: the box is ticked while its bits are clear
    FieldList list = FieldList::None; // Row: the list it chooses from

    // The few fields that follow a rule of their own rather than their kind's.
    enum class Rule {
        None,
        FirstThree, // a number read by its first three characters only (the item type)
        ArgumentOf, // an argument byte: 0 for none, else a row of the list the action
                    // in the field `partner` chooses, plus one
        TheFlag,    // a byte shown as a check box: 0 or 1, any other value kept as stored
        // A reading of bytes that another field of the record also reads: it is the
        // record's while the field `partner` holds partnerValue (WhilePartnerIs) or while it
        // does not (UnlessPartnerIs). The other reading's bytes are kept.
        WhilePartnerIs,
        UnlessPartnerIs,
    };
    Rule rule = Rule::None;
    const char *partner = nullptr; // ArgumentOf: the id of the action field it follows
    // The range a number takes, where it is not all that the width holds (max < 0: from the
    // width).
    std::int64_t min = 0;
    std::int64_t max = -1;
    bool isSigned = false; // a two's complement number
    // Shown and never edited: a code address, a pointer, a list's length.
    bool readOnly = false;
    std::int64_t partnerValue = 0; // WhilePartnerIs, UnlessPartnerIs
    // What the field takes, as a refusal says it after the caption, where the common words
    // of its kind would not say it as well ("choose Normal, Insect or Metal").
    const char *accepts = nullptr;

    // The same row with one more thing said of it, for rows that need more than the common
    // fields: RecordField{"type", "Type:", 25, 1}.following(Rule::FirstThree).
    constexpr RecordField following(Rule r, const char *partnerId = nullptr) const
    {
        RecordField f = *this;
        f.rule = r;
        f.partner = partnerId;
        return f;
    }
    constexpr RecordField ranged(std::int64_t low, std::int64_t high) const
    {
        RecordField f = *this;
        f.min = low;
        f.max = high;
        return f;
    }
    constexpr RecordField signedNumber() const
    {
        RecordField f = *this;
        f.isSigned = true;
        return f;
    }
    constexpr RecordField refusing(const char *words) const
    {
        RecordField f = *this;
        f.accepts = words;
        return f;
    }
    constexpr RecordField shownOnly() const
    {
        RecordField f = *this;
        f.readOnly = true;
        return f;
    }
    // WhilePartnerIs / UnlessPartnerIs: {"item", ...}.reading(Rule::WhilePartnerIs, "type", 2).
    constexpr RecordField reading(Rule r, const char *partnerId, std::int64_t value) const
    {
        RecordField f = following(r, partnerId);
        f.partnerValue = value;
        return f;
    }
    constexpr RecordField from(FieldList l) const
    {
        RecordField f = *this;
        f.list = l;
        return f;
    }
};

// The fields of one record kind, as its table lists them.
class FieldTable
{
public:
    template <std::size_t N>
    constexpr FieldTable(const RecordField (&fields)[N]) : m_first(fields), m_count(N)
    {
    }
    // No fields (a list whose entries are all it holds).
    constexpr FieldTable() : m_first(nullptr), m_count(0) {}

    constexpr const RecordField *begin() const { return m_first; }
    constexpr const RecordField *end() const { return m_first + m_count; }
    constexpr std::size_t size() const { return m_count; }

    // The field of an id, or nullptr.
    constexpr const RecordField *find(std::string_view id) const
    {
        // The first letters first: a table's import looks up every column of every record,
        // and measuring each id's length to compare it whole made that a tenth of the import.
        const char first = id.empty() ? '\0' : id[0];
        for (const RecordField &field : *this) {
            if (field.id[0] == first && id == field.id)
                return &field;
        }
        return nullptr;
    }
    // The field of an id that the table has, named in code: the lookup runs while building,
    // so an id typed wrong fails to build. A name read from a file goes through find().
    consteval const RecordField &operator[](std::string_view id) const
    {
        const RecordField *field = find(id);
        return field ? *field : throw "no such field";
    }
    // One past the last byte any field holds.
    constexpr int extent() const
    {
        int end = 0;
        for (const RecordField &field : *this)
            end = field.offset + field.width > end ? field.offset + field.width : end;
        return end;
    }

private:
    const RecordField *m_first;
    std::size_t m_count;
};

namespace FieldLayout
{

// The caption without its colon and trailing blanks ("HP:" -> "HP").
std::string shortCaption(const RecordField &field);
// "Enemy record bytes 33-34, little-endian" for a place in what `record` names ("Enemy
// record"), then the note on what the game does with it.
std::string where(const std::string &record, const RecordField &field);

// The field of a record whose bytes include `offset`, or nullptr.
const RecordField *fieldAt(const FieldTable &fields, int offset);

// The largest value the field's bytes hold.
std::uint32_t largest(const RecordField &field);
// The field's value in a record: its bytes little-endian, or for a check box 1 while it is
// ticked. A check box whose bits are neither all set nor all clear reads as 2.
std::uint32_t value(const RecordField &field, const std::uint8_t *record);
// Puts a value into the field's bytes (a check box: 0 or 1), leaving every other byte and
// every bit outside a check box's mask.
void put(const RecordField &field, std::uint8_t *record, std::uint32_t value);
// Whether the field's bytes (its bits, for a check box) differ between two records.
bool differs(const RecordField &field, const std::uint8_t *a, const std::uint8_t *b);
// Copies the field's bytes (its bits, for a check box) from one record into another.
void copy(const RecordField &field, const std::uint8_t *from, std::uint8_t *to);
// Whether the field is the record's reading of its bytes: always, but for the two readings
// of bytes another field shares, which follow their partner's value in the record.
bool applies(const RecordField &field, const FieldTable &fields, const std::uint8_t *record);

} // namespace FieldLayout
