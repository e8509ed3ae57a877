/*
 * Lays out the Stats controls from a list of places, each tying one field of the enemy record to a
 * named control at a position in twips, and hands that list to the form. The form then shows
 * records and reads edits by field, so no code here handles a single statistic. The item list is
 * filled separately and has to have its rows before a record is shown, because showing a record
 * chooses one of them.
 */
#include "editors/EnemyStatsTab.h"

#include "editors/EnemyControls.h"
#include "records/kinds/RecordKinds.h"
#include "ui/ValueComboBox.h"

#include <QGroupBox>

namespace
{
using Place = RecordForm::Place;
constexpr auto kTwips = RecordForm::Units::Twips;
constexpr const FieldTable &kFields = EnemyRecord::kFields;
} // namespace

EnemyStatsTab::EnemyStatsTab(QGroupBox *frame, int &labelIndex)
    : m_cbEnemy(RecordForm::comboBox(frame, QStringLiteral("cbEnemy"), kTwips, QRect(1080, 480, 3135, 315),
                                     EnemyControls::kListRows)),
      m_form(RecordKinds::enemies, kTwips, &labelIndex)
{
    RecordForm::caption(frame, labelIndex, QStringLiteral("Enemy: "), 240, m_cbEnemy);
    m_form.setListRows(EnemyControls::kListRows);

    // The left column top down, then the right one.
    std::vector<Place> places{{&kFields["name"], "txtName", 1080, 840, 3135, 315, 240}};
    const std::pair<const RecordField *, const char *> column[] = {
        {&kFields["hp"], "txtHP"},           {&kFields["pp"], "txtPP"},
        {&kFields["exp"], "txtExp"},         {&kFields["money"], "txtMoney"},
        {&kFields["speed"], "txtSpeed"},     {&kFields["offense"], "txtOffense"},
        {&kFields["defense"], "txtDefense"}, {&kFields["status"], "txtStatus"},
        {&kFields["level"], "txtLevel"},     {&kFields["guts"], "txtGuts"},
        {&kFields["luck"], "txtIQ"},
    };
    // The rows go on from the name box at 840 in steps of 360 twips: hp stands at 1200, pp at 1560
    // and luck, the eleventh, at 4800.
    int top = 1200;
    for (const auto &[field, name] : column) {
        places.push_back({field, name, 1080, top, 1935, 315, 240});
        top += 360;
    }
    places.push_back(
        {&kFields["the"], "chkThe", 5160, 840, 1095, 255, 0, 0, nullptr, RecordForm::Caption::OnControl});
    places.push_back({&kFields["item"], "cbItem", 5520, 1800, 2655, 315, 4920});
    places.push_back({&kFields["item_freq"], "cbItemFreq", 5520, 2160, 2655, 315, 4680});
    places.push_back({&kFields["miss_rate"], "txtMiss", 5520, 2640, 1935, 315, 4680});
    places.push_back({&kFields["type"], "cbType", 5520, 3000, 1935, 315, 5040});
    m_form.add(frame, places);

    // Lists are looked up by their field's key, so this has to follow add(), which is given the
    // fields.
    m_form.list("item_freq")->setCurrentIndex(0);
    // The one drop-down that also takes typed text; what is typed is matched against the
    // rows on Apply and never becomes a row of its own.
    ValueComboBox *type = m_form.list("type");
    type->setEditable(true);
    type->setInsertPolicy(QComboBox::NoInsert);
}

void EnemyStatsTab::FillItemList(const QStringList &itemNames)
{
    QStringList rows;
    rows.reserve(itemNames.size() + 1);
    // The extra first row makes row numbers equal item numbers: 253 names give rows 0 to 253. An
    // empty list of names leaves "Nothing" alone.
    rows << QStringLiteral("Nothing") << itemNames;
    ValueComboBox *items = m_form.list("item");
    items->setRows(rows);
    items->setCurrentIndex(0);
}

void EnemyStatsTab::renameItem(int item, const QString &name)
{
    // Row 0 is "Nothing"; row i is item i.
    ValueComboBox *items = m_form.list("item");
    // Item 0 is turned away so that "Nothing" keeps its text, and an item past the last row is
    // ignored, as when the list was filled without names.
    if (item >= 1 && item < items->rows())
        items->setItemText(item, name);
}
