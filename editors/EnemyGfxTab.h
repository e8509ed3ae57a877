#pragma once

#include "records/kinds/EnemyRecord.h"
#include "ui/RecordForm.h"

#include "records/sprites/SpriteGroupTable.h"

#include <QPointer>
#include <optional>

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

    // Shows a record's fields; the battle picture, which follows two of them, is drawn once.
    void show(const EnemyRecord::Bytes &record);
    const RecordForm &form() const { return m_form; }
    // The picture beside the overworld sprite's list draws the grouping chosen there as the
    // game finds it in the document's image, and draws it again when what it is drawn from
    // changes (the frame, the palettes, the grouping table).
    // The battle picture below Movement does the same for the battle sprite and palette
    // chosen in their fields: the sprite's stream decoded from the image, in that battle
    // palette.
    void followDocument(RomDocument *document);

private:
    void drawPicture();
    void drawBattlePicture();
    bool battlePictureTouched(long offset, long length) const;

    QPointer<RomDocument> m_document;
    QLabel *m_pctOutSide;
    QLabel *m_lblOutSidePic;  // says which picture it is
    long m_pictureFrame = -1; // the file offset of the frame the picture shows
    long m_pictureBytes = 0;
    // The grouping table and palettes as the image holds them, read at the first picture and
    // again after a change to them.
    std::optional<SpriteGroupTable> m_groupings;
    ValueComboBox *m_cbGfxEnemies;
    RecordForm m_form;
    ValueComboBox *m_cbOutSide;
    QLabel *m_pctBattleSprite;
    QLabel *m_lblBattleSprite;
    bool m_showing = false;   // a record's fields are being shown: the picture waits for all
    long m_battleStream = -1; // the file offset of the stream the battle picture shows
    long m_battleBytes = 0;   // its length, or the most it may take when it did not decode
};
