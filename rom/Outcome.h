#pragma once

#include <string>
#include <utility>

// What an operation on a file or an image did, or why not, and whether anything was written:
// the one shape a write, a patch, a picture or table transfer reports in. Results that hand
// back what they made (a patch's bytes, the ranges a patch file writes, the tiles of a
// picture) derive from it and add their own members.
//
// The program's two other shapes: a Refusal (records/kinds) for typed text a field cannot
// store, naming the field, and a FormatError (records/tables) for a text file refused at a
// line and a column.
struct Outcome {
    enum Status {
        Written,  // bytes were written
        NoChange, // done, and nothing needed writing (also: made in memory, nothing to write)
        Refused,  // not done, nothing written
        Failed    // the system failed part-way; see restored
    };
    Status status = NoChange;
    std::string error;    // why it was refused or failed; empty when done
    bool restored = true; // after a failure: every byte already written was put back

    bool ok() const { return error.empty() && (status == Written || status == NoChange); }

    static Outcome refused(std::string why) { return {Refused, std::move(why), true}; }
    static Outcome done(Status status = NoChange) { return {status, {}, true}; }
    // Marks a result refused, keeping the type of what derives from Outcome.
    void refuse(std::string why)
    {
        status = Refused;
        error = std::move(why);
    }
};
