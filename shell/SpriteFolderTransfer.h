#pragma once

class QMainWindow;
class RomDocument;
class TableTransfer;

// "The sprites" in File > Export... and Import...: every sprite to a folder of PNG pictures
// (sprite-0000.png ... sprite-1143.png and a sheet of them all), and such a folder back into
// the open image, every picture checked before anything is written, as one step. And "Sprite
// groups": every grouping's sheet (group-000.png ... group-463.png) the same way, and "Battle
// sprites": battle-sprite-001.png ... battle-sprite-110.png, written back in place.
namespace SpriteFolderTransfer
{

void addTo(TableTransfer &transfer, QMainWindow *desktop, RomDocument *document);

} // namespace SpriteFolderTransfer
