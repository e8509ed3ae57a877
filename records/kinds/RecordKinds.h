#pragma once

#include "records/kinds/RecordKind.h"

#include <string_view>
#include <vector>

// Every record kind the program edits, the one place that lists them: the change list, the
// edit regions, the tables as files, the command line and the sample image go through this
// list, never through kinds named one by one.
namespace RecordKinds
{

// The four kinds the record windows edit.
extern const RecordKind &enemies;
extern const RecordKind &items;
extern const RecordKind &stores;
extern const RecordKind &psiNames;

// Every kind, in the order menus, help texts and the change list give them.
const std::vector<const RecordKind *> &all();
// The kind a command line names ("items"), or nullptr.
const RecordKind *named(std::string_view tableName);
// The kind whose editable records hold a file offset, or nullptr; within the record, the
// byte.
const RecordKind *holding(long offset, int &number, int &within);
// One past the last byte of the tables an image must hold to be opened.
long requiredEnd();

} // namespace RecordKinds
