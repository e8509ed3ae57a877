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
    // The picture beside the overworld sprite's list reads the sprite chosen there through
    // the document, and draws it again when its bytes change.
    void followDocument(RomDocument *document);
    // The sprite the picture shows for a row of the overworld sprite list, or -1.
    static int pictureSprite(int row);
    EnemyRecord::GfxInput input() const;
    // The control of a field id of this tab, or nullptr.
    QWidget *control(const std::string &id) const { return EnemyControls::controlOf(m_fields, id); }

private:
    void drawPicture();

    QPointer<RomDocument> m_document;
    QLabel *m_pctOutSide;
    QLabel *m_lblOutSidePic;  // says which picture it is
    int m_pictureSprite = -1; // the sprite the picture shows
    ValueComboBox *m_cbGfxEnemies;
    ValueComboBox *m_cbOutSide;
    QLineEdit *m_txtMovement;
    ValueComboBox *m_cbInside;
    QLineEdit *m_txtPal;
    ValueComboBox *m_cbDeathSound;
    ValueComboBox *m_cbMusic;
    std::vector<EnemyControls::FieldControl> m_fields;
};
