#include "editors/EnemyActionsTab.h"

#include "editors/EnemyControls.h"
#include "lists/LabelLists.h"
#include "records/kinds/RecordKinds.h"
#include "ui/ScriptView.h"
#include "ui/ValueComboBox.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace EnemyControls;

namespace
{

using Place = RecordForm::Place;
constexpr auto kTwips = RecordForm::Units::Twips;
constexpr const FieldTable &kFields = EnemyRecord::kFields;
constexpr const RecordField &kStartText = kFields["start_text"];
constexpr const RecordField &kDeathText = kFields["death_text"];
constexpr const RecordField *kActions[] = {&kFields["action_1"], &kFields["action_2"], &kFields["action_3"],
                                           &kFields["action_4"]};
constexpr const RecordField *kArguments[] = {&kFields["argument_1"], &kFields["argument_2"],
                                             &kFields["argument_3"], &kFields["argument_4"]};

const QStringList &actionRows()
{
    // Converted once, at the first call, and kept for the whole run, so FillArgLists() may hold a
    // pointer to it.
    static const QStringList rows = toQt(actionLabels());
    return rows;
}

// The actions from "PSI Special 1" on, the list of the kind-1 arguments.
const QStringList &psiActionRows()
{
    // Drops the first ten rows, so row 0 of this list is row 10 of the full one. An argument
    // picked from it counts from this list's own start.
    static const QStringList rows = actionRows().mid(10);
    return rows;
}

// The byte after a text address, which the game reads as the address's fourth.
int fourthByte(const RecordField &address)
{
    return address.offset + address.width;
}

} // namespace

EnemyActionsTab::EnemyActionsTab(QGroupBox *frame, int &labelIndex, RomDocument *document)
    : m_cbActEnemy(RecordForm::comboBox(frame, QStringLiteral("cbActEnemy"), kTwips,
                                        QRect(1680, 600, 3135, 315), kListRows)),
      m_form(RecordKinds::enemies, kTwips, &labelIndex)
{
    RecordForm::caption(frame, labelIndex, QStringLiteral("Enemy:"), 480, m_cbActEnemy);
    m_form.setListRows(kListRows);
    // Each argument stands to the right of its action, on the same line.
    std::vector<Place> places;
    static const char *const actionNames[] = {"cbAct1", "cbAct2", "cbAct3", "cbAct4"};
    static const char *const argumentNames[] = {"cbArg1", "cbArg2", "cbArg3", "cbArg4"};
    for (int n = 0; n < 4; ++n)
        places.push_back({kActions[n], actionNames[n], 1440, 1200 + 360 * n, 3135, 315, 480});
    for (int n = 0; n < 4; ++n)
        places.push_back({kArguments[n], argumentNames[n], 5880, 1200 + 360 * n, 3135, 315, 4920});
    places.push_back({&kFields["order"], "cbOrder", 1440, 3120, 3135, 315, 360});
    places.push_back({&kFields["final_action"], "cbFinalAct", 1440, 3480, 3135, 315, 360});
    places.push_back({&kStartText, "txtStartText", 1440, 3840, 1935, 315, 360});
    places.push_back({&kDeathText, "txtDeathText", 1440, 4200, 1935, 315, 360});
    places.push_back({&kFields["max_call"], "txtMaxCall", 1440, 4560, 1935, 315, 360});
    m_form.add(frame, places);
    for (std::size_t n = 0; n < 4; ++n) {
        m_cbAct[n] = m_form.list(kActions[n]->id);
        m_cbArg[n] = m_form.list(kArguments[n]->id);
    }

    // The texts the two addresses lead to, side by side right of their rows and the max
    // call's, up to the frame's right edge.
    m_startText = new ScriptView(document, frame);
    m_startText->setObjectName(QStringLiteral("txtStartTextDecoded"));
    RecordForm::place(m_startText, kTwips, QRect(3495, 3840, 2700, 1035));
    m_startText->watch(qobject_cast<QLineEdit *>(m_form.control(kStartText.id)),
                       QStringLiteral("enemy record byte %1").arg(fourthByte(kStartText)));
    m_deathText = new ScriptView(document, frame);
    m_deathText->setObjectName(QStringLiteral("txtDeathTextDecoded"));
    RecordForm::place(m_deathText, kTwips, QRect(6315, 3840, 2700, 1035));
    m_deathText->watch(qobject_cast<QLineEdit *>(m_form.control(kDeathText.id)),
                       QStringLiteral("enemy record byte %1").arg(fourthByte(kDeathText)));
}

QComboBox *EnemyActionsTab::actionList(int slot) const
{
    // slot must be 0 to 3; it indexes the array directly.
    return m_cbAct[static_cast<std::size_t>(slot)];
}

QComboBox *EnemyActionsTab::argumentList(int slot) const
{
    return m_cbArg[static_cast<std::size_t>(slot)];
}

void EnemyActionsTab::show(const EnemyRecord::Bytes &record, const ArgumentKinds::Table &kinds,
                           const ByteReader &rom, Sources sources)
{
    // The actions first: the argument lists follow the actions they belong to.
    for (std::size_t n = 0; n < 4; ++n)
        m_cbAct[n]->showValue(
            static_cast<std::uint32_t>(RecordRules::value(*m_form.bindings()[n].field, record.data())));
    FillArgLists(kinds, rom, sources);
    // The fourth bytes before the addresses, so that each text follows its address as shown.
    m_startText->setFourthByte(record[static_cast<std::size_t>(fourthByte(kStartText))]);
    m_deathText->setFourthByte(record[static_cast<std::size_t>(fourthByte(kDeathText))]);
    m_form.show(record.data());
}

void EnemyActionsTab::FillArgLists(const ArgumentKinds::Table &kinds, const ByteReader &rom, Sources &sources)
{
    for (std::size_t n = 0; n < 4; ++n) {
        // An action the list has no row for offers the whole action list.
        const int action = m_cbAct[n]->choice();
        const auto kind = ArgumentKinds::kindOf(kinds, action);
        // Starts at the full action list, which leaves the Actions case nothing to do. A pointer
        // avoids choosing by copy.
        const QStringList *rows = &actionRows();
        switch (kind) {
        case ArgumentKinds::Actions:
            break;
        case ArgumentKinds::PsiActions:
            rows = &psiActionRows();
            break;
        case ArgumentKinds::Enemies:
            // Read from the image at each fill (so renames show), but once for all slots.
            if (sources.enemyRows.isEmpty())
                sources.enemyRows = toQt(EnemyRecord::readSelectorRows(rom));
            rows = &sources.enemyRows;
            break;
        case ArgumentKinds::Items:
            if (sources.itemNames.isEmpty())
                sources.itemNames = toQt(EnemyRecord::readItemNames(rom));
            rows = &sources.itemNames;
            break;
        }
        m_cbArg[n]->setRows(*rows);
        // Has to be set together with the rows: renameEnemy() and renameItem() trust it to tell
        // what the slot lists.
        m_argKind[n] = kind;
    }
}

void EnemyActionsTab::renameEnemy(int record, const QString &row)
{
    for (std::size_t n = 0; n < 4; ++n) {
        // An enemy list has one row per record, in order, so the record number is the row. The
        // range test skips a record the list has no row for.
        if (m_argKind[n] == ArgumentKinds::Enemies && record >= 0 && record < m_cbArg[n]->rows())
            m_cbArg[n]->setItemText(record, row);
    }
}

void EnemyActionsTab::renameItem(int item, const QString &name)
{
    // Row j of an item list is item j + 1; it has no "Nothing" row.
    for (std::size_t n = 0; n < 4; ++n) {
        // Item 1 is row 0 and the last row is item rows(), hence the inclusive upper bound. Item 0
        // has no row here and is passed over.
        if (m_argKind[n] == ArgumentKinds::Items && item >= 1 && item <= m_cbArg[n]->rows())
            m_cbArg[n]->setItemText(item - 1, name);
    }
}
