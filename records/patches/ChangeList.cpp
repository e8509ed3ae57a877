#include "records/patches/ChangeList.h"

#include "records/battle/BattleSpriteTable.h"
#include "records/kinds/FieldLayout.h"
#include "records/kinds/FieldLists.h"
#include "records/kinds/RecordKinds.h"
#include "records/kinds/RecordRules.h"
#include "records/kinds/game/TableRows.h"
#include "records/patches/Checksum.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/mdSprite.h"
#include "rom/ASCIIControl.h"
#include "rom/ByteSpan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace
{

constexpr long kChecksumBytes = 0x200 + Checksum::kComplementOffset; // complement and checksum

std::string trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    return text;
}

std::string named(const std::string &kind, int number, const std::string &name)
{
    const std::string shown = trimmed(name);
    return kind + " " + std::to_string(number) + (shown.empty() ? "" : " (" + shown + ")");
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The fields of a record kind in record order, each with the name a change list gives it:
// its caption, told apart by its bytes where two fields share one. Made once for each kind:
// made again for each record, it was a third of listing a whole table's change.
// A column's name in words: "event_script" -> "event script".
std::string columnWords(const char *id)
{
    std::string words = id;
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

class FieldNames
{
public:
    explicit FieldNames(const RecordKind &kind) : m_kind(kind), m_fields(kind.fields)
    {
        const FieldTable &fields = kind.fields;
        const bool byColumn = kind.listing == RecordKind::Listing::Columns;
        std::map<std::string, int> uses;
        for (const RecordField &field : fields)
            ++uses[byColumn ? columnWords(field.id) : FieldLayout::shortCaption(field)];
        for (const RecordField &field : fields) {
            const std::string caption = byColumn ? columnWords(field.id) : FieldLayout::shortCaption(field);
            m_inOrder.push_back({&field, uses[caption] > 1
                                             ? caption + " (byte " + std::to_string(field.offset) + ")"
                                             : caption});
        }
        std::stable_sort(m_inOrder.begin(), m_inOrder.end(),
                         [](const Named &x, const Named &y) { return x.field->offset < y.field->offset; });
    }

    // The changed fields of one record, in record order (the check boxes of one byte by
    // their own bits); bytes no field holds by their number. a and b are the record in
    // either image, bytes its changed bytes.
    // A kind whose groups are tabs of their own names each tab before its fields, tab by tab
    // ("Stats tab: HP; Data tab: Gender"). With values, each field's value as the windows show
    // it follows its name, before and after ("HP 120 → 135", "Name \"Crow\" → \"Big Crow\""),
    // a list's value with its row ("Type 0 (Normal) → 2 (Metal)"), the rows named as the
    // image before and after reads them.
    std::string changed(const std::uint8_t *a, const std::uint8_t *b, const std::set<int> &bytes,
                        bool withValues = false, const ByteReader *was = nullptr,
                        const ByteReader *now = nullptr) const
    {
        std::vector<std::string> parts;
        const int groups = m_kind.groupNames ? m_kind.groupCount : 1;
        for (int group = 0; group < groups; ++group) {
            std::vector<std::string> names;
            for (const Named &named : m_inOrder) {
                // Of two readings of the same bytes, the one the record now has.
                if ((!m_kind.groupNames || named.field->group == group) &&
                    FieldLayout::differs(*named.field, a, b) &&
                    FieldLayout::applies(*named.field, m_fields, b))
                    names.push_back(withValues ? withValuesOf(named, a, b, was, now) : named.name);
            }
            if (names.empty())
                continue;
            const char *tab = m_kind.groupName(group);
            parts.push_back((tab ? std::string(tab) + " tab: " : std::string()) + joined(names));
        }
        std::vector<std::string> loose;
        for (const int k : bytes) {
            if (!FieldLayout::fieldAt(m_fields, k))
                loose.push_back("byte " + std::to_string(k));
        }
        if (!loose.empty())
            parts.push_back(joined(loose));
        std::string text;
        for (const std::string &part : parts)
            text += (text.empty() ? "" : m_kind.groupNames ? "; " : ", ") + part;
        return text;
    }

private:
    struct Named {
        const RecordField *field;
        std::string name;
    };
    std::string withValuesOf(const Named &named, const std::uint8_t *a, const std::uint8_t *b,
                             const ByteReader *was, const ByteReader *now) const
    {
        const RecordField &field = *named.field;
        const auto shown = [&](const std::uint8_t *record, const ByteReader *image) {
            const std::string text = RecordRules::shown(field, record);
            if (field.kind == RecordField::Kind::Name)
                return "\"" + text + "\"";
            if (!image || field.list == FieldList::None)
                return text;
            const std::int64_t value = RecordRules::value(field, record);
            if (field.list != FieldList::Argument) {
                const ListRows rows = FieldLists::rows(field.list, *image);
                return value >= 0 && value < rows.count ? text + " (" + rows.at(value) + ")" : text;
            }
            const RecordField *action = field.partner ? m_fields.find(field.partner) : nullptr;
            if (!action)
                return text;
            // An argument is its row + 1, 0 for none, of the list its action chooses.
            const ListRows rows = FieldLists::argumentRows(RecordRules::value(*action, record), *image);
            if (value > rows.count)
                return text;
            return text + " (" + (value == 0 ? std::string("none") : rows.at(value - 1)) + ")";
        };
        return named.name + " " + shown(a, was) + " \xE2\x86\x92 " + shown(b, now);
    }
    const RecordKind &m_kind;
    FieldTable m_fields;
    std::vector<Named> m_inOrder;
};

// The field names of a kind, made once for each kind.
const FieldNames &fieldNamesOf(const RecordKind &kind)
{
    static const std::vector<FieldNames> names = [] {
        std::vector<FieldNames> all;
        for (const RecordKind *k : RecordKinds::all())
            all.emplace_back(*k);
        return all;
    }();
    const std::vector<const RecordKind *> &kinds = RecordKinds::all();
    return names[static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), &kind) - kinds.begin())];
}

// Game data begins after the copier header, whether the file has one or not.
constexpr long kGameData = 0x200;

// The changed bytes of an image sorted into the records and tables that hold them, one
// byte at a time, then the lines that name them: the one sorting of comparing two images
// and of reading what a patch would change.
class Changes
{
public:
    Changes()
    {
        if (Sprites[kSpriteCount - 1].address == 0)
            FillSprites();
    }

    // One changed byte, at a file offset of the game data.
    void add(long offset);

    // Copies count bytes of a record at offset as the image holds them (before) and as it
    // would be (after); bytes past the image's end as 0.
    using RecordBytes =
        std::function<void(long offset, int count, std::uint8_t *before, std::uint8_t *after)>;
    // The list, the records named as names reads them (the image as it would be). Bytes in
    // no fixed table are looked for in the battle sprites' streams, as the tables of either
    // image (before reads the image as it is, names as it would be) place them. With values,
    // each changed field's value before and after.
    ChangeList list(const RecordBytes &record, const ByteReader &names, const ByteReader &before,
                    long imageEnd, bool withValues = false) const;

private:
    std::size_t m_changed = 0;
    std::set<int> m_sprites;
    // For each kind, in the order of the kind list: record: its changed bytes.
    std::vector<std::map<int, std::set<int>>> m_records =
        std::vector<std::map<int, std::set<int>>>(RecordKinds::all().size());
    std::map<int, std::set<int>> m_palettes; // palette: colours
    std::map<int, std::set<int>> m_battlePalettes;
    // Changed bytes in no fixed table, as runs (first, one past the last), ascending.
    std::vector<std::pair<long, long>> m_unplaced;
    bool m_checksum = false;
};

// The battle sprites whose streams (in either table) hold some of the runs, and how many of
// the runs' bytes lie in none of them.
std::size_t battleSprites(const std::vector<std::pair<long, long>> &runs, const BattleSpriteTable &a,
                          const BattleSpriteTable &b, std::set<int> &sprites)
{
    std::vector<std::pair<long, long>> streams; // every usable stream's bytes, then merged
    for (const BattleSpriteTable *table : {&a, &b}) {
        for (const BattleSprite &s : table->sprites()) {
            if (!s.ok())
                continue;
            streams.emplace_back(s.offset, s.offset + s.streamLength);
            // The first run that ends after the stream's start.
            const auto it =
                std::upper_bound(runs.begin(), runs.end(), s.offset,
                                 [](long o, const std::pair<long, long> &r) { return o < r.second; });
            if (it != runs.end() && it->first < s.offset + s.streamLength)
                sprites.insert(s.number);
        }
    }
    std::sort(streams.begin(), streams.end());
    std::size_t total = 0, inside = 0;
    for (const auto &run : runs)
        total += static_cast<std::size_t>(run.second - run.first);
    long reached = 0;
    for (const auto &[first, end] : streams) {
        const long from = std::max(first, reached);
        if (from >= end)
            continue;
        reached = end;
        auto it = std::upper_bound(runs.begin(), runs.end(), from,
                                   [](long o, const std::pair<long, long> &r) { return o < r.second; });
        for (; it != runs.end() && it->first < end; ++it)
            inside += static_cast<std::size_t>(std::min(end, it->second) - std::max(from, it->first));
    }
    return total - inside;
}

// The sprite that holds a byte of the sprite graphics, or -1: the table is in ascending
// address order, so a binary search finds it.
int spriteAt(long offset)
{
    const auto it = std::upper_bound(Sprites.begin(), Sprites.end(), offset,
                                     [](long o, const SpriteEntry &e) { return o < e.address; });
    if (it == Sprites.begin())
        return -1;
    const SpriteEntry &e = *(it - 1);
    const long end = e.address + 32L * e.width * e.height;
    return offset < end ? static_cast<int>(it - Sprites.begin() - 1) : -1;
}

void Changes::add(long offset)
{
    ++m_changed;
    const std::vector<const RecordKind *> &kinds = RecordKinds::all();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        int within = 0;
        const int record = kinds[k]->recordAt(offset, within);
        if (record >= 0) {
            m_records[k][record].insert(within);
            return;
        }
    }
    if (offset >= kFirstSpriteAddress && offset < kSpriteGraphicsEnd) {
        const int sprite = spriteAt(offset);
        if (sprite >= 0) {
            m_sprites.insert(sprite);
            return;
        }
    }
    if (SpriteGroupTable::touchesPalettes(offset, 1)) {
        const long colour = (offset - SpriteGroupTable::kPalettes) / 2;
        m_palettes[static_cast<int>(colour / SpriteGroupTable::kPaletteColours)].insert(
            static_cast<int>(colour % SpriteGroupTable::kPaletteColours));
        return;
    }
    if (BattleSpriteTable::touchesPalettes(offset, 1)) {
        const long colour = (offset - BattleSpriteTable::kPalettes) / 2;
        m_battlePalettes[static_cast<int>(colour / BattleSpriteTable::kPaletteColours)].insert(
            static_cast<int>(colour % BattleSpriteTable::kPaletteColours));
        return;
    }
    // In the first bank, or where the console reads it in an expanded (ExHiROM) image.
    constexpr long kExpandedChecksumBytes =
        0x200 + Checksum::kExHiRomHeader + (kChecksumBytes - 0x200 - Checksum::kHeader);
    if ((offset >= kChecksumBytes && offset < kChecksumBytes + 4) ||
        (offset >= kExpandedChecksumBytes && offset < kExpandedChecksumBytes + 4)) {
        m_checksum = true;
        return;
    }
    if (!m_unplaced.empty() && m_unplaced.back().second == offset)
        ++m_unplaced.back().second;
    else
        m_unplaced.emplace_back(offset, offset + 1);
}

ChangeList Changes::list(const RecordBytes &record, const ByteReader &names, const ByteReader &before,
                         long imageEnd, bool withValues) const
{
    const ByteReader &imageBefore = before; // the records' bytes below are named before and after
    ChangeList list;
    list.bytesChanged = m_changed;
    // Bytes in no fixed table may lie in a list that a pointer reaches, as the image is
    // (a change of a list's end marker is a change of that list): each list's changed
    // columns by their names, the bytes no column holds (an end marker) by their place, in
    // lines put with the kind's place.
    std::map<const RecordKind *, std::vector<std::string>> listed;
    std::vector<std::pair<long, long>> unplaced = m_unplaced;
    for (const RecordKind *kind : RecordKinds::all()) {
        if (!kind->reached || unplaced.empty())
            continue;
        const TableRows rows(*kind, before, imageEnd);
        std::map<int, std::set<int>> changed;
        std::vector<std::pair<long, long>> rest;
        std::vector<std::pair<long, long>> spans; // (first, one past the last) of every list
        for (int n = kind->first; n <= kind->last; ++n) {
            if (rows.row(n).offset >= 0)
                spans.push_back({rows.row(n).offset, n});
        }
        std::sort(spans.begin(), spans.end());
        for (const auto &[first, end] : unplaced) {
            for (long offset = first; offset < end; ++offset) {
                // The list that begins nearest before the byte holds it, if it reaches it:
                // the lists lie end to end, and a list the game reads on into the next ones
                // reads their bytes.
                int holder = -1;
                auto it = std::upper_bound(spans.begin(), spans.end(),
                                           std::make_pair(offset, long{kind->last} + 1));
                if (it != spans.begin()) {
                    const long start = (it - 1)->first;
                    const int n = static_cast<int>(
                        std::lower_bound(spans.begin(), spans.end(), std::make_pair(start, long{-1}))
                            ->second);
                    if (offset < rows.row(n).offset + rows.row(n).size)
                        holder = n;
                }
                if (holder < 0) {
                    if (!rest.empty() && rest.back().second == offset)
                        ++rest.back().second;
                    else
                        rest.emplace_back(offset, offset + 1);
                    continue;
                }
                const int within = static_cast<int>(offset - rows.row(holder).offset);
                const int column = rows.columnAt(holder, within);
                changed[holder].insert(column >= 0 ? column : -1 - within);
            }
        }
        unplaced = std::move(rest);
        const std::vector<RecordField> &columns = rows.columns();
        for (const auto &[number, cells] : changed) {
            std::vector<std::string> parts;
            for (const int c : cells) {
                if (c >= 0)
                    parts.push_back(columnWords(columns[static_cast<std::size_t>(c)].id));
            }
            // The bytes no column holds, by their place in the list, first to last.
            for (auto c = cells.lower_bound(0); c != cells.begin();) {
                --c;
                parts.push_back("byte " + std::to_string(-1 - *c));
            }
            listed[kind].push_back(std::string(kind->name) + " " + std::to_string(number) + ": " +
                                   joined(parts));
        }
    }
    std::set<int> battle;
    if (!unplaced.empty())
        list.bytesOutside = battleSprites(unplaced, BattleSpriteTable::readStreams(before, imageEnd),
                                          BattleSpriteTable::readStreams(names, imageEnd), battle);
    const std::vector<const RecordKind *> &kinds = RecordKinds::all();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const RecordKind &kind = *kinds[k];
        if (const auto lines = listed.find(&kind); lines != listed.end())
            list.lines.insert(list.lines.end(), lines->second.begin(), lines->second.end());
        if (m_records[k].empty())
            continue;
        if (kind.listing == RecordKind::Listing::Numbers && !withValues) {
            std::vector<std::string> numbers;
            for (const auto &entry : m_records[k])
                numbers.push_back(std::to_string(entry.first));
            list.lines.push_back(
                (numbers.size() == 1 ? std::string(kind.name) + " " : std::string(kind.plural) + " ") +
                joined(numbers));
            continue;
        }
        const FieldNames &fields = fieldNamesOf(kind);
        std::vector<std::uint8_t> before(static_cast<std::size_t>(kind.recordSize));
        std::vector<std::uint8_t> after(before.size());
        for (const auto &[number, bytes] : m_records[k]) {
            record(kind.offsetOf(number), kind.recordSize, before.data(), after.data());
            const std::string name = kind.recordName ? kind.recordName(number, names) : std::string();
            list.lines.push_back(
                named(kind.name, number, name) + ": " +
                fields.changed(before.data(), after.data(), bytes, withValues, &imageBefore, &names));
        }
    }
    if (!m_sprites.empty()) {
        std::vector<std::string> numbers;
        for (const int n : m_sprites)
            numbers.push_back(std::to_string(n));
        list.lines.push_back((m_sprites.size() == 1 ? "Sprite " : "Sprites ") + joined(numbers));
    }
    for (const auto &[palette, colours] : m_palettes) {
        std::vector<std::string> numbers;
        for (const int c : colours)
            numbers.push_back(std::to_string(c));
        list.lines.push_back("Sprite palette " + std::to_string(palette) + ": " +
                             (colours.size() == 1 ? "colour " : "colours ") + joined(numbers));
    }
    for (const int n : battle) {
        const std::vector<int> enemies = BattleSpriteTable::enemiesUsing(n, names);
        std::vector<std::string> numbers;
        for (const int k : enemies)
            numbers.push_back(std::to_string(k));
        list.lines.push_back(
            "Battle sprite " + std::to_string(n) +
            (enemies.empty() ? std::string()
                             : (enemies.size() == 1 ? " (enemy " : " (enemies ") + joined(numbers) + ")"));
    }
    for (const auto &[palette, colours] : m_battlePalettes) {
        std::vector<std::string> numbers;
        for (const int c : colours)
            numbers.push_back(std::to_string(c));
        list.lines.push_back("Battle palette " + std::to_string(palette) + ": " +
                             (colours.size() == 1 ? "colour " : "colours ") + joined(numbers));
    }
    if (m_checksum)
        list.lines.push_back("Internal checksum");
    return list;
}

// The bytes a patch leaves in [first, end) of an image, in ascending order without
// overlaps: where runs overlap, the later run's, as writing them in order leaves them.
class PatchedBytes
{
public:
    struct Piece {
        long offset;
        const std::uint8_t *bytes;
        long count;
    };

    PatchedBytes(const Patch &patch, long first, long end);

    const std::vector<Piece> &pieces() const { return m_pieces; }
    // The byte at offset as the patch leaves it; what image holds where the patch writes
    // nothing.
    std::uint8_t at(long offset, const ByteReader &image) const;
    // Writes what the patch leaves in [offset, offset + count) over bytes (which hold that
    // stretch of the image).
    void overlay(long offset, long count, std::uint8_t *bytes) const;

private:
    std::vector<Piece> m_pieces;
};

PatchedBytes::PatchedBytes(const Patch &patch, long first, long end)
{
    // Newest run first, each laid only where no later one lies: the stretches taken so far
    // (start: end), apart from one another.
    std::map<long, long> taken;
    const std::vector<PatchRun> &runs = patch.runs();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const long from = std::max<long>(run->offset, first);
        const long to = std::min<long>(run->end(), end);
        if (from >= to)
            continue;
        const auto lay = [&](long a, long b) {
            if (a < b)
                m_pieces.push_back({a, run->bytes.data() + (a - run->offset), b - a});
        };
        auto it = taken.upper_bound(from);
        if (it != taken.begin() && std::prev(it)->second > from)
            --it;
        long at = from;
        long low = from, high = to;
        while (it != taken.end() && it->first < to) {
            lay(at, it->first);
            at = std::max(at, it->second);
            low = std::min(low, it->first);
            high = std::max(high, it->second);
            it = taken.erase(it);
        }
        lay(at, to);
        taken[low] = high;
    }
    std::sort(m_pieces.begin(), m_pieces.end(),
              [](const Piece &x, const Piece &y) { return x.offset < y.offset; });
}

std::uint8_t PatchedBytes::at(long offset, const ByteReader &image) const
{
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                     [](long o, const Piece &p) { return o < p.offset; });
    if (it != m_pieces.begin()) {
        const Piece &p = *(it - 1);
        if (offset < p.offset + p.count)
            return p.bytes[offset - p.offset];
    }
    return image(offset);
}

void PatchedBytes::overlay(long offset, long count, std::uint8_t *bytes) const
{
    // The first piece that ends past offset, and those after it that begin before the end.
    auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                               [](long o, const Piece &p) { return o < p.offset; });
    if (it != m_pieces.begin() && (it - 1)->offset + (it - 1)->count > offset)
        --it;
    for (; it != m_pieces.end() && it->offset < offset + count; ++it) {
        const long from = std::max(offset, it->offset);
        const long to = std::min(offset + count, it->offset + it->count);
        std::copy(it->bytes + (from - it->offset), it->bytes + (to - it->offset), bytes + (from - offset));
    }
}

} // namespace

std::string ChangeList::text() const
{
    std::string out;
    if (sizesDiffer)
        return "The two images' game data differ in size.\n";
    for (const std::string &line : lines)
        out += line + "\n";
    if (bytesOutside > 0)
        out += bytes(bytesOutside) + " changed outside the tables this program edits\n";
    return out;
}

std::string ChangeList::bytes(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

ChangeList ChangeList::compare(const ImageBuffer &original, const ImageBuffer &edited)
{
    const ByteSpan a = ByteSpan(original.file()).from(original.headerSize());
    const ByteSpan b = ByteSpan(edited.file()).from(edited.headerSize());
    if (a.size != b.size) {
        ChangeList list;
        list.sizesDiffer = true;
        return list;
    }
    Changes changes;
    for (std::size_t pos = firstDifference(a.data, b.data, 0, a.size); pos < a.size;
         pos = firstDifference(a.data, b.data, pos + 1, a.size))
        changes.add(static_cast<long>(pos) + kGameData);
    return changes.list(
        [&](long offset, int count, std::uint8_t *before, std::uint8_t *after) {
            // Game data has no copier header.
            const auto from = static_cast<std::size_t>(offset - kGameData);
            const std::size_t held =
                from < a.size ? std::min(static_cast<std::size_t>(count), a.size - from) : 0;
            std::fill(before, before + count, 0);
            std::fill(after, after + count, 0);
            std::copy(a.data + from, a.data + from + held, before);
            std::copy(b.data + from, b.data + from + held, after);
        },
        edited.reader(), original.reader(), original.endOffset());
}

ChangeList ChangeList::ofPatch(const ByteReader &image, long imageEnd, const Patch &patch, bool withValues)
{
    const PatchedBytes written(patch, kGameData, imageEnd);
    Changes changes;
    for (const PatchedBytes::Piece &piece : written.pieces()) {
        for (long k = 0; k < piece.count; ++k) {
            if (piece.bytes[k] != image(piece.offset + k))
                changes.add(piece.offset + k);
        }
    }
    const ByteReader patched = [&](long offset) { return written.at(offset, image); };
    return changes.list(
        [&](long offset, int count, std::uint8_t *before, std::uint8_t *after) {
            for (int k = 0; k < count; ++k)
                before[k] = image(offset + k);
            std::copy(before, before + count, after);
            written.overlay(offset, count, after);
        },
        patched, image, imageEnd, withValues);
}
