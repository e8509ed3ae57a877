#pragma once

#include <QString>

// What the status bar says after a write, made from the name the write was given as an
// undo step.
namespace WrittenText
{

// "Apply to Item 12 (Candle 1)" -> "Item 12 (Candle 1) written", "Save Sprite 18" ->
// "Sprite 18 saved", "Undo Save Sprite 18" -> "Undone: Save Sprite 18", "Apply Patch
// fix.ips" -> "fix.ips applied", "Fix Checksum" -> "Checksum written".
QString describe(const QString &label);

// "Backup made: game.smc.bak" for the backup at that path.
QString backupMade(const QString &backupPath);

} // namespace WrittenText
