/*
 * Finds where each record of a table lies in the image and answers which cells its row has, which
 * may be edited and whether edited bytes may be written. The constructor does all the locating: a
 * fixed table's rows follow from offsetOf, while for a table of lists readLists follows and
 * measures each list and markBorrowed then compares their starts. The later queries only read the
 * rows and columns made there. A row that could not be read keeps offset -1, and has, bytes and
 * check all turn on that.
 */
#include "records/kinds/game/TableRows.h"

#include "records/kinds/ReachedList.h"
#include "records/text/ScriptDecoder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace
{

std::string hexAddress(std::uint32_t pointer)
{
    // The messages show an address without its "$", so one is taken off where formatAddress puts
    // it.
    const std::string text = ScriptDecoder::formatAddress(pointer);
    return text.empty() || text[0] != '$' ? text : text.substr(1);
}

// "Door area" -> "door area"; a name of capitals ("NPC") stays as it is.
std::string lowered(std::string text)
{
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// The columns of a table of lists, made once for each kind: the strings of the numbered
// ids and captions live as long as the program.
std::vector<RecordField> listColumns(const RecordKind &kind)
{
    // The columns keep bare c_str() pointers into these strings. A deque does not move its
    // elements when it grows at the end; a vector would, and the pointers would be left dangling.
    static std::deque<std::string> strings;
    const ReachedList &list = *kind.reached;
    std::vector<RecordField> columns(kind.fields.begin(), kind.fields.end());
    for (int k = 0; k < list.mostEntries; ++k) {
        for (const RecordField &field : list.entry) {
            RecordField column = field;
            const std::string number = std::to_string(k + 1);
            column.id = strings.emplace_back(std::string(field.id) + "_" + number).c_str();
            std::string caption = field.caption;
            if (!caption.empty() && caption.back() == ':')
                caption.pop_back();
            column.caption = strings.emplace_back(caption + " " + number + ":").c_str();
            // With a header of 2 bytes and entries of 3, the field at offset 1 of the third entry
            // (k = 2) lies at 2 + 6 + 1 = 9.
            column.offset = list.headerSize + k * list.entrySize + field.offset;
            columns.push_back(column);
        }
    }
    return columns;
}

} // namespace

// The kind is kept by pointer and must outlive this object. Rows are stored from index 0, so
// record n is at n - kind.first.
TableRows::TableRows(const RecordKind &kind, const ByteReader &image, long imageEnd)
    : m_kind(&kind), m_image(image), m_end(imageEnd), m_columns(&columnsOf(kind)),
      m_rows(static_cast<std::size_t>(kind.count()))
{
    if (!kind.reached) {
        for (int n = kind.first; n <= kind.last; ++n) {
            Row &row = m_rows[static_cast<std::size_t>(n - kind.first)];
            // The row is left with offset -1, so it counts as a row without cells, and the reason
            // stays in problem.
            if (kind.offsetOf(n) + kind.recordSize > imageEnd) {
                row.problem = "lies past the image's end";
                continue;
            }
            row.offset = kind.offsetOf(n);
            row.size = kind.recordSize;
        }
        m_columnCount = static_cast<int>(m_columns->size());
        return;
    }
    readLists();
    // Needs the start of every list that could be read, so it must follow readLists.
    markBorrowed();
    int longest = 0;
    for (const Row &row : m_rows)
        longest = std::max(longest, row.entries);
    m_columnCount =
        static_cast<int>(kind.fields.size() + kind.reached->entry.size() * static_cast<std::size_t>(longest));
}

const std::vector<RecordField> &TableRows::columnsOf(const RecordKind &kind)
{
    // Columns are made at the first call for a kind and then kept, so the references given out,
    // and m_columns with them, stay valid. The key is the kind's address, not its contents.
    static std::map<const RecordKind *, std::unique_ptr<std::vector<RecordField>>> made;
    auto &columns = made[&kind];
    if (!columns)
        columns = std::make_unique<std::vector<RecordField>>(
            kind.reached ? listColumns(kind)
                         : std::vector<RecordField>(kind.fields.begin(), kind.fields.end()));
    return *columns;
}

// Each list is measured in local variables and copied to its row only once its end is found. A
// list that fails part of the way therefore leaves no offset, size or entries behind, only its
// problem.
void TableRows::readLists()
{
    const ReachedList &list = *m_kind->reached;
    const ScriptDecoder banks(m_image, m_end);
    const auto inside = [this](long from, long count) { return from >= 0 && from + count <= m_end; };
    for (int n = m_kind->first; n <= m_kind->last; ++n) {
        Row &row = m_rows[static_cast<std::size_t>(n - m_kind->first)];
        // Indexed by n itself, not n - first: list.pointers is where the pointer of record 0 would
        // lie. pointerSize is only the step from one pointer to the next, as four bytes are read
        // whatever it is.
        const long at = list.pointers + static_cast<long>(list.pointerSize) * n;
        if (!inside(at, 4)) {
            row.problem = "its pointer lies past the image's end";
            continue;
        }
        std::uint32_t pointer = 0;
        for (int k = 3; k >= 0; --k)
            pointer = pointer << 8 | m_image(at + k);
        const std::optional<long> start = banks.fileOffset(pointer);
        if (!start) {
            row.problem = "its pointer " + hexAddress(pointer) + " leads outside the image";
            continue;
        }
        const long o = *start;
        int entries = 0;
        long size = list.headerSize;
        std::string problem;
        // The header has to fit before the cases below read chances or a count from it; each of
        // them does nothing once problem is set.
        if (!inside(o, list.headerSize))
            problem = "its list at " + hexAddress(pointer) + " runs past the image's end";
        // Tests whether one more entry can be taken at o + size and sets problem when it cannot,
        // which also ends the loops that call it. A list of exactly mostEntries is accepted; only
        // the wish for one more is refused.
        const auto entryFits = [&] {
            if (entries >= list.mostEntries) {
                problem = "its list at " + hexAddress(pointer) + " holds more than " +
                          std::to_string(list.mostEntries) + " entries";
                return false;
            }
            if (!inside(o + size, list.entrySize)) {
                problem = "its list at " + hexAddress(pointer) + " runs past the image's end";
                return false;
            }
            return true;
        };
        switch (list.end) {
        case ReachedList::End::Marker:
            while (problem.empty()) {
                // Only one byte is asked for here, since the marker may be the image's last byte
                // with no room for an entry after it. Testing for the marker before entryFits also
                // lets a full list end properly.
                if (!inside(o + size, 1)) {
                    problem = "its list at " + hexAddress(pointer) + " runs past the image's end";
                    break;
                }
                if (m_image(o + size) == 0xFF) {
                    // Counted in the row's size, so bytes() includes it, though it belongs to no
                    // entry.
                    ++size; // the end marker
                    break;
                }
                if (!entryFits())
                    break;
                ++entries;
                size += list.entrySize;
            }
            break;
        case ReachedList::End::EightSlots:
            for (int sub = 0; sub < 2 && problem.empty(); ++sub) {
                // A chance of 0 means that the sub-list is not there at all, so no entries are
                // read for it.
                if (m_image(o + (sub == 0 ? list.mainChance : list.altChance)) == 0)
                    continue;
                // The second sub-list starts right after the first: if that took 3 entries,
                // altFrom is 3, and if the first is absent it is 0.
                if (sub == 1)
                    row.altFrom = entries;
                int slots = 0;
                // Entries are read until their first bytes add up to 8 or more: 3 and 5 end the
                // list after two entries, and so do 3 and 6. An entry of 0 slots still counts
                // towards mostEntries, which bounds the loop.
                while (slots < 8 && entryFits()) {
                    slots += m_image(o + size);
                    ++entries;
                    size += list.entrySize;
                }
            }
            break;
        case ReachedList::End::Count:
            if (problem.empty()) {
                // The count is two bytes, low byte first: 03 00 means 3 entries. One too large for
                // the limit or the image ends in entryFits with a problem.
                const int count = m_image(o) | m_image(o + 1) << 8;
                while (entries < count && entryFits()) {
                    ++entries;
                    size += list.entrySize;
                }
            }
            break;
        }
        if (!problem.empty()) {
            row.problem = problem;
            // altFrom may have been set before the list failed, so it is put back to none.
            row.altFrom = -1;
            continue;
        }
        row.offset = o;
        row.size = static_cast<int>(size);
        row.entries = entries;
        // One string for each entry, so that any entry below row.entries can be looked up in
        // borrowed without a further check.
        row.borrowed.assign(static_cast<std::size_t>(entries), std::string());
    }
}

void TableRows::markBorrowed()
{
    // A byte is the record's whose list begins nearest before it: the lists lie end to end,
    // so the entries of a list the game reads further than its own bytes are its
    // neighbours' bytes, which those records edit.
    std::vector<std::pair<long, int>> starts;
    for (int n = m_kind->first; n <= m_kind->last; ++n) {
        if (row(n).offset >= 0)
            starts.push_back({row(n).offset, n});
    }
    std::sort(starts.begin(), starts.end());
    const auto owner = [&](long offset) {
        // last + 1 is above every record number, so a list that begins exactly at offset counts as
        // beginning at or before it. With records 5 and 7 starting at 100 and record 6 at 120,
        // byte 110 belongs to 5 and byte 120 to 6.
        auto it = std::upper_bound(starts.begin(), starts.end(), std::make_pair(offset, m_kind->last + 1));
        if (it == starts.begin())
            return -1;
        // Of lists that begin at the same byte, the first numbered owns it.
        const long start = (it - 1)->first;
        return std::lower_bound(starts.begin(), starts.end(), std::make_pair(start, m_kind->first - 1))
            ->second;
    };
    const ReachedList &list = *m_kind->reached;
    const std::string records = lowered(m_kind->name) + "s";
    const std::string record = lowered(m_kind->name);
    for (int n = m_kind->first; n <= m_kind->last; ++n) {
        Row &r = m_rows[static_cast<std::size_t>(n - m_kind->first)];
        for (int k = 0; k < r.entries; ++k) {
            const long first = r.offset + list.headerSize + static_cast<long>(k) * list.entrySize;
            // Both ends are looked up because another list may begin in the middle of an entry. A
            // record that shares its start with a lower-numbered one finds its entries marked as
            // that record's.
            const int a = owner(first);
            const int b = owner(first + list.entrySize - 1);
            if (a == n && b == n)
                continue;
            r.borrowed[static_cast<std::size_t>(k)] =
                a == b ? "the bytes of " + record + " " + std::to_string(a)
                       : "the bytes of " + records + " " + std::to_string(std::min(a, b)) + "-" +
                             std::to_string(std::max(a, b));
        }
    }
}

int TableRows::entryOf(int column) const
{
    const int own = static_cast<int>(m_kind->fields.size());
    if (!m_kind->reached || column < own)
        return -1;
    // With 3 own fields and 2 fields an entry, column 6 gives (6 - 3) / 2 = 1, the second entry.
    return (column - own) / static_cast<int>(m_kind->reached->entry.size());
}

bool TableRows::has(int number, int column) const
{
    if (!m_kind->has(number) || column < 0 || column >= m_columnCount)
        return false;
    const Row &r = row(number);
    if (r.offset < 0)
        return false;
    const int entry = entryOf(column);
    // entryOf gives -1 for the record's own fields, which is below any entry count, so they pass
    // even for an empty list.
    return entry < r.entries;
}

bool TableRows::editable(int number, int column, const std::uint8_t *bytes) const
{
    if (!has(number, column))
        return false;
    const RecordField &field = (*m_columns)[static_cast<std::size_t>(column)];
    if (field.readOnly)
        return false;
    const int entry = entryOf(column);
    // has() must come first: it proves that the entry exists, and borrowed holds no more than the
    // row's entries.
    if (entry >= 0 && !row(number).borrowed[static_cast<std::size_t>(entry)].empty())
        return false;
    // Without bytes the choice between two readings is not tested, and each of them counts as
    // editable.
    return !bytes || FieldLayout::applies(field, m_kind->fields, bytes);
}

std::string TableRows::cellNote(int number, int column) const
{
    if (!has(number, column))
        return std::string();
    const Row &r = row(number);
    const int entry = entryOf(column);
    if (entry < 0)
        return std::string();
    // Comes before the sub-list note, so a borrowed entry tells only whose bytes it shows.
    if (!r.borrowed[static_cast<std::size_t>(entry)].empty())
        return "Shown as the game reads it: " + r.borrowed[static_cast<std::size_t>(entry)] +
               ", edited there";
    if (m_kind->reached->end == ReachedList::End::EightSlots)
        return r.altFrom >= 0 && entry >= r.altFrom ? "Of the second list (while Event Flag is set)"
                                                    : "Of the first list";
    return std::string();
}

int TableRows::columnAt(int number, int within) const
{
    // The lowest column wins where fields overlap. With the fields of kNpcList, byte 13 gives item
    // whatever the record's type, and byte 15 gives text_pointer2, as item is only two bytes wide.
    for (int c = 0; c < m_columnCount; ++c) {
        const RecordField &field = (*m_columns)[static_cast<std::size_t>(c)];
        if (within >= field.offset && within < field.offset + field.width && has(number, c))
            return c;
    }
    return -1;
}

std::vector<std::uint8_t> TableRows::bytes(int number) const
{
    const Row &r = row(number);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(r.offset >= 0 ? r.size : 0));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = m_image(r.offset + static_cast<long>(k));
    return out;
}

std::optional<Refusal> TableRows::check(int number, const std::vector<std::uint8_t> &read,
                                        const std::vector<std::uint8_t> &now) const
{
    if (!m_kind->reached || m_kind->reached->end != ReachedList::End::EightSlots)
        return std::nullopt;
    const ReachedList &list = *m_kind->reached;
    const Row &r = row(number);
    if (r.offset < 0 || read.size() < static_cast<std::size_t>(r.size) || now.size() < read.size())
        return std::nullopt;
    for (const int at : {list.mainChance, list.altChance}) {
        // Only a change between zero and not zero is refused: 10 to 20 passes, 10 to 0 does not.
        // The kind needs a field at each chance byte, because the result of fieldAt is used
        // without a test.
        if ((read[static_cast<std::size_t>(at)] == 0) != (now[static_cast<std::size_t>(at)] == 0)) {
            const RecordField &field = *FieldLayout::fieldAt(m_kind->fields, at);
            return Refusal{field.id, std::string(field.caption) +
                                         " cannot go to or from 0 here: that would add or take away a "
                                         "list of enemies"};
        }
    }
    // Each sub-list's slots, as the entries lie: the same entries must still make it up,
    // adding up to 8 exactly, and reach 8 only at its last entry, or the game would read
    // the list otherwise.
    const int own = static_cast<int>(m_kind->fields.size());
    const int perEntry = static_cast<int>(list.entry.size());
    for (int sub = 0; sub < 2; ++sub) {
        // With 5 entries and altFrom 3 the sub-lists are entries 0-2 and 3-4. With altFrom -1 the
        // first takes all the entries and the second is skipped.
        const int from = sub == 0 ? 0 : r.altFrom;
        const int to = sub == 0 ? (r.altFrom >= 0 ? r.altFrom : r.entries) : r.entries;
        if (from < 0 || from >= to)
            continue;
        // A sub-list none of whose slots is typed stays as the image holds it, whatever its
        // slots add up to.
        bool typed = false;
        for (int k = from; k < to; ++k) {
            const auto at = static_cast<std::size_t>(list.headerSize + k * list.entrySize);
            typed = typed || read[at] != now[at];
        }
        if (!typed)
            continue;
        int slots = 0;
        int total = 0;
        int early = -1; // an entry before the last at which the slots reach 8
        for (int k = from; k < to; ++k) {
            slots += now[static_cast<std::size_t>(list.headerSize + k * list.entrySize)];
            // Slots of 3 and 5 pass. Slots of 8 and 0 also add up to 8 but reach it at the first
            // entry, so early is 0 and they are refused.
            if (k < to - 1 && slots >= 8 && early < 0)
                early = k;
        }
        total = slots;
        if (total == 8 && early < 0)
            continue;
        // The refusal names the first slot typed in the sub-list, else its first.
        int named = from;
        for (int k = from; k < to; ++k) {
            const auto at = static_cast<std::size_t>(list.headerSize + k * list.entrySize);
            if (read[at] != now[at]) {
                named = k;
                break;
            }
        }
        // The first column of the named entry, which for this kind of list must be its slot count,
        // the byte added up above.
        const RecordField &column = (*m_columns)[static_cast<std::size_t>(own + named * perEntry)];
        const std::string which = sub == 0 ? "first" : "second";
        // A wrong total is reported first, even if 8 was also reached early; past this point the
        // total is 8 and only the order is wrong.
        if (total != 8)
            return Refusal{column.id, std::string(column.caption) + " the slots of the " + which +
                                          " list add up to " + std::to_string(total) +
                                          "; they must add up to 8"};
        return Refusal{column.id,
                       std::string(column.caption) + " the slots of the " + which +
                           " list reach 8 before its last entry, which the game would then not read; "
                           "they must reach 8 at the last entry"};
    }
    return std::nullopt;
}
