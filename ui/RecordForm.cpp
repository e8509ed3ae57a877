#include "ui/RecordForm.h"

#include "records/kinds/FieldLists.h"
#include "ui/FieldTips.h"
#include "ui/GameNameValidator.h"
#include "ui/MixedCheckBox.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace
{

using Kind = RecordField::Kind;
using Rule = RecordField::Rule;

constexpr int kCaptionGap = 4; // pixels between a caption and its control

bool isCheckBox(const RecordField &field)
{
    return field.kind == Kind::Check || field.rule == Rule::TheFlag;
}

// The rows of a fixed list, made once for every window that shows it.
const QStringList &fixedRows(FieldList list)
{
    static QHash<int, QStringList> made;
    const auto found = made.constFind(static_cast<int>(list));
    if (found != made.constEnd())
        return *found;
    QStringList rows;
    if (const std::vector<std::string> *labels = FieldLists::labels(list)) {
        rows.reserve(static_cast<qsizetype>(labels->size()));
        for (const std::string &label : *labels)
            rows << QString::fromStdString(label);
    }
    return *made.insert(static_cast<int>(list), rows);
}

// "Bit 5 and bit 6" for the bits of a mask.
QString bitsOf(std::uint8_t mask)
{
    QStringList bits;
    for (int bit = 0; bit < 8; ++bit) {
        if (mask & (1 << bit))
            bits << QStringLiteral("bit %1").arg(bit);
    }
    QString text = bits.join(QStringLiteral(" and "));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A drop-down makes its popup (a window of its own with a list view) the first time anything
// asks for its view or changes its size policy. Made with the window, the sixteen popups of the
// enemy window were a fifth of the time it takes to open; so the popup is left to the user's
// first press on the list, and its view is set up then. All rows are one line of text, so
// the view lays them out as equal, which keeps a popup of 319 rows quick.
class PopupOnFirstPress : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::KeyPress) {
            if (auto *view = qobject_cast<QListView *>(static_cast<QComboBox *>(watched)->view()))
                view->setUniformItemSizes(true);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

RecordForm::RecordForm(const RecordKind &kind, Units units, int *labelIndex)
    : RecordForm(kind.fields, QString::fromLatin1(kind.name) + QStringLiteral(" record"), units, labelIndex)
{
}

RecordForm::RecordForm(const FieldTable &fields, const QString &record, Units units, int *labelIndex)
    : m_fields(fields), m_record(record), m_units(units), m_labelIndex(labelIndex)
{
}

void RecordForm::place(QWidget *widget, Units units, const QRect &at)
{
    if (units == Units::Twips)
        placeTwips(widget, at.x(), at.y(), at.width(), at.height());
    else
        placePixels(widget, at.x(), at.y(), at.width(), at.height());
}

ValueComboBox *RecordForm::comboBox(QWidget *parent, const QString &name, Units units, const QRect &at,
                                    int listRows)
{
    auto *combo = new ValueComboBox(parent);
    combo->setObjectName(name);
    // The layout fixes every width and nothing asks a drop-down for its size, so its rows are
    // never measured (the size policy is left as it is: setting one makes the popup at once).
    if (listRows > 0)
        combo->setMaxVisibleItems(listRows);
    combo->installEventFilter(new PopupOnFirstPress(combo));
    place(combo, units, at);
    return combo;
}

QLabel *RecordForm::caption(QWidget *parent, int &index, const QString &text, int left, QWidget *control)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblArr(%1)").arg(index++));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBuddy(control);
    const QRect at = control->geometry();
    const int width = label->sizeHint().width();
    int x = Twips::x(parent, left);
    if (x + width > at.left() - kCaptionGap)
        x = at.left() - kCaptionGap - width;
    label->setGeometry(x, at.top(), width, at.height());
    return label;
}

QWidget *RecordForm::makeControl(QWidget *parent, const RecordField &field, const Place &at)
{
    const QRect rect(at.left, at.top, at.width, at.height);
    const QString name = QString::fromLatin1(at.name);
    if (isCheckBox(field)) {
        auto *box = new QCheckBox(QString::fromLatin1(field.caption), parent);
        box->setObjectName(name);
        place(box, m_units, rect);
        // The box needs the room of its caption, where the layout leaves it too little.
        box->resize(box->size().expandedTo(box->sizeHint()));
        // Stored bits it cannot show make it partly checked until the user ticks or clears it.
        MixedCheckBox::install(box);
        return box;
    }
    if (field.kind == Kind::Row) {
        ValueComboBox *combo = comboBox(parent, name, m_units, rect, m_listRows);
        if (FieldLists::labels(field.list))
            combo->setRows(fixedRows(field.list));
        return combo;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    place(edit, m_units, rect);
    if (field.kind == Kind::Name)
        GameNameValidator::limit(edit, field.width);
    return edit;
}

void RecordForm::add(QWidget *parent, const std::vector<Place> &places)
{
    for (const Place &at : places) {
        const RecordField *field = at.field;
        QWidget *control = makeControl(parent, *field, at);
        QString where = QString::fromStdString(FieldLayout::where(m_record.toStdString(), *field));
        switch (at.caption) {
        case Caption::Label: {
            const QString text = QString::fromLatin1(field->caption);
            if (at.captionWidth > 0) {
                auto *label = new QLabel(text, parent);
                label->setObjectName(QString::fromLatin1(at.captionName));
                place(label, m_units, QRect(at.captionLeft, at.top, at.captionWidth, at.height));
                label->setBuddy(control);
            } else if (m_labelIndex) {
                caption(parent, *m_labelIndex, text, at.captionLeft, control);
            }
            break;
        }
        case Caption::InTip: {
            QString caption = QString::fromLatin1(field->caption);
            if (!caption.isEmpty())
                caption[0] = caption[0].toLower();
            where += QStringLiteral(" (%1)").arg(caption);
            break;
        }
        case Caption::OnControl:
        case Caption::None:
            break;
        }
        FieldTips::setWhere(control, where);
        // The field it shows, for tools and tests that look a field's control up by its id.
        control->setProperty(kFieldProperty, QString::fromLatin1(field->id));
        m_bindings.push_back({field, control});
    }
}

QWidget *RecordForm::control(const std::string &id) const
{
    for (const FieldBinding &binding : m_bindings) {
        if (id == binding.field->id)
            return binding.control;
    }
    return nullptr;
}

ValueComboBox *RecordForm::list(const std::string &id) const
{
    return qobject_cast<ValueComboBox *>(control(id));
}

void RecordForm::show(const std::uint8_t *record) const
{
    for (const FieldBinding &binding : m_bindings) {
        const RecordField &field = *binding.field;
        if (auto *box = qobject_cast<QCheckBox *>(binding.control)) {
            const std::uint32_t value = FieldLayout::value(field, record);
            if (field.kind == Kind::Check)
                MixedCheckBox::show(box, value == 1, value > 1,
                                    QStringLiteral("%1 differ here. They are written back as they are unless "
                                                   "you tick or clear the box.")
                                        .arg(bitsOf(field.mask)));
            else
                MixedCheckBox::show(box, value == 1, value > 1,
                                    QStringLiteral("The record holds %1 here, neither 0 nor 1. It is written "
                                                   "back unchanged unless you tick or clear the box.")
                                        .arg(value));
        } else if (auto *combo = qobject_cast<ValueComboBox *>(binding.control)) {
            const std::uint32_t value = FieldLayout::value(field, record);
            if (field.rule == Rule::ArgumentOf) {
                // The byte is the row + 1; 0 chooses no row.
                if (value <= static_cast<std::uint32_t>(combo->rows()))
                    combo->showRow(static_cast<int>(value) - 1);
                else
                    combo->showUnlisted(value);
            } else {
                combo->showValue(value);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(binding.control)) {
            edit->setText(QString::fromStdString(RecordRules::shown(field, record)));
        }
    }
}

std::vector<RecordRules::Entry> RecordForm::entries() const
{
    std::vector<RecordRules::Entry> entries;
    entries.reserve(m_bindings.size());
    for (const FieldBinding &binding : m_bindings) {
        const RecordField &field = *binding.field;
        FieldInput input;
        if (const auto *box = qobject_cast<const QCheckBox *>(binding.control)) {
            // A box still partly checked keeps the stored bits.
            if (box->checkState() != Qt::PartiallyChecked)
                input = FieldInput::chosen(box->isChecked() ? 1 : 0);
        } else if (const auto *combo = qobject_cast<const ValueComboBox *>(binding.control)) {
            if (combo->isEditable()) {
                // What the box's text names, typed or chosen; typed text never becomes a row.
                const QString typed = combo->currentText().trimmed();
                input = FieldInput::chosen(-1);
                if (combo->unlistedValue() &&
                    typed.compare(ValueComboBox::unlistedText(*combo->unlistedValue()),
                                  Qt::CaseInsensitive) == 0)
                    input = FieldInput::kept();
                for (int row = 0; row < combo->rows(); ++row) {
                    if (typed.compare(combo->itemText(row).trimmed(), Qt::CaseInsensitive) == 0) {
                        input = FieldInput::chosen(row);
                        break;
                    }
                }
            } else {
                const int row = combo->choice();
                const bool argument = field.rule == Rule::ArgumentOf;
                if (row == ValueComboBox::kKeepStored)
                    input = FieldInput::kept();
                else if (row == ValueComboBox::kNoRow)
                    input = FieldInput::chosen(argument ? 0 : -1);
                else
                    input = FieldInput::chosen(argument ? row + 1 : row);
            }
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(binding.control)) {
            input = FieldInput::typed(edit->text().toStdString());
        }
        entries.push_back({&field, std::move(input)});
    }
    return entries;
}

std::optional<std::vector<std::uint8_t>> RecordForm::build(const std::vector<std::uint8_t> &base,
                                                           std::optional<Refusal> &refusal) const
{
    std::vector<std::uint8_t> record = base;
    if (record.size() < static_cast<std::size_t>(m_fields.extent()))
        record.resize(static_cast<std::size_t>(m_fields.extent()));
    refusal = RecordRules::put(entries(), record.data());
    if (refusal)
        return std::nullopt;
    record.resize(base.size());
    return record;
}
