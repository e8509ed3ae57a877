/*
 * Lays out one text box for each field the record table gives the Data tab and carries values
 * between those boxes and a record's bytes. The constructor fills m_shown, m_boxes and m_fields in
 * one pass, so a box and its field share an index; show() and input() depend on that. Values leave
 * input() as plain, unchecked text.
 */
#include "editors/EnemyDataTab.h"

#include "ui/ValueComboBox.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace EnemyControls;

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

QString EnemyDataTab::controlName(const char *id)
{
    QString name = QStringLiteral("txt");
    bool upper = true;
    for (const char *c = id; *c; ++c) {
        if (*c == '_') {
            upper = true;
            continue;
        }
        // An underscore is dropped and raises the character after it; a digit passes through as it
        // is, so "hp_2" becomes "txtHp2".
        name += upper ? QChar::fromLatin1(*c).toUpper() : QChar::fromLatin1(*c);
        upper = false;
    }
    return name;
}

EnemyDataTab::EnemyDataTab(QGroupBox *frame, int &labelIndex)
{
    m_cbDataEnemy = comboBox(frame, "cbDataEnemy", 1080, 480, 3135, 315);
    caption(frame, labelIndex, QStringLiteral("Enemy: "), 240, m_cbDataEnemy);

    m_shown = EnemyRecord::fieldsOf(EnemyRecord::Tab::Data);
    // The first column takes the odd field. Seven fields give perColumn 4, so i = 5 lands in
    // column 1 at row 5 - 4 = 1.
    const int perColumn = static_cast<int>((m_shown.size() + 1) / 2);
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const RecordField &field = *m_shown[i];
        const int column = static_cast<int>(i) < perColumn ? 0 : 1;
        const int row = static_cast<int>(i) - column * perColumn;
        const QByteArray name = controlName(field.id).toLatin1();
        QLineEdit *box =
            lineEdit(frame, name.constData(), kBoxLeft[column], kTop + row * kStep, kBoxWidth, 315);
        caption(frame, labelIndex, QString::fromLatin1(field.caption), kCaptionLeft[column], box);
        m_boxes.push_back(box);
        m_fields.push_back({field.id, box});
    }
    describeFields(m_fields);
}

void EnemyDataTab::show(const EnemyRecord::Bytes &record)
{
    for (std::size_t i = 0; i < m_shown.size(); ++i)
        m_boxes[i]->setText(QString::number(FieldLayout::value(*m_shown[i], record.data())));
}

std::vector<std::string> EnemyDataTab::input() const
{
    std::vector<std::string> texts;
    for (const QLineEdit *box : m_boxes)
        texts.push_back(box->text().toStdString());
    return texts;
}
