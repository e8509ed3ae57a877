#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/RecordKind.h"
#include "records/kinds/RecordRules.h"
#include "ui/EditorState.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;
class ValueComboBox;

// The controls of a record's fields, made from the fields' rows: each window says only where
// each control stands (its layout, keyed by field id) and the form makes the rest from the
// row: the control for the field's kind (a text box for a number, an address or a name, a
// drop-down for a row of a list, a check box for bits or the 'The' byte), its caption, its
// tooltip (where the field lies, and the row's note), the rows of a fixed list, showing the
// record's value and reading what the user left there for the one check-and-put
// (RecordRules). A field's caption, width, range or tab changed in its row shows in every
// window at once.
class RecordForm
{
public:
    // The units a layout is measured in (see Twips).
    enum class Units { Twips, Pixels };
    // How a control's caption stands.
    enum class Caption {
        Label,     // a label to the left of the control, its buddy
        OnControl, // the check box's own text
        InTip,     // no label: the tooltip names the field ("Store record byte 0 (slot 1)")
        None,      // no label: a heading of the window says what the controls hold
    };
    // Where a field's control stands, in the form's units, and its caption.
    struct Place {
        // The field's row, named in code through its table's lookup (kFields["hp"]), so
        // that an id typed wrong fails to build.
        const RecordField *field;
        const char *name; // the control's objectName
        int left, top, width, height;
        int captionLeft = 0;
        // 0: as wide as its text, moved left where it would reach the control.
        int captionWidth = 0;
        // The label's objectName; nullptr: the next of the window's label array, lblArr(n).
        const char *captionName = nullptr;
        Caption caption = Caption::Label;
    };

    // Each control made carries its field's id in this property.
    static constexpr const char *kFieldProperty = "fieldId";

    // A form over a kind's fields; tooltips name the record as "<kind> record".
    RecordForm(const RecordKind &kind, Units units, int *labelIndex = nullptr);
    // A form over a table of fields that is no kind of its own (the PSI names as one record);
    // tooltips name it as record says ("PSI name table").
    RecordForm(const FieldTable &fields, const QString &record, Units units, int *labelIndex = nullptr);

    // Makes the controls of places inside parent, in the order given (the tab order).
    void add(QWidget *parent, const std::vector<Place> &places);
    // How many rows an open drop-down list shows (the toolkit's own number unless set).
    void setListRows(int rows) { m_listRows = rows; }

    // Every control with its field, in the order they were made.
    const std::vector<FieldBinding> &bindings() const { return m_bindings; }
    // The control of a field id, or nullptr.
    QWidget *control(const std::string &id) const;
    ValueComboBox *list(const std::string &id) const;

    // Shows a record's fields (record points at its first byte). An argument's list must
    // hold the rows of its action first.
    void show(const std::uint8_t *record) const;
    // What each control holds, as the check-and-put takes it, in the order they were made.
    std::vector<RecordRules::Entry> entries() const;
    // The record the controls give over base: every field checked and put by RecordRules;
    // nothing, and the refusal, while a field is refused.
    std::optional<std::vector<std::uint8_t>> build(const std::vector<std::uint8_t> &base,
                                                   std::optional<Refusal> &refusal) const;

    // A drop-down list placed in a frame, its rows made when first opened.
    static ValueComboBox *comboBox(QWidget *parent, const QString &name, Units units, const QRect &at,
                                   int listRows = 0);
    // A caption of the window's label array, lblArr(index) with index counted on, on its
    // control's line; when its text is wider than the room the layout leaves before the
    // control, it moves left so that nothing is cut off.
    static QLabel *caption(QWidget *parent, int &index, const QString &text, int left, QWidget *control);
    // Places a widget in the form's units.
    static void place(QWidget *widget, Units units, const QRect &at);

private:
    QWidget *makeControl(QWidget *parent, const RecordField &field, const Place &at);

    FieldTable m_fields;
    QString m_record;
    Units m_units;
    int *m_labelIndex;
    int m_listRows = 0;
    std::vector<FieldBinding> m_bindings;
};
