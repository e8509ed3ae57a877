#pragma once

#include "records/kinds/EnemyRecord.h"
#include "ui/RecordForm.h"

#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class RomDocument;
class ValueComboBox;

// The controls of the Gfx / Sound frame, frameMain(2): the overworld and battle sprites,
// movement, palette, death sound and music.
class EnemyGfxTab
{
public:
    EnemyGfxTab(QGroupBox *frame, int &labelIndex);
    ~EnemyGfxTab();

    ValueComboBox *selector() const;

    void show(const EnemyRecord::Bytes &record) { m_form.show(record.data()); }
    const RecordForm &form() const { return m_form; }
    // The picture beside the overworld sprite's list draws the grouping chosen there as the
    // game finds it in the document's image, and draws it again when what it is drawn from
    // changes (the frame, the palettes, the grouping table).
    void followDocument(RomDocument *document);

private:
    void drawPicture();

    QPointer<RomDocument> m_document;
    QLabel *m_pctOutSide;
    QLabel *m_lblOutSidePic;  // says which picture it is
    long m_pictureFrame = -1; // the file offset of the frame the picture shows
    long m_pictureBytes = 0;
    ValueComboBox *m_cbGfxEnemies;
    RecordForm m_form;
    ValueComboBox *m_cbOutSide;
};
