#include "shell/ChangePreview.h"

#include "records/patches/ChangeList.h"
#include "ui/UserMessages.h"

namespace ChangePreview
{

ImageBuffer patched(const ImageBuffer &image, const Patch &patch)
{
    std::vector<std::uint8_t> file = image.file();
    for (const PatchRun &run : patch.runs()) {
        for (std::size_t k = 0; k < run.bytes.size(); ++k) {
            const long at = image.position(static_cast<long>(run.offset + k));
            if (at >= 0)
                file[static_cast<std::size_t>(at)] = run.bytes[k];
        }
    }
    return ImageBuffer(std::move(file));
}

bool confirm(QWidget *parent, const QString &title, const QString &name, const ImageBuffer &before,
             const ImageBuffer &after, const QString &question)
{
    const ChangeList list = ChangeList::compare(before, after);
    return UserMessages::confirm(parent, title,
                                 QStringLiteral("%1 changes %2 of the open image:\n\n%3\n%4 Edit > Undo "
                                                "takes it back.")
                                     .arg(name, QString::fromStdString(ChangeList::bytes(list.bytesChanged)),
                                          QString::fromStdString(list.text()), question));
}

} // namespace ChangePreview
