/*
 * Builds the plain number boxes of one enemy tab straight from the record's field table: the
 * fields whose group is the Data tab are gathered in table order, given control names made from
 * their ids, and laid out in two columns.
 */
#include "editors/EnemyDataTab.h"

#include "editors/EnemyControls.h"
#include "records/kinds/RecordKinds.h"
#include "ui/ValueComboBox.h"

#include <QGroupBox>

namespace
{

// Two columns of fields below the selector, in twips: captions at the left of each column,
// the boxes where the longest caption ends.
constexpr int kTop = 1080;
constexpr int kStep = 420;
constexpr int kCaptionLeft[] = {240, 4680};
constexpr int kBoxLeft[] = {3480, 7920};
constexpr int kBoxWidth = 975;

} // namespace

// An underscore is dropped and raises the letter after it, as does the start of the id: "max_hp"
// gives "txtMaxHp".
QString EnemyDataTab::controlName(const char *id)
{
    QString name = QStringLiteral("txt");
    bool upper = true;
    for (const char *c = id; *c; ++c) {
        if (*c == '_') {
            upper = true;
            continue;
        }
        name += upper ? QChar::fromLatin1(*c).toUpper() : QChar::fromLatin1(*c);
        upper = false;
    }
    return name;
}

EnemyDataTab::EnemyDataTab(QGroupBox *frame, int &labelIndex)
    : m_cbDataEnemy(RecordForm::comboBox(frame, QStringLiteral("cbDataEnemy"), RecordForm::Units::Twips,
                                         QRect(1080, 480, 3135, 315), EnemyControls::kListRows)),
      m_form(RecordKinds::enemies, RecordForm::Units::Twips, &labelIndex)
{
    RecordForm::caption(frame, labelIndex, QStringLiteral("Enemy: "), 240, m_cbDataEnemy);

    std::vector<const RecordField *> shown;
    for (const RecordField &field : RecordKinds::enemies.fields) {
        if (field.group == static_cast<int>(EnemyRecord::Tab::Data))
            shown.push_back(&field);
    }
    // Rounded up, so an odd count puts the extra field at the left: 7 fields give 4 and 3.
    const int perColumn = static_cast<int>((shown.size() + 1) / 2);
    // The places below hold pointers into these byte arrays, so the names are finished first and
    // outlive the add() call.
    std::vector<QByteArray> names;
    for (const RecordField *field : shown)
        names.push_back(controlName(field->id).toLatin1());
    std::vector<RecordForm::Place> places;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int column = static_cast<int>(i) < perColumn ? 0 : 1;
        // With 4 to a column, field 5 lands in column 1, row 1, at 1080 + 420 = 1500 twips.
        const int row = static_cast<int>(i) - column * perColumn;
        places.push_back({shown[i], names[i].constData(), kBoxLeft[column], kTop + row * kStep, kBoxWidth,
                          315, kCaptionLeft[column]});
    }
    m_form.add(frame, places);
}
