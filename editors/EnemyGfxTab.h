#pragma once

#include "editors/EnemyControls.h"
#include "records/kinds/EnemyRecord.h"

#include <QPointer>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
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

    void show(const EnemyRecord::Bytes &record);
    // The picture beside the overworld sprite's list draws the grouping chosen there as the
    // game finds it in the document's image, and draws it again when what it is drawn from
    // changes (the frame, the palettes, the grouping table).
    void followDocument(RomDocument *document);
    EnemyRecord::GfxInput input() const;
    // The control of a field id of this tab, or nullptr.
    QWidget *control(const std::string &id) const { return EnemyControls::controlOf(m_fields, id); }

private:
    void drawPicture();

    QPointer<RomDocument> m_document;
    QLabel *m_pctOutSide;
    QLabel *m_lblOutSidePic;  // says which picture it is
    long m_pictureFrame = -1; // the file offset of the frame the picture shows
    long m_pictureBytes = 0;
    ValueComboBox *m_cbGfxEnemies;
    ValueComboBox *m_cbOutSide;
    QLineEdit *m_txtMovement;
    ValueComboBox *m_cbInside;
    QLineEdit *m_txtPal;
    ValueComboBox *m_cbDeathSound;
    ValueComboBox *m_cbMusic;
    std::vector<EnemyControls::FieldControl> m_fields;
};
