/*
 * Carries out the commands that treat the image as a whole: its facts, its checksum, the
 * comparison of two images, and making and applying patches. Commands that only look read an
 * ImageBuffer through Cli::readImage() and work on its game data, which leaves out the copier
 * header. Commands that change an image in place open a WritableImage, take its contents, compute
 * a Patch from them and pass that to apply(), the one step that changes the image; new files go
 * through OutputFiles::write(). Arguments are checked before any file is read, and each refusal
 * returns at once, so the order of the checks decides which reason the user sees.
 */
#include "cli/Commands.h"

#include "cli/ReadImage.h"
#include "cli/WritableImage.h"
#include "records/patches/ChangeList.h"
#include "records/patches/Checksum.h"
#include "records/patches/PatchFile.h"
#include "rom/ImageBuffer.h"
#include "rom/InputFile.h"
#include "rom/OutputFiles.h"
#include "rom/RomFile.h"
#include "rom/Wording.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <sys/stat.h>

namespace Commands
{

namespace
{

// Finds a command by its words joined with single spaces, so {"patch", "make"} is found as "patch
// make". With no match it returns the first entry, so that there is always one to refer to.
const Cli::Command &command(const std::string &words)
{
    for (const Cli::Command &c : Cli::commands()) {
        std::string joined;
        for (const std::string &w : c.words)
            joined += (joined.empty() ? "" : " ") + w;
        if (joined == words)
            return c;
    }
    return Cli::commands().front();
}

// Four digits at least and, thanks to the mask, at most: 0x1F gives "0x001F". With the 0x and the
// closing null that is 7 of the 8 characters.
std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// The text after "checksum: " for both info() and checksum(). Only info() can print the "none"
// form, as checksum() turns such an image away before it gets here.
std::string checksumLine(const std::vector<std::uint8_t> &game)
{
    const auto stored = Checksum::stored(game);
    if (!stored)
        return "none (the image is too small to hold a cartridge header)";
    const std::uint16_t computed = Checksum::compute(game);
    return "stored " + hex4(stored->checksum) + " (complement " + hex4(stored->complement) + "), computed " +
           hex4(computed) + (Checksum::matches(game) ? ": matches" : ": does not match");
}

// Compares device and inode, not spelling, so "a.sfc", "./a.sfc" and a link to it count as one
// file. A path that cannot be looked up gives false, which lets the name of a new output file
// through.
bool samePath(const std::string &a, const std::string &b)
{
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

const char *formatName(PatchFile::Format format)
{
    return format == PatchFile::Format::Ips ? "IPS" : "BPS";
}

std::string title(const ImageBuffer &image)
{
    return RomFile::titleIn(image.reader(), image.file().size() - image.headerSize());
}

} // namespace

Cli::Status info(const std::vector<std::string> &args, Cli::Io &io)
{
    if (args.size() != 1)
        return Cli::usageError(io, command("info"), "info takes one IMAGE");
    const auto image = Cli::readImage(args[0], io);
    if (!image)
        return Cli::Failed;
    // A file of another size is no image of the game (a script, a picture): its "title" and
    // "checksum" would be made up of whatever bytes lie there. A title that is not the
    // game's is shown: that is how a user sees it.
    if (const std::string refusal = RomFile::checkSize(image->file().size()).error; !refusal.empty())
        return Cli::fail(io, args[0], refusal);
    io.out << "file: " << args[0] << '\n';
    io.out << "layout: " << (image->headered() ? "headered (a 512-byte copier header)" : "headerless")
           << '\n';
    io.out << "size: " << Cli::counted(image->file().size(), "byte") << " (game data "
           << Cli::counted(image->file().size() - image->headerSize(), "byte") << ")\n";
    io.out << "title: " << title(*image) << '\n';
    io.out << "checksum: " << checksumLine(image->gameData()) << '\n';
    return Cli::Done;
}

Cli::Status diff(const std::vector<std::string> &args, Cli::Io &io)
{
    // Like diff and cmp: 1 says "they differ", so a failure to compare is 2.
    if (args.size() != 2)
        return Cli::usageError(io, command("diff"), "diff takes ORIGINAL and IMAGE");
    const auto cannotCompare = [&io](const std::string &file, const std::string &reason) {
        Cli::fail(io, file, reason);
        return Cli::Usage;
    };
    std::optional<ImageBuffer> images[2];
    for (int k = 0; k < 2; ++k) {
        std::string error;
        images[k] = Cli::readImage(args[static_cast<std::size_t>(k)], io, error);
        if (!images[k])
            return cannotCompare(args[static_cast<std::size_t>(k)], error);
        // Asks for the last byte before kEditedEnd in each image before the two are compared; a
        // negative position means that the file ends sooner.
        if (images[k]->position(RomFile::kEditedEnd - 1) < 0)
            return cannotCompare(args[static_cast<std::size_t>(k)],
                                 "it is not an Earthbound ROM: at " +
                                     Cli::counted(images[k]->file().size(), "byte") +
                                     " it is too short to hold the tables this program edits");
    }
    const ChangeList changes = ChangeList::compare(*images[0], *images[1]);
    // Must come before the result is used: with sizes that differ, text() and empty() would not
    // answer whether the game data is the same.
    if (changes.sizesDiffer)
        return cannotCompare(args[1], "its game data is not the size of " + args[0] +
                                          "'s, so the two cannot be compared");
    io.out << changes.text();
    // Failed is used here for its value 1, "they differ", and no error message goes with it.
    return changes.empty() ? Cli::Done : Cli::Failed;
}

Cli::Status checksum(const std::vector<std::string> &args, Cli::Io &io)
{
    // As cmp does: 0 the sum matches, 1 it does not, 2 it cannot be told (or, with --fix,
    // could not be made to match).
    const auto trouble = [&io](const std::string &file, const std::string &reason) {
        Cli::fail(io, file, reason);
        return Cli::Usage;
    };
    bool fix = false;
    std::vector<std::string> names;
    for (const std::string &arg : args) {
        if (arg == "--fix")
            fix = true;
        else
            names.push_back(arg);
    }
    if (names.size() != 1)
        return Cli::usageError(io, command("checksum"), "checksum takes one IMAGE");
    // Without --fix the file is only read. A size that no image of the game has is refused first,
    // since a sum over such a file would mean nothing.
    if (!fix) {
        std::string error;
        const auto image = Cli::readImage(names[0], io, error);
        if (!image)
            return trouble(names[0], error);
        if (const std::string refusal = RomFile::checkSize(image->file().size()).error; !refusal.empty())
            return trouble(names[0], refusal);
        const std::vector<std::uint8_t> game = image->gameData();
        if (!Checksum::stored(game))
            return trouble(names[0], "the image is too small to hold a cartridge header");
        io.out << "checksum: " << checksumLine(game) << '\n';
        return Checksum::matches(game) ? Cli::Done : Cli::Failed;
    }
    WritableImage image;
    if (!image.open(names[0], io))
        return Cli::Usage;
    // A copy of the contents as they are before the fix; game, made from it, does not follow what
    // apply() writes.
    const ImageBuffer now = image.contents();
    const std::vector<std::uint8_t> game = now.gameData();
    const auto patch = Checksum::fixPatch(game);
    if (!patch)
        return trouble(names[0], Cli::wroteNothing("the image is too small to hold a cartridge header"));
    // A checksum that already matches ends here, so the image is not written for nothing.
    if (Checksum::matches(game)) {
        io.out << "checksum: " << checksumLine(game) << "; " << image.nothingWritten() << '\n';
        return Cli::Done;
    }
    if (!image.apply(*patch, "Fix Checksum", RomDocument::Scope::EditedTables, io))
        return Cli::Usage;
    // Reads the contents again, because game still holds the old checksum; the line shows the
    // values after the fix.
    io.out << "checksum: " << checksumLine(image.contents().gameData()) << "; written\n";
    return Cli::Done;
}

Cli::Status patchMake(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("patch make");
    if (args.size() != 3)
        return Cli::usageError(io, self, "patch make takes ORIGINAL, IMAGE and OUT");
    const auto format = PatchFile::formatOf(args[2]);
    if (!format)
        return Cli::usageError(io, self, "OUT must end in .ips or .bps: " + args[2]);
    std::string error;
    const auto original = Cli::readImage(args[0], io, error);
    if (!original)
        return Cli::failWroteNothing(io, args[0], error);
    const auto edited = Cli::readImage(args[1], io, error);
    if (!edited)
        return Cli::failWroteNothing(io, args[1], error);
    // Compares without the headers, so a headered and a headerless copy of the same game count as
    // equal and there is nothing to put in a patch.
    if (original->gameData() == edited->gameData())
        return Cli::failWroteNothing(io, args[1], "it holds the same game data as " + args[0]);
    const ByteResult patch = PatchFile::make(*format, *original, *edited);
    if (!patch.ok())
        return Cli::failWroteNothing(io, args[1], patch.error);
    // The .ips or .bps ending does not rule this out, since OUT may be a link to one of the
    // images. It has to be tested before the write, which replaces whatever has that name.
    if (samePath(args[2], args[0]) || samePath(args[2], args[1]))
        return Cli::failWroteNothing(io, args[2],
                                     "it is one of the images; choose another name for the patch");
    // The patch is written beside its name and renamed over it: a failure leaves no part.
    if (!OutputFiles::write(args[2], patch.bytes, error))
        return Cli::failWroteNothing(io, args[2], "cannot be written: " + error);
    io.out << args[2] << ": " << formatName(*format) << " patch of "
           << Cli::counted(patch.bytes.size(), "byte") << ", for the game data without the copier header\n";
    return Cli::Done;
}

Cli::Status patchApply(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("patch apply");
    std::vector<std::string> names;
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            if (i + 1 >= args.size())
                return Cli::usageError(io, self, args[i] + " needs a file name");
            // The increment steps over the value so that it is not taken for a file name: for
            // IMAGE PATCH -o OUT, names keeps two entries and out gets the fourth argument. If the
            // option is repeated, the last one counts.
            out = args[++i];
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.size() != 2)
        return Cli::usageError(io, self, "patch apply takes IMAGE and PATCH");
    const std::string &imagePath = names[0];
    const std::string &patchPath = names[1];
    const auto format = PatchFile::formatOf(patchPath);
    if (!format)
        return Cli::failWroteNothing(io, patchPath, "a patch file ends in .ips or .bps");
    std::vector<std::uint8_t> patch;
    std::string error;
    // The patch is read, with a limit on its size, before the image is opened, so an unreadable
    // patch leaves the image alone.
    if (!InputFile::read(patchPath, PatchFile::kLargestFile, "a patch file", patch, error))
        return Cli::failWroteNothing(io, patchPath, error);

    // With an output name the image is only read, and the patched result is written whole as
    // another file.
    if (!out.empty()) {
        const auto image = Cli::readImage(imagePath, io, error);
        if (!image)
            return Cli::failWroteNothing(io, imagePath, error);
        const ByteResult result = PatchFile::apply(*format, patch, *image);
        if (!result.ok())
            return Cli::failWroteNothing(io, patchPath, result.error);
        // Writing over the image here would go around WritableImage, which the in-place way below
        // uses for its changes.
        if (samePath(out, imagePath) || samePath(out, patchPath))
            return Cli::failWroteNothing(
                io, out, "it is the image or the patch; leave out -o to patch the image in place");
        if (!OutputFiles::write(out, result.bytes, error))
            return Cli::failWroteNothing(io, out, "cannot be written: " + error);
        io.out << out << ": " << imagePath << " with the patch, "
               << Cli::counted(PatchFile::difference(*image, result.bytes).byteCount(), "byte")
               << " changed\n";
        return Cli::Done;
    }

    WritableImage image;
    if (!image.open(imagePath, io))
        return Cli::Failed;
    const ImageBuffer now = image.contents();
    const ByteResult result = PatchFile::apply(*format, patch, now);
    if (!result.ok())
        return Cli::failWroteNothing(io, patchPath, result.error);
    // The patch file is applied to a copy, and only the bytes that come out different are passed
    // on, so the count reported is of real changes, not of bytes the patch file lists.
    const Patch changes = PatchFile::difference(now, result.bytes);
    if (changes.empty()) {
        io.out << imagePath << ": the patch changes nothing; " << image.nothingWritten() << '\n';
        return Cli::Done;
    }
    // Keeps what follows the last slash for the label: "patches/fix.ips" becomes "Apply Patch
    // fix.ips", and a name without a slash is used as it is.
    const auto slash = patchPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? patchPath : patchPath.substr(slash + 1);
    // A patch file can change bytes anywhere in the image, hence WholeImage, where the checksum
    // fix and the grouping import pass EditedTables.
    if (!image.apply(changes, "Apply Patch " + name, RomDocument::Scope::WholeImage, io))
        return Cli::Failed;
    io.out << imagePath << ": " << Cli::counted(changes.byteCount(), "byte") << " changed\n";
    return Cli::Done;
}

} // namespace Commands
