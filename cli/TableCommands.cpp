/*
 * Carries out the export and import commands for a table, as CSV or JSON text. Export turns a
 * checked game image into text for a file or standard output; import turns a text file into a
 * patch and applies it through a WritableImage. Both settle the table and the format before
 * touching the image, and TableIo does the converting. Results go to io.out, while warnings go to
 * io.err so that exported text stays apart from them.
 */
#include "cli/Commands.h"

#include "cli/ReadImage.h"
#include "cli/WritableImage.h"
#include "records/tables/TableIo.h"
#include "rom/ImageBuffer.h"
#include "rom/InputFile.h"
#include "rom/OutputFiles.h"

#include <ostream>
#include <sys/stat.h>

namespace Commands
{

namespace
{

// Matches commands of one word only, so "sprite export" is not taken for "export". With no match
// the first command is returned.
const Cli::Command &command(const std::string &word)
{
    for (const Cli::Command &c : Cli::commands()) {
        if (c.words.size() == 1 && c.words.front() == word)
            return c;
    }
    return Cli::commands().front();
}

std::string tableNames()
{
    std::string text;
    const std::vector<TableIo::Table> &tables = TableIo::tables();
    // Joins the names for the usage error: three tables read "a, b or c". The first is tested
    // before the last, so a single name gets no "or".
    for (std::size_t k = 0; k < tables.size(); ++k)
        text += (k == 0 ? "" : k + 1 == tables.size() ? " or " : ", ") + TableIo::name(tables[k]);
    return text;
}

// Compares device and inode, so another spelling of the path or a link to the same file is
// recognised. If either path cannot be looked up, such as an OUT not yet made, the answer is
// false.
bool samePath(const std::string &a, const std::string &b)
{
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

const char *formatName(TableIo::Format format)
{
    return format == TableIo::Format::Csv ? "CSV" : "JSON";
}

} // namespace

Cli::Status tableExport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("export");
    if (args.size() != 3)
        return Cli::usageError(io, self, "export takes TABLE, IMAGE and OUT");
    const auto table = TableIo::tableNamed(args[0]);
    if (!table)
        return Cli::usageError(io, self, "unknown TABLE '" + args[0] + "'; choose " + tableNames());
    const std::string &out = args[2];
    const bool toStdout = out == "-";
    // Standard output has no file ending to choose by, so it is CSV; otherwise an unknown ending
    // leaves format empty.
    const auto format = toStdout ? TableIo::Format::Csv : TableIo::formatOf(out);
    if (!format)
        return Cli::usageError(io, self,
                               "OUT must end in .csv or .json, or be - for CSV on standard output: " + out);

    std::string error;
    const auto image = Cli::readGameImage(args[1], io);
    if (!image)
        return Cli::Failed;
    const std::string text = TableIo::exportText(*table, *format, image->reader(), image->endOffset());
    // A list not read is said, not passed over: its row's cells are empty.
    for (const std::string &problem : TableIo::problems(*table, image->reader(), image->endOffset()))
        io.err << "oxwing-cli: " << problem << "; its cells are left empty\n";
    if (toStdout) {
        io.out << text;
        // Buffered output may fail only when it is flushed, so the status waits for that. No
        // summary line follows, as it would end up in the table.
        return io.out.flush() ? Cli::Done : Cli::fail(io, std::string(), "standard output cannot be written");
    }
    // Writing the table here would replace the image it came from, so this check must stay before
    // the write.
    if (samePath(out, args[1]))
        return Cli::failWroteNothing(io, out, "it is the image; choose another name for the table");
    if (!OutputFiles::write(out, text.data(), text.size(), error))
        return Cli::failWroteNothing(io, out, "cannot be written: " + error);
    io.out << out << ": " << TableIo::recordCount(*table) << " written as " << formatName(*format) << '\n';
    return Cli::Done;
}

Cli::Status tableImport(const std::vector<std::string> &args, Cli::Io &io)
{
    const Cli::Command &self = command("import");
    if (args.size() != 3)
        return Cli::usageError(io, self, "import takes TABLE, IMAGE and IN");
    const auto table = TableIo::tableNamed(args[0]);
    if (!table)
        return Cli::usageError(io, self, "unknown TABLE '" + args[0] + "'; choose " + tableNames());
    const std::string &imagePath = args[1];
    const std::string &in = args[2];
    const auto format = TableIo::formatOf(in);
    if (!format)
        return Cli::usageError(io, self, "IN must end in .csv or .json: " + in);

    std::vector<std::uint8_t> bytes;
    std::string error;
    // The input is read, up to kLargestFile, before the image is opened, so an unreadable table
    // never causes the image to be opened for writing.
    if (!InputFile::read(in, TableIo::kLargestFile, "a table file", bytes, error))
        return Cli::failWroteNothing(io, in, error);
    WritableImage image;
    if (!image.open(imagePath, io))
        return Cli::Failed;
    FormatError refusal;
    TableIo::ImportNotes notes;
    // The text is a view into bytes, not a copy, so bytes must stay alive and unchanged during the
    // call. It is not ended by a zero; its length comes from the view.
    const auto patch = TableIo::importText(
        *table, *format, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
        image.document().reader(), image.document().endOffset(), refusal, &notes);
    if (!patch)
        return Cli::failWroteNothing(io, in, refusal.message);
    // A changed label is said, not passed over: it is for reading and is never imported.
    const std::string labels = notes.text();
    // When only labels differ the patch is empty too, so the message names them instead of saying
    // that nothing changes.
    if (patch->empty()) {
        io.out << imagePath << ": " << in
               << (labels.empty() ? std::string(" changes nothing; ") : " changes no field: " + labels + "; ")
               << image.nothingWritten() << '\n';
        return Cli::Done;
    }
    // Said before the write, so the warning appears even if apply then fails.
    if (!labels.empty())
        io.err << "oxwing-cli: " << in << ": not imported: " << labels << '\n';
    if (!image.apply(*patch, TableIo::importLabel(in), RomDocument::Scope::EditedTables, io))
        return Cli::Failed;
    io.out << imagePath << ": " << Cli::counted(patch->byteCount(), "byte") << " changed\n";
    return Cli::Done;
}

} // namespace Commands
